// What the report's passes are given, and the walk's own state. The driver
// makes a ReportJob over the gathered items; tests build one by hand and run
// whole reports in-process.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collect/agenda_items.h"
#include "common/config_block.h"
#include "common/dates.h"
#include "common/run_options.h"
#include "console/console.h"
#include "output/note_lines.h"
#include "output/printer.h"

namespace agendo::output {

struct ReportJob {
  ReportJob(console::Console& c, const ConfigBlock& cfg, const RunOptions& opts,
            const AgendaItems& i)
      : console(c), config(cfg), options(opts), items(i) {}

  console::Console& console;
  const ConfigBlock& config;
  const RunOptions& options;
  const AgendaItems& items;    // the passes only read them
  std::string EndTimePicture;  // "hh:mmt " or "hh:mm  "; empty: by AmPmTime
  DateSerial Today = NoDate;
  std::string AsOfDate;  // "mm/dd/yy "
  std::string AsOfTime;  // "hh:mmte"
  // The last day of each week, ascending; element 0 is week 1. Filled by
  // BuildWeekEnds; without weekly separators the single week ends at EndDate.
  std::vector<DateSerial> WeekEnds;
  int ScreenRows = 25;
  // Set when the screen is the channel: a non-negative NoteLimit is capped
  // at the rows it has.
  std::optional<int> screenNoteCap;
  bool AlsoPrint = false;  // Alt-P at a screen pause: a printed copy follows
  // "LPT1": the printer of the process unless a test gives another.
  std::function<std::unique_ptr<PrinterTarget>()> MakePrinter = MakePrinterTarget;

  // Note lines shown per note; negative: all.
  int NoteLimit() const {
    const int limit = options.NoteLimit;
    return limit >= 0 && screenNoteCap ? std::min(limit, *screenNoteCap) : limit;
  }
};

// The walk's state, set afresh for every pass. Screen pages keep a copy of
// it as it stood at their start, so paging back shows a page as it was.
struct WalkState {
  int ItemIndex = 1;      // the item the walk takes next
  int WeekNumber = 1;     // from 1, into WeekEnds
  bool DayShown = false;  // a day line was written in this pass
  DateSerial LastDayDate = 0;
  bool NotePending = false;  // the rest of Note goes at the top of the next page
  NoteLines Note;
  bool Ended = false;  // Esc at a screen pause
};

}  // namespace agendo::output
