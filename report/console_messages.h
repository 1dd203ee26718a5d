// The run's messages on the console: progress lines, message lines and the
// "press any key" prompt of console/prompts.
#pragma once

#include <string>

#include "collect/run_messages.h"
#include "console/console.h"

namespace agendo::report {

class ConsoleMessages : public RunMessages {
 public:
  explicit ConsoleMessages(console::Console& console) : console_(console) {}

  void Progress(const std::string& line) override;
  void Warning(const std::string& line) override;
  void AwaitKey() override;

 private:
  console::Console& console_;
};

}  // namespace agendo::report
