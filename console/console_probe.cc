// A small program for the real-terminal test: a line before the full screen,
// then a framed screen with a coloured line; it shows the code of every key
// read until 'q' and lists them all after leaving the screen.
//
//   console_probe [--prompt] [--videomax] [--pidfile FILE]
//     --prompt    ask for one key before the screen starts
//     --videomax  use every row of the terminal
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/prompts.h"

using namespace agendo::console;

namespace {

std::string Hex(KeyCode key) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", key);
  return text;
}

void DrawFrame(Console& c, const std::string& title) {
  const int rows = c.Rows();
  c.PutText(1, 1, "\xD5" + std::string(78, '\xCD') + "\xB8", 0x1E);
  c.PutText(rows, 1, "\xD4" + std::string(78, '\xCD') + "\xBE", 0x1E);
  for (int r = 2; r < rows; ++r) {
    c.PutText(r, 1, "\xB3", 0x1E);
    c.PutText(r, 80, "\xB3", 0x1E);
  }
  c.PutText(1, 1 + (80 - static_cast<int>(title.size())) / 2, title, 0x1E);
}

}  // namespace

int main(int argc, char** argv) {
  bool prompt = false, videoMax = false;
  const char* pidFile = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--prompt") == 0) prompt = true;
    if (std::strcmp(argv[i], "--videomax") == 0) videoMax = true;
    if (std::strcmp(argv[i], "--pidfile") == 0 && i + 1 < argc) pidFile = argv[++i];
  }
  if (pidFile != nullptr) {
    if (std::FILE* f = std::fopen(pidFile, "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(getpid()));
      std::fclose(f);
    }
  }
  std::unique_ptr<Console> console = OpenProcessConsole();
  Console& c = *console;
  c.MessageLine(std::string("probe: before the screen, ") +
                (c.Interactive() ? "interactive" : "not interactive"));
  if (prompt) {
    const KeyCode key = PromptKey(c, "Press a key: ");
    c.MessageLine("");
    c.MessageLine("probe: key before the screen " + Hex(key));
  }
  c.BeginScreen(videoMax);
  c.SetAttr(0x1E);
  c.SetWindow(1, 1, 80, c.Rows());
  c.ClearWindow();
  DrawFrame(c, " Console Probe ");
  c.PutText(3, 3, " Colour line ", 0x4F);
  c.PutText(4, 3, "Rows: " + std::to_string(c.Rows()), 0x1E);
  c.SetWindow(3, 6, 78, 9);
  c.SetAttr(0x17);
  c.ClearWindow();
  c.Write(
      "Gr\x81\xE1"
      "e \x01\x02 one\ntwo\nthree\nfour\nfive");
  std::vector<KeyCode> keys;
  std::string shown = "Keys:";
  for (;;) {
    c.PutText(c.Rows() - 1, 2, (shown + std::string(78, ' ')).substr(0, 78), 0x70);
    const KeyCode key = c.ReadKey();
    keys.push_back(key);
    shown += " " + Hex(key);
    if (shown.size() > 70) shown = "Keys: ..." + shown.substr(shown.size() - 60);
    if (key == 0x1071 || !c.Interactive()) break;  // q
  }
  c.EndScreen();
  std::string list = "probe: keys";
  for (KeyCode key : keys) list += " " + Hex(key);
  c.MessageLine(list);
  return 0;
}
