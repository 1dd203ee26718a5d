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

#include "console/console.h"
#include "console/screen_buffer.h"

namespace agendo::console {

class StreamConsole : public Console {
 public:
  // screenless: why a terminal gets this backend (Console::ScreenlessTerminal).
  StreamConsole(std::FILE* out, std::FILE* err, std::string screenless = {});
  ~StreamConsole() override;

  bool Interactive() const override { return false; }
  bool MessagesReachTerminal() const override { return err_is_terminal_; }
  std::string ScreenlessTerminal() const override { return screenless_; }
  void Message(std::string_view text) override;
  void Print(std::string_view text) override;
  KeyCode ReadKey() override { return keys::Esc; }
  void PromptAnswered() override { prompt_open_ = true; }
  void SetCursorVisible(bool) override {}
  void Beep(int, int) override {}
  void BeginScreen(bool) override { in_screen_ = true; }
  void EndScreen() override;
  bool InScreen() const override { return in_screen_; }
  int Rows() const override { return screen_.Rows(); }
  void SetAttr(Attr attr) override { screen_.SetAttr(attr); }
  Attr GetAttr() const override { return screen_.GetAttr(); }
  void SetWindow(int left, int top, int right, int bottom) override {
    screen_.SetWindow(left, top, right, bottom);
  }
  void ClearWindow() override { screen_.ClearWindow(); }
  void GotoXY(int column, int row) override { screen_.GotoXY(column, row); }
  int CursorColumn() const override { return screen_.CursorColumn(); }
  int CursorRow() const override { return screen_.CursorRow(); }
  void Write(std::string_view cp437) override;
  void WriteCells(std::string_view cp437) override;
  void PutText(int row, int column, std::string_view cp437, Attr attr) override {
    screen_.PutText(row, column, cp437, attr);
  }
  void Flush() override;
  int OutputError() const override { return out_error_; }

 private:
  void PutOut(std::string_view bytes);
  void FlushOut();

  std::FILE* out_;
  std::FILE* err_;
  std::string screenless_;
  ScreenBuffer screen_;
  bool in_screen_ = false;
  bool prompt_open_ = false;  // a prompt's line waits for its line end
  int out_error_ = 0;          // errno of the output stream's first failed write
  bool err_is_terminal_;
};

}  // namespace agendo::console
