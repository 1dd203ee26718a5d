// How gathering tells the user what it does: progress lines, warnings that
// stay on the screen, and a key wait after a warning the user must see.
// Collection writes nothing to the terminal itself; the report program
// implements this over its console (report/console_messages.h).
#pragma once

#include <string>

namespace agendo {

class RunMessages {
 public:
  virtual ~RunMessages() = default;
  // A line saying what the run does now (not shown when quiet).
  virtual void Progress(const std::string& line) = 0;
  // A message line that stays.
  virtual void Warning(const std::string& line) = 0;
  // Waits for any key after the warnings before it.
  virtual void AwaitKey() = 0;
};

}  // namespace agendo
