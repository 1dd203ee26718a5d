/*
 * Collects marked row texts into two lists while rows are read, then turns a finished list into
 * entries. NoteMarkedItems chooses the tests from the row's date and hands the text to the two
 * Note functions, which share Append. AppendMarkedEntries runs later and leaves its list
 * unchanged.
 */
#include "collect/marked_items.h"

#include <string>

namespace agendo {
namespace {

constexpr std::size_t MarkedTextWidth = 65;

void Append(Gathering& c, MarkedList& list, std::string_view description) {
  list.push_back(MarkedItem{c.currentDate, std::string(description.substr(0, MarkedTextWidth))});
}

}  // namespace

void NoteReminder(Gathering& c, std::string_view description) {
  const std::string mark = c.setup.settings.ReminderChar.Get();
  if (!mark.empty() && description.find(mark) != std::string_view::npos) {
    Append(c, c.items.reminders, description);
  }
}

void NoteLookAhead(Gathering& c, std::string_view description) {
  const std::string mark = c.setup.settings.LookAheadChar.Get();
  // The empty mark is a case of its own because a search for an empty string succeeds at position
  // 0 even in an empty text, which would list blank descriptions.
  const bool holds =
      mark.empty() ? !description.empty() : description.find(mark) != std::string_view::npos;
  if (holds) Append(c, c.items.lookAheads, description);
}

void NoteMarkedItems(Gathering& c, std::string_view description) {
  const RunOptions& o = c.setup.options;
  if (c.currentDate == NoDate) return;  // a blank date lies in no window
  if (c.currentDate <= o.EndDate) NoteReminder(c, description);
  const int lastDay = int{o.EndDate} + o.LookAheadDays;  // no 16-bit wrap
  if (o.LookAheadEnabled && c.currentDate >= o.BeginDate && int{c.currentDate} <= lastDay) {
    NoteLookAhead(c, description);
  }
}

void AppendMarkedEntries(Gathering& c, const MarkedList& list, EntryKind kind, PackedDateTime stamp,
                         DateSerial date) {
  for (const MarkedItem& item : list) {
    AppointmentEntry* e = c.items.entries.TakeEntry();
    // Going on instead of breaking lets TakeEntry count the rest too: 5 items with 2 slots left
    // give 2 entries and 3 skipped.
    if (e == nullptr) continue;  // counted by TakeEntry
    e->Kind = kind;
    e->Stamp = stamp;
    e->Date = date;
    e->NotedDate = item.Date;
    e->Text.Set(item.Text);
  }
}

}  // namespace agendo
