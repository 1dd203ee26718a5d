// The installer's screen: the framed background and the status row.
#pragma once

#include <string>
#include <string_view>

#include "common/config_block.h"
#include "console/canvas.h"

namespace agendo::installer {

inline constexpr console::Attr ScreenAttr = 0x1E;  // yellow on blue
inline constexpr console::Attr StatusAttr = 0x70;  // black on light grey
inline constexpr int StatusRow = 24, StatusColumn = 2, StatusWidth = 78;

// Fills the screen with blanks and draws the frame titled
// " Installation Program for " + IdString + " ".
void DrawStartScreen(console::Canvas& canvas, const ConfigBlock& block);

// The text padded to 78 columns (not cut) on the status row; the cursor
// does not move.
void ShowStatus(console::Canvas& canvas, std::string_view text);

// The key line of the form, centred in 78 columns.
std::string KeyHint();

}  // namespace agendo::installer
