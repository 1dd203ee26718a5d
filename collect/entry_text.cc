/*
 * Builds an entry's text column from its typed fields and leaves the entry unchanged. EntryText
 * picks the layout by kind, with small helpers that pad or cut the pieces. ShownDescription
 * measures the same end-time prefix that EntryText puts in front, so both agree on how much of a
 * Timed description is visible.
 */
#include "collect/entry_text.h"

namespace agendo {
namespace {

constexpr std::size_t ColumnWidth = 65;

// Sets the exact width, so a longer text loses its tail.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Never cuts, so an overlong part pushes what follows it to the right.
std::string AtLeast(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string Cut(std::string text) {
  if (text.size() > ColumnWidth) text.resize(ColumnWidth);
  return text;
}

// "- " and the end time, when shown and the entry has one.
std::string EndTimeText(const AppointmentEntry& e, const EndTimeStyle& style) {
  if (!style.shown || e.End == NoTime) return {};
  return "- " + FormatTime(style.picture, e.End);
}

}  // namespace

EndTimeStyle EndTimeStyleOf(const ConfigBlock& settings, const std::string& picture) {
  return {settings.PrintEndTimes != 0, !picture.empty()         ? picture
                                       : settings.AmPmTime != 0 ? std::string("hh:mmt ")
                                                                : std::string("hh:mm  ")};
}

char PriorityLetter(Priority priority) {
  switch (priority) {
    case Priority::High: return 'H';
    case Priority::Medium: return 'M';
    case Priority::Low: return 'L';
    case Priority::None: break;
  }
  return ' ';
}

std::string ShownDescription(const AppointmentEntry& e, const EndTimeStyle& style) {
  if (e.Kind != EntryKind::Timed) return e.Text.Get();
  // The sizes are unsigned; min keeps the subtraction from wrapping. A 9-character end time leaves
  // 56 columns.
  const std::size_t width = ColumnWidth - std::min(EndTimeText(e, style).size(), ColumnWidth);
  return e.Text.Get().substr(0, width);
}

std::string EntryText(const AppointmentEntry& e, const EndTimeStyle& style) {
  switch (e.Kind) {
    case EntryKind::Timed: return Padded(EndTimeText(e, style) + e.Text.Get(), ColumnWidth);
    case EntryKind::ToDo: {
      std::string text = Padded(e.Text.Get(), ColumnWidth);
      // Replaces the description's 65th character if it has one; the padding guarantees that index
      // 64 exists.
      if (e.TaskPriority != Priority::None) text[ColumnWidth - 1] = PriorityLetter(e.TaskPriority);
      return text;
    }
    case EntryKind::Task: {
      const std::string status =
          e.TaskStatus == '-' ? std::string("DONE") : "   " + std::string(1, char(e.TaskStatus));
      // 49 + 12 + 4 fill the 65 columns exactly. A 60-character text leaves 5 for the label and
      // none for the status.
      return Cut(AtLeast(e.Text.Get(), 49) + AtLeast(e.Label.Get(), 12) + status);
    }
    case EntryKind::Reminder:
    case EntryKind::LookAhead:
      return Cut(FormatDate(" mm/dd/yy  ", e.NotedDate) + " " + e.Text.Get());
    case EntryKind::Untimed:
    case EntryKind::SearchHeading:
    case EntryKind::EndMarker: break;
  }
  return e.Text.Get();
}

}  // namespace agendo
