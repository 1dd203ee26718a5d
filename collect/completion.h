// The entries that complete the array after collection: the search header,
// the end marker and the reminder and look-ahead entries, with the sort.
//
// Room for them: the collectors may fill all 845 slots. The search header
// and the end marker are always stored; when the array is full, the
// collected entries that sort last are given back to make room for them, each
// counted in SkippedCount. Reminder and look-ahead entries that find no slot
// are counted as well, so the limit warning gives exactly the number of items
// the report lacks.
#pragma once

#include <optional>

#include "collect/gathering.h"
#include "common/run_end.h"

namespace agendo {

// In search mode: with no entry, writes the "Looking for" lines and gives
// the end of the run (ExitNothingFound); otherwise appends the header dated
// the day before BeginDate, " >>> Searching For: " and the text, cut to 59.
// Nothing outside search mode.
std::optional<RunEnd> AddSearchHeader(Gathering& c);

// After the sort: the end marker (dated EndDate, 00:00:00), then
// FirstAppendedIndex, then one entry per reminder and per look-ahead item.
void AppendClosingEntries(Gathering& c);

// AddSearchHeader, SortEntries and AppendClosingEntries in that order.
std::optional<RunEnd> CompleteEntries(Gathering& c);

// When items were skipped: "  *** Warning: Appointment Limit Exceeded. ",
// SkippedCount right-aligned in 3 columns and " Appointment Records
// Skipped!", then a key wait.
void WarnIfSkipped(Gathering& c);

// Gives back the entries that sort last until `slots` are free, counting
// each in SkippedCount.
void MakeRoom(EntryArray& entries, int slots);

}  // namespace agendo
