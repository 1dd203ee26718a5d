// Reminder and look-ahead items: appointments and ToDo rows whose text holds
// the reminder or the look-ahead character. They are gathered while the table
// is read and become entries of their own after the end marker.
#pragma once

#include <cstdint>
#include <string_view>

#include "collect/gathering.h"

namespace agendo {

// Appends (CurrentDate, description) to the reminder list when a reminder
// character is set and the description holds it.
void NoteReminder(Gathering& c, std::string_view description);
// Appends to the look-ahead list when the description holds the look-ahead
// character; an empty look-ahead character matches every non-empty text.
void NoteLookAhead(Gathering& c, std::string_view description);

// The reminder and look-ahead tests of a one-time appointment or ToDo row
// dated CurrentDate: reminders up to EndDate however early, look-ahead items
// (when enabled) from BeginDate to EndDate + LookAheadDays, both included.
void NoteMarkedItems(Gathering& c, std::string_view description);

// One entry per item, in list order: the kind, the given stamp and date,
// the item's own date as NotedDate and its text. Items that find no slot
// are counted in SkippedCount.
void AppendMarkedEntries(Gathering& c, const MarkedList& list, EntryKind kind, PackedDateTime stamp,
                         DateSerial date);

}  // namespace agendo
