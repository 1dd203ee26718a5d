// DOS attributes (background * 16 + foreground) as terminal colours: DOS
// colour n is the terminal colour of the same name (1 blue, 2 green, 3 cyan,
// 4 red, 5 magenta, 6 brown = dark yellow, 7 light grey, 8..15 the bright
// forms). With only 8 colours bright foregrounds are bold and bright
// backgrounds lose their brightness; without colours (NO_COLOR, or a
// terminal that has none) a light background is shown reversed and a bright
// foreground bold.
#pragma once

#include "console/console.h"

namespace agendo::console {

enum class ColorDepth { kNone, k8, k16 };

// The depth to use on a terminal with that many colours; noColor: the user
// asked for none (NO_COLOR set and not empty).
ColorDepth ChooseColorDepth(int terminalColors, bool noColor);

struct CellStyle {
  short foreground = -1;  // curses colour number, -1 for none
  short background = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleForAttr(Attr attr, ColorDepth depth);

}  // namespace agendo::console
