// The run's console as every step sees it: it hands each call on to the
// process's console and keeps the messages written while the full screen is
// up. Leaving the full screen gives the terminal back as it was before, so
// an error end that comes after the screen started writes those messages
// again as ordinary lines: the user sees what the screen showed when the run
// stopped (the banner, the progress lines and the error).
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace agendo::report {

class MessageEcho : public console::Console {
 public:
  explicit MessageEcho(console::Console& inner) : inner_(inner) {
    code_page_ = inner.GetCodePage();
  }

  // Leaves the full screen; on a terminal, where the screen's contents go
  // with it, writes the messages shown there again. Nothing when the screen
  // is not up.
  void EndScreenKeepingMessages();

  bool Interactive() const override { return inner_.Interactive(); }
  bool MessagesReachTerminal() const override { return inner_.MessagesReachTerminal(); }
  std::string ScreenlessTerminal() const override { return inner_.ScreenlessTerminal(); }
  void Message(std::string_view text) override;
  void Print(std::string_view text) override { inner_.Print(text); }
  console::KeyCode ReadKey() override { return inner_.ReadKey(); }
  void PromptAnswered() override { inner_.PromptAnswered(); }
  void SetCursorVisible(bool visible) override { inner_.SetCursorVisible(visible); }
  void Beep(int hertz, int milliseconds) override { inner_.Beep(hertz, milliseconds); }
  void BeginScreen(bool videoMax) override;
  void EndScreen() override;
  bool InScreen() const override { return inner_.InScreen(); }
  int Rows() const override { return inner_.Rows(); }
  bool TakeNewSize() override { return inner_.TakeNewSize(); }
  const console::ScreenBuffer& grid() const override { return inner_.grid(); }
  void SetAttr(console::Attr attr) override { inner_.SetAttr(attr); }
  console::Attr GetAttr() const override { return inner_.GetAttr(); }
  void SetWindow(int left, int top, int right, int bottom) override {
    inner_.SetWindow(left, top, right, bottom);
  }
  void ClearWindow() override { inner_.ClearWindow(); }
  void GotoXY(int column, int row) override { inner_.GotoXY(column, row); }
  int CursorColumn() const override { return inner_.CursorColumn(); }
  int CursorRow() const override { return inner_.CursorRow(); }
  void Write(std::string_view cp437) override { inner_.Write(cp437); }
  void WriteCells(std::string_view cp437) override { inner_.WriteCells(cp437); }
  void PutText(int row, int column, std::string_view cp437, console::Attr attr) override {
    inner_.PutText(row, column, cp437, attr);
  }
  void Flush() override { inner_.Flush(); }
  int OutputError() const override { return inner_.OutputError(); }
  void SetCodePage(console::CodePage page) override {
    code_page_ = page;
    inner_.SetCodePage(page);
  }

 private:
  console::Console& inner_;
  std::string shown_;  // messages written in the full screen
};

}  // namespace agendo::report
