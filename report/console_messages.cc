#include "report/console_messages.h"

#include "console/cp437.h"
#include "console/prompts.h"

namespace agendo::report {

// Each is one line: a line feed of a name in it starts no other.
void ConsoleMessages::Progress(const std::string& line) {
  console_.ProgressLine(console::ShowOutsideText(line));
}

void ConsoleMessages::Warning(const std::string& line) {
  console_.MessageLine(console::ShowOutsideText(line));
}

void ConsoleMessages::AwaitKey() { console::PromptKey(console_, console::AnyKeyPrompt()); }

}  // namespace agendo::report
