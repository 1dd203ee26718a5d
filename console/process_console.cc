/*
 * Gives a terminal console when standard input and output are both terminals and it opens,
 * otherwise a stream console that receives `why`, empty when no terminal was tried.
 */
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/stream_console.h"
#include "console/terminal_console.h"

namespace agendo::console {

std::unique_ptr<Console> OpenProcessConsole() {
  std::string why;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    if (std::unique_ptr<TerminalConsole> terminal = TerminalConsole::Open(&why)) return terminal;
  }
  return std::make_unique<StreamConsole>(stdout, stderr, std::move(why));
}

}  // namespace agendo::console
