/*
 * Turns raw row fields into the dates, times, text prefix, flags and note that a collector puts
 * into an entry. The functions keep no state; RowNote alone changes an argument, adding its flag
 * to the caller's flags.
 */
#include "collect/row_values.h"

#include "collect/notes.h"

namespace agendo {

DateSerial RowDate(const Gathering& c, EngineDate date) {
  if (c.engine == nullptr) return NoDate;
  int month = 0, day = 0, year = 0;
  c.engine->EngineDecodeDate(date, month, day, year);  // result not examined
  return DateFromDmy(day, month, year);
}

TimeOfDay RowStartTime(const RowFields& row) { return ParseTimeText("HH:mm", row.StartTime); }

std::string EndTimePrefix(const Gathering& c, TimeOfDay start, std::int16_t duration) {
  if (!c.setup.settings.PrintEndTimes || start == NoTime || duration <= 0) return {};
  // A picture set for the run goes before the AmPmTime setting.
  const std::string picture = !c.setup.endTimePicture.empty() ? c.setup.endTimePicture
                              : c.setup.settings.AmPmTime       ? "hh:mmt "
                                                        : "hh:mm  ";
  // A duration of 90 becomes 1 hour and 30 minutes, so 09:00 gives 10:30.
  return "- " + FormatTime(picture, ShiftTime(start, duration / 60, duration % 60, 0));
}

std::uint16_t MarkFlags(const RowFields& row) {
  std::uint16_t flags = 0;
  if (row.Mark != 0) flags |= FlagMarkA;
  if (row.Holiday != 0) flags |= FlagHoliday;
  // The reverse of the two above: zero sets this flag.
  if (row.Confirmed == 0) flags |= FlagMarkQuery;
  return flags;
}

const NoteBuffer* RowNote(Gathering& c, const RowFields& row, std::uint16_t& flags) {
  if (row.NoteName.empty()) return nullptr;
  flags |= FlagNote;
  return c.NotesOn() ? LoadNote(c, row.NoteName) : nullptr;
}

}  // namespace agendo
