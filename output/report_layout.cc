/*
 * Turns the sorted entries into report lines, one small step at a time. WriteReport starts a pass
 * and then alternates Walk::Step with AfterItem, so the page logic can act between any two steps.
 * Both work on the same WalkState, which says what comes next: the item index, the week, the last
 * day line and a note still to be finished. Body lines go through Body, which counts them in
 * LinesOnPage; heading lines are written past it and are not counted. BuildWeekEnds must have
 * filled WeekEnds before a listing with weekly separators is walked.
 */
#include "output/report_layout.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "collect/entry_text.h"
#include "output/author_notice.h"
#include "output/report_paging.h"

namespace agendo::output {
namespace {

constexpr std::string_view EndOfWeekText =
    "          --------------------- End of Week ---------------------";
constexpr std::string_view RemainderText = "          >> (Remainder of Note Not Shown)";
constexpr std::string_view NoteIndent = "     ";
// The date, the weekday and a blank take 14 columns, so 61 more end at column 75 and the flags
// start at 76.
constexpr std::size_t DayTextWidth = 61;
constexpr std::size_t HeadingWidth = 79;
// Counted from 1 within the task's text. With a nine-letter label the text starts after 13
// columns, so position 63 is column 76, where an appointment has its 'N'.
constexpr int TaskNotePosition = 63;

std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Writes body lines and counts them into the page.
class Body {
 public:
  Body(ReportJob& run, ReportChannel& channel) : run_(run), channel_(channel) {}

  void Line(std::uint8_t foreground, std::string_view text) {
    channel_.SetColours(foreground, run_.config.ColorStdBack);
    channel_.Write(text);
    End();
  }
  void Blank() { End(); }

 private:
  // The count decides how much of a note still fits and whether a day line needs a blank above it,
  // so each body line has to end here.
  void End() {
    channel_.LineEnd();
    ++channel_.LinesOnPage;
  }
  ReportJob& run_;
  ReportChannel& channel_;
};

class Walk {
 public:
  Walk(ReportJob& run, ReportChannel& channel, WalkState& state)
      : run_(run), channel_(channel), state_(state), body_(run, channel) {}

  // One step; state_.ItemIndex is then the item the walk takes next.
  void Step() {
    // Comes before the item is looked up: ItemIndex already points past the note's item, and may
    // be past the last entry.
    if (state_.NotePending) {
      state_.NotePending = false;
      NoteLinesFrom(state_.Note.NoteLinesShown);
      return;
    }
    const AppointmentEntry& item = run_.items.entries[state_.ItemIndex];
    DateSerial date = EntryDate(item);
    // Returns without moving ItemIndex, so the same item is taken again in the next step, now in
    // its own week.
    if (!IsMarked(item) && WeekEndsBefore(date)) {
      WeekSeparator(date);
      return;
    }
    const auto& cfg = run_.config;
    switch (item.Kind) {
      case EntryKind::Untimed:
      case EntryKind::SearchHeading:
      case EntryKind::EndMarker:
        // Items of these kinds carry their text in the day line itself, so two of them on one date
        // give two day lines.
        DayLine(date, &item);
        ItemNote(item);
        break;
      case EntryKind::ToDo:
      case EntryKind::Task:
        if (!DayLineDone(date)) return;
        TaskLine(item, date);
        ItemNote(item);
        break;
      case EntryKind::Reminder: body_.Line(cfg.ColorReminder, "Remember :" + Text(item)); break;
      case EntryKind::LookAhead: body_.Line(cfg.ColorReminder, "Coming Up:" + Text(item)); break;
      case EntryKind::Timed:
        if (!DayLineDone(date)) return;
        AppointmentLine(item);
        ItemNote(item);
        break;
    }
    ++state_.ItemIndex;
  }

 private:
  // Reminder and look-ahead lines stand wherever they are, outside the
  // weeks: they end the listing, and with RemindersOnly they are all of it.
  static bool IsMarked(const AppointmentEntry& item) {
    return item.Kind == EntryKind::Reminder || item.Kind == EntryKind::LookAhead;
  }

  std::string Text(const AppointmentEntry& item) const {
    return EntryText(item, EndTimeStyleOf(run_.config, run_.EndTimePicture));
  }

  bool WeekEndsBefore(DateSerial date) const {
    // The last week gets no separator after it, so a single-element WeekEnds gives none at all.
    int weeks = static_cast<int>(run_.WeekEnds.size());
    return state_.WeekNumber < weeks && date > run_.WeekEnds[state_.WeekNumber - 1];
  }

