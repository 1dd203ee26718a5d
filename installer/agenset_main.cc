// agenset: the installer of agendo's defaults. It takes no arguments.
#include "common/config_block.h"
#include "common/file_search.h"
#include "console/console.h"
#include "installer/installer.h"

int main() {
  auto console = agendo::console::OpenProcessConsole();
  return agendo::installer::RunInstaller(*console, agendo::ProgramConfigBlock(),
                                         agendo::SearchPlaces::FromProcess());
}
