// The report run from start-up to exit: the command line and the settings
// block become the run's options, the calendar table is found and read, the
// entry array is completed and the report is written to its channel.
//
// The whole run is callable in-process: the console, the settings block, the
// parameters and the places the file search looks in are given, and the run
// gives back its exit status (0 after a report, 1 for a search without
// matches, 2 at every error end). The clock is the dates module's (tests fix
// it with FixClockForTesting); the printer is the one AGENDO_PRINTER names.
#pragma once

#include <functional>

#include "collect/agenda_items.h"
#include "collect/run_setup.h"
#include "collect/table_reader.h"
#include "common/config_block.h"
#include "common/file_search.h"
#include "console/console.h"
#include "report/options.h"

namespace agendo::report {

// A run once its items are complete, as a test sees it.
struct GatheredRun {
  const RunSetup& setup;
  const AgendaItems& items;
  const TableCursor& cursor;
  int noteLimit;  // the note lines the report shows per note
};

// Ways for tests to look into a run.
struct RunSeams {
  // Once the table is open, before the first row is read.
  std::function<void(TableCursor&)> BeforeCollection;
  // After the entry array is complete (sorted, the end marker and the
  // reminder and look-ahead entries appended, the limit warning given) and
  // before the report is written.
  std::function<void(const GatheredRun&)> AfterCompletion;
};

// The whole run; gives its exit status.
int RunReport(console::Console& console, const ConfigBlock& config, const CommandLine& line,
              const SearchPlaces& places, const RunSeams& seams = {});

}  // namespace agendo::report