  // One separator however many weeks are skipped.
  void WeekSeparator(DateSerial date) {
    int weeks = static_cast<int>(run_.WeekEnds.size());
    // With week ends on the 8th, 15th, 22nd and 29th, an item of the 27th met in week 2 moves
    // WeekNumber to 4, since the 29th is not before it. An item dated on the week end itself still
    // belongs to that week.
    while (state_.WeekNumber < weeks && run_.WeekEnds[state_.WeekNumber - 1] < date) {
      ++state_.WeekNumber;
    }
    body_.Blank();
    body_.Line(run_.config.ColorHighlightFore, EndOfWeekText);
  }

  // Tasks and appointments stand under the day line of their date: when it
  // is missing, this step writes it and the item comes in the next step.
  bool DayLineDone(DateSerial date) {
    // DayShown is tested too because LastDayDate starts as 0, which says nothing about a line
    // written in this pass.
    if (state_.DayShown && date == state_.LastDayDate) return true;
    DayLine(date, nullptr);
    return false;
  }

  void DayLine(DateSerial date, const AppointmentEntry* item) {
    // On a fresh page the day line stands directly under the heading.
    if (channel_.LinesOnPage > 0) body_.Blank();
    std::string line = DayLineDate(date) + " ";
    std::string flags = "    ";
    if (item != nullptr) {
      line += Cut(Text(*item), DayTextWidth);
      // The holiday text replaces all four flags, so the 'N' has to be set after it; both together
      // give "NHol".
      if (item->Marks & FlagHoliday) flags = " Hol";
      if (item->Marks & FlagNote) flags[0] = 'N';
    }
    body_.Line(run_.config.ColorHighlightFore, line + flags);
    state_.DayShown = true;
    state_.LastDayDate = date;
  }

  void AppointmentLine(const AppointmentEntry& item) {
    std::string flags = "    ";
    if (item.Marks & FlagNote) flags[0] = 'N';
    if (item.Marks & FlagMarkA) flags[1] = 'A';
    if (item.Marks & FlagRepeat) flags[2] = 'R';
    if (item.Marks & FlagHoliday) flags[3] = 'H';
    // Shares the fourth place with 'H' and is set later, so the '?' wins when an item has both
    // marks.
    if (item.Marks & FlagMarkQuery) flags[3] = '?';
    std::string picture = run_.config.AmPmTime ? "hh:mmt" : "hh:mm";
    std::string line = "   " + FormatTime(picture, item.Start);
    body_.Line(run_.config.ColorStdFore, line + " " + Text(item) + flags);
  }

  void TaskLine(const AppointmentEntry& item, DateSerial date) {
    const auto& cfg = run_.config;
    // A copy, so the 'N' put into it below does not reach the entry, and a later pass starts from
    // the same text.
    std::string text = Text(item);
    // The 'N' of a task's note goes under the appointments' 'N', but only
    // into a blank: never over a status text or a shifted label.
    if ((item.Marks & FlagNote) && text.size() >= TaskNotePosition &&
        text[TaskNotePosition - 1] == ' ') {
      text[TaskNotePosition - 1] = 'N';
    }
    char mark = ' ';
    if (item.Marks & FlagHoliday) mark = 'H';
    if (item.Marks & FlagMarkQuery) mark = '?';
    // A task dated today is still due; it is past due from the next day on.
    std::string label = date < run_.Today ? cfg.PastDueText.Get() : cfg.TaskDueText.Get();
    body_.Line(cfg.ColorTask, "   " + label + " " + text + mark);
  }

  void ItemNote(const AppointmentEntry& item) {
    if (item.Note == nullptr) return;
    NoteLines& note = state_.Note;
    note = SplitNote(*item.Note, run_.NoteLimit(),
                     item.Kind == EntryKind::ToDo || item.Kind == EntryKind::Task ? NoteKind::Task
                                                                                  : NoteKind::File);
    note.NoteLinesShown = std::max(0, channel_.PageCapacity - channel_.LinesOnPage);
    int shown = std::min(note.NoteLinesShown, note.NoteLineCount);
    for (int i = 0; i < shown; ++i) NoteLine(i);
    // While a rest is pending, the remainder text waits too; NoteLinesFrom writes it after the
    // note's last line.
    if (note.NoteLineCount > note.NoteLinesShown) {
      state_.NotePending = true;
    } else if (note.NoteCut) {
      body_.Line(run_.config.ColorNote, RemainderText);
    }
  }

  // The rest of a note, in one piece however long.
  void NoteLinesFrom(int first) {
    const NoteLines& note = state_.Note;
    for (int i = first; i < note.NoteLineCount; ++i) NoteLine(i);
    if (note.NoteCut) body_.Line(run_.config.ColorNote, RemainderText);
  }

