// The settings of one report run: the settings block's defaults with the
// command line applied. Filled once by ParseOptions, read by the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "common/dates.h"

namespace agendo {

struct RunOptions {
  DateSerial BeginDate = NoDate;
  DateSerial EndDate = NoDate;
  std::int16_t SpanDays = 7;
  std::int16_t SpanLimit = 365;
  std::string CalendarFile;  // replaced by the path found at start-up
  bool ToFile = false;
  std::string OutputFile;
  bool ToPrinter = false;
  bool ToScreen = true;
  bool PrintNotes = false;  // switched off for the rest of the run when a note fails
  std::int16_t NoteLimit = 50;
  bool VideoMax = false;
  bool WeeklySeparators = false;
  bool RemindersOnly = false;
  bool SearchMode = false;
  std::string SearchText;      // upper case
  std::string SearchArgument;  // the /S text as typed
  std::string TaskFile;
  bool IncludeTasks = false;
  bool LookAheadEnabled = false;
  std::int16_t LookAheadDays = 45;
  std::string BeginDateText;
  std::string EndDateText;
  bool Quiet = false;  // --quiet: no progress lines, not even on a terminal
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
};

}  // namespace agendo
