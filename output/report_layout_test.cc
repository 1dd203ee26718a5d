// The report's lines, byte for byte, as a disk file receives them.
#include "output/report_layout.h"

#include <gtest/gtest.h>

#include "output/report_output.h"
#include "output/testing/report_fixture.h"

namespace agendo::output {
namespace {

using testing::Day;
using testing::Padded;
using testing::ReportFixture;
using testing::SplitLines;

const std::string EndMarkerText = "       ***** End of Selected Appointment Data *****        ";
const std::string EndOfWeek = "          --------------------- End of Week ---------------------";
const std::string Remainder = "          >> (Remainder of Note Not Shown)";

// The expected heading is built apart from PageHeading. The title is filled to 70 columns, then
// come seven for the label and two for the number, 79 in all.
std::string Heading(int page) {
  std::string title = "Calendar: /SK2/TIMEPLAN/APP.DB   As Of: 01/05/95 09:30am";
  title.resize(70, ' ');
  char number[8];
  std::snprintf(number, sizeof number, "%2d", page);
  return "AGENDO 1.03: AGENDO preview report for SK2           (c) the agendo authors\n" + title +
         "  Page:" + number + "\n" + std::string(79, '=') + "\n" +
         Padded("  Date/Time    Description", 74) + "Flags\n" + std::string(79, '=') + "\n";
}

// The listing below the first heading, one string per line.
std::vector<std::string> Body(const std::string& file) {
  // Drops the first heading's five lines after checking them; headings of later pages would stay
  // in the result.
  EXPECT_EQ(file.substr(0, Heading(1).size()), Heading(1));
  std::vector<std::string> lines = SplitLines(file);
  // A file with fewer lines gives an empty listing, since begin() + 5 would be past the end.
  if (lines.size() < 5) return {};
  return std::vector<std::string>(lines.begin() + 5, lines.end());
}

// Padded's default width is 65 here: ten columns of indent, time and blank, then 65 and the four
// flags make the 79 checked below.
std::string Flags(std::string_view text, std::string_view flags) {
  return Padded(text) + std::string(flags);
}

// The timed items of the 5th follow the untimed one without a day line of their own, because its
// line already carries that date. Each later date opens with a blank line.
TEST(ReportLayout, HeadingDayLinesAndAppointmentFlags) {
  ReportFixture f;
  f.Untimed(Day(5), "Staff day");
  f.Timed(Day(5), 9, 0, "- 10:30a Dentist", FlagNote | FlagMarkA | FlagRepeat | FlagMarkQuery);
  f.Timed(Day(5), 14, 5, "Meeting", FlagNote | FlagMarkA | FlagRepeat | FlagHoliday);
  f.Timed(Day(6), 8, 0, "Breakfast", FlagRepeat);
  f.Untimed(Day(7), "New Year holiday", FlagHoliday | FlagNote);
  f.Untimed(Day(8), "Day off", FlagHoliday);
  f.EndMarker();
  std::string file = f.RunToFile();
  ASSERT_EQ(file.substr(0, Heading(1).size()), Heading(1));
  std::vector<std::string> want = {
      " 5-Jan-95 Thu " + Padded("Staff day", 61) + "    ",
      "   09:00a " + Flags("- 10:30a Dentist", "NAR?"),
      "   02:05p " + Flags("Meeting", "NARH"),
      "",
      " 6-Jan-95 Fri     ",
      "   08:00a " + Flags("Breakfast", "  R "),
      "",
      " 7-Jan-95 Sat " + Padded("New Year holiday", 61) + "NHol",
      "",
      " 8-Jan-95 Sun " + Padded("Day off", 61) + " Hol",
      "",
      "11-Jan-95 Wed " + EndMarkerText + "    ",
  };
  EXPECT_EQ(Body(file), want);
  EXPECT_EQ(file.back(), '\n');
  EXPECT_EQ(file.find('\r'), std::string::npos);
  EXPECT_EQ(file.find('\f'), std::string::npos);
  EXPECT_EQ(want[0].size(), 79u);
  EXPECT_EQ(want[1].size(), 79u);
  // A day line's text is cut at 61 but not filled up to it: the end marker's 59 columns give 14 +
  // 59 + 4 = 77.
  EXPECT_EQ(want.back().size(), 77u);
}

TEST(ReportLayout, TimesWithoutAmPm) {
  ReportFixture f;
  // Without the a/p letter the time takes five columns, so text and flags move one column to the
  // left, and midnight shows as 00 hours.
  f.config.AmPmTime = 0;
  f.Timed(Day(5), 14, 5, "- 15:00   Review");
  f.Timed(Day(5), 0, 30, "Late");
  std::vector<std::string> body = Body(f.RunToFile());
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body[1], "   14:05 " + Flags("- 15:00   Review", "    "));
  EXPECT_EQ(body[2], "   00:30 " + Flags("Late", "    "));
}

TEST(ReportLayout, TaskLines) {
  // The report's day is 5 January, so this task of the 3rd is past due and those of the 5th are
  // not.
  ReportFixture f;
  // A ToDo row: the priority letter in position 65.
  f.Task(Day(3), Padded("Call bank", 64) + "H", FlagNote);
  // A task-file task: description, label and status text.
  std::string done = Padded("Write report", 49) + Padded("Work", 12) + "DONE";
  // The status fills positions 62 to 65, so position 63 holds the 'O' of DONE and the note's 'N'
  // is left out.
  f.Task(Day(5), done, FlagNote | FlagHoliday);
  std::string shifted = Padded("Send invoices", 49) + Padded("Accounts", 12) + "   A";
  // Has both marks, and '?' is the one that must show.
  f.Task(Day(5), shifted, FlagHoliday | FlagMarkQuery);
  std::vector<std::string> body = Body(f.RunToFile());

  std::string bank = Padded("Call bank", 64) + "H";
  // Position 63 counted from 1 is index 62; it is blank in this row, so the 'N' may go there.
  bank[62] = 'N';
  std::vector<std::string> want = {
      " 3-Jan-95 Tue     ",
      "   PAST Due: " + bank + " ",
      "",
      " 5-Jan-95 Thu     ",
      "   Task Due: " + done + "H",  // a status text keeps its letters
      "   Task Due: " + shifted + "?",
  };
  EXPECT_EQ(body, want);
  EXPECT_EQ(f.entries[1].Text.Get(), Padded("Call bank", 64) + "H")
      << "the report pass leaves the entry as it was handed";
  EXPECT_EQ(Body(f.RunToFile()), want) << "a second pass shows the same";
  // Three blanks, nine label letters, a blank, 65 columns of text and the mark make 79.
  EXPECT_EQ(want[1].size(), 79u);
}

TEST(ReportLayout, RemindersAndLookAheads) {
  ReportFixture f;
  f.Timed(Day(5), 9, 0, "Dentist");
  f.EndMarker();
  // Day takes day, month and year, while the line shows the month first: 2 December comes out as
  // 12/02/94.
  f.Marked(EntryKind::Reminder, Day(2, 12, 1994), "Renew licence !");
  f.Marked(EntryKind::LookAhead, Day(14, 2, 1995), "Anniversary @");
  std::vector<std::string> body = Body(f.RunToFile());
  ASSERT_EQ(body.size(), 6u);
  // The lines before it are the day line, the appointment, a blank and the end marker's day line.
  // The reminder adds neither a blank nor a day line of its own.
  EXPECT_EQ(body[4], "Remember : 12/02/94   Renew licence !");
  EXPECT_EQ(body[5], "Coming Up: 02/14/95   Anniversary @");
}

TEST(ReportLayout, RemindersOnly) {
  ReportFixture f;
  f.options.RemindersOnly = true;
  // Separators are switched on to show that a reminder line does not bring one with it.
  f.options.WeeklySeparators = true;
  f.Timed(Day(2), 9, 0, "Dentist");
  f.EndMarker();
  f.Marked(EntryKind::Reminder, Day(2, 12, 1994), "Renew licence !");
  EXPECT_EQ(Body(f.RunToFile()), std::vector<std::string>{"Remember : 12/02/94   Renew licence !"});

  ReportFixture none;
  none.options.RemindersOnly = true;
  none.Timed(Day(5), 9, 0, "Dentist");
  none.EndMarker();
  // With no reminder to list, the file is the heading and nothing more.
  EXPECT_EQ(none.RunToFile(), Heading(1));
}

TEST(ReportLayout, WeekSeparators) {
  ReportFixture f;
  f.options.WeeklySeparators = true;
  f.options.EndDate = Day(31);
  f.Timed(Day(5), 9, 0, "Thursday");
  // The week-end test is strict, so an item on the Sunday itself comes before the separator.
  f.Timed(Day(8), 9, 0, "Sunday");  // the last day of the first week
  f.Timed(Day(9), 9, 0, "Monday");
  // The Sundays of the 15th and 22nd are passed on the way here, yet one separator stands for
  // both.
  f.Timed(Day(27), 9, 0, "Two weeks later");
  // Its day line is of the 31st, past the Sunday of the 29th, so a further separator comes before
  // it.
  f.EndMarker();
  std::vector<std::string> body = Body(f.RunToFile());
  std::vector<std::string> want = {
      " 5-Jan-95 Thu     ",
      "   09:00a " + Flags("Thursday", "    "),
      "",
      " 8-Jan-95 Sun     ",
      "   09:00a " + Flags("Sunday", "    "),
      "",
      EndOfWeek,
      "",
      " 9-Jan-95 Mon     ",
      "   09:00a " + Flags("Monday", "    "),
      "",
      EndOfWeek,
      "",
      "27-Jan-95 Fri     ",
      "   09:00a " + Flags("Two weeks later", "    "),
      "",
      EndOfWeek,
      "",
      "31-Jan-95 Tue " + EndMarkerText + "    ",
  };
  EXPECT_EQ(body, want);
}

TEST(ReportLayout, WeekEndsCoverLongSpans) {
  ReportFixture f;
  f.options.WeeklySeparators = true;
  f.options.BeginDate = Day(1, 1, 1995);   // a Sunday
  f.options.EndDate = Day(1, 1, 1996);     // 366 days
  // As item 1 it sets where the week ends begin: 1 March 1993 is a Monday, so the first is Sunday
  // the 7th.
  f.Untimed(Day(1, 3, 1993), "Old task");  // long before the span
  f.Timed(Day(1, 1, 1995), 9, 0, "First");
  f.Timed(Day(1, 1, 1996), 9, 0, "Last");
  f.EndMarker();
  BuildWeekEnds(f.run);
  ASSERT_GT(f.run.WeekEnds.size(), 53u);
  EXPECT_EQ(f.run.WeekEnds.front(), Day(7, 3, 1993));
  EXPECT_GT(f.run.WeekEnds.back(), f.options.EndDate);
  // The last element is the single one past EndDate; the one before it must still lie within.
  EXPECT_LE(f.run.WeekEnds[f.run.WeekEnds.size() - 2], f.options.EndDate);
  std::vector<std::string> body = Body(f.RunToFile());
  int separators = 0;
  for (const std::string& line : body) separators += line == EndOfWeek;
  // The end marker has the date of the last appointment, so no third separator comes before it.
  EXPECT_EQ(separators, 2);  // after 1993, and after Sunday 1 January 1995
}

TEST(ReportLayout, SearchHeaderAndCodePage437) {
  ReportFixture f;
  f.Add(EntryKind::SearchHeading, 0, Day(4), 0, 0, 0, " >>> Searching For: DENT");
  // The literal is split after \x81 because a hex escape would take the following "be" as more
  // digits. The bytes above 0x7F must reach the file unchanged, one column each.
  f.Timed(Day(5), 9, 0,
          "Dentist \x81"
          "ber \xB3 caf\x82 \xDB");
  f.EndMarker();
  std::vector<std::string> body = Body(f.RunToFile());
  ASSERT_EQ(body.size(), 6u);
  // A search heading is laid out like an untimed item, within the day line.
  EXPECT_EQ(body[0], " 4-Jan-95 Wed  >>> Searching For: DENT    ");
  EXPECT_EQ(body[3], "   09:00a " + Flags("Dentist \x81"
                                          "ber \xB3 caf\x82 \xDB",
                                          "    "));
}

TEST(ReportLayout, LongCalendarPathInTitle) {
  ReportFixture f;
  f.options.CalendarFile = "/" + std::string(80, 'D') + "/APP.DB";
  std::vector<std::string> lines = SplitLines(f.RunToFile());
  ASSERT_GE(lines.size(), 2u);
  // Ten columns of "Calendar: " leave 69 for the path, so the cut falls inside the long directory
  // name and no date is left in the line.
  std::string title = ("Calendar: " + f.options.CalendarFile).substr(0, 79);
  // The title fills 79 columns and pushes the label out; the number follows.
  EXPECT_EQ(lines[1], title + " 1");
}

TEST(ReportLayout, DayLineDates) {
  // A one-digit day is led by a blank, a one-digit year by a zero.
  EXPECT_EQ(DayLineDate(Day(5, 1, 2005)), " 5-Jan-05 Wed");
  EXPECT_EQ(DayLineDate(Day(31, 12, 1999)), "31-Dec-99 Fri");
  EXPECT_EQ(DayLineDate(Day(29, 2, 2000)), "29-Feb-00 Tue");
}

// Each line is "line i" filled with dots to the width and ended by CR LF, so a missing or doubled
// line shows up by its number.
std::string NoteOf(int lines, int width = 10) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(width, '.');
    text += line + "\r\n";
  }
  return text;
}

