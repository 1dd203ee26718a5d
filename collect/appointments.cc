#include "collect/appointments.h"

#include "collect/marked_items.h"
#include "collect/row_values.h"
#include "collect/search.h"

namespace agendo {

void CollectAppointment(Gathering& c, const RowFields& row) {
  const RunOptions& o = c.setup.options;
  c.currentDate = RowDate(c, row.Date);
  NoteMarkedItems(c, row.Description);
  // A blank or invalid date is in no span, also when EndDate has run past
  // 2078 to the value of NoDate.
  if (c.currentDate == NoDate || c.currentDate < o.BeginDate || c.currentDate > o.EndDate) return;

  std::uint16_t kind = KindUntimed;
  TimeOfDay start = NoTime;
  int hour = 0, minute = 0, second = 0;
  if (row.StartTime != NoStartTimeText) {
    // A start text that is not a time reads as NoTime: listed at 00:00 with
    // seconds 56, without an end time.
    start = RowStartTime(row);
    const Hms hms = HmsFromTime(start);
    kind = KindTimed;
    hour = hms.hour;
    minute = hms.minute;
    second = 56;
  }

  AppointmentEntry* e = c.items.entries.TakeEntry();
  if (e == nullptr) return;
  std::uint16_t flags = kind;
  e->Note = RowNote(c, row, flags);
  e->Flags = static_cast<std::uint16_t>(flags | MarkFlags(row));
  e->Stamp = PackDateTime(c.currentDate, hour, minute, second);
  e->Date = c.currentDate;
  e->Duration = start == NoTime ? 0 : row.Duration;
  e->Text.Set(PadText(EndTimePrefix(c, start, row.Duration) + row.Description, 65));
  if (o.SearchMode && !MatchesSearch(c, e->Text.Get())) c.items.entries.GiveBack();
}

}  // namespace agendo
