// Drawing on the console's full screen for forms and windows: text, fills
// and frames at absolute positions, and saving and putting back the cells a
// window covers, read from the console's grid. Rows and columns count from
// 1; everything is clipped to the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen_buffer.h"

namespace agendo::console {

class Canvas {
 public:
  struct Saved {
    int left = 1, top = 1, right = 0, bottom = 0;
    std::vector<Cell> cells;
  };

  explicit Canvas(Console& console) : console_(console) {}
  Console& console() const { return console_; }
  int Rows() const { return console_.Rows(); }

  // Writes code page 437 text at the position; the cursor does not move.
  void Put(int row, int column, std::string_view cp437, Attr attr);
  void Fill(int row, int column, int count, char ch, Attr attr);
  // A frame with double horizontal and single vertical lines; the title is
  // cut to the inner width and centred in the top line.
  void Frame(int left, int top, int right, int bottom, Attr attr, std::string_view title = {});
  Cell At(int row, int column) const { return console_.grid().At(row, column); }

  Saved Save(int left, int top, int right, int bottom) const;
  void Restore(const Saved& saved);

  void PlaceCursor(int row, int column);

 private:
  Console& console_;
};

// The error beep of the form and help facilities.
void ErrorBeep(Console& console);

// Text of `width` columns with `text` centred: blanks on both sides, the
// left side getting the smaller half. Longer text is not cut.
std::string Centred(std::string_view text, std::size_t width);

}  // namespace agendo::console
