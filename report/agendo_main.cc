// agendo: the agenda preview report. The program's main only gathers what
// the process offers (console, clock, arguments) and ends with the status the
// run gives.
#include <memory>
#include <variant>

#include "common/config_block.h"
#include "common/dates.h"
#include "console/console.h"
#include "report/options.h"

int main(int argc, char** argv) {
  using namespace agendo;
  std::unique_ptr<console::Console> console = console::OpenProcessConsole();
  ReadClockIntoParseDefaults();
  const DateSerial today = ClockDate();
  const report::CommandLine line = report::CommandLine::FromArgv(argc, argv);
  report::ParseResult parsed = report::ParseOptions(*console, ProgramConfigBlock(), line, today);
  // Until the report run is wired in, a successful parse ends the program.
  const int status =
      std::holds_alternative<RunEnd>(parsed) ? std::get<RunEnd>(parsed).status : ExitReport;
  console->Flush();
  return status;
}
