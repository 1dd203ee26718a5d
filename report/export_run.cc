/*
 * Turns table rows into calendar items while the report is being collected, lists the finished
 * entry array as export items, and carries an export's bytes to a report file or standard output.
 * CollectTableForCalendar passes each row to CollectRow for the report and then to AddRow, which
 * applies the options and the search and yields an event, a to-do or nothing. AddListedTasks and
 * ListedItems read what gathering left behind, so they belong after it. ExportOutput holds
 * standard output's bytes back in pieces and keeps the first error until Finish.
 */
#include "report/export_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "collect/entry_text.h"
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

std::string NoteOf(const NoteBuffer* note) {
  return note == nullptr ? std::string() : std::string(NoteBytes(*note));
}

// The row's stored values: its UID stays while the row stays as it is.
std::string RowKey(const RowFields& r) {
  // The '|' after each number keeps neighbours apart: 1 then 23 gives "1|23|", 12 then 3 gives
  // "12|3|". Two identical rows still get equal keys, so the key alone is not unique.
  std::string key;
  for (long v : {static_cast<long>(r.RecordKind), long{r.Date}, long{r.Duration}, long{r.LastDate},
                 long{r.Mark}, static_cast<long>(r.RepeatType), long{r.Holiday}, long{r.Confirmed}})
    key += std::to_string(v) + '|';
  return key + r.StartTime + '|' + r.Description + '|' + r.NoteName;
}

// Without a search every entry passes and MatchesSearch is not asked.
bool Found(const Gathering& c, const AppointmentEntry& e) {
  return !c.setup.options.SearchMode || MatchesSearch(c, e);
}

// The entry the report would list for the row, for the search.
AppointmentEntry RowEntry(const RowFields& row) {
  AppointmentEntry e;
  if (row.RecordKind == RecordKind::ToDo) {
    e.Kind = EntryKind::ToDo;
    e.TaskPriority = PriorityOf(row.Mark);
  } else if (row.RecordKind == RecordKind::Repeat || row.StartTime != NoStartTimeText) {
    // A repeat comes here even without a start time; an untimed appointment keeps the entry's
    // default times.
    SetRowTimes(e, row);
  }
  // Only this copy for the search is padded; the exported items take the description as the row
  // stores it.
  e.Text.Set(PadText(row.Description, 65));
  return e;
}

exporting::Marks MarksOf(const RowFields& row) {
  const std::uint8_t marks = MarkFlags(row);
  return {(marks & FlagMarkA) != 0, (marks & FlagHoliday) != 0, (marks & FlagMarkQuery) != 0};
}

// Both ends belong to the span, and NoDate is never in it.
bool InSpan(const RunOptions& o, DateSerial d) {
  return d != NoDate && d >= o.BeginDate && d <= o.EndDate;
}

// The notes' texts by name, read once a run: rows share a few notes. At
// most Held names are kept, so that a table of many names holds no more.
class NoteTexts {
 public:
  // The reference holds only until a later call empties the map, so callers copy the text at once.
  const std::string& Text(const Gathering& c, const std::string& name) {
    auto found = texts_.find(name);
    if (found != texts_.end()) return found->second;
    // The 257th distinct name drops all 256 held texts; a dropped name that comes again is read
    // again.
    if (texts_.size() >= Held) texts_.clear();
    return texts_.emplace(name, ReadNoteText(c, name)).first->second;
  }

 private:
  static constexpr std::size_t Held = 256;
  std::unordered_map<std::string, std::string> texts_;
};

