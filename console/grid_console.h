// The part every backend shares: the cell grid that the full screen is drawn
// into, and the screen calls that draw into it. A backend adds how messages,
// keys, sound and the screen's start and end reach its device, and how the
// grid is shown (the terminal backend redraws its changed rows on Flush).
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/screen_buffer.h"

namespace agendo::console {

class GridConsole : public Console {
 public:
  const ScreenBuffer& grid() const final { return grid_; }
  int Rows() const final { return grid_.Rows(); }
  void SetAttr(Attr attr) final { grid_.SetAttr(attr); }
  Attr GetAttr() const final { return grid_.GetAttr(); }
  void SetWindow(int left, int top, int right, int bottom) final {
    grid_.SetWindow(left, top, right, bottom);
  }
  void ClearWindow() final { grid_.ClearWindow(); }
  void GotoXY(int column, int row) final { grid_.GotoXY(column, row); }
  int CursorColumn() const final { return grid_.CursorColumn(); }
  int CursorRow() const final { return grid_.CursorRow(); }
  void Write(std::string_view cp437) override { grid_.Write(cp437); }
  void WriteCells(std::string_view cp437) override { grid_.WriteCells(cp437); }
  void PutText(int row, int column, std::string_view cp437, Attr attr) final {
    grid_.PutText(row, column, cp437, attr);
  }

 protected:
  explicit GridConsole(int rows) : grid_(rows) {}

  ScreenBuffer grid_;
};

}  // namespace agendo::console
