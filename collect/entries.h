// The report's items as collected: AppointmentEntry, the 845-slot
// EntryArray, note buffers and the reminder and look-ahead lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "common/pstring.h"

namespace agendo {

// What an entry is; exactly one per entry.
enum class EntryKind : std::uint8_t {
  Timed,          // an appointment or a repeat's occurrence, listed at its start time
  Untimed,        // an appointment without a start time: it stands on its date's line
  ToDo,           // a ToDo row of the table
  Task,           // a task of the task file
  SearchHeading,  // " >>> Searching For: ..." on the day before the span
  EndMarker,      // "***** End of Selected Appointment Data *****" on the last day
  Reminder,       // an appointment marked with the reminder character
  LookAhead,      // an appointment marked with the look-ahead character
};

// The marks of an entry (AppointmentEntry::Marks), any number of them.
enum EntryMark : std::uint8_t {
  FlagRepeat = 1,
  FlagNote = 2,
  FlagMarkA = 4,
  FlagHoliday = 8,
  FlagMarkQuery = 16,
};

// A ToDo row's priority, field 7: 0, 1, 2; any other value is None, which
// has no letter and sorts after the others of its hour.
enum class Priority : std::uint8_t { High, Medium, Low, None };

// A note: the whole block, its first two bytes (little-endian) the block's
// size N including those two bytes (N <= 4096), then the note's bytes.
using NoteBuffer = std::vector<std::uint8_t>;

// Note buffers live from their loading to the end of the run; entries point
// into this store, which never moves or frees what it holds.
class NoteStore {
 public:
  const NoteBuffer* Keep(NoteBuffer note) {
    notes_.push_back(std::move(note));
    return &notes_.back();
  }

 private:
  std::deque<NoteBuffer> notes_;
};

// The note's own bytes: after the two-byte size, up to that size.
inline std::string_view NoteBytes(const NoteBuffer& note) {
  if (note.size() < 2) return {};
  const std::size_t size = std::min<std::size_t>(note[0] | (note[1] << 8), note.size());
  if (size <= 2) return {};
  return {reinterpret_cast<const char*>(note.data()) + 2, size - 2};
}

// One item of the report as gathered: typed values, which the report's
// layout formats into its columns and the exports read as they are.
struct AppointmentEntry {
  EntryKind Kind = EntryKind::Untimed;
  std::uint8_t Marks = 0;    // EntryMark bits
  PackedDateTime Stamp = 0;  // sort key, compared as an unsigned number
  const NoteBuffer* Note = nullptr;
  // Timed, Untimed, ToDo: the description padded to 65 columns; Task: the
  // task's text; Reminder, LookAhead: the description cut to 65; the
  // heading and the end marker: their lines.
  PString<65> Text{};
  // The item's own date. A stamp holds only 1980-2107; an item dated before
  // 1980 is stamped 1 January 1980 (so it sorts first) and keeps its real
  // date here for the report. NoDate: take the date from Stamp.
  DateSerial Date = NoDate;
  DateSerial NotedDate = NoDate;  // Reminder, LookAhead: the marked appointment's date
  TimeOfDay Start = NoTime;       // Timed: the time listed (00:00 for a start that is no time)
  TimeOfDay End = NoTime;         // Timed: with a start time and a positive duration
  std::int16_t Duration = 0;      // minutes, of an appointment or repeat with a start time
  Priority TaskPriority = Priority::None;  // ToDo
  PString<10> Label{};                     // Task
  std::uint8_t TaskStatus = 0;             // Task: one character, '-' is done
};

inline DateSerial EntryDate(const AppointmentEntry& e) {
  return e.Date != NoDate ? e.Date : DateOfStamp(e.Stamp);
}

inline constexpr int EntryCapacity = 845;

// Entries are numbered from 1. All slots are taken in one allocation.
class EntryArray {
 public:
  EntryArray() : slots_(new AppointmentEntry[EntryCapacity]) {}

  std::int16_t EntryCount = 0;
  std::int16_t SkippedCount = 0;

  // The next free entry, cleared; nullptr (and SkippedCount + 1) when all
  // slots are in use.
  AppointmentEntry* TakeEntry() {
    if (EntryCount >= EntryCapacity) {
      CountSkipped();
      return nullptr;
    }
    AppointmentEntry* e = &slots_[EntryCount++];
    *e = AppointmentEntry{};
    return e;
  }
  void GiveBack() { --EntryCount; }
  bool Full() const { return EntryCount >= EntryCapacity; }
  // An item that found no slot. The count stops at the largest 16-bit value
  // rather than wrapping to a negative number, which would hide the warning.
  void CountSkipped() {
    if (SkippedCount < INT16_MAX) ++SkippedCount;
  }

  AppointmentEntry& operator[](int number) { return slots_[number - 1]; }
  const AppointmentEntry& operator[](int number) const { return slots_[number - 1]; }
  AppointmentEntry* Data() { return slots_.get(); }

 private:
  std::unique_ptr<AppointmentEntry[]> slots_;
};

// An appointment marked with the reminder or look-ahead character.
struct MarkedItem {
  DateSerial Date = NoDate;
  std::string Text;  // the description, cut to 65 characters
};
using MarkedList = std::vector<MarkedItem>;  // in the order noted

// A task of the task file that the run lists (due by EndDate, found by the
// search), as its record holds it.
struct ListedTask {
  DateSerial Due = NoDate;
  std::string Text, Label;
  std::uint8_t Status = 0;  // '-' is done
  std::string Note;         // the note's text before its closing 26
};

}  // namespace agendo
