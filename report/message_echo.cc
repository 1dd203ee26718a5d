#include "report/message_echo.h"

#include "console/cp437.h"
#include "console/prompts.h"

namespace agendo::report {

MessageEcho::MessageEcho(console::Console& console) : console_(console) {
  console_.TapMessages([this](std::string_view text) {
    if (console_.InScreen()) shown_ += text;
  });
}

MessageEcho::~MessageEcho() { console_.TapMessages({}); }

// Each is one line: a line feed of a name in it starts no other.
void MessageEcho::Progress(const std::string& line) {
  console_.ProgressLine(console::ShowOutsideText(line));
}

void MessageEcho::Warning(const std::string& line) {
  console_.MessageLine(console::ShowOutsideText(line));
}

void MessageEcho::AwaitKey() { console::PromptKey(console_, console::AnyKeyPrompt()); }

void MessageEcho::BeginScreen(bool videoMax) {
  shown_.clear();
  console_.BeginScreen(videoMax);
}

void MessageEcho::EndScreen() {
  console_.EndScreen();
  shown_.clear();
}

void MessageEcho::EndScreenKeepingMessages() {
  if (!console_.InScreen()) return;
  std::string shown = std::move(shown_);
  EndScreen();
  // Off a terminal the messages went to standard error as they came.
  if (!console_.Interactive() || shown.empty()) return;
  if (shown.back() != '\n') shown += '\n';
  console_.Message(shown);
  console_.Flush();
}

}  // namespace agendo::report
