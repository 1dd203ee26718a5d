#include "console/terminal_colors.h"

#include <gtest/gtest.h>

namespace agendo::console {
namespace {

TEST(TerminalColors, Depth) {
  EXPECT_EQ(ChooseColorDepth(256, false), ColorDepth::k16);
  EXPECT_EQ(ChooseColorDepth(16, false), ColorDepth::k16);
  EXPECT_EQ(ChooseColorDepth(8, false), ColorDepth::k8);
  EXPECT_EQ(ChooseColorDepth(0, false), ColorDepth::kNone);
  EXPECT_EQ(ChooseColorDepth(256, true), ColorDepth::kNone);
}

TEST(TerminalColors, Attributes) {
  // curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
  // 6 cyan, 7 white; 8-15 the bright forms.
  struct Case {
    Attr attr;
    ColorDepth depth;
    CellStyle style;
  };
  const Case cases[] = {
      {0x1E, ColorDepth::k16, {11, 4, false, false}},  // yellow on blue
      {0x70, ColorDepth::k16, {0, 7, false, false}},   // black on light grey
      {0x07, ColorDepth::k16, {7, 0, false, false}},
      {0x4F, ColorDepth::k16, {15, 1, false, false}},   // white on red
      {0x36, ColorDepth::k16, {3, 6, false, false}},    // brown on cyan
      {0x25, ColorDepth::k16, {5, 2, false, false}},    // magenta on green
      {0x19, ColorDepth::k16, {12, 4, false, false}},   // light blue on blue
      {0x9A, ColorDepth::k16, {10, 12, false, false}},  // bright background
      {0x1E, ColorDepth::k8, {3, 4, true, false}},
      {0x9A, ColorDepth::k8, {2, 4, true, false}},
      {0x70, ColorDepth::k8, {0, 7, false, false}},
      {0x1E, ColorDepth::kNone, {-1, -1, true, false}},
      {0x70, ColorDepth::kNone, {-1, -1, false, true}},
      {0x07, ColorDepth::kNone, {-1, -1, false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StyleForAttr(c.attr, c.depth), c.style)
        << "attr 0x" << std::hex << int(c.attr) << " depth " << int(c.depth);
}

}  // namespace
}  // namespace agendo::console
