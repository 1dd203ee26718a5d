// The backend when standard input or output is not a terminal: no full
// screen and no key waits. Messages go to the error stream; printed text and
// the screen text written with Write or WriteCells go to the output stream as
// plain UTF-8 (line ends as '\n', no colour codes), so `agendo | less` and
// `agendo > week.txt` give clean text. Lines are not cut at 80 columns.
// Cells placed with PutText or GotoXY stay in the grid only. It also stands
// in for a terminal whose type cannot show the full screen.
#pragma once

#include <cstdio>
#include <string>

#include "console/grid_console.h"

namespace agendo::console {

class StreamConsole : public GridConsole {
 public:
  // screenless: why a terminal gets this backend (Console::ScreenlessTerminal).
  StreamConsole(std::FILE* out, std::FILE* err, std::string screenless = {});
  ~StreamConsole() override;

  bool Interactive() const override { return false; }
  bool MessagesReachTerminal() const override { return errIsTerminal_; }
  std::string ScreenlessTerminal() const override { return screenless_; }
  void WriteMessage(std::string_view text) override;
  void Print(std::string_view text) override;
  KeyCode ReadKey() override { return keys::Esc; }
  void PromptAnswered() override { promptOpen_ = true; }
  void SetCursorVisible(bool) override {}
  void Beep(int, int) override {}
  void BeginScreen(bool) override { inScreen_ = true; }
  void EndScreen() override;
  bool InScreen() const override { return inScreen_; }
  void Write(std::string_view cp437) override;
  void WriteCells(std::string_view cp437) override;
  void Flush() override;
  int OutputError() const override { return outError_; }

 private:
  void PutOut(std::string_view bytes);
  void FlushOut();

  std::FILE* out_;
  std::FILE* err_;
  std::string screenless_;
  bool inScreen_ = false;
  bool promptOpen_ = false;  // a prompt's line waits for its line end
  int outError_ = 0;         // errno of the output stream's first failed write
  bool errIsTerminal_;
};

}  // namespace agendo::console