  void NoteLine(int i) {
    std::string line(NoteIndent);
    line += NoteLineText(state_.Note, i);
    body_.Line(run_.config.ColorNote, line);
  }

  ReportJob& run_;
  ReportChannel& channel_;
  WalkState& state_;
  Body body_;
};

void HeadingLine(ReportChannel& channel, std::string_view text) {
  channel.Write(text);
  channel.LineEnd();
}

}  // namespace

std::string DayLineDate(DateSerial date) {
  // A month or weekday outside its table becomes three blanks, so the result keeps its 13 columns
  // and the tables are not read out of range.
  Dmy d = DmyFromDate(date);
  int weekday = WeekdayOf(date);
  std::string month = d.month >= 1 && d.month <= 12 ? std::string(MonthNames[d.month]) : "   ";
  std::string day = weekday >= 0 && weekday <= 6 ? std::string(DayNames[weekday]) : "   ";
  char text[32];
  std::snprintf(text, sizeof text, "%2d-%-3.3s-%02d %-3.3s", d.day % 100, month.c_str(),
                ((d.year % 100) + 100) % 100, day.c_str());
  return text;
}

void BuildWeekEnds(ReportJob& run) {
  const RunOptions& options = run.options;
  DateSerial end = options.EndDate;
  // This single week stays in place when the function returns early: without separators, without
  // items, or when item 1 has no usable date.
  run.WeekEnds.assign(1, end);
  if (!options.WeeklySeparators || run.items.entries.EntryCount < 1) return;
  DateSerial first = EntryDate(run.items.entries[1]);
  int weekday = WeekdayOf(first);
  if (first == NoDate || weekday > 6) return;
  // As many week ends as the span needs: items may lie long before the span.
  long sunday = weekday == 0 ? first : first + 7 - weekday;
  run.WeekEnds.clear();
  while (true) {
    // The sum is kept in a long and cut to NoDate - 1 when stored, so no week end equals NoDate.
    // The loop stops after the first Sunday past the end date.
    run.WeekEnds.push_back(static_cast<DateSerial>(std::min<long>(sunday, NoDate - 1)));
    if (sunday > end || sunday >= NoDate - 1) break;
    sunday += 7;
  }
}

void PageHeading(ReportJob& run, ReportChannel& channel) {
  const RunOptions& options = run.options;
  // IdString, the title, eleven blanks and the author notice.
  HeadingLine(channel, run.config.IdString.Get() + std::string(ReportTitle) + std::string(11, ' ') +
                           std::string(AuthorNotice));
  std::string title =
      "Calendar: " + options.CalendarFile + "   As Of: " + run.AsOfDate + run.AsOfTime;
  // A title up to 70 columns is padded to 70, and the label brings it to 77, so a two-column page
  // number ends at 79. A longer title pushes the label out bit by bit, but the number is still
  // added.
  title = Cut(Pad(Cut(title, HeadingWidth), 70) + "  Page:", HeadingWidth);
  char page[16];
  std::snprintf(page, sizeof page, "%2d", channel.PageNumber);
  HeadingLine(channel, title + page);
  std::string rule(HeadingWidth, '=');
  HeadingLine(channel, rule);
  HeadingLine(channel, Pad("  Date/Time    Description", 74) + "Flags");
  HeadingLine(channel, rule);
}

void ContinuationLine(ReportJob& run, ReportChannel& channel, const WalkState& walk) {
  channel.SetColours(run.config.ColorHighlightFore, run.config.ColorStdBack);
  channel.Write(DayLineDate(walk.LastDayDate) + "  <Continued>");
  channel.LineEnd();
  // The continuation line counts as the page's first body line, so a day line that follows gets
  // its blank.
  channel.LinesOnPage = 1;
}

void WriteReport(ReportJob& run, ReportChannel& channel) {
  WalkState state;
  BeginReportPass(run, channel, state);
  const int count = run.items.entries.EntryCount;
  if (state.ItemIndex > count) {
    // Nothing to list: the screen still pauses under the heading.
    if (channel.Paged()) {
      // There is no earlier page to go back to, so the pause is repeated until another answer
      // comes.
      while (ScreenPause(run, channel, state) == PageTurn::Back) {
      }
    }
    return;
  }
  Walk walk(run, channel, state);
  // NotePending keeps the loop going when the last item's note runs over the page and ItemIndex is
  // already past the count.
  while (!state.Ended && (state.ItemIndex <= count || state.NotePending)) {
    walk.Step();
    // Runs after steps that wrote just a separator or a day line as well, so a page can end
    // between a day line and its first item.
    AfterItem(run, channel, state);
  }
}

}  // namespace agendo::output
