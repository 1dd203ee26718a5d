/*
 * Hands the run's progress and warning lines straight to the console, and asks for a key through
 * the shared prompt.
 */
#include "report/console_messages.h"

#include "console/prompts.h"

namespace agendo::report {

void ConsoleMessages::Progress(const std::string& line) { console_.ProgressLine(line); }

void ConsoleMessages::Warning(const std::string& line) { console_.MessageLine(line); }

void ConsoleMessages::AwaitKey() { console::PromptKey(console_, console::AnyKeyPrompt()); }

}  // namespace agendo::report
