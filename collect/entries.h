// The report's items as collected: AppointmentEntry, the 845-slot
// EntryArray, note buffers and the reminder and look-ahead lists.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/pstring.h"

namespace agendo {

// Kinds (exactly one per entry) and attribute bits of AppointmentEntry::Flags.
enum : std::uint16_t {
  KindTask = 256,
  KindUntimed = 512,
  KindTimed = 1024,
  KindReminder = 2048,
  KindLookAhead = 4096,
  FlagRepeat = 1,
  FlagNote = 2,
  FlagMarkA = 4,
  FlagHoliday = 8,
  FlagMarkQuery = 16,
};
inline constexpr std::uint16_t KindMask = 0xFF00;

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

struct AppointmentEntry {
  std::uint16_t Flags = 0;
  PackedDateTime Stamp = 0;  // sort key, compared as an unsigned number
  const NoteBuffer* Note = nullptr;
  PString<65> Text{};
  // The item's own date. A stamp holds only 1980-2107; an item dated before
  // 1980 is stamped 1 January 1980 (so it sorts first) and keeps its real
  // date here for the report. NoDate: take the date from Stamp.
  DateSerial Date = NoDate;
  std::int16_t Duration = 0;    // minutes, of an appointment or repeat with a start time
  std::int16_t TaskNumber = 0;  // a task-file task: its number in AgendaItems::tasks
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
