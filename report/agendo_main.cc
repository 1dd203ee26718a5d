// agendo: the agenda preview report. The program's main only gathers what
// the process offers (its console, the parameters, the places the file
// search looks in, the settings block with the settings files over it) and
// ends with the status the run gives.
#include <signal.h>

#include <cstdio>

#include <memory>

#include "common/borrowed_rights.h"
#include "common/config_block.h"
#include "common/file_search.h"
#include "common/run_end.h"
#include "common/standard_streams.h"
#include "console/console.h"
#include "console/locale_text.h"
#include "installer/settings_file.h"
#include "report/options.h"
#include "report/run.h"

int main(int argc, char** argv) {
  using namespace agendo;
  // A set-ID copy runs with the user's own rights from before its first
  // open; the standard streams are mended next, so the message of a failed
  // drop goes to standard error or nowhere, never into a file.
  const Status rights = DropBorrowedRights();
  OpenClosedStandardStreams();
  if (!rights.ok()) {
    std::fprintf(stderr, "agendo: %s\n", rights.message().c_str());
    return 2;
  }
  // A report on standard output whose reader went away fails its writes
  // (EPIPE), and the run ends with the error instead of the signal.
  signal(SIGPIPE, SIG_IGN);
  // A report file past the file size limit fails to be written (EFBIG) like
  // one on a full disk, instead of the signal ending the program half-way.
  signal(SIGXFSZ, SIG_IGN);
  std::unique_ptr<console::Console> console = console::OpenProcessConsole();
  // A settings file that cannot be used ends the run before anything else,
  // as a bad line of git's configuration does.
  ConfigBlock config = ProgramConfigBlock();
  const installer::SettingsPlaces settings = installer::SettingsPlacesFromEnvironment();
  if (Status read = installer::ApplySettingsFiles(settings, config); !read.ok()) {
    console->Message(installer::MessageLines("agendo", read));
    console->Flush();
    return ExitError;
  }
  report::CommandLine line = report::CommandLine::FromArgv(argc, argv);
  line.SetCharset(console::LocaleCharset());
  const int status = report::RunReport(*console, config, line, SearchPlaces::FromProcess());
  console->Flush();
  return status;
}
