// What one report run gives the report's walk, and the walk's own state.
// The driver fills a ReportRun after collection; tests build one by hand and
// run whole reports in-process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collect/entries.h"
#include "common/config_block.h"
#include "common/dates.h"
#include "common/run_options.h"
#include "console/console.h"
#include "output/note_lines.h"
#include "output/printer.h"

namespace agendo::output {

struct ReportRun {
  ReportRun(console::Console& c, const ConfigBlock& cfg, RunOptions& opts, EntryArray& e)
      : console(c), config(cfg), options(opts), entries(e) {}

  console::Console& console;
  const ConfigBlock& config;
  // A report pass sets ToPrinter for file output; the printed copy sets
  // ToPrinter and clears ToScreen.
  RunOptions& options;
  // Sorted, then the end marker, then the reminder and look-ahead entries.
  // The walk writes the 'N' of a task's note into its text.
  EntryArray& entries;
  int FirstAppendedIndex = 1;  // the entry after the end marker
  DateSerial Today = NoDate;
  std::string AsOfDate;  // "mm/dd/yy "
  std::string AsOfTime;  // "hh:mmte"
  // The last day of each week, ascending; element 0 is week 1. Filled by
  // BuildWeekEnds; without weekly separators the single week ends at EndDate.
  std::vector<DateSerial> WeekEnds;
  int ScreenRows = 25;
  bool AlsoPrint = false;  // Alt-P at a screen pause: a printed copy follows
  // "LPT1": the printer of the process unless a test gives another.
  std::function<std::unique_ptr<PrinterTarget>()> MakePrinter = MakePrinterTarget;
};

// The walk's state, set afresh for every pass. Screen pages keep a copy of
// it as it stood at their start, so paging back shows a page as it was.
struct WalkState {
  int ItemIndex = 1;        // the item the walk takes next
  int WeekNumber = 1;       // from 1, into WeekEnds
  bool DayShown = false;    // a day line was written in this pass
  DateSerial LastDayDate = 0;
  bool NotePending = false;  // the rest of Note goes at the top of the next page
  NoteLines Note;
  bool Ended = false;  // Esc at a screen pause
};

}  // namespace agendo::output
