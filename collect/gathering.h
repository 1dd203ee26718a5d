// The collectors' working state for one run: what the run knows, where the
// items go, how messages get out, and the day the collector stands on.
#pragma once

#include <cstdint>
#include <string>

#include "collect/agenda_items.h"
#include "collect/engine.h"
#include "collect/run_messages.h"
#include "collect/run_setup.h"
#include "common/dates.h"

namespace agendo {

// Field 1: what a row is. Other values are kept as read and list nothing.
enum class RecordKind : std::int16_t { Appointment = 0, Repeat = 1, ToDo = 2 };

// Field 8 of a repeat: the step from one occurrence to the next (see
// collect/repeats.h). Other values are kept as read and list nothing. On a
// ToDo row the same field is "not listed": None lists it.
enum class RepeatType : std::int16_t {
  None = 0,
  Daily = 1,
  Weekly = 2,
  Monthly = 3,  // the same day of the month
  Yearly = 4,
  Fortnightly = 5,
  MonthlyWeekday = 6,  // the same weekday of the same week of the month
};

// The values of the table row in hand. Fields not read for a row's kind
// keep the values of an earlier row and are not used for it.
struct RowFields {
  agendo::RecordKind RecordKind = RecordKind::Appointment;  // 1
  EngineDate Date = 0;                                      // 2
  std::string StartTime;                                    // 3, "HH:mm" or "   -1"
  std::int16_t Duration = 0;                                // 4, minutes
  EngineDate LastDate = 0;                                  // 6
  std::int16_t Mark = 0;                                    // 7: mark A, or a ToDo's priority
  agendo::RepeatType RepeatType = RepeatType::None;  // 8: repeat type, or a ToDo's "not listed"
  std::int16_t Holiday = 0;                          // 10
  std::int16_t Confirmed = 0;                        // 11: zero sets the '?' mark
  std::string Description;                           // 12
  std::string NoteName;                              // 13
};

struct Gathering {
  Gathering(const RunSetup& s, AgendaItems& i, RunMessages& m) : setup(s), items(i), messages(m) {}

  const RunSetup& setup;
  AgendaItems& items;
  RunMessages& messages;
  // Decodes the table's dates; set by the driver once the engine is set up.
  Engine* engine = nullptr;
  DateSerial currentDate = NoDate;  // the day of the row or occurrence in hand
  bool repeatsAnnounced = false;    // the repeats progress line was written

  // Notes are read when asked for and not switched off since.
  bool NotesOn() const { return setup.options.PrintNotes && !items.notesOff; }
};

}  // namespace agendo
