#include "collect/todo.h"

#include "collect/marked_items.h"
#include "collect/row_values.h"
#include "collect/search.h"

namespace agendo {
namespace {

// The seconds of a ToDo's stamp: by priority within its hour.
int PrioritySeconds(Priority priority) {
  switch (priority) {
    case Priority::High: return 1;
    case Priority::Medium: return 3;
    case Priority::Low: return 5;
    case Priority::None: break;
  }
  return 7;
}

}  // namespace

void CollectToDo(Gathering& c, const RowFields& row) {
  const RunOptions& o = c.setup.options;
  c.currentDate = RowDate(c, row.Date);
  NoteMarkedItems(c, row.Description);
  if (row.RepeatType != RepeatType::None || c.currentDate == NoDate || c.currentDate > o.EndDate)
    return;

  const int hour = c.setup.settings.TasksBeforeAppointments ? 0 : 25;
  AppointmentEntry* e = c.items.entries.TakeEntry();
  if (e == nullptr) return;
  e->Kind = EntryKind::ToDo;
  std::uint8_t marks = 0;
  e->Note = RowNote(c, row, marks);
  if (marks & FlagNote) {
    // Only a ToDo with a note shows its holiday and query marks; never A.
    marks |= MarkFlags(row) & (FlagHoliday | FlagMarkQuery);
  }
  e->Marks = marks;
  e->Text.Set(PadText(row.Description, 65));
  e->TaskPriority = PriorityOf(row.Mark);
  e->Stamp = PackDateTime(c.currentDate, hour, 0, PrioritySeconds(e->TaskPriority));
  e->Date = c.currentDate;
  if (o.SearchMode && !MatchesSearch(c, *e)) c.items.entries.GiveBack();
}

}  // namespace agendo