// The row's item, if the options select it: an event or a to-do.
void AddRow(const RowFields& row, Gathering& c, NoteTexts& notes, std::optional<EventItem>& event,
            std::optional<TodoItem>& todo) {
  const RunOptions& o = c.setup.options;
  const bool all = o.ExportAll;
  const DateSerial date = RowDate(c, row.Date);
  // A row without a date gives no item, even when everything is exported.
  if (date == NoDate) return;
  const bool timed = row.StartTime != NoStartTimeText;

  if (row.RecordKind == RecordKind::ToDo) {
    // There is no lower bound: a to-do due before BeginDate is still exported. ExportAll lifts the
    // tests on repeat and date, but not IncludeTasks.
    if (!o.IncludeTasks || (!all && (row.RepeatType != RepeatType::None || date > o.EndDate)))
      return;
    const AppointmentEntry entry = RowEntry(row);
    if (!Found(c, entry)) return;
    TodoItem t;
    t.key = RowKey(row);
    t.row = true;
    t.due = date;
    t.repeatType = static_cast<int>(row.RepeatType);
    t.lastDate = RowDate(c, row.LastDate);
    t.marks = MarksOf(row);
    t.marks.markA = false;  // the row's mark field is its priority
    t.priority = entry.TaskPriority == Priority::None ? -1 : static_cast<int>(entry.TaskPriority);
    t.text = row.Description;
    if (!row.NoteName.empty()) t.note = notes.Text(c, row.NoteName);
    todo = std::move(t);
    return;
  }
  if (row.RecordKind != RecordKind::Appointment && row.RecordKind != RecordKind::Repeat) return;

  EventItem e;
  if (row.RecordKind == RecordKind::Repeat) {
    e.lastDate = RowDate(c, row.LastDate);
    // The binary search below needs these dates in ascending order.
    const std::vector<DateSerial> dates = SeriesDates(date, e.lastDate, row.RepeatType);
    const auto first = std::lower_bound(dates.begin(), dates.end(), o.BeginDate);
    // The first date on or after BeginDate decides. With dates on the 10th, 17th and 24th and a
    // span from the 18th to the 23rd, that is the 24th, past the end, so the series is left out. A
    // series without dates is dropped under ExportAll too.
    if (dates.empty() || (!all && (first == dates.end() || *first > o.EndDate))) return;
    e.repeatType = static_cast<int>(row.RepeatType);
    e.recurrence = exporting::RecurrenceOf(e.repeatType, dates);
  } else if (!all && !InSpan(o, date)) {
    return;
  }
  const AppointmentEntry entry = RowEntry(row);
  if (!Found(c, entry)) return;
  e.key = RowKey(row);
  e.date = date;
  if (timed) {
    // Start counts seconds and startMinute minutes: 34200 becomes 570, which is 09:30.
    e.startMinute = entry.Start / 60;  // not a time: listed at 00:00
    e.duration = entry.Duration;
  }
  e.marks = MarksOf(row);
  e.text = row.Description;
  if (!row.NoteName.empty()) e.note = notes.Text(c, row.NoteName);
  event = std::move(e);
}

std::vector<std::string> FlagNames(std::uint8_t marks) {
  std::vector<std::string> names;
  if (marks & FlagNote) names.push_back("note");
  if (marks & FlagMarkA) names.push_back("A");
  if (marks & FlagRepeat) names.push_back("repeat");
  if (marks & FlagHoliday) names.push_back("holiday");
  if (marks & FlagMarkQuery) names.push_back("unconfirmed");
  return names;
}

// Any other status character stands as its own name.
std::string TaskStatusName(std::uint8_t status) {
  if (status == '-') return "done";
  if (status == ' ' || status == 0) return "open";
  return std::string(1, char(status));
}

// An item of the report's listing from its entry's fields.
ListedItem Listed(const AppointmentEntry& e, const EndTimeStyle& style) {
  ListedItem item;
  item.date = EntryDate(e);
  item.flags = FlagNames(e.Marks);
  item.note = NoteOf(e.Note);
  item.text = ShownDescription(e, style);
  switch (e.Kind) {
    case EntryKind::Timed:
      item.kind = "appointment";
      item.start = e.Start / 60;
      // The end wraps at midnight: 23:30 is 1410, and 60 minutes more make 1470, listed as 30, or
      // 00:30. With no duration the end stays unset.
      if (e.Duration > 0) item.end = (item.start + e.Duration) % (24 * 60);
      break;
    case EntryKind::Untimed:
    case EntryKind::SearchHeading:
    case EntryKind::EndMarker: item.kind = "untimed"; break;
    case EntryKind::Task:
      item.kind = "task";
      item.label = e.Label.Get();
      item.status = TaskStatusName(e.TaskStatus);
      break;
    case EntryKind::ToDo:
      item.kind = "todo";
      if (e.TaskPriority != Priority::None)
        item.priority = std::string(1, PriorityLetter(e.TaskPriority));
      // The min keeps resize from lengthening a shorter text with null characters.
      item.text.resize(std::min<std::size_t>(item.text.size(), 64));
      break;
    case EntryKind::Reminder:
    case EntryKind::LookAhead:
      item.kind = e.Kind == EntryKind::Reminder ? "reminder" : "look-ahead";
      // This replaces the date EntryDate gave above.
      item.date = e.NotedDate;
      break;
  }
  return item;
}

}  // namespace

void GatheredItems::Event(EventItem&& event, std::uint64_t) {
  calendar_.events.push_back(std::move(event));
}

void GatheredItems::Todo(TodoItem&& todo, std::uint64_t) {
  calendar_.todos.push_back(std::move(todo));
}

