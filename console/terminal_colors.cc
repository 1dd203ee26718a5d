#include "console/terminal_colors.h"

namespace agendo::console {
namespace {

// DOS colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the curses order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr short kCursesColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColorDepth ChooseColorDepth(int terminalColors, bool noColor) {
  if (noColor || terminalColors < 8) return ColorDepth::kNone;
  return terminalColors >= 16 ? ColorDepth::k16 : ColorDepth::k8;
}

CellStyle StyleForAttr(Attr attr, ColorDepth depth) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;
  CellStyle style;
  switch (depth) {
    case ColorDepth::k16:
      style.foreground = static_cast<short>(kCursesColor[fg & 7] + (fg & 8));
      style.background = static_cast<short>(kCursesColor[bg & 7] + (bg & 8));
      break;
    case ColorDepth::k8:
      style.foreground = kCursesColor[fg & 7];
      style.background = kCursesColor[bg & 7];
      style.bold = (fg & 8) != 0;
      break;
    case ColorDepth::kNone:
      style.bold = (fg & 8) != 0;
      style.reverse = (bg & 7) == 7;
      break;
  }
  return style;
}

}  // namespace agendo::console
