/*
 * Finishes the collected array in place, from search header to look-ahead entries. The header goes
 * in before the sort, and its date of the day before BeginDate brings it to the front. The marker
 * goes in after the sort, so nothing collected can land behind it. MakeRoom serves both stages and
 * therefore searches for the entry to drop instead of trusting the order.
 */
#include "collect/completion.h"

#include <string>
#include <utility>

#include "collect/marked_items.h"
#include "collect/sorting.h"

namespace agendo {
namespace {

// The text has 44 characters, so 7 blanks before and 8 after give 7 + 44 + 8 = 59.
const std::string& EndMarkerText() {
  // "***** End of Selected Appointment Data *****" centred in 59 columns.
  static const std::string text =
      std::string(7, ' ') + "***** End of Selected Appointment Data *****" + std::string(8, ' ');
  return text;
}

void AppendLine(EntryArray& entries, EntryKind kind, DateSerial date, const std::string& text) {
  AppointmentEntry* e = entries.TakeEntry();  // MakeRoom has freed a slot
  e->Kind = kind;
  e->Stamp = PackDateTime(date, 0, 0, 0);
  e->Date = date;
  e->Text.Set(text);
}

}  // namespace

void MakeRoom(EntryArray& entries, int slots) {
  while (entries.EntryCount > EntryCapacity - slots) {
    // The last of the entries that sort last; after the sort that is the
    // last entry, so the order is kept.
    int last = 1;
    for (int n = 2; n <= entries.EntryCount; ++n) {
      // With equal keys >= picks the later entry, so in a sorted array the swap below moves
      // nothing.
      if (EntrySortKey(entries[n]) >= EntrySortKey(entries[last])) last = n;
    }
    // The entry to drop must stand in the last slot before GiveBack shortens the array.
    std::swap(entries[last], entries[entries.EntryCount]);
    entries.GiveBack();
    entries.CountSkipped();
  }
}

std::optional<RunEnd> AddSearchHeader(Gathering& c) {
  const RunOptions& o = c.setup.options;
  if (!o.SearchMode) return std::nullopt;
  // Tested before the header is added, since the header would itself count as an entry.
  if (c.items.entries.EntryCount < 1) {
    c.messages.Warning("*** ERROR - Looking for: " + o.SearchText);
    c.messages.Warning("    Search String Not Found in Time Frame Specified.");
    return RunEnd{ExitNothingFound};
  }
  MakeRoom(c.items.entries, 2);  // the header and the end marker
  const DateSerial dayBefore = o.BeginDate > 0 ? ShiftDate(o.BeginDate, -1, 0, 0) : o.BeginDate;
  // The prefix takes 20 columns, so at most 39 characters of the search text remain.
  AppendLine(c.items.entries, EntryKind::SearchHeading, dayBefore,
             (" >>> Searching For: " + o.SearchText).substr(0, 59));
  return std::nullopt;
}

void AppendClosingEntries(Gathering& c) {
  const DateSerial end = c.setup.options.EndDate;
  MakeRoom(c.items.entries, 1);
  AppendLine(c.items.entries, EntryKind::EndMarker, end, EndMarkerText());
  const PackedDateTime stamp = c.items.entries[c.items.entries.EntryCount].Stamp;
  // Taken before the appending: in a full array it is 846, one past the last entry.
  c.items.firstAppendedIndex = static_cast<std::int16_t>(c.items.entries.EntryCount + 1);
  AppendMarkedEntries(c, c.items.reminders, EntryKind::Reminder, stamp, end);
  AppendMarkedEntries(c, c.items.lookAheads, EntryKind::LookAhead, stamp, end);
}

void WarnIfSkipped(Gathering& c) {
  const int skipped = c.items.entries.SkippedCount;
  if (skipped <= 0) return;
  std::string count = std::to_string(skipped);
  // A count of 4 becomes "  4", while 1234 keeps its four digits.
  if (count.size() < 3) count.insert(0, 3 - count.size(), ' ');
  c.messages.Warning("  *** Warning: Appointment Limit Exceeded. " + count +
                     " Appointment Records Skipped!");
  c.messages.AwaitKey();
}

std::optional<RunEnd> CompleteEntries(Gathering& c) {
  if (auto end = AddSearchHeader(c)) return end;
  SortEntries(c);
  AppendClosingEntries(c);
  return std::nullopt;
}

}  // namespace agendo
