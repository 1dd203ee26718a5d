#include "report/export_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "collect/notes.h"
#include "collect/repeats.h"
#include "collect/row_values.h"
#include "collect/search.h"
#include "collect/table_reader.h"
#include "export/recurrence.h"
#include "output/report_output.h"
#include "output/sigpipe_held.h"

namespace agendo::report {
namespace {

using exporting::EventItem;
using exporting::ListedItem;
using exporting::TodoItem;

constexpr char kPriorityLetters[] = "HML";

std::string NoteBytes(const NoteBuffer* note) {
  if (note == nullptr || note->size() < 2) return {};
  const std::size_t size = std::min<std::size_t>((*note)[0] | (*note)[1] << 8, note->size());
  if (size <= 2) return {};
  return std::string(note->begin() + 2, note->begin() + static_cast<std::ptrdiff_t>(size));
}

// The row's stored values: its UID stays while the row stays as it is.
std::string RowKey(const RowFields& r) {
  std::string key;
  for (long v : {long{r.RecordKind}, long{r.Date}, long{r.Duration}, long{r.LastDate},
                 long{r.Mark}, long{r.RepeatType}, long{r.Holiday}, long{r.Confirmed}})
    key += std::to_string(v) + '|';
  return key + r.StartTime + '|' + r.Description + '|' + r.NoteName;
}

bool Found(const Gathering& c, const std::string& text) {
  return !c.setup.options.SearchMode || MatchesSearch(c, text);
}

// The text the report shows for a timed or untimed appointment row.
std::string AppointmentText(const Gathering& c, const RowFields& row, TimeOfDay start) {
  return PadText(EndTimePrefix(c, start, row.Duration) + row.Description, 65);
}

bool InSpan(const RunOptions& o, DateSerial d) {
  return d != NoDate && d >= o.BeginDate && d <= o.EndDate;
}

void AddRow(const RowFields& row, Gathering& c, exporting::Calendar& calendar) {
  const RunOptions& o = c.setup.options;
  const bool all = o.ExportAll;
  const DateSerial date = RowDate(c, row.Date);
  if (date == NoDate) return;
  const bool timed = row.StartTime != NoStartTimeText;
  const TimeOfDay start = timed ? RowStartTime(row) : NoTime;

  if (row.RecordKind == 2) {
    if (!o.IncludeTasks || (!all && (row.RepeatType != 0 || date > o.EndDate))) return;
    std::string text = PadText(row.Description, 65);
    if (row.Mark >= 0 && row.Mark <= 2) text[64] = kPriorityLetters[row.Mark];
    if (!Found(c, text)) return;
    TodoItem t;
    t.key = RowKey(row);
    t.due = date;
    t.priority = row.Mark >= 0 && row.Mark <= 2 ? row.Mark : -1;
    t.text = row.Description;
    if (!row.NoteName.empty()) t.note = NoteBytes(ReadNote(c, row.NoteName));
    calendar.todos.push_back(std::move(t));
    return;
  }
  if (row.RecordKind != 0 && row.RecordKind != 1) return;

  EventItem e;
  if (row.RecordKind == 1) {
    const std::vector<DateSerial> dates =
        SeriesDates(date, RowDate(c, row.LastDate), row.RepeatType);
    const auto first = std::lower_bound(dates.begin(), dates.end(), o.BeginDate);
    if (dates.empty() || (!all && (first == dates.end() || *first > o.EndDate))) return;
    e.repeatType = row.RepeatType;
    e.recurrence = exporting::RecurrenceOf(row.RepeatType, dates);
  } else if (!all && !InSpan(o, date)) {
    return;
  }
  if (!Found(c, AppointmentText(c, row, start))) return;
  e.key = RowKey(row);
  e.date = date;
  if (timed) {
    const Hms hms = HmsFromTime(start);  // not a time: listed at 00:00
    e.startMinute = hms.hour * 60 + hms.minute;
    e.duration = start == NoTime ? 0 : row.Duration;
  }
  const std::uint16_t marks = MarkFlags(row);
  e.marks = {(marks & FlagMarkA) != 0, (marks & FlagHoliday) != 0, (marks & FlagMarkQuery) != 0};
  e.text = row.Description;
  if (!row.NoteName.empty()) e.note = NoteBytes(ReadNote(c, row.NoteName));
  calendar.events.push_back(std::move(e));
}

std::vector<std::string> FlagNames(std::uint16_t flags) {
  std::vector<std::string> names;
  if (flags & FlagNote) names.push_back("note");
  if (flags & FlagMarkA) names.push_back("A");
  if (flags & FlagRepeat) names.push_back("repeat");
  if (flags & FlagHoliday) names.push_back("holiday");
  if (flags & FlagMarkQuery) names.push_back("unconfirmed");
  return names;
}

bool IsSearchHeader(const RunOptions& o, const AppointmentEntry& e) {
  return o.SearchMode && (e.Flags & KindUntimed) && EntryDate(e) < o.BeginDate;
}

// An item of the report's listing from its entry.
ListedItem Listed(const Gathering& c, const AppointmentEntry& e, std::size_t& reminders,
                  std::size_t& lookAheads) {
  ListedItem item;
  item.date = EntryDate(e);
  item.flags = FlagNames(e.Flags);
  item.note = NoteBytes(e.Note);
  std::string text = e.Text.Get();
  if (e.Flags & KindTimed) {
    item.kind = "appointment";
    const Hms hms = TimeOfStamp(e.Stamp);
    item.start = hms.hour * 60 + hms.minute;
    if (e.Duration > 0) {
      item.end = (item.start + e.Duration) % (24 * 60);
      const std::string prefix =
          EndTimePrefix(c, TimeFromHms(hms.hour, hms.minute, 0), e.Duration);
      if (!prefix.empty() && text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    }
  } else if (e.Flags & KindUntimed) {
    item.kind = "untimed";
  } else if (e.Flags & KindTask) {
    if (e.TaskNumber > 0 && static_cast<std::size_t>(e.TaskNumber) <= c.items.tasks.size()) {
      const ListedTask& t = c.items.tasks[e.TaskNumber - 1];
      item.kind = "task";
      text = t.Text;
      item.label = t.Label;
      item.status = t.Status == '-' ? "done" : t.Status == ' ' || t.Status == 0
                                                   ? "open"
                                                   : std::string(1, char(t.Status));
    } else {
      item.kind = "todo";
      if (text.size() == 65 && text[64] != ' ') item.priority = std::string(1, text[64]);
      text.resize(std::min<std::size_t>(text.size(), 64));
    }
  } else {
    const bool reminder = (e.Flags & KindReminder) != 0;
    item.kind = reminder ? "reminder" : "look-ahead";
    const MarkedList& list = reminder ? c.items.reminders : c.items.lookAheads;
    std::size_t& next = reminder ? reminders : lookAheads;
    if (next < list.size()) {
      item.date = list[next].Date;
      text = list[next].Text;
      ++next;
    }
  }
  item.text = text;
  return item;
}

}  // namespace

Status CollectTableForCalendar(TableCursor& t, Gathering& c,
                                                     exporting::Calendar& calendar) {
  while (!t.EndOfTable) {
    if (Status end = ReadNextRow(t, c); !end.ok()) return end;
    if (!t.rowRead) continue;
    const std::size_t reminders = c.items.reminders.size(), events = calendar.events.size();
    CollectRow(t, c);
    AddRow(t.row, c, calendar);
    // A one-time appointment the report lists as a reminder (ReminderChar).
    if (t.row.RecordKind == 0 && calendar.events.size() > events &&
        c.items.reminders.size() > reminders)
      calendar.events.back().reminder = true;
  }
  return Status();
}

void AddListedTasks(const AgendaItems& items, exporting::Calendar& calendar) {
  for (const ListedTask& t : items.tasks) {
    TodoItem item;
    item.key = "task|" + std::to_string(t.Due) + '|' + t.Text + '|' + t.Label + '|' +
               std::string(1, char(t.Status)) + '|' + t.Note;
    item.due = t.Due;
    item.label = t.Label;
    item.done = t.Status == '-';
    item.text = t.Text;
    item.note = t.Note;
    calendar.todos.push_back(std::move(item));
  }
}

std::vector<ListedItem> ListedItems(const Gathering& c) {
  std::vector<ListedItem> items;
  std::size_t reminders = 0, lookAheads = 0;
  const RunOptions& o = c.setup.options;
  const AgendaItems& gathered = c.items;
  const int first = o.RemindersOnly ? std::max<int>(gathered.firstAppendedIndex, 1) : 1;
  for (int n = first; n <= gathered.entries.EntryCount; ++n) {
    const AppointmentEntry& e = gathered.entries[n];
    if (n == gathered.firstAppendedIndex - 1 || IsSearchHeader(o, e)) continue;  // the end marker
    items.push_back(Listed(c, e, reminders, lookAheads));
  }
  return items;
}

Status OpenExportFile(const std::string& name,
                                          std::unique_ptr<output::ReportFile>& file) {
  if (name == "-") return {};
  file = std::make_unique<output::ReportFile>();
  return file->Create(name);
}

Status WriteExportFile(output::ReportFile* file, const std::string& bytes) {
  if (file == nullptr) {
    output::SigpipeHeld held;
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        return {ErrorCode::Unwritable,
                std::string(output::StandardOutputName) + " Cannot Be Written: " + std::strerror(errno)};
      }
      done += static_cast<std::size_t>(n);
    }
    return {};
  }
  file->Write(bytes);
  return file->Close();
}

}  // namespace agendo::report