// What NoteOf's text should become: the same lines, indented by five blanks and cut at 70 columns.
std::vector<std::string> NoteBody(int lines, int width = 10) {
  std::vector<std::string> out;
  for (int i = 1; i <= lines; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(width, '.');
    out.push_back("     " + line.substr(0, 70));
  }
  return out;
}

TEST(ReportLayout, NotesAndNoteLimit) {
  // A note as long as its limit has no remainder line; one line more brings it. Besides the limit
  // at most 50 lines are shown: 55 lines with limit -1 or 52 both stop at 50, with the remainder
  // line.
  struct Case {
    int noteLines;
    int limit;
    int shown;
    bool remainder;
  } cases[] = {
      {12, 10, 10, true},  {12, 3, 3, true},   {10, 10, 10, false}, {4, 50, 4, false},
      {12, -1, 12, false}, {55, -1, 50, true}, {55, 52, 50, true},  {50, 50, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.noteLines << " lines, limit " << c.limit);
    ReportFixture f;
    f.options.NoteLimit = static_cast<std::int16_t>(c.limit);
    // The returned reference is to the entry just added, so the note is attached before the report
    // runs.
    f.Timed(Day(5), 9, 0, "Dentist", FlagNote).Note = f.Note(NoteOf(c.noteLines));
    std::vector<std::string> body = Body(f.RunToFile());
    std::vector<std::string> want = {" 5-Jan-95 Thu     ", "   09:00a " + Flags("Dentist", "N   ")};
    for (const std::string& line : NoteBody(c.shown)) want.push_back(line);
    if (c.remainder) want.push_back(Remainder);
    EXPECT_EQ(body, want);
  }
}

