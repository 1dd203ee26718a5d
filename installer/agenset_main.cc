// agenset: the installer of agendo's defaults: the form on the terminal, or
// with --show and --set the settings as lines of text; after --user the
// same for the user's settings file.
#include <signal.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/borrowed_rights.h"
#include "common/config_block.h"
#include "common/file_search.h"
#include "common/standard_streams.h"
#include "console/console.h"
#include "installer/installer.h"
#include "installer/settings_command.h"
#include "installer/settings_file.h"

int main(int argc, char** argv) {
  // The user's own rights from before the first open (agendo_main.cc).
  const agendo::Status rights = agendo::DropBorrowedRights();
  agendo::OpenClosedStandardStreams();
  if (!rights.ok()) {
    std::fprintf(stderr, "agenset: %s\n", rights.message().c_str());
    return 2;
  }
  // A store past the file size limit fails (EFBIG) and is reported like a
  // full disk, instead of the signal ending the program in the full screen.
  signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // --user, wherever it stands: the user's settings file instead of the
  // executable.
  std::optional<agendo::installer::SettingsPlaces> user;
  if (std::erase(args, std::string("--user")) > 0)
    user = agendo::installer::SettingsPlacesFromEnvironment();
  const agendo::installer::SettingsPlaces* userPlaces = user ? &*user : nullptr;
  if (agendo::installer::IsSettingsCommand(args)) {
    std::setlocale(LC_CTYPE, "");
    const auto outcome = agendo::installer::RunSettingsCommand(args, agendo::ProgramConfigBlock(),
                                                               agendo::SearchPlaces::FromProcess(),
                                                               std::cin, userPlaces);
    std::cout << outcome.out << std::flush;
    std::cerr << outcome.err << std::flush;
    return outcome.status;
  }
  auto console = agendo::console::OpenProcessConsole();
  return agendo::installer::RunInstaller(*console, agendo::ProgramConfigBlock(),
                                         agendo::SearchPlaces::FromProcess(), userPlaces,
                                         agendo::installer::FormFile(args).value_or(""));
}
