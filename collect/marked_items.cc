#include "collect/marked_items.h"

#include <string>

namespace agendo {
namespace {

constexpr std::size_t MarkedTextWidth = 65;

void Append(Collection& c, MarkedList& list, std::string_view description) {
  list.push_back(MarkedItem{c.CurrentDate, std::string(description.substr(0, MarkedTextWidth))});
}

}  // namespace

void NoteReminder(Collection& c, std::string_view description) {
  const std::string mark = c.config.ReminderChar.Get();
  if (!mark.empty() && description.find(mark) != std::string_view::npos) {
    Append(c, c.reminders, description);
  }
}

void NoteLookAhead(Collection& c, std::string_view description) {
  const std::string mark = c.config.LookAheadChar.Get();
  const bool holds = mark.empty() ? !description.empty()
                                  : description.find(mark) != std::string_view::npos;
  if (holds) Append(c, c.lookAheads, description);
}

void NoteMarkedItems(Collection& c, std::string_view description) {
  const RunOptions& o = c.options;
  if (c.CurrentDate == NoDate) return;  // a blank date lies in no window
  if (c.CurrentDate <= o.EndDate) NoteReminder(c, description);
  const int lastDay = int{o.EndDate} + o.LookAheadDays;  // no 16-bit wrap
  if (o.LookAheadEnabled && c.CurrentDate >= o.BeginDate && int{c.CurrentDate} <= lastDay) {
    NoteLookAhead(c, description);
  }
}

void AppendMarkedEntries(Collection& c, const MarkedList& list, std::uint16_t kind,
                         PackedDateTime stamp, DateSerial date) {
  for (const MarkedItem& item : list) {
    AppointmentEntry* e = c.entries.TakeEntry();
    if (e == nullptr) continue;  // counted by TakeEntry
    e->Flags = kind;
    e->Stamp = stamp;
    e->Date = date;
    e->Text.Set(FormatDate(" mm/dd/yy  ", item.Date) + " " + item.Text);
  }
}

}  // namespace agendo