TEST(ReportLayout, NoteLineSplitting) {
  // The notes with 0 bytes are built with an explicit length, since a plain literal would end at
  // the first 0. In "ab\r\r\ncd" the first CR ends "ab" and the CR LF after it ends an empty line,
  // which gives three lines.
  struct Case {
    const char* name;
    std::string note;
    std::vector<std::string> lines;
    // Selects the kind of item, because the closing 0 is dropped from a task's note but stays a
    // character in an untimed item's note.
    bool task = false;
  } cases[] = {
      {"cut at 70", std::string(75, 'x') + "\r\n", {std::string(70, 'x')}},
      {"a lone CR ends a line, the byte after it starts the next", "ab\rXcd\r\n", {"ab", "Xcd"}},
      {"a lone CR before CR LF", "ab\r\r\ncd", {"ab", "", "cd"}},
      {"no line end", "ab\r\ncd", {"ab", "cd"}},
      {"empty line inside", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}},
      {"lone CR at end", "ab\r", {"ab"}},
      {"a task note's closing 0 ends it", std::string("ab\r\ncd\r\n\0", 9), {"ab", "cd"}, true},
      {"a 0 in a task note is a character",
       std::string("a\0b\0", 4),
       {std::string("a\0b", 3)},
       true},
      {"a 0 in a note file is a character",
       std::string("a\0b\r\n\0c\0", 8),
       {std::string("a\0b", 3), std::string("\0c\0", 3)}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportFixture f;
    AppointmentEntry& item =
        c.task ? f.Task(Day(5), "Call", FlagNote) : f.Untimed(Day(5), "Holiday", FlagNote);
    item.Note = f.Note(c.note);
    std::vector<std::string> body = Body(f.RunToFile());
    // Keeps the offset used below within the list even when lines are missing.
    ASSERT_GE(body.size(), c.task ? 2u : 1u);
    std::vector<std::string> want;
    for (const std::string& line : c.lines) want.push_back("     " + line);
    // An untimed item has its text in the day line, so its note starts one line earlier than a
    // task's.
    const auto notes = body.begin() + (c.task ? 2 : 1);  // after the day line and the task's
    EXPECT_EQ(std::vector<std::string>(notes, body.end()), want);
  }
}

