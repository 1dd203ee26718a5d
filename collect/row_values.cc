/*
 * Turns the raw fields of a table row into dates, times, a priority and flag bits. SetRowTimes
 * builds on RowStartTime and EndOf, so one unreadable start time gives 00:00 as the start, no end
 * and a duration of 0.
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

TimeOfDay EndOf(TimeOfDay start, std::int16_t duration) {
  if (start == NoTime || duration <= 0) return NoTime;
  // 95 minutes become 1 hour and 35 minutes.
  return ShiftTime(start, duration / 60, duration % 60, 0);
}

void SetRowTimes(AppointmentEntry& e, const RowFields& row) {
  const TimeOfDay start = RowStartTime(row);
  const Hms hms = HmsFromTime(start);  // not a time: listed at 00:00
  e.Kind = EntryKind::Timed;
  e.Start = TimeFromHms(hms.hour, hms.minute, 0);
  e.End = EndOf(start, row.Duration);
  // When the start is a time, a zero or negative duration is kept as it is, although EndOf then
  // gives NoTime.
  e.Duration = start == NoTime ? 0 : row.Duration;
}

Priority PriorityOf(std::int16_t mark) {
  switch (mark) {
    case 0: return Priority::High;
    case 1: return Priority::Medium;
    case 2: return Priority::Low;
    default: return Priority::None;
  }
}

// FlagMarkQuery is the inverted one: Confirmed 0 sets it.
std::uint8_t MarkFlags(const RowFields& row) {
  std::uint8_t flags = 0;
  if (row.Mark != 0) flags |= FlagMarkA;
  if (row.Holiday != 0) flags |= FlagHoliday;
  if (row.Confirmed == 0) flags |= FlagMarkQuery;
  return flags;
}

const NoteBuffer* RowNote(Gathering& c, const RowFields& row, std::uint8_t& marks) {
  if (row.NoteName.empty()) return nullptr;
  marks |= FlagNote;
  return c.NotesOn() ? LoadNote(c, row.NoteName) : nullptr;
}

}  // namespace agendo
