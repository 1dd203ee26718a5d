// Temporary: a plain stream console (messages to standard error, printed
// text to standard output, no keys).
#include <cstdio>

#include "console/console.h"

namespace agendo::console {
namespace {

// Drops the cursor, window, colour and text operations and answers the queries with constants, so
// a caller sees 25 rows, attribute 7 and the cursor at 1, 1 whatever it set before. Messages and
// printed text go to separate streams, so redirecting standard output keeps the messages out of
// the captured text.
class StreamConsole : public Console {
 public:
  bool Interactive() const override { return false; }
  void Message(std::string_view t) override { std::fwrite(t.data(), 1, t.size(), stderr); }
  void Print(std::string_view t) override { std::fwrite(t.data(), 1, t.size(), stdout); }
  // Returns at once without touching standard input, so a prompt gets Esc even when input is
  // waiting.
  KeyCode ReadKey() override { return keys::Esc; }
  void SetCursorVisible(bool) override {}
  void Beep(int, int) override {}
  void BeginScreen(bool) override {}
  void EndScreen() override {}
  bool InScreen() const override { return false; }
  int Rows() const override { return 25; }
  void SetAttr(Attr) override {}
  Attr GetAttr() const override { return 7; }
  void SetWindow(int, int, int, int) override {}
  void ClearWindow() override {}
  void GotoXY(int, int) override {}
  int CursorColumn() const override { return 1; }
  int CursorRow() const override { return 1; }
  void Write(std::string_view) override {}
  void PutText(int, int, std::string_view, Attr) override {}
  void Flush() override { std::fflush(stdout); }
};

}  // namespace

std::unique_ptr<Console> OpenProcessConsole() { return std::make_unique<StreamConsole>(); }

}  // namespace agendo::console