TEST(ReportLayout, PrinterLayoutInFileSplitsNoteAcrossPages) {
  ReportFixture f;
  // Page 1 takes the day line, the appointment and four note lines. Page 2 takes the continuation
  // line, the other four and the 10:00 appointment, which again makes six.
  f.config.PageLength.Set(12);  // 6 body lines a page
  f.config.PrinterSetup.Set(
      "\x1b"
      "E");
  f.Timed(Day(5), 9, 0, "Dentist", FlagNote).Note = f.Note(NoteOf(8));
  f.Timed(Day(5), 10, 0, "Same day");
  f.EndMarker();
  std::string file = f.RunToFile(/*asPrinter=*/true);
  std::vector<std::string> note = NoteBody(8);
  std::string want =
      "\x1b"
      "E\n" +
      Heading(1) + " 5-Jan-95 Thu     \n" + "   09:00a " + Flags("Dentist", "N   ") + "\n";
  for (int i = 0; i < 4; ++i) want += note[i] + "\n";
  // The form feed has a line of its own, and the continuation line repeats the date because the
  // note goes on.
  want += "\f\n" + Heading(2) + " 5-Jan-95 Thu  <Continued>\n";
  for (int i = 4; i < 8; ++i) want += note[i] + "\n";
  want += "   10:00a " + Flags("Same day", "    ") + "\n";
  // The end marker is first on its page, so no blank line stands above it.
  want += "\f\n" + Heading(3) + "11-Jan-95 Wed " + EndMarkerText + "    \n";
  EXPECT_EQ(file, want);
  EXPECT_TRUE(f.console.Messages().find("AGENDO 1.03: AGENDO being routed to: " +
                                        f.options.OutputFile + "\n") != std::string::npos);
}

