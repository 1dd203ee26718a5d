#include "console/canvas.h"

#include <gtest/gtest.h>

#include "console/recording_console.h"

namespace agendo::console {
namespace {

TEST(CanvasTest, FrameCentresTheTitleAndRestoreBringsBackCells) {
  RecordingConsole console;
  Canvas canvas(console);
  canvas.Fill(5, 1, 80, '.', 0x1E);
  const Canvas::Saved under = canvas.Save(48, 5, 78, 6);
  canvas.Frame(48, 5, 78, 12, 0x1F, " Color Samples ");
  // Width 31, title 15: the title starts 8 columns in.
  EXPECT_EQ(console.RowText(5).substr(47, 31),
            "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD Color Samples \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(console.RowText(12).substr(47, 1), "\xD4");
  EXPECT_EQ(console.RowText(12).substr(77, 1), "\xBE");
  EXPECT_EQ(console.RowText(8).substr(47, 1), "\xB3");
  EXPECT_EQ(console.AttrAt(5, 60), 0x1F);

  canvas.Restore(under);
  EXPECT_EQ(console.RowText(5), std::string(80, '.'));
  EXPECT_EQ(console.AttrAt(5, 60), 0x1E);
  EXPECT_EQ(Centred("abc", 8), "  abc   ");
  EXPECT_EQ(Centred("abcdef", 4), "abcdef");
}

// The cells under a window come from the console's grid, so what was
// written there without the canvas (a message, the report's text) comes back.
TEST(CanvasTest, RestoreBringsBackCellsTheCanvasDidNotDraw) {
  RecordingConsole console;
  console.BeginScreen(false);
  console.SetAttr(0x4F);
  console.SetWindow(1, 3, 80, 25);
  console.Message("Reading APP.DB");
  console.PutText(4, 1, "report line", 0x1E);
  Canvas canvas(console);
  const Canvas::Saved under = canvas.Save(1, 3, 20, 4);
  canvas.Frame(1, 3, 20, 6, 0x70, " Help ");
  EXPECT_EQ(console.RowUtf8(3), "╒══════ Help ══════╕");
  canvas.Restore(under);
  EXPECT_EQ(console.RowUtf8(3), "Reading APP.DB");
  EXPECT_EQ(console.AttrAt(3, 1), 0x4F);
  EXPECT_EQ(console.RowUtf8(4), "report line");
  EXPECT_EQ(console.AttrAt(4, 1), 0x1E);
}

}  // namespace
}  // namespace agendo::console
