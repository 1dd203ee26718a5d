// The run's messages: what the full screen showed stays on the terminal
// after an error end.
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

TEST(MessageEchoTest, AnErrorEndWritesTheScreensMessagesAgainOnATerminal) {
  RecordingConsole terminal(25, true);
  MessageEcho echo(terminal);
  terminal.MessageLine("before the screen");
  echo.BeginScreen(false);
  terminal.MessageLine("banner");
  terminal.Message("Engine error: damaged");
  echo.EndScreenKeepingMessages();
  EXPECT_FALSE(terminal.InScreen());
  EXPECT_EQ(Tail(terminal.Events(), "end"),
            (std::vector<std::string>{"message:banner\nEngine error: damaged\n"}));
  echo.EndScreenKeepingMessages();  // nothing more once the screen is gone
  EXPECT_EQ(terminal.EndScreenCalls(), 1);
}

TEST(MessageEchoTest, WithoutATerminalTheMessagesAreNotRepeated) {
  RecordingConsole pipe(25, false);
  MessageEcho echo(pipe);
  echo.BeginScreen(false);
  pipe.MessageLine("banner");
  echo.EndScreenKeepingMessages();
  EXPECT_EQ(pipe.Messages(), "banner\n");
}

TEST(MessageEchoTest, AnOrderlyEndDoesNotRepeatThem) {
  RecordingConsole terminal(25, true);
  MessageEcho echo(terminal);
  echo.BeginScreen(false);
  terminal.MessageLine("banner");
  echo.EndScreen();
  echo.EndScreenKeepingMessages();
  EXPECT_EQ(terminal.Messages(), "banner\n");
}

// Gathering's messages go through the echo and are kept like the others; a
// key wait is the console's prompt.
TEST(MessageEchoTest, GatheringsMessagesAreKeptToo) {
  RecordingConsole terminal(25, true);
  MessageEcho echo(terminal);
  echo.BeginScreen(false);
  echo.Progress("AGENDO Repeats being processed ....");
  echo.Warning("  *** Warning: - Error Reading Resident TaskManager File!");
  terminal.QueueKey(console::keys::Enter);
  echo.AwaitKey();
  EXPECT_EQ(terminal.KeysRead(), 1);
  echo.EndScreenKeepingMessages();
  const std::vector<std::string> tail = Tail(terminal.Events(), "end");
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_NE(tail[0].find("message:AGENDO Repeats being processed ....\n"
                         "  *** Warning: - Error Reading Resident TaskManager File!\n"),
            std::string::npos)
      << tail[0];
}

// Once the echo is gone the console's messages go to nobody else.
TEST(MessageEchoTest, TheTapEndsWithTheEcho) {
  RecordingConsole terminal(25, true);
  { MessageEcho echo(terminal); }
  terminal.BeginScreen(false);
  terminal.MessageLine("after");
  EXPECT_EQ(terminal.Messages(), "after\n");
}

}  // namespace
}  // namespace agendo::report
