#include "collect/completion.h"

#include <string>
#include <utility>

#include "collect/marked_items.h"
#include "collect/sorting.h"
#include "console/prompts.h"

namespace agendo {
namespace {

const std::string& EndMarkerText() {
  // "***** End of Selected Appointment Data *****" centred in 59 columns.
  static const std::string text =
      std::string(7, ' ') + "***** End of Selected Appointment Data *****" + std::string(8, ' ');
  return text;
}

void AppendUntimed(EntryArray& entries, DateSerial date, const std::string& text) {
  AppointmentEntry* e = entries.TakeEntry();  // MakeRoom has freed a slot
  e->Flags = KindUntimed;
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
      if (EntrySortKey(entries[n]) >= EntrySortKey(entries[last])) last = n;
    }
    std::swap(entries[last], entries[entries.EntryCount]);
    entries.GiveBack();
    entries.CountSkipped();
  }
}

std::optional<RunEnd> AddSearchHeader(Collection& c) {
  const RunOptions& o = c.options;
  if (!o.SearchMode) return std::nullopt;
  if (c.entries.EntryCount < 1) {
    c.console.MessageLine("*** ERROR - Looking for: " + o.SearchText);
    c.console.MessageLine("    Search String Not Found in Time Frame Specified.");
    return RunEnd{ExitNothingFound};
  }
  MakeRoom(c.entries, 2);  // the header and the end marker
  const DateSerial dayBefore = o.BeginDate > 0 ? ShiftDate(o.BeginDate, -1, 0, 0) : o.BeginDate;
  AppendUntimed(c.entries, dayBefore, (" >>> Searching For: " + o.SearchText).substr(0, 59));
  return std::nullopt;
}

void AppendClosingEntries(Collection& c) {
  const DateSerial end = c.options.EndDate;
  MakeRoom(c.entries, 1);
  AppendUntimed(c.entries, end, EndMarkerText());
  const PackedDateTime stamp = c.entries[c.entries.EntryCount].Stamp;
  c.FirstAppendedIndex = static_cast<std::int16_t>(c.entries.EntryCount + 1);
  AppendMarkedEntries(c, c.reminders, KindReminder, stamp, end);
  AppendMarkedEntries(c, c.lookAheads, KindLookAhead, stamp, end);
}

void WarnIfSkipped(Collection& c) {
  const int skipped = c.entries.SkippedCount;
  if (skipped <= 0) return;
  std::string count = std::to_string(skipped);
  if (count.size() < 3) count.insert(0, 3 - count.size(), ' ');
  c.console.MessageLine("  *** Warning: Appointment Limit Exceeded. " + count +
                        " Appointment Records Skipped!");
  console::PromptKey(c.console, console::AnyKeyPrompt());
}

std::optional<RunEnd> CompleteEntries(Collection& c) {
  if (auto end = AddSearchHeader(c)) return end;
  SortEntries(c);
  AppendClosingEntries(c);
  return std::nullopt;
}

}  // namespace agendo
