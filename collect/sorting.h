// The two sorts that put the collected material in report order. Both are
// in-place quicksorts whose pivots come from a pseudo-random generator that
// starts from the same seed in every sort, so one input always sorts the same
// way. Neither is stable.
#pragma once

#include <cstdint>

#include "collect/gathering.h"
#include "collect/task_file.h"

namespace agendo {

// The order of entries: by date, then by the stamp read as an unsigned
// 32-bit number (date in the high half, time in the low half). Stamps hold
// 1980-2107, so compared unsigned they keep 2044 onwards after 2043. An
// item dated before 1980 carries a stamp of 1 January 1980; its own date
// puts it in its true place, before every stamped date.
std::uint64_t EntrySortKey(const AppointmentEntry& e);

// Writes the progress line and sorts entries 1..EntryCount.
void SortEntries(Gathering& c);
// Entries first..last by EntrySortKey.
void SortEntryRange(EntryArray& entries, int first, int last);

// Records first..last: by DueDate, then by the TaskStatus byte (both
// unsigned). The pending ranges are kept on a stack of 20 places; should it
// ever overflow, the sort ends where it stands.
void SortTasks(TaskBuffer& tasks, int first, int last);

}  // namespace agendo
