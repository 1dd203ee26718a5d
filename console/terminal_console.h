// The backend on a real terminal. Before BeginScreen (and after EndScreen)
// messages are ordinary lines written where the terminal's cursor is, and
// keys are read in a raw mode that lasts only for the read; an answered
// prompt's line is ended before anything else is written. BeginScreen
// starts ncurses: the grid sits at the top-left of the terminal (25 rows,
// fewer on a smaller terminal, every row with videoMax, always 25 with
// BeginFixedScreen; rows and columns past the terminal's edges are cut off)
// and is redrawn from the grid after a resize or a stop; TakeNewSize fits
// the grid to the terminal's new size. Keys are read from the terminal's
// bytes by DecodeKey, so a lone Esc takes only a short wait for a sequence
// that does not come. In a locale that is not UTF-8 the text is written in
// the locale's character set: every character it has as itself, frame lines
// it lacks as the terminal's line characters, anything else as '?'.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "console/grid_console.h"
#include "console/terminal_colors.h"

struct screen;  // ncurses' SCREEN

namespace agendo::console {

class TerminalConsole : public GridConsole {
 public:
  // The terminal on standard input and output; nullptr when its type is
  // unknown to terminfo or cannot address the cursor, with the reason in
  // *why (see Console::ScreenlessTerminal).
  static std::unique_ptr<TerminalConsole> Open(std::string* why);
  ~TerminalConsole() override;

  bool Interactive() const override { return true; }
  void WriteMessage(std::string_view text) override;
  void Print(std::string_view text) override { WriteMessage(text); }
  KeyCode ReadKey() override;
  void PromptAnswered() override;
  void SetCursorVisible(bool visible) override;
  void Beep(int hertz, int milliseconds) override;
  void BeginScreen(bool videoMax) override;
  void BeginFixedScreen() override;
  void EndScreen() override;
  bool InScreen() const override { return inScreen_; }
  bool TakeNewSize() override;
  void Flush() override;
  void SetCodePage(CodePage page) override;

 private:
  TerminalConsole(int rows, std::string hideCursor, std::string showCursor, std::string ring);

  enum class ScreenRows { kUpTo25, kAll, kFixed25 };
  void Begin(ScreenRows rows);
  int RowsFor(ScreenRows which) const;
  void EndOpenLine();
  void WriteOut(std::string_view bytes);
  KeyCode NextKey();
  short WaitForInput(int milliseconds);  // poll's events, 0 when nothing came
  void ReadInput(short revents);
  bool CheckResize();  // true when the screen must be drawn again
  void DrawRow(int row);
  short PairFor(short foreground, short background);

  std::string hideCursor_, showCursor_, bell_;
  struct screen* term_ = nullptr;
  bool inScreen_ = false;
  ScreenRows rows_ = ScreenRows::kUpTo25;
  bool lineOpen_ = false;  // an answered prompt's line before the screen
  bool cursorVisible_ = true;
  bool redrawCursor_ = false;
  bool utf8_ = true;
  ColorDepth depth_ = ColorDepth::kNone;
  std::map<int, short> pairs_;
  short nextPair_ = 1;
  std::string pending_;  // bytes read but not yet decoded
  bool inputClosed_ = false;
};

}  // namespace agendo::console
