/*
 * Paints the 80 by 25 background and the status row; both drawing functions flush at once, so a
 * progress text is visible while the caller goes on working.
 */
#include "installer/installer_screen.h"

namespace agendo::installer {

void DrawStartScreen(console::Canvas& canvas, const ConfigBlock& block) {
  for (int row = 1; row <= 25; ++row) canvas.Fill(row, 1, console::ScreenColumns, ' ', ScreenAttr);
  canvas.Frame(1, 1, console::ScreenColumns, 25, ScreenAttr,
               " Installation Program for " + block.IdString.Get() + " ");
  canvas.console().Flush();
}

void ShowStatus(console::Canvas& canvas, std::string_view text) {
  std::string line(text);
  // The blanks wipe out what a longer earlier text left on the row.
  if (line.size() < StatusWidth) line.resize(StatusWidth, ' ');
  canvas.Put(StatusRow, StatusColumn, line, StatusAttr);
  canvas.console().Flush();
}

std::string KeyHint(std::string_view path) {
  constexpr std::string_view keys = "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit";
  if (path.empty()) return console::Centred(keys, StatusWidth);
  constexpr std::size_t room = StatusWidth - keys.size() - 2;
  std::string shown(path);
  // The keys take 49 columns and the gap 2, so 27 remain: a path of 40 bytes becomes "..." and its
  // last 24.
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  return std::string(keys) + "  " + shown;
}

}  // namespace agendo::installer
