// The run's messages: gathering's progress lines, warnings and key waits
// (RunMessages) written on the console, and every message the console shows
// while the full screen is up kept aside. Leaving the full screen gives the
// terminal back as it was before, so an error end that comes after the
// screen started writes those messages again as ordinary lines: the user
// sees what the screen showed when the run stopped (the banner, the progress
// lines and the error).
#pragma once

#include <string>

#include "collect/run_messages.h"
#include "console/console.h"

namespace agendo::report {

class MessageEcho : public RunMessages {
 public:
  explicit MessageEcho(console::Console& console);
  ~MessageEcho() override;
  MessageEcho(const MessageEcho&) = delete;
  MessageEcho& operator=(const MessageEcho&) = delete;

  void Progress(const std::string& line) override;
  void Warning(const std::string& line) override;
  void AwaitKey() override;

  // The console's full screen, begun and ended here so that the messages
  // kept are those of the screen in hand.
  void BeginScreen(bool videoMax);
  void EndScreen();
  // Leaves the full screen; on a terminal, where the screen's contents go
  // with it, writes the messages shown there again. Nothing when the screen
  // is not up.
  void EndScreenKeepingMessages();

 private:
  console::Console& console_;
  std::string shown_;  // messages written in the full screen
};

}  // namespace agendo::report
