#include "collect/todo.h"

#include "collect/marked_items.h"
#include "collect/row_values.h"
#include "collect/search.h"

namespace agendo {
namespace {

// Seconds and letter of a ToDo priority. A priority outside 0..2 has no
// letter and sorts after the others of its hour.
struct Priority {
  int seconds;
  char letter;
};
Priority PriorityOf(std::int16_t mark) {
  switch (mark) {
    case 0: return {1, 'H'};
    case 1: return {3, 'M'};
    case 2: return {5, 'L'};
    default: return {7, ' '};
  }
}

}  // namespace

void CollectToDo(Gathering& c, const RowFields& row) {
  const RunOptions& o = c.setup.options;
  c.currentDate = RowDate(c, row.Date);
  NoteMarkedItems(c, row.Description);
  if (row.RepeatType != 0 || c.currentDate == NoDate || c.currentDate > o.EndDate) return;

  const int hour = c.setup.settings.TasksBeforeAppointments ? 0 : 25;
  AppointmentEntry* e = c.items.entries.TakeEntry();
  if (e == nullptr) return;
  std::uint16_t flags = KindTask;
  e->Note = RowNote(c, row, flags);
  if (flags & FlagNote) {
    // Only a ToDo with a note shows its holiday and query marks; never A.
    flags |= MarkFlags(row) & (FlagHoliday | FlagMarkQuery);
  }
  e->Flags = flags;
  std::string text = PadText(row.Description, 65);
  const Priority p = PriorityOf(row.Mark);
  if (p.letter != ' ') text[64] = p.letter;
  e->Text.Set(text);
  e->Stamp = PackDateTime(c.currentDate, hour, 0, p.seconds);
  e->Date = c.currentDate;
  if (o.SearchMode && !MatchesSearch(c, e->Text.Get())) c.items.entries.GiveBack();
}

}  // namespace agendo
