// agenset: the installer of agendo's defaults. It takes no arguments.
#include <signal.h>

#include "common/config_block.h"
#include "common/file_search.h"
#include "common/standard_streams.h"
#include "console/console.h"
#include "installer/installer.h"

int main() {
  agendo::OpenClosedStandardStreams();
  // A store past the file size limit fails (EFBIG) and is reported like a
  // full disk, instead of the signal ending the program in the full screen.
  signal(SIGXFSZ, SIG_IGN);
  auto console = agendo::console::OpenProcessConsole();
  return agendo::installer::RunInstaller(*console, agendo::ProgramConfigBlock(),
                                         agendo::SearchPlaces::FromProcess());
}