Status CollectTableForCalendar(TableCursor& t, Gathering& c, CalendarItems& items) {
  NoteTexts notes;
  // A stop by the items also ends in an OK status; the caller learns the reason from the items
  // themselves.
  while (!t.EndOfTable && !items.Stopped()) {
    if (Status end = ReadNextRow(t, c); !end.ok()) return end;
    if (!t.rowRead) continue;
    if (t.RowsRead % RowsBetweenLettingGo == 0) t.engine->EngineLetGoOfPages(t.table);
    // Counted before CollectRow, so that growth afterwards shows this very row was added as a
    // reminder.
    const std::size_t reminders = c.items.reminders.size();
    std::optional<EventItem> event;
    std::optional<TodoItem> todo;
    CollectRow(t, c);
    AddRow(t.row, c, notes, event, todo);
    const std::uint64_t group = GroupOf(t.row);
    if (todo) items.Todo(std::move(*todo), group);
    if (!event) continue;
    // A one-time appointment the report lists as a reminder (ReminderChar).
    if (t.row.RecordKind == RecordKind::Appointment && c.items.reminders.size() > reminders)
      event->reminder = true;
    items.Event(std::move(*event), group);
  }
  return Status();
}

// The kind fills the upper 32 bits and the date the lower: kind 2 with date 5 gives 0x200000005.
// The cast to 32 bits keeps a negative date from spreading its sign into the kind.
std::uint64_t GroupOf(const RowFields& row) {
  return std::uint64_t{static_cast<std::uint16_t>(row.RecordKind)} << 32 |
         static_cast<std::uint32_t>(row.Date);
}

void AddListedTasks(const AgendaItems& items, std::vector<TodoItem>& todos) {
  for (const ListedTask& t : items.tasks) {
    TodoItem item;
    // A row's key begins with a number, so the "task|" prefix keeps the two sorts of key from ever
    // being equal.
    item.key = "task|" + std::to_string(t.Due) + '|' + t.Text + '|' + t.Label + '|' +
               std::string(1, char(t.Status)) + '|' + t.Note;
    item.due = t.Due;
    item.label = t.Label;
    item.status = TaskStatusName(t.Status);
    item.done = t.Status == '-';
    item.text = t.Text;
    item.note = t.Note;
    todos.push_back(std::move(item));
  }
}

std::vector<ListedItem> ListedItems(const Gathering& c) {
  std::vector<ListedItem> items;
  const AgendaItems& gathered = c.items;
  // Entries are numbered from 1, so a firstAppendedIndex of 0 must not become the start.
  const int first =
      c.setup.options.RemindersOnly ? std::max<int>(gathered.firstAppendedIndex, 1) : 1;
  for (int n = first; n <= gathered.entries.EntryCount; ++n) {
    const AppointmentEntry& e = gathered.entries[n];
    if (e.Kind == EntryKind::EndMarker || e.Kind == EntryKind::SearchHeading) continue;
    items.push_back(Listed(e, EndTimeStyleOf(c.setup.settings, c.setup.endTimePicture)));
  }
  return items;
}

// For "-" the pointer is left as it was; when it is null, ExportOutput takes that to mean standard
// output.
Status OpenExportFile(const std::string& name, std::unique_ptr<output::ReportFile>& file) {
  if (name == "-") return {};
  file = std::make_unique<output::ReportFile>();
  return file->Create(name);
}

void ExportOutput::Write(std::string_view bytes) {
  if (file_ != nullptr) {
    file_->Write(bytes);
    return;
  }
  // After a failure further bytes are dropped, so the output never goes on past a gap.
  if (!error_.ok()) return;
  held_ += bytes;
  if (held_.size() >= HeldSize) Flush();
}

void ExportOutput::Flush() {
  // Writing to a pipe that nobody reads raises SIGPIPE, which by default ends the process; the
  // guard therefore spans the whole loop.
  output::SigpipeHeld held;
  for (std::size_t done = 0; done < held_.size() && error_.ok();) {
    // write may take only part of the bytes, so done moves on by what was taken and the loop sends
    // the rest.
    const ssize_t n = ::write(STDOUT_FILENO, held_.data() + done, held_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = {ErrorCode::Unwritable, std::string(output::StandardOutputName) +
                                           " Cannot Be Written: " + std::strerror(errno)};
    }
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // Cleared after a failure as well: what was not written is given up, not tried again.
  held_.clear();
}

// Must be called: nothing flushes on destruction, so the last bytes below HeldSize would otherwise
// be lost.
Status ExportOutput::Finish() {
  if (file_ != nullptr) return file_->Close();
  if (error_.ok()) Flush();
  return error_;
}

Status WriteExportFile(output::ReportFile* file, const std::string& bytes) {
  ExportOutput out(file);
  out.Write(bytes);
  return out.Finish();
}

}  // namespace agendo::report
