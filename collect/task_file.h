// The Resident TaskManager task file: a file of fixed-size task records,
// read whole into a TaskBuffer, sorted by due date and merged into the
// entries.
//
// TaskRecord, 430 bytes, numbers little-endian:
//   offset size
//        0   51  TaskText      length byte (0..50) and up to 50 characters
//       51    2  DueDate       16-bit unsigned day number (day 0 = 1 Jan 1900)
//       53   11  TaskLabel     length byte (0..10) and up to 10 characters
//       64    1  TaskStatus    one character; '-' means done
//       65  365  TaskNoteText  note text, lines ended by CR LF, closed by the
//                              first byte 26; without a 26 there is no note
// A trailing part shorter than a record is not read; at most 150 records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "collect/gathering.h"

namespace agendo {

inline constexpr std::size_t TaskRecordSize = 430;
inline constexpr std::size_t TaskNoteSize = 365;
inline constexpr int TaskCapacity = 150;

struct TaskRecord {
  PString<50> TaskText{};
  std::uint16_t DueDate = 0;
  PString<10> TaskLabel{};
  std::uint8_t TaskStatus = 0;
  std::array<std::uint8_t, TaskNoteSize> TaskNoteText{};
};

// Decodes one record from its 430 bytes.
TaskRecord DecodeTaskRecord(const std::uint8_t* bytes);

// The records of one task file, numbered from 1; all 150 slots are taken in
// one allocation.
class TaskBuffer {
 public:
  TaskBuffer() : records_(new TaskRecord[TaskCapacity]) {}
  int TaskCount = 0;
  TaskRecord& operator[](int number) { return records_[number - 1]; }
  const TaskRecord& operator[](int number) const { return records_[number - 1]; }

 private:
  std::unique_ptr<TaskRecord[]> records_;
};

// IncludeTasks is on and the task file, upper-cased, is not "SK2".
bool ReadTaskManagerFile(const RunOptions& options);

// Writes the progress line and reads options.TaskFile ('\' read as '/', the
// letter case of its components matched when it does not exist as spelled).
// False when it is missing, not a regular file, cannot be read or holds no
// whole record.
bool ReadTaskFile(Gathering& c, TaskBuffer& tasks);

// The length of a note area's text up to and including its first 26; 0 when
// there is none or it comes first, and then the first byte is set to 26.
int NoteTextLength(std::uint8_t* area);

// Entries for the sorted records due on or before EndDate.
void MergeTasks(Gathering& c, TaskBuffer& tasks);

// The whole task-file step when ReadTaskManagerFile: read, sort and merge;
// on failure the warning with the file's name and a key wait.
void AddTaskManagerTasks(Gathering& c);

}  // namespace agendo
