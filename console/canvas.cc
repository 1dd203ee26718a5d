/*
 * Turns drawing requests into PutText calls on the console, which clips them to the screen and
 * leaves the cursor where it is. A window is shown by calling Save, drawing over the area and then
 * calling Restore. Save and Restore must walk the rectangle in the same row-by-row order, because
 * the saved cells carry no positions of their own.
 */
#include "console/canvas.h"

#include <algorithm>

namespace agendo::console {
namespace {

constexpr char kFrameTopLeft = '\xD5', kFrameTopRight = '\xB8', kFrameBottomLeft = '\xD4',
               kFrameBottomRight = '\xBE', kFrameHorizontal = '\xCD', kFrameVertical = '\xB3';

}  // namespace

void Canvas::Put(int row, int column, std::string_view cp437, Attr attr) {
  console_.PutText(row, column, cp437, attr);
}

void Canvas::Fill(int row, int column, int count, char ch, Attr attr) {
  // A negative count cast to size_t would ask for an enormous string, so it draws nothing, as zero
  // does.
  if (count > 0) Put(row, column, std::string(static_cast<std::size_t>(count), ch), attr);
}

void Canvas::Frame(int left, int top, int right, int bottom, Attr attr, std::string_view title) {
  const int width = right - left + 1;
  // Both edges are inclusive, so columns 48 to 78 give width 31. Smaller than two by two has no
  // room for the corners, and a width below 2 would make width - 2 wrap in the title cut.
  if (width < 2 || bottom <= top) return;
  std::string line(static_cast<std::size_t>(width), kFrameHorizontal);
  line.front() = kFrameTopLeft;
  line.back() = kFrameTopRight;
  Put(top, left, line, attr);
  line.front() = kFrameBottomLeft;
  line.back() = kFrameBottomRight;
  Put(bottom, left, line, attr);
  for (int row = top + 1; row < bottom; ++row) {
    Put(row, left, std::string_view(&kFrameVertical, 1), attr);
    Put(row, right, std::string_view(&kFrameVertical, 1), attr);
  }
  title = title.substr(0, static_cast<std::size_t>(width - 2));
  // Drawn last, over the finished top line. A title of 15 in width 31 starts at left + 8; an odd
  // leftover column falls on the right.
  if (!title.empty()) Put(top, left + (width - static_cast<int>(title.size())) / 2, title, attr);
}

Canvas::Saved Canvas::Save(int left, int top, int right, int bottom) const {
  Saved saved{left, top, right, bottom, {}};
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) saved.cells.push_back(At(row, column));
  return saved;
}

void Canvas::Restore(const Saved& saved) {
  std::size_t i = 0;
  for (int row = saved.top; row <= saved.bottom; ++row) {
    int column = saved.left;
    while (column <= saved.right) {
      // One write per run of cells in the same attribute.
      const Attr attr = saved.cells[i].attr;
      std::string run;
      int start = column;
      while (column <= saved.right && saved.cells[i].attr == attr) {
        run += static_cast<char>(saved.cells[i].ch);
        ++column;
        ++i;
      }
      Put(row, start, run, attr);
    }
  }
}

void Canvas::PlaceCursor(int row, int column) {
  const int rows = std::max(1, Rows());
  // GotoXY counts inside the window, so the window becomes the whole screen first; it stays so
  // afterwards. SetWindow also moves the cursor, hence this order.
  console_.SetWindow(1, 1, ScreenColumns, rows);
  console_.GotoXY(std::clamp(column, 1, ScreenColumns), std::clamp(row, 1, rows));
}

void ErrorBeep(Console& console) { console.Beep(440, 100); }

std::string Centred(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  const std::size_t total = width - text.size();
  // For "abc" in width 8, total is 5: 2 blanks go left and 3 right.
  const std::size_t left = total / 2;
  return std::string(left, ' ') + std::string(text) + std::string(total - left, ' ');
}

}  // namespace agendo::console
