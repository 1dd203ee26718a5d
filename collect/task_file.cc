#include "collect/task_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "collect/notes.h"
#include "collect/search.h"
#include "collect/sorting.h"
#include "common/text437.h"

namespace agendo {
namespace {

constexpr std::uint8_t NoteEnd = 26;  // Ctrl-Z closes a task's note

// Takes 1 + N bytes: DecodeText<10> at offset 53 covers bytes 53 to 63.
template <std::size_t N>
PString<N> DecodeText(const std::uint8_t* bytes) {
  PString<N> text{};
  text.length = bytes[0];
  std::copy(bytes + 1, bytes + 1 + N, reinterpret_cast<std::uint8_t*>(text.chars));
  return text;
}

// Reads up to `size` bytes; the count read, or -1 on an error.
long ReadSome(int fd, std::uint8_t* out, std::size_t size) {
  // One read may return less than was asked for, so the loop goes on until the record is full or
  // the file ends.
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

// Adds to TaskCount, which the caller must have set to 0.
bool ReadRecords(int fd, TaskBuffer& tasks) {
  std::uint8_t bytes[TaskRecordSize];
  while (tasks.TaskCount < TaskCapacity) {
    const long got = ReadSome(fd, bytes, TaskRecordSize);
    if (got < 0) return false;
    if (got < static_cast<long>(TaskRecordSize)) break;  // end, or a trailing part
    ++tasks.TaskCount;
    tasks[tasks.TaskCount] = DecodeTaskRecord(bytes);
  }
  return tasks.TaskCount > 0;
}

}  // namespace

TaskRecord DecodeTaskRecord(const std::uint8_t* bytes) {
  TaskRecord r;
  r.TaskText = DecodeText<50>(bytes);
  // Low byte first: 34 12 in hex gives 0x1234.
  r.DueDate = static_cast<std::uint16_t>(bytes[51] | (bytes[52] << 8));
  r.TaskLabel = DecodeText<10>(bytes + 53);
  r.TaskStatus = bytes[64];
  std::copy(bytes + 65, bytes + TaskRecordSize, r.TaskNoteText.begin());
  return r;
}

bool ReadTaskManagerFile(const RunOptions& options) {
  return options.IncludeTasks && UpperCase437(options.TaskFile) != "SK2";
}

bool ReadTaskFile(Gathering& c, TaskBuffer& tasks) {
  c.messages.Progress(c.setup.settings.IdString.Get() +
                      ": Resident TaskManager Tasks being read ....");
  // Set before the first return, so a failure leaves an empty buffer and not the records of an
  // earlier call.
  tasks.TaskCount = 0;
  std::string real;
  if (!FileExists(DosToUnixPath(c.setup.options.TaskFile), &real)) return false;
  // O_NONBLOCK keeps the open from hanging on a named pipe with no writer; the S_ISREG test then
  // turns the pipe away.
  int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadRecords(fd, tasks);
  ::close(fd);
  if (!ok) tasks.TaskCount = 0;  // records before a failing read are not used
  return ok;
}

// With the 26 at index 10 the result is 11. A result of 1 cannot occur, so callers test `length >
// 1` for a note.
int NoteTextLength(std::uint8_t* area) {
  std::uint8_t* end = area + TaskNoteSize;
  std::uint8_t* close = std::find(area, end, NoteEnd);
  if (close == end || close == area) {
    area[0] = NoteEnd;
    return 0;
  }
  return static_cast<int>(close - area) + 1;
}

void MergeTasks(Gathering& c, TaskBuffer& tasks) {
  const int hour = c.setup.settings.TasksBeforeAppointments ? 0 : 25;
  // No previous task yet: a first task due on day 65535 (the value of
  // NoDate) still starts its day at seconds 3.
  bool first = true;
  DateSerial previous = NoDate;
  int seconds = 3;
  for (int n = 1; n <= tasks.TaskCount; ++n) {
    TaskRecord& task = tasks[n];
    if (task.DueDate > c.setup.options.EndDate) break;  // the rest are due later still
    const int length = NoteTextLength(task.TaskNoteText.data());
    AppointmentEntry entry;
    entry.Kind = EntryKind::Task;
    entry.Text.Set(task.TaskText.Get());
    entry.Label = task.TaskLabel;
    entry.TaskStatus = task.TaskStatus;
    const bool found = !c.setup.options.SearchMode || MatchesSearch(c, entry);
    if (found) {
      // Kept whole for the exports, also when the array has no slot for it.
      std::string note;
      if (length > 1)
        note.assign(reinterpret_cast<const char*>(task.TaskNoteText.data()),
                    static_cast<std::size_t>(length - 1));
      c.items.tasks.push_back({task.DueDate, task.TaskText.Get(), task.TaskLabel.Get(),
                               task.TaskStatus, std::move(note)});
    }
    AppointmentEntry* e = c.items.entries.TakeEntry();
    if (e == nullptr) continue;  // counted as skipped
    *e = entry;
    // Tasks of one day keep their sorted order: seconds 3, 5, 7 ... up to 59.
    if (!first && task.DueDate == previous) {
      seconds = std::min(seconds + 2, 59);
    } else {
      seconds = 3;
      previous = task.DueDate;
      first = false;
    }
    e->Stamp = PackDateTime(task.DueDate, hour, 0, seconds);
    e->Date = task.DueDate;

    if (length > 1) {
      e->Marks |= FlagNote;
      if (c.NotesOn()) {
        // The 0 that takes the place of the closing 26 ends the note's text.
        std::string noteText(reinterpret_cast<const char*>(task.TaskNoteText.data()),
                             static_cast<std::size_t>(length));
        noteText.back() = '\0';
        e->Note = c.items.notes.Keep(MakeNoteBuffer(noteText));
      }
    }
    if (!found) c.items.entries.GiveBack();
  }
}

void AddTaskManagerTasks(Gathering& c) {
  if (!ReadTaskManagerFile(c.setup.options)) return;
  auto tasks = std::make_unique<TaskBuffer>();
  if (ReadTaskFile(c, *tasks)) {
    c.messages.Progress(c.setup.settings.IdString.Get() +
                        ": Resident TaskManager Tasks being sorted ....");
    SortTasks(*tasks, 1, tasks->TaskCount);
    MergeTasks(c, *tasks);
  } else {
    c.messages.Warning("  *** Warning: - Error Reading Resident TaskManager File!");
    c.messages.Warning("      File Name: " + c.setup.options.TaskFile);
    c.messages.AwaitKey();
  }
}

}  // namespace agendo
