// The text screen as a grid of cells: the truth that every backend shows.
//
// 80 columns by Rows() rows of {code page byte, attribute}; rows and columns
// count from 1. An output window (inclusive screen coordinates) holds a
// cursor; Write puts text at the cursor and scrolls the window, PutText puts
// cells anywhere without moving the cursor. Rows changed since the last
// ClearChanged are marked so a terminal backend redraws only those.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace agendo::console {

struct Cell {
  std::uint8_t ch = ' ';
  Attr attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class ScreenBuffer {
 public:
  static constexpr int Columns = ScreenColumns;
  static constexpr Attr NormalAttr = 0x07;

  explicit ScreenBuffer(int rows = 25);

  int Rows() const { return rows_; }
  // Changes the row count (at least 1). Kept rows keep their cells, new rows
  // are blank in NormalAttr; the window becomes the whole screen.
  void Resize(int rows);

  // A cell of the screen; outside the screen gives a blank.
  Cell At(int row, int column) const;

  void SetAttr(Attr attr) { attr_ = attr; }
  Attr GetAttr() const { return attr_; }

  // A window that does not fit the screen (or is empty) is ignored.
  void SetWindow(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowBottom() const { return bottom_; }

  void ClearWindow();
  // A position outside the window is ignored.
  void GotoXY(int column, int row);
  // Inside the window, 1-based. After text was cut off at the right edge the
  // column is one past the window's width.
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  // The cursor on the screen, clamped to the window.
  int CursorScreenColumn() const;
  int CursorScreenRow() const { return top_ + row_ - 1; }

  // '\n' ends the line (scrolling on the window's last row), '\r' goes to
  // column 1; every other byte is a cell. Text past the right edge is cut off.
  void Write(std::string_view cp437);
  // The same for messages, except that a character that finds the cursor
  // past the window's right edge goes to the start of the next row (which
  // may scroll), so no text is lost.
  void WriteWrapping(std::string_view cp437);
  // Every byte a cell, '\n' and '\r' included.
  void WriteCells(std::string_view cp437);
  void PutText(int row, int column, std::string_view cp437, Attr attr);
  // count cells of one character from a position, clipped to the screen.
  void Fill(int row, int column, int count, std::uint8_t ch, Attr attr);

  std::string RowBytes(int row) const;        // Columns bytes
  std::vector<Attr> RowAttrs(int row) const;  // Columns attributes

  bool RowChanged(int row) const;
  void MarkAllChanged();
  void ClearChanged();

 private:
  Cell& CellAt(int row, int column) { return cells_[(row - 1) * Columns + (column - 1)]; }
  void Touch(int row) { changed_[row - 1] = true; }
  void NewLine();
  void WriteText(std::string_view cp437, bool wrap);
  void PutCell(char ch, int width, bool wrap);
  void ScrollWindowUp();

  int rows_;
  std::vector<Cell> cells_;
  std::vector<bool> changed_;
  Attr attr_ = NormalAttr;
  int left_ = 1, top_ = 1, right_ = Columns, bottom_;
  int column_ = 1, row_ = 1;
};

}  // namespace agendo::console
