/*
 * Checks that the recording and stream backends fill their cell grid just as a bare ScreenBuffer
 * does. One template makes the same calls on the buffer, for the expected cells, and then on each
 * console, after which characters, attributes, cursor and current attribute are compared.
 */
#include "console/grid_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "console/recording_console.h"
#include "console/screen_buffer.h"
#include "console/stream_console.h"

namespace agendo::console {
namespace {

// The screen calls of a report page and a window, made on a console or, for
// the expected cells, on a grid of its own.
template <class Screen>
void DrawPage(Screen& s) {
  s.SetAttr(0x1E);
  s.SetWindow(1, 3, 40, 5);
  s.ClearWindow();
  // Four lines go into a window of three rows (3 to 5), so the first line has to leave it.
  s.Write("Mon 6-Jan\n  08:30a Breakfast\n  10:00a Dentist\n  12:00p Lunch");  // scrolls
  s.GotoXY(30, 1);
  s.WriteCells("\x0A\x0D|");
  s.PutText(1, 70, "Page: 1", 0x4F);
  s.SetAttr(0x70);
  s.Write(std::string(45, '-'));  // cut at the window's edge
}

TEST(GridConsole, EveryBackendDrawsTheScreenCallsIntoItsGrid) {
  ScreenBuffer expected;
  DrawPage(expected);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(err, nullptr);
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<Console>()>>> backends = {
      {"recording", [] { return std::make_unique<RecordingConsole>(); }},
      {"stream", [&] { return std::make_unique<StreamConsole>(out, err); }},
  };
  for (const auto& [name, open] : backends) {
    SCOPED_TRACE(name);
    // Lives for one pass of the loop, so the stream console is gone before out and err are closed
    // below.
    std::unique_ptr<Console> console = open();
    console->BeginScreen(false);
    DrawPage(*console);
    const ScreenBuffer& grid = console->grid();
    // Fatal on a mismatch, because the loop below reads both grids by the expected row count.
    ASSERT_EQ(grid.Rows(), expected.Rows());
    for (int row = 1; row <= expected.Rows(); ++row) {
      EXPECT_EQ(grid.RowBytes(row), expected.RowBytes(row)) << "row " << row;
      EXPECT_EQ(grid.RowAttrs(row), expected.RowAttrs(row)) << "row " << row;
    }
    EXPECT_EQ(console->CursorColumn(), expected.CursorColumn());
    EXPECT_EQ(console->CursorRow(), expected.CursorRow());
    EXPECT_EQ(console->GetAttr(), 0x70);
  }
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace agendo::console
