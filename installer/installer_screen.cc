/*
 * Paints the framed background and rewrites the status row, flushing after each, so a step is
 * visible before the work it announces begins.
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
  // The blanks wipe what a longer earlier text left on the row.
  if (line.size() < StatusWidth) line.resize(StatusWidth, ' ');
  canvas.Put(StatusRow, StatusColumn, line, StatusAttr);
  canvas.console().Flush();
}

std::string KeyHint() {
  return console::Centred("<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit", StatusWidth);
}

}  // namespace agendo::installer
