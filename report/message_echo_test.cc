// The run's console: what the full screen showed stays on the terminal after
// an error end.
#include "report/message_echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/recording_console.h"

namespace agendo::report {
namespace {

using console::RecordingConsole;

// The events after the first one equal to `after`, or none if it did not occur; the two cases
// cannot be told apart when it is the last event.
std::vector<std::string> Tail(const std::vector<std::string>& events, const std::string& after) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i] == after) return {events.begin() + static_cast<long>(i) + 1, events.end()};
  }
  return {};
}

// The line written before the screen must not come back. The two messages return as one, and the
// error text, which has no line end of its own, gets one.
TEST(MessageEchoTest, AnErrorEndWritesTheScreensMessagesAgainOnATerminal) {
  RecordingConsole terminal(25, true);
  MessageEcho echo(terminal);
  echo.MessageLine("before the screen");
  echo.BeginScreen(false);
  echo.MessageLine("banner");
  echo.Message("Engine error: damaged");
  echo.EndScreenKeepingMessages();
  EXPECT_FALSE(terminal.InScreen());
  EXPECT_EQ(Tail(terminal.Events(), "end"),
            (std::vector<std::string>{"message:banner\nEngine error: damaged\n"}));
  // The second call finds the screen down and returns before it could end it again, so the count
  // stays at 1.
  echo.EndScreenKeepingMessages();  // nothing more once the screen is gone
  EXPECT_EQ(terminal.EndScreenCalls(), 1);
}

// The banner must appear exactly once, as it was passed on when written.
TEST(MessageEchoTest, WithoutATerminalTheMessagesAreNotRepeated) {
  RecordingConsole pipe(25, false);
  MessageEcho echo(pipe);
  echo.BeginScreen(false);
  echo.MessageLine("banner");
  echo.EndScreenKeepingMessages();
  EXPECT_EQ(pipe.Messages(), "banner\n");
}

// After a plain EndScreen the later call finds no screen and writes nothing.
TEST(MessageEchoTest, AnOrderlyEndDoesNotRepeatThem) {
  RecordingConsole terminal(25, true);
  MessageEcho echo(terminal);
  echo.BeginScreen(false);
  echo.MessageLine("banner");
  echo.EndScreen();
  echo.EndScreenKeepingMessages();
  EXPECT_EQ(terminal.Messages(), "banner\n");
}

// Both the wrapped console and the echo's own copy must change.
TEST(MessageEchoTest, CodePageReachesTheConsole) {
  RecordingConsole terminal;
  MessageEcho echo(terminal);
  echo.SetCodePage(console::CodePage::k865);
  EXPECT_EQ(terminal.GetCodePage(), console::CodePage::k865);
  EXPECT_EQ(echo.GetCodePage(), console::CodePage::k865);
}

}  // namespace
}  // namespace agendo::report
