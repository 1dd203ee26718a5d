#include "report/message_echo.h"

namespace agendo::report {

void MessageEcho::Message(std::string_view text) {
  if (inner_.InScreen()) shown_ += text;
  inner_.Message(text);
}

void MessageEcho::BeginScreen(bool videoMax) {
  shown_.clear();
  inner_.BeginScreen(videoMax);
}

void MessageEcho::EndScreen() {
  inner_.EndScreen();
  shown_.clear();
}

void MessageEcho::EndScreenKeepingMessages() {
  if (!inner_.InScreen()) return;
  std::string shown = std::move(shown_);
  EndScreen();
  // Off a terminal the messages went to standard error as they came.
  if (!inner_.Interactive() || shown.empty()) return;
  if (shown.back() != '\n') shown += '\n';
  inner_.Message(shown);
  inner_.Flush();
}

}  // namespace agendo::report
