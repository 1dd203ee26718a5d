// The settings of one report run: the settings block's defaults with the
// command line applied (ParseOptions), then resolved once at start-up with
// the table as found, the search text in its code page and the exports'
// span (ResolveOptions); read, never changed, by the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "common/dates.h"

namespace agendo {

struct RunOptions {
  DateSerial BeginDate = NoDate;
  DateSerial EndDate = NoDate;
  std::int16_t SpanDays = 7;
  std::string CalendarFile;  // as given; resolved: the path found
  bool ToFile = false;
  std::string OutputFile;
  bool ToPrinter = false;   // neither file nor printer: the screen
  bool PrintNotes = false;  // a note that fails switches notes off in AgendaItems
  std::int16_t NoteLimit = 50;
  bool VideoMax = false;
  bool WeeklySeparators = false;
  bool RemindersOnly = false;
  bool SearchMode = false;
  std::string SearchText;  // upper case; resolved: in the table's code page
  std::string TaskFile;
  bool IncludeTasks = false;
  bool LookAheadEnabled = false;
  std::int16_t LookAheadDays = 45;
  bool Quiet = false;  // --quiet: no progress lines, not even on a terminal
  // --month: the span as calendar grids, widened to whole months.
  bool MonthGrid = false;
  // The exports: instead of the report, an iCalendar object (--ics) and the
  // listing as JSON lines (--json) into these files ("-" standard output).
  std::string IcsFile;
  std::string JsonFile;
  std::string VdirFolder;  // --vdir: one file an item, in a folder khal and vdirsyncer read
  bool ExportAll = false;  // --all: every row and task, whatever its date
  std::string TimeZone;    // --tz
  bool Exporting() const { return !IcsFile.empty() || !JsonFile.empty() || !VdirFolder.empty(); }
  // The exports made from the calendar items (--ics, --vdir).
  bool ExportingCalendar() const { return !IcsFile.empty() || !VdirFolder.empty(); }
  // --json --all: the JSON lines are the calendar items, not the listing.
  bool JsonRows() const { return ExportAll && !JsonFile.empty(); }
  // The rows read become calendar items.
  bool GatheringItems() const { return ExportingCalendar() || JsonRows(); }
};

}  // namespace agendo
