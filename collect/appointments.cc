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

  AppointmentEntry* e = c.items.entries.TakeEntry();
  if (e == nullptr) return;
  int hour = 0, minute = 0, second = 0;
  if (row.StartTime != NoStartTimeText) {
    // A start text that is not a time reads as NoTime: listed at 00:00 with
    // seconds 56, without an end time.
    SetRowTimes(*e, row);
    const Hms hms = HmsFromTime(e->Start);
    hour = hms.hour;
    minute = hms.minute;
    second = 56;
  } else {
    e->Kind = EntryKind::Untimed;
  }
  std::uint8_t marks = 0;
  e->Note = RowNote(c, row, marks);
  e->Marks = static_cast<std::uint8_t>(marks | MarkFlags(row));
  e->Stamp = PackDateTime(c.currentDate, hour, minute, second);
  e->Date = c.currentDate;
  e->Text.Set(PadText(row.Description, 65));
  if (o.SearchMode && !MatchesSearch(c, *e)) c.items.entries.GiveBack();
}

}  // namespace agendo
