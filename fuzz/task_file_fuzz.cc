// The task file step over fuzzed file bytes: ReadTaskFile (the path spelled
// with '\' or in another letter case now and then), SortTasks and
// MergeTasks through AddTaskManagerTasks, with the entry array partly full
// beforehand. The entries are checked against the task file's rules: which
// records are read, their sorted order by due date and status, the stamps of
// one day's tasks, texts, notes, the search and the array's limit. SortTasks
// is also run on its own over a fuzzed range of the records.
//
// Input: flags, EndDate (u16), the search text, how full the array is, the
// sort range, then the file's bytes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "collect/entry_text.h"
#include "collect/sorting.h"
#include "collect/task_file.h"
#include "collect/testing/recorded_gathering.h"
#include "common/dates.h"
#include "common/text437.h"
#include "fuzz/fuzz_input.h"
#include "testing/temp_dir.h"

namespace agendo::fuzz {
namespace {

// One record as the rules read it.
struct Task {
  std::uint16_t due = 0;
  std::uint8_t status = 0;
  std::string text;  // TaskText padded to 49, TaskLabel to 12, the status
  std::string note;  // the note's text up to its 26, or empty
  bool hasNote = false;
};

std::string Field(const std::string& record, std::size_t at, std::size_t capacity) {
  std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(record[at]), capacity);
  return record.substr(at + 1, length);
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

Task ModelTask(const std::string& r) {
  Task t;
  t.due = static_cast<std::uint16_t>(static_cast<std::uint8_t>(r[51]) |
                                     static_cast<std::uint8_t>(r[52]) << 8);
  t.status = static_cast<std::uint8_t>(r[64]);
  std::string status =
      t.status == '-' ? "DONE" : "   " + std::string(1, static_cast<char>(t.status));
  t.text = (Padded(Field(r, 0, 50), 49) + Padded(Field(r, 53, 10), 12) + status).substr(0, 65);
  std::string area = r.substr(65, 365);
  std::size_t close = area.find('\x1a');
  // A note holds at least one byte before its 26.
  t.hasNote = close != std::string::npos && close > 0;
  if (t.hasNote) t.note = area.substr(0, close);
  return t;
}

std::string NoteText(const NoteBuffer* note) {
  if (note == nullptr) return "<none>";
  std::size_t size = note->size() >= 2 ? (*note)[0] | (*note)[1] << 8 : 0;
  std::string text;
  for (std::size_t i = 2; i < size && i < note->size(); ++i) text += static_cast<char>((*note)[i]);
  // The 0 that stands for the closing 26 ends it.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

bool Matches(const std::string& search, const std::string& text) {
  return !text.empty() && UpperCase437(text).find(search) != std::string::npos;
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  using namespace agendo::fuzz;
  FuzzInput in(data, size);
  std::uint8_t flags = in.Byte();
  ConfigBlock config = ShippedConfigBlock();
  config.TasksBeforeAppointments = flags & 1;
  RunOptions options;
  options.IncludeTasks = true;
  options.PrintNotes = flags & 2;
  options.SearchMode = flags & 4;
  options.EndDate = in.U16();
  options.SearchText = UpperCase437(in.Text(6));
  if (options.SearchMode && options.SearchText.empty()) options.SearchText = "A";
  std::uint8_t fill = in.Byte();
  int prefilled = (fill & 0x80) ? EntryCapacity - fill % 64 : 0;
  int sortFirst = 1 + in.Byte() % 150, sortLast = 1 + in.Byte() % 150;
  std::string bytes = in.Rest();

  // The file, named as the run options may spell it.
  std::string path = testing::ProcessTempDir().Write("TASKS.RTM", bytes);
  std::string spelled = path;
  if (flags & 8) spelled.replace(spelled.size() - 9, 9, "tasks.rtm");  // the case is matched
  if (flags & 16) std::replace(spelled.begin(), spelled.end(), '/', '\\');
  options.TaskFile = spelled;

  // The records read: whole ones only, at most 150.
  std::vector<Task> model;
  for (std::size_t at = 0; at + TaskRecordSize <= bytes.size() && model.size() < TaskCapacity;
       at += TaskRecordSize) {
    model.push_back(ModelTask(bytes.substr(at, TaskRecordSize)));
  }
  std::string where = "records " + std::to_string(model.size()) + " end " +
                      std::to_string(options.EndDate) + " flags " + std::to_string(flags);

  // SortTasks on its own over records first..last.
  if (!model.empty()) {
    auto tasks = std::make_unique<TaskBuffer>();
    tasks->TaskCount = static_cast<int>(model.size());
    for (int n = 1; n <= tasks->TaskCount; ++n) {
      (*tasks)[n] = DecodeTaskRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                                     (n - 1) * TaskRecordSize);
    }
    int first = std::min(sortFirst, tasks->TaskCount), last = std::min(sortLast, tasks->TaskCount);
    auto key = [](const TaskRecord& t) { return std::make_tuple(t.DueDate, t.TaskStatus); };
    std::vector<std::tuple<std::uint16_t, std::uint8_t>> before, after;
    for (int n = first; n <= last; ++n) before.push_back(key((*tasks)[n]));
    SortTasks(*tasks, first, last);
    for (int n = first; n <= last; ++n) after.push_back(key((*tasks)[n]));
    std::sort(before.begin(), before.end());
    FUZZ_CHECK(before == after, where + ": SortTasks " + std::to_string(first) + ".." +
                                    std::to_string(last) + " does not sort");
    for (int n = 1; n <= tasks->TaskCount; ++n) {
      if (n >= first && n <= last) continue;
      const std::uint8_t* raw =
          reinterpret_cast<const std::uint8_t*>(bytes.data()) + (n - 1) * TaskRecordSize;
      FUZZ_CHECK(key((*tasks)[n]) == key(DecodeTaskRecord(raw)),
                 where + ": SortTasks moves a record outside its range");
    }
  }

  testing::RecordedGathering kit(config, options);
  Gathering& c = kit.gathering;
  kit.setup.places = SearchPlaces{};
  for (int i = 0; i < prefilled; ++i) c.items.entries.TakeEntry();
  AddTaskManagerTasks(c);

  const bool failed =
      kit.messages.Text().find("Error Reading Resident TaskManager File!") != std::string::npos;
  FUZZ_CHECK(failed == model.empty(), where + ": read failure is " + std::to_string(failed));
  if (model.empty()) {
    FUZZ_CHECK(c.items.entries.EntryCount == prefilled && c.items.entries.SkippedCount == 0, where);
    return 0;
  }

  // Merged in sorted order up to the first task due after EndDate.
  std::stable_sort(model.begin(), model.end(), [](const Task& a, const Task& b) {
    return std::tie(a.due, a.status) < std::tie(b.due, b.status);
  });
  std::multiset<std::string> want, have;
  int count = prefilled, skipped = 0;
  for (const Task& t : model) {
    if (t.due > options.EndDate) break;
    if (count >= EntryCapacity) {
      ++skipped;
      continue;
    }
    if (options.SearchMode && !Matches(options.SearchText, t.text)) continue;
    ++count;
    const int f = t.hasNote && t.note.size() >= 1 ? FlagNote : 0;
    std::string note = options.PrintNotes && t.hasNote ? t.note : "<none>";
    want.insert(std::to_string(f) + "|" + std::to_string(t.due) + "|" + t.text + "|" + note);
  }
  // Tasks of one due date and status may come in any order, and with a
  // search and a full array that order decides which are kept; while the
  // matching tasks leave room, no order fills the array.
  const bool exact = !options.SearchMode || count < EntryCapacity;
  if (exact) {
    FUZZ_CHECK(c.items.entries.EntryCount == count,
               where + ": " + std::to_string(c.items.entries.EntryCount - prefilled) +
                   " tasks merged, expected " + std::to_string(count - prefilled));
    FUZZ_CHECK(c.items.entries.SkippedCount == skipped,
               where + ": skipped " + std::to_string(c.items.entries.SkippedCount));
  } else {
    FUZZ_CHECK(c.items.entries.EntryCount <= EntryCapacity, where);
  }
  const int hour = config.TasksBeforeAppointments ? 0 : 25;
  int lastSeconds = 0;
  std::uint16_t lastDue = 0;
  for (int n = prefilled + 1; n <= c.items.entries.EntryCount; ++n) {
    const AppointmentEntry& e = c.items.entries[n];
    have.insert((e.Kind == EntryKind::Task ? "" : "not a task ") + std::to_string(e.Marks) + "|" +
                std::to_string(e.Date) + "|" + EntryText(e, EndTimeStyle{}) + "|" +
                NoteText(e.Note));
    // One day's tasks: seconds 3, 5, 7 ... (gaps where the search left one
    // out), at most 59.
    const int seconds = static_cast<int>(e.Stamp & 0x1F) * 2 + 1;
    FUZZ_CHECK(e.Stamp == PackDateTime(e.Date, hour, 0, seconds),
               where + ": stamp of entry " + std::to_string(n));
    if (n > prefilled + 1 && e.Date == lastDue) {
      FUZZ_CHECK(seconds > lastSeconds || seconds == 59,
                 where + ": seconds of entry " + std::to_string(n));
    } else if (n > prefilled + 1) {
      FUZZ_CHECK(e.Date > lastDue, where + ": entry " + std::to_string(n) + " out of order");
    }
    if (!options.SearchMode && (n == prefilled + 1 || e.Date != lastDue)) {
      FUZZ_CHECK(seconds == 3,
                 where + ": first task of a day at seconds " + std::to_string(seconds));
    }
    lastSeconds = seconds;
    lastDue = e.Date;
  }
  if (exact && skipped == 0) {
    if (want != have) {
      std::string diff;
      for (const std::string& k : want)
        if (!have.count(k)) diff += "  missing " + k + "\n";
      for (const std::string& k : have)
        if (!want.count(k)) diff += "  extra   " + k + "\n";
      FUZZ_CHECK(false, where + ": merged tasks differ:\n" + diff);
    }
  }
  return 0;
}
