/*
 * Holds the screen as one vector of cells, row after row, and draws on it through a window with
 * its own cursor. The three Write methods go through PutCell for characters, and line ends go
 * through NewLine, which scrolls on the window's last row. PutText and Fill take screen positions
 * and leave the cursor alone. Drawing marks the rows it touches in changed_, which a backend reads
 * with RowChanged and then resets with ClearChanged.
 */
#include "console/screen_buffer.h"

#include <algorithm>

namespace agendo::console {

// rows_ is declared first in the class, so the clamped count is ready for the members built from
// it. All rows start as changed, so a first redraw covers the whole screen.
ScreenBuffer::ScreenBuffer(int rows)
    : rows_(std::max(rows, 1)),
      cells_(static_cast<size_t>(rows_) * Columns),
      changed_(rows_, true),
      bottom_(rows_) {}

void ScreenBuffer::Resize(int rows) {
  rows = std::max(rows, 1);
  // The row width is fixed, so cutting or extending the vector at its end leaves the kept rows in
  // place.
  cells_.resize(static_cast<size_t>(rows) * Columns, Cell{});
  changed_.assign(rows, true);
  rows_ = rows;
  left_ = 1, top_ = 1, right_ = Columns, bottom_ = rows_;
  column_ = 1, row_ = 1;
}

Cell ScreenBuffer::At(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > Columns) return Cell{};
  return cells_[(row - 1) * Columns + (column - 1)];
}

void ScreenBuffer::SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > Columns || bottom > rows_ || left > right || top > bottom)
    return;
  left_ = left, top_ = top, right_ = right, bottom_ = bottom;
  column_ = 1, row_ = 1;
}

void ScreenBuffer::ClearWindow() {
  for (int r = top_; r <= bottom_; ++r) Fill(r, left_, right_ - left_ + 1, ' ', attr_);
  column_ = 1, row_ = 1;
}

void ScreenBuffer::GotoXY(int column, int row) {
  if (column < 1 || row < 1 || column > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  column_ = column, row_ = row;
}

int ScreenBuffer::CursorScreenColumn() const {
  // After a full 80-column line column_ is 81, and the cursor is given as column 80.
  return left_ + std::min(column_, right_ - left_ + 1) - 1;
}

void ScreenBuffer::ScrollWindowUp() {
  // Goes from the top down, so each row is copied before it is overwritten. Cells beside the
  // window stay.
  for (int r = top_; r < bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) CellAt(r, c) = CellAt(r + 1, c);
    Touch(r);
  }
  Fill(bottom_, left_, right_ - left_ + 1, ' ', attr_);
}

void ScreenBuffer::NewLine() {
  column_ = 1;
  if (row_ < bottom_ - top_ + 1)
    ++row_;
  else
    ScrollWindowUp();
}

void ScreenBuffer::PutCell(char ch, int width, bool wrap) {
  // At width 80 the 81st character finds column_ at 81: it starts a new row when wrapping,
  // otherwise it is dropped and column_ stays 81.
  if (wrap && column_ > width) NewLine();
  if (column_ > width) return;
  const int r = top_ + row_ - 1;
  CellAt(r, left_ + column_ - 1) = Cell{static_cast<std::uint8_t>(ch), attr_};
  Touch(r);
  ++column_;
}

void ScreenBuffer::Write(std::string_view cp437) { WriteText(cp437, false); }
void ScreenBuffer::WriteWrapping(std::string_view cp437) { WriteText(cp437, true); }

// The wrap waits for the next character, so a line that fills the window's
// width and then ends makes no empty row.
void ScreenBuffer::WriteText(std::string_view cp437, bool wrap) {
  const int width = right_ - left_ + 1;
  for (char ch : cp437) {
    if (ch == '\n')
      NewLine();
    else if (ch == '\r')
      column_ = 1;
    else
      PutCell(ch, width, wrap);
  }
}

void ScreenBuffer::WriteCells(std::string_view cp437) {
  const int width = right_ - left_ + 1;
  for (char ch : cp437) PutCell(ch, width, false);
}

void ScreenBuffer::PutText(int row, int column, std::string_view cp437, Attr attr) {
  if (row < 1 || row > rows_) return;
  for (char ch : cp437) {
    if (column > Columns) break;
    // Columns left of the screen are skipped but counted, so text put at column -1 shows from its
    // third character.
    if (column >= 1) CellAt(row, column) = Cell{static_cast<std::uint8_t>(ch), attr};
    ++column;
  }
  Touch(row);
}

void ScreenBuffer::Fill(int row, int column, int count, std::uint8_t ch, Attr attr) {
  if (row < 1 || row > rows_) return;
  // The end is counted from the column as given, so 4 cells from column -1 fill only columns 1 and
  // 2.
  for (int c = std::max(column, 1); c < column + count && c <= Columns; ++c)
    CellAt(row, c) = Cell{ch, attr};
  Touch(row);
}

std::string ScreenBuffer::RowBytes(int row) const {
  std::string out(Columns, ' ');
  // At gives blanks outside the screen, so a row number out of range still yields a full blank
  // row.
  for (int c = 1; c <= Columns; ++c) out[c - 1] = static_cast<char>(At(row, c).ch);
  return out;
}

std::vector<Attr> ScreenBuffer::RowAttrs(int row) const {
  std::vector<Attr> out(Columns, NormalAttr);
  for (int c = 1; c <= Columns; ++c) out[c - 1] = At(row, c).attr;
  return out;
}

bool ScreenBuffer::RowChanged(int row) const {
  return row >= 1 && row <= rows_ && changed_[row - 1];
}

void ScreenBuffer::MarkAllChanged() { changed_.assign(rows_, true); }
void ScreenBuffer::ClearChanged() { changed_.assign(rows_, false); }

}  // namespace agendo::console