TEST(ReportLayout, FullLastPageEndsWithoutFormFeed) {
  ReportFixture f;
  // The day line and the appointment fill the page exactly; with nothing left to list, no form
  // feed may follow.
  f.config.PageLength.Set(8);  // 2 body lines a page
  f.Timed(Day(5), 9, 0, "Dentist");
  std::string file = f.RunToFile(/*asPrinter=*/true);
  EXPECT_EQ(file, Heading(1) + " 5-Jan-95 Thu     \n   09:00a " + Flags("Dentist", "    ") + "\n");
}

TEST(ReportLayout, DiskFileAloneIsOnePage) {
  ReportFixture f;
  f.config.PageLength.Set(12);  // used only with /P
  // With 12 as the page length these items would need several pages; a disk file without /P must
  // ignore it.
  for (int i = 0; i < 40; ++i) f.Timed(Day(5), 8, i, "Item");
  f.EndMarker();
  std::string file = f.RunToFile();
  EXPECT_EQ(file.find('\f'), std::string::npos);
  // Five heading lines, one day line, the 40 items, then a blank and the end marker.
  EXPECT_EQ(SplitLines(file).size(), 5u + 1 + 40 + 2);
  EXPECT_FALSE(f.options.ToPrinter) << "the pass leaves the options as given";
}

}  // namespace
}  // namespace agendo::output
