// A console for the command line's tests: it keeps the messages and the
// printed text apart and counts the keys asked for (every key is Enter).
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace agendo::report::testing {

class FakeConsole : public console::Console {
 public:
  std::string messages;  // what would reach the terminal, or standard error
  std::string printed;   // what goes to standard output
  int keysRead = 0;

  bool Interactive() const override { return false; }
  void Message(std::string_view text) override { messages += text; }
  void Print(std::string_view text) override { printed += text; }
  console::KeyCode ReadKey() override {
    ++keysRead;
    return console::keys::Enter;
  }
  void SetCursorVisible(bool) override {}
  void Beep(int, int) override {}
  void BeginScreen(bool) override {}
  void EndScreen() override {}
  bool InScreen() const override { return false; }
  int Rows() const override { return 25; }
  void SetAttr(console::Attr) override {}
  console::Attr GetAttr() const override { return 0x07; }
  void SetWindow(int, int, int, int) override {}
  void ClearWindow() override {}
  void GotoXY(int, int) override {}
  int CursorColumn() const override { return 1; }
  int CursorRow() const override { return 1; }
  void Write(std::string_view text) override { messages += text; }
  void PutText(int, int, std::string_view, console::Attr) override {}
  void Flush() override {}
};

}  // namespace agendo::report::testing
