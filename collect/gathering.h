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

// The values of the table row in hand. Fields not read for a row's kind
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

struct Gathering {
  Gathering(const RunSetup& s, AgendaItems& i, RunMessages& m)
      : setup(s), items(i), messages(m) {}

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
