// The state that collection works on: one record per run, made by the
// driver and passed to every collector, so a whole run can be driven
// in-process by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collect/engine.h"
#include "collect/entries.h"
#include "common/config_block.h"
#include "common/dates.h"
#include "common/file_search.h"
#include "common/run_options.h"
#include "console/console.h"

namespace agendo {

// The values of the table row last read. Fields not read for a row's kind
// keep the values of an earlier row and are not used for it.
struct RowFields {
  std::int16_t RecordKind = 0;   // 1
  EngineDate Date = 0;           // 2
  std::string StartTime;         // 3, "HH:mm" or "   -1"
  std::int16_t Duration = 0;     // 4, minutes
  EngineDate LastDate = 0;       // 6
  std::int16_t Mark = 0;         // 7: mark A, or a ToDo's priority
  std::int16_t RepeatType = 0;   // 8: repeat type, or a ToDo's "not listed"
  std::int16_t Holiday = 0;      // 10
  std::int16_t Confirmed = 0;    // 11: zero sets the '?' mark
  std::string Description;       // 12
  std::string NoteName;          // 13
};

struct Collection {
  Collection(console::Console& c, const ConfigBlock& cfg, RunOptions& opts)
      : console(c), config(cfg), options(opts) {}

  console::Console& console;
  const ConfigBlock& config;
  RunOptions& options;  // notes may be switched off during collection
  SearchPlaces places = SearchPlaces::FromProcess();

  // The open table (set by the driver once the engine has opened it). The
  // collectors decode the row's dates through the engine as well.
  Engine* engine = nullptr;
  TableHandle table = 0;
  RecordHandle record = 0;

  EntryArray entries;
  std::int16_t FirstAppendedIndex = 1;  // the entry after the end marker
  NoteStore notes;
  MarkedList reminders;   // ReminderList
  MarkedList lookAheads;  // LookAheadList
  std::vector<ListedTask> tasks;  // numbered from 1 by AppointmentEntry::TaskNumber

  std::string CalendarDir;
  std::string EndTimePicture;  // "hh:mmt " or "hh:mm  "
  DateSerial Today = NoDate;

  RowFields row;
  DateSerial CurrentDate = NoDate;
  bool EndOfTable = false;
  bool readStarted = false;       // the first ReadNextRow has positioned the table
  bool rowRead = false;           // the last ReadNextRow made a row current
  bool repeatsAnnounced = false;  // the repeats progress line was written

  // One-time appointments dated after LastUsefulDate (a day count; 0 when
  // no row may be passed over, set when the table is positioned) change
  // nothing in the run: the first of them sends the reading on to the
  // repeating rows. Tests switch this off to compare with the whole walk.
  bool PassOverLateAppointments = true;
  EngineDate LastUsefulDate = 0;
  std::int32_t RowsRead = 0;  // rows ReadNextRow made current
  // Reading from the first row for reminders, the one-time appointments
  // dated before the span whose text lacks the reminder character give
  // nothing: ReadNextRow passes over them without decoding them. Unmarked
  // is set when the table is positioned (its text empty: nothing is passed
  // over). Tests switch this off to compare with decoding every row.
  bool PassOverUnmarked = true;
  EngineRowsToPass Unmarked;
};

}  // namespace agendo
