#include "collect/row_values.h"

#include "collect/notes.h"

namespace agendo {

DateSerial RowDate(const Collection& c, EngineDate date) {
  if (c.engine == nullptr) return NoDate;
  int month = 0, day = 0, year = 0;
  c.engine->EngineDecodeDate(date, month, day, year);  // result not examined
  return DateFromDmy(day, month, year);
}

TimeOfDay RowStartTime(const RowFields& row) { return ParseTimeText("HH:mm", row.StartTime); }

std::string EndTimePrefix(const Collection& c, TimeOfDay start, std::int16_t duration) {
  if (!c.config.PrintEndTimes || start == NoTime || duration <= 0) return {};
  const std::string picture = !c.EndTimePicture.empty() ? c.EndTimePicture
                              : c.config.AmPmTime       ? "hh:mmt "
                                                        : "hh:mm  ";
  return "- " + FormatTime(picture, ShiftTime(start, duration / 60, duration % 60, 0));
}

std::uint16_t MarkFlags(const RowFields& row) {
  std::uint16_t flags = 0;
  if (row.Mark != 0) flags |= FlagMarkA;
  if (row.Holiday != 0) flags |= FlagHoliday;
  if (row.Confirmed == 0) flags |= FlagMarkQuery;
  return flags;
}

const NoteBuffer* RowNote(Collection& c, std::uint16_t& flags) {
  if (c.row.NoteName.empty()) return nullptr;
  flags |= FlagNote;
  return c.options.PrintNotes ? LoadNote(c, c.row.NoteName) : nullptr;
}

}  // namespace agendo
