// Whole runs in-process over small data folders written by mkappdb: what
// the entry array holds once it is complete, and how a run ends. Today is
// Thursday 5 January 1995; the default span runs to Wednesday 11 January.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collect/entries.h"
#include "common/dates.h"
#include "console/prompts.h"
#include "tests/support/agendo_fixture.h"

namespace agendo::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

// Runs the report program in-process against small tables and checks what it leaves behind. A test
// sets the configuration, search places and console of its fixture and writes the data, then calls
// Run, which has to come last because it works from that state. The RunResult holds the exit
// status, the messages and the entry array: the listed items in sorted order, the end marker, then
// the appended reminders or look-ahead items. Every run gets a new fixture, so no setting, file or
// console event carries over from one case to the next.
const std::string kUsageHead =
    "AGENDO 1.03: AGENDO preview report for SK2  (c) the agendo authors\n"
    "Usage: AGENDO [Options]\n";

// Untimed appointments "D4" .. "D13" on 4 to 13 January.
const char kTenDays[] =
    "appt | 1995-01-04 | - | 0 | - | D4\n"
    "appt | 1995-01-05 | - | 0 | - | D5\n"
    "appt | 1995-01-06 | - | 0 | - | D6\n"
    "appt | 1995-01-07 | - | 0 | - | D7\n"
    "appt | 1995-01-08 | - | 0 | - | D8\n"
    "appt | 1995-01-09 | - | 0 | - | D9\n"
    "appt | 1995-01-10 | - | 0 | - | D10\n"
    "appt | 1995-01-11 | - | 0 | - | D11\n"
    "appt | 1995-01-12 | - | 0 | - | D12\n"
    "appt | 1995-01-13 | - | 0 | - | D13\n";

// Puts the case's options after the calendar and the report file, so an empty list is still a
// complete command line. Tests of the screen, the printer or another calendar path build their own
// line, since /F here would send the report to a file.
std::vector<std::string> With(std::vector<std::string> args) {
  std::vector<std::string> all = {"/C", "APP.DB", "/F", "APP.RPT"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

TEST(RunTest, SpanAndItsDefaults) {
  struct Case {
    std::vector<std::string> args;
    Texts listed;
    // Date expected on the end marker: the first day plus the number of days less one. /D 3 from 5
    // January gives 7 January, and /B 01/08/95 with the default seven days gives 14 January
    // although the data stops at D13.
    DateSerial end;
  };
  // /D 400 falls back to the default seven days and is not cut to 365. With /E before the first
  // day it is the end that moves: 4 January becomes 5 January, so D5 is listed and D4 is not.
  const Case cases[] = {
      {{}, {"D5", "D6", "D7", "D8", "D9", "D10", "D11"}, Day(11)},
      {{"/D", "3"}, {"D5", "D6", "D7"}, Day(7)},
      {{"/D", "400"}, {"D5", "D6", "D7", "D8", "D9", "D10", "D11"}, Day(11)},  // over 365
      {{"/B", "01/08/95"}, {"D8", "D9", "D10", "D11", "D12", "D13"}, Day(14)},
      {{"/B", "1/6/95", "/E", "01/07/95"}, {"D6", "D7"}, Day(7)},
      {{"/E", "01/04/95"}, {"D5"}, Day(5)},  // forced equal, with a warning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    AgendoFixture f;
    f.WriteData(kTenDays);
    RunResult r = f.Run(With(c.args));
    // Has to stop the case on failure: a run that ended early need not have a complete entry
    // array, and the index below relies on one.
    ASSERT_EQ(r.status, 0) << r.messages;
    EXPECT_EQ(r.ListedTexts(), c.listed);
    // firstAppended counts from 1 and the array from 0, so the marker just before the appended
    // part is at firstAppended - 2. With seven items listed the marker is entries[7] and
    // firstAppended is 9, even when nothing was appended.
    const Entry& marker = r.entries[r.firstAppended - 2];
    EXPECT_EQ(marker.Trimmed(), "       ***** End of Selected Appointment Data *****");
    EXPECT_EQ(marker.date, c.end);
  }
}

TEST(RunTest, KindsTimesAndSeconds) {
  AgendoFixture f;
  f.WriteData(
      "appt | today | 9:00 | 90 | - | Timed\n"
      "appt | today | - | 0 | - | Untimed\n"
      "appt | today | \"ab:cd\" | 30 | - | Not a time\n"
      "todo | today | M | - | A task\n");
  RunResult r = f.Run(With({}));
  ASSERT_EQ(r.status, 0) << r.messages;
  struct Want {
    EntryKind kind;
    int hour, minute, second;
    std::string text;
  };
  // The expected order is that of the times, not of the rows written. The seconds keep the kinds
  // apart within one time of day: 0 for untimed, 2 for this task and 56 for timed, so a start that
  // can't be read as a time lands at 0:00:56, behind the untimed items and the task but ahead of
  // 9:00.
  const Want want[] = {
      {EntryKind::Untimed, 0, 0, 0, "Untimed"},
      // A stamp keeps the seconds in steps of two: priority M's 3 reads as 2.
      {EntryKind::ToDo, 0, 0, 2, std::string("A task") + std::string(58, ' ') + "M"},
      {EntryKind::Timed, 0, 0, 56, "Not a time"},  // no end-time prefix
      {EntryKind::Timed, 9, 0, 56, "- 10:30a Timed"},
  };
  std::vector<Entry> listed = r.Listed();
  // Checked before the loop because the loop counts by the listed items and indexes want with the
  // same number.
  ASSERT_EQ(listed.size(), std::size(want));
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(listed[i].Kind(), want[i].kind);
    EXPECT_EQ(listed[i].Time().hour, want[i].hour);
    EXPECT_EQ(listed[i].Time().minute, want[i].minute);
    EXPECT_EQ(listed[i].Time().second, want[i].second);
    EXPECT_EQ(listed[i].Trimmed(), want[i].text);
    EXPECT_EQ(listed[i].date, Day(5));
  }
}

TEST(RunTest, EndTimePrefixes) {
  struct Case {
    std::string start;
    int duration;
    bool amPm, endTimes;
    std::string text;
  };
  // The prefix is start plus duration: 9:00 and 90 minutes give 10:30. The sum wraps at midnight,
  // so 23:30 and 45 minutes give 00:15. In 24-hour form a blank stands where the a or p would be,
  // which keeps the item text in the same column. A zero duration, end times switched off or a row
  // without a start time leaves the text bare.
  const Case cases[] = {
      {"9:00", 90, true, true, "- 10:30a Item"},
      {"14:30", 30, true, true, "- 03:00p Item"},
      {"9:00", 90, false, true, "- 10:30  Item"},
      {"23:30", 45, false, true, "- 00:15  Item"},
      {"9:00", 0, true, true, "Item"},
      {"9:00", 90, true, false, "Item"},
      {"-", 90, true, true, "Item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " +" + std::to_string(c.duration) + (c.amPm ? " am/pm" : " 24h") +
                 (c.endTimes ? " end times" : ""));
    AgendoFixture f;
    f.config.AmPmTime = c.amPm;
    f.config.PrintEndTimes = c.endTimes;
    f.WriteData("appt | today | " + c.start + " | " + std::to_string(c.duration) + " | - | Item\n");
    RunResult r = f.Run(With({}));
    ASSERT_EQ(r.status, 0) << r.messages;
    EXPECT_EQ(r.ListedTexts(), Texts{c.text});
  }
}

TEST(RunTest, Flags) {
  struct Case {
    std::string row;
    EntryKind kind;
    std::uint8_t marks;
  };
  // The marks are compared as a whole value, so a bit too many fails as well as one missing. For
  // example, AH? with a note must give exactly the four bits named. The note bit comes from the
  // link in the row: these runs don't ask for notes with /N.
  const Case cases[] = {
      {"appt | today | 9:00 | 0 | - | x", EntryKind::Timed, 0},
      {"appt | today | 9:00 | 0 | A | x", EntryKind::Timed, FlagMarkA},
      {"appt | today | 9:00 | 0 | H | x", EntryKind::Timed, FlagHoliday},
      {"appt | today | 9:00 | 0 | ? | x", EntryKind::Timed, FlagMarkQuery},
      {"appt | today | - | 0 | AH? | x | NOTE", EntryKind::Untimed,
       FlagMarkA | FlagHoliday | FlagMarkQuery | FlagNote},
      {"repeat | -10 | +10 | daily | 8:00 | 0 | A | x", EntryKind::Timed, FlagRepeat | FlagMarkA},
      // A ToDo shows its holiday and query marks only when it has a note.
      {"todo | today | H | H? | x", EntryKind::ToDo, 0},
      {"todo | today | H | H? | x | NOTE", EntryKind::ToDo, FlagNote | FlagHoliday | FlagMarkQuery},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    AgendoFixture f;
    // The note is written for every case, also where no row links to it; it adds no entry of its
    // own, as the count of one below shows.
    f.WriteData(c.row + "\nnote | NOTE | text\n");
    // One day keeps the daily repeat to a single entry. Over the default span it would fall on
    // seven days and the count below would fail.
    RunResult r = f.Run(With({"/D", "1"}));
    ASSERT_EQ(r.status, 0) << r.messages;
    ASSERT_EQ(r.Listed().size(), 1u);
    EXPECT_EQ(r.Listed()[0].kind, c.kind);
    EXPECT_EQ(r.Listed()[0].marks, c.marks);
  }
}

TEST(RunTest, ToDoPrioritiesAndTheirPlaceInTheDay) {
  for (bool before : {true, false}) {
    SCOPED_TRACE(before ? "tasks before appointments" : "tasks after appointments");
    AgendoFixture f;
    f.config.TasksBeforeAppointments = before;
    // Written out of order on purpose of the check: neither the priorities nor the times stand as
    // they should be listed, so the expected order can come only from sorting.
    f.WriteData(
        "todo | +1 | L | - | Low\n"
        "todo | +1 | H | - | High\n"
        "todo | +1 | M | - | Middle\n"
        "appt | +1 | 14:00 | 0 | - | Afternoon\n"
        "appt | +1 | 8:00 | 0 | - | Morning\n"
        "repeat | -7 | +7 | daily | 11:00 | 0 | - | Daily\n");
    RunResult r = f.Run(With({"/B", "01/06/95", "/D", "1"}));
    ASSERT_EQ(r.status, 0) << r.messages;
    // The text is padded to 64 characters and the priority letter follows in column 65: 4 + 60 for
    // High, 6 + 58 for Middle, 3 + 61 for Low.
    const std::string high = std::string("High") + std::string(60, ' ') + "H";
    const std::string middle = std::string("Middle") + std::string(58, ' ') + "M";
    const std::string low = std::string("Low") + std::string(61, ' ') + "L";
    const Texts want = before ? Texts{high, middle, low, "Morning", "Daily", "Afternoon"}
                              : Texts{"Morning", "Daily", "Afternoon", high, middle, low};
    EXPECT_EQ(r.ListedTexts(), want);
    for (const Entry& e : r.Listed()) {
      if (e.Kind() == EntryKind::ToDo) {
        // The setting works through the hour in the stamp. Hour 0 sorts a task ahead of the 8:00
        // appointment, and 25, which no time of day reaches, sorts it behind the last one.
        EXPECT_EQ(e.Time().hour, before ? 0 : 25);
      }
    }
  }
}

TEST(RunTest, PastDueToDosAreListedAndLaterOnesAreNot) {
  AgendoFixture f;
  // For tasks only the end of the span is a limit: 400 days back is still listed, +6 is 11 January
  // and just inside, +7 is out. The row marked X is left out although it is dated today.
  f.WriteData(
      "todo | -400 | H | - | Long past\n"
      "todo | +6 | H | - | Last day\n"
      "todo | +7 | H | - | After the span\n"
      "todo | today | H | X | Not listed\n");
  RunResult r = f.Run(With({}));
  ASSERT_EQ(r.status, 0) << r.messages;
  std::vector<Entry> listed = r.Listed();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].Trimmed().substr(0, 9), "Long past");
  // A past-due task keeps its own date, here 1 December 1993, and is not moved to the first day of
  // the report.
  EXPECT_EQ(listed[0].date, ShiftDate(Day(5), -400, 0, 0));
  EXPECT_EQ(listed[1].Trimmed().substr(0, 8), "Last day");
}

TEST(RunTest, RemindersComeFromTheWholeTableUpToTheEndDate) {
  AgendoFixture f;
  // The reminder character has to be set, since the shipped configuration leaves it empty.
  f.config.ReminderChar.Set("!");
  f.WriteData(
      "appt | -400 | 9:00 | 0 | - | ! long ago\n"
      "appt | +3 | - | 0 | - | ! in the span\n"
      "appt | +6 | - | 0 | - | ! last day\n"
      "appt | +7 | - | 0 | - | ! after the span\n"
      "appt | +1 | - | 0 | - | no mark\n"
      "todo | -500 | H | - | ! a task\n");
  RunResult r = f.Run(With({}));
  ASSERT_EQ(r.status, 0) << r.messages;
  std::vector<Entry> appended = r.Appended();
  // The reminders are expected to share the marker's stamp, so their own dates don't decide where
  // they stand; the date is carried in the text instead.
  const PackedDateTime markerStamp = r.entries[r.firstAppended - 2].stamp;
  auto marked = [](int days, const std::string& text) {
    return FormatDate(" mm/dd/yy  ", ShiftDate(Day(5), days, 0, 0)) + " " + text;
  };
  const Texts want = {marked(-400, "! long ago"), marked(3, "! in the span"),
                      marked(6, "! last day"), marked(-500, "! a task")};
  ASSERT_EQ(appended.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(appended[i].Trimmed(), want[i]);
    EXPECT_EQ(appended[i].Kind(), EntryKind::Reminder);
    EXPECT_EQ(appended[i].stamp, markerStamp);
  }
}

TEST(RunTest, LookAheadWindow) {
  const char data[] =
      "appt | -1 | - | 0 | - | @ before\n"
      "appt | today | - | 0 | - | @ today\n"
      "appt | +16 | - | 0 | - | @ sixteen\n"
      "appt | +51 | - | 0 | - | @ fifty-one\n"
      "appt | +52 | - | 0 | - | @ fifty-two\n"
      "appt | +3 | - | 0 | - | plain\n";
  struct Case {
    std::vector<std::string> args;
    bool enabled;
    Texts want;  // item texts, without their dates
  };
  // The window opens today and closes the given number of days after the span's last day, both
  // days included. The span ends at +6, so 45 days reach +51 and leave out +52; /L 10 reaches +16
  // and /L 9 stops at +15. The configuration switch alone gives the same window as a bare /L.
  const Case cases[] = {
      {{}, false, {}},
      {{"/L"}, false, {"@ today", "@ sixteen", "@ fifty-one"}},  // 45 days past 11 January
      {{"/L", "10"}, false, {"@ today", "@ sixteen"}},
      {{"/L", "9"}, false, {"@ today"}},
      {{}, true, {"@ today", "@ sixteen", "@ fifty-one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.enabled ? " enabled" : ""));
    AgendoFixture f;
    f.config.LookAheadEnabled = c.enabled;
    f.WriteData(data);
    RunResult r = f.Run(With(c.args));
    ASSERT_EQ(r.status, 0) << r.messages;
    Texts got;
    for (const Entry& e : r.Appended()) {
      EXPECT_EQ(e.Kind(), EntryKind::LookAhead);
      // Drops the date in front of the item: the 11 characters of " mm/dd/yy  " and one blank.
      got.push_back(e.Trimmed().substr(12));
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST(RunTest, SearchModeListsMatchesUnderItsHeader) {
  AgendoFixture f;
  f.WriteData(
      "appt | +2 | 9:00 | 30 | - | Dentist again\n"
      "appt | today | - | 0 | - | Call the dentist\n"
      "appt | +1 | - | 0 | - | Something else\n"
      "appt | +40 | - | 0 | - | Dentist in February\n");
  // Sixty days are needed to take in the row at +40, which is 14 February; the default span would
  // end on 11 January.
  RunResult r = f.Run(With({"/S", "dentist", "/D", "60"}));
  ASSERT_EQ(r.status, 0) << r.messages;
  // The search ignores letter case: "dentist" is shown in capitals in the heading and matches both
  // "Dentist" and "dentist".
  EXPECT_EQ(r.ListedTexts(), (Texts{" >>> Searching For: DENTIST", "Call the dentist",
                                    "- 09:30a Dentist again", "Dentist in February"}));
  // The heading is dated the day before the span begins, which sorts it ahead of every match.
  EXPECT_EQ(r.Listed()[0].date, Day(4));
  EXPECT_EQ(r.Listed()[0].Kind(), EntryKind::SearchHeading);
}

TEST(RunTest, SearchWithoutMatchesEndsWithStatusOne) {
  AgendoFixture f;
  f.WriteData("appt | today | - | 0 | - | Something\n");
  // Written before the run, so that a report file opened too early, before the search is known to
  // have failed, would show up as lost contents.
  output::testing::WriteWholeFile(f.File("APP.RPT"), "an earlier report\n");
  RunResult r = f.Run(With({"/S", "nothing"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.completed);
  EXPECT_THAT(r.messages, EndsWith("*** ERROR - Looking for: NOTHING\n"
                                   "    Search String Not Found in Time Frame Specified.\n"));
  // The two lines come after the full screen has given the terminal back.
  const auto& events = f.console.Events();
  const auto end = std::find(events.begin(), events.end(), "end");
  const auto looking =
      std::find(events.begin(), events.end(), "message:*** ERROR - Looking for: NOTHING");
  // Compares places in the event list. If the screen was never ended, the first search gives
  // events.end() and the check fails as well.
  EXPECT_LT(end, looking);
  // The report file of an earlier run is left as it was.
  EXPECT_EQ(output::testing::ReadWholeFile(f.File("APP.RPT")), "an earlier report\n");
}

TEST(RunTest, WithoutTasksTheFirstToDoRowEndsTheReading) {
  // With the reminder character set every row is read; a ToDo row that is
  // read notes its reminder.
  for (bool tasks : {false, true}) {
    SCOPED_TRACE(tasks ? "tasks" : "no tasks");
    AgendoFixture f;
    // Tasks are included by default, so this has to be cleared for /T to make the difference
    // between the two passes.
    f.config.AlwaysIncludeTasks = 0;
    f.config.ReminderChar.Set("!");
    f.WriteData(
        "appt | today | - | 0 | - | Appointment\n"
        "todo | today | H | - | First task\n"
        "todo | +1 | H | - | ! Second task\n");
    std::vector<std::string> args = With({});
    if (tasks) args.push_back("/T");
    RunResult r = f.Run(args);
    ASSERT_EQ(r.status, 0) << r.messages;
    EXPECT_EQ(r.Listed().size(), tasks ? 3u : 1u);
    // Without tasks the reading stops at "First task", so the reminder in the row after it is
    // never seen, although it carries the character and lies in the span.
    EXPECT_EQ(r.Appended().size(), tasks ? 1u : 0u);
  }
}

TEST(RunTest, TheItemAfterTheLastSlotIsSkippedWithAWarning) {
  std::string data;
  for (int i = 1; i <= 846; ++i)
    data += "appt | today | 9:00 | 0 | - | Item " + std::to_string(i) + "\n";
  AgendoFixture f;
  f.WriteData(data);
  RunResult r = f.Run(With({}));
  // Running out of slots is a warning only: the run still completes and ends with status 0.
  ASSERT_EQ(r.status, 0) << r.messages;
  ASSERT_TRUE(r.completed);
  // 846 items and the end marker in 845 slots.
  EXPECT_EQ(r.entries.size(), 845u);
  // The marker needs a slot too, which leaves 844 of the 845 for items, and 846 - 844 = 2 are
  // skipped.
  EXPECT_EQ(r.skipped, 2);
  EXPECT_EQ(r.Listed().size(), 844u);
  EXPECT_THAT(r.messages, HasSubstr("  *** Warning: Appointment Limit Exceeded.   2 Appointment "
                                    "Records Skipped!\nPress any key to continue..."));
}

TEST(RunTest, NotesBesideTheTable) {
  struct Case {
    std::string sub, calendar, calendarDir;
  };
  const Case cases[] = {
      {"", "APP.DB", ""},
      {"data", "data/APP.DB", "data"},
      {"data", "DATA\\app.db", "data"},  // DOS spelling, other letter case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calendar);
    AgendoFixture f;
    f.WriteData(
        "appt | today | - | 0 | - | With a note | DENT\n"
        "note | DENT | First line\n"
        "note | DENT | Second line\n",
        c.sub);
    RunResult r = f.Run({"/C", c.calendar, "/F", "APP.RPT", "/N"});
    ASSERT_EQ(r.status, 0) << r.messages;
    // The folder is given as it is spelled on disk, not as typed: DATA\app.db gives "data". The
    // notes are then looked for there.
    EXPECT_EQ(r.calendarDir, c.calendarDir);
    ASSERT_EQ(r.Listed().size(), 1u);
    EXPECT_TRUE(r.Listed()[0].hasNote);
    // Each line of a note ends in CR LF, the last one included.
    EXPECT_EQ(r.Listed()[0].note, "First line\r\nSecond line\r\n");
  }
}

TEST(RunTest, NotesOnlyWithTheOptionAndAMissingFileWarnsOnce) {
  const char data[] =
      "appt | today | - | 0 | - | One | GONE1\n"
      "appt | +1 | - | 0 | - | Two | GONE2\n"
      "appt | +2 | - | 0 | - | Three | HERE\n"
      "note | HERE | text\n";
  {
    AgendoFixture f;
    f.WriteData(data);
    RunResult r = f.Run(With({}));
    ASSERT_EQ(r.status, 0);
    for (const Entry& e : r.Listed()) {
      EXPECT_FALSE(e.hasNote);
      // The mark says that the row names a note. It is set without /N and even where the note file
      // doesn't exist, because no file is looked for.
      EXPECT_TRUE(e.marks & FlagNote);
    }
    EXPECT_THAT(r.messages, Not(HasSubstr("Warning")));
  }
  AgendoFixture f;
  f.WriteData(data);
  RunResult r = f.Run(With({"/N"}));
  ASSERT_EQ(r.status, 0);
  const std::string warning =
      "  *** Warning: Note File(s) are missing! Note Processing Discontinued";
  // Equal first and last positions mean at most one warning. They are also equal when there is
  // none, so the next check is needed as well.
  EXPECT_EQ(r.messages.find(warning), r.messages.rfind(warning));
  EXPECT_THAT(r.messages, HasSubstr(warning));
  // "Three" has an existing note file but is read after the missing GONE1, so it gets no note
  // either.
  for (const Entry& e : r.Listed()) EXPECT_FALSE(e.hasNote) << e.text;  // notes were switched off
}

TEST(RunTest, TheCalendarTableIsFoundBesideTheProgramOrAlongPath) {
  for (bool onPath : {false, true}) {
    SCOPED_TRACE(onPath ? "PATH" : "program directory");
    AgendoFixture f;
    f.WriteData(
        "appt | today | - | 0 | - | Far away | FAR\n"
        "note | FAR | found\n",
        "far");
    if (onPath) {
      // The first folder of the path doesn't exist and has to be passed over for the second to be
      // tried.
      f.places.path = f.File("nowhere") + ":" + f.File("far");
    } else {
      f.places.programDir = f.File("far");
    }
    RunResult r = f.Run({"/C", "APP.DB", "/F", "APP.RPT", "/N"});
    ASSERT_EQ(r.status, 0) << r.messages;
    // The data stands only in "far", so the table can't have come from the working folder. The
    // note found below shows that notes are read from the folder of the table.
    EXPECT_EQ(r.calendarDir, f.File("far"));
    ASSERT_EQ(r.Listed().size(), 1u);
    EXPECT_EQ(r.Listed()[0].note, "found\r\n");
  }
}

// The design's line, then in two lines of the screen's width where the
// table was looked for and the way out, so that the usage screen below
// leaves them in view on 25 rows.
TEST(RunTest, CalendarNotFound) {
  AgendoFixture f;
  // The path has twelve folders. /usr/bin is also the program's folder and is still counted among
  // them, as the expected message shows.
  f.places = {"/usr/bin", "/usr/local/bin:/usr/bin:/bin:/usr/games:/a:/b:/c:/d:/e:/f:/g:/h"};
  RunResult r = f.Run({"/C", "\\NOWHERE\\APP.DB"});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(
      r.messages,
      StartsWith(
          "  *** ERROR! - \\NOWHERE\\APP.DB Not Found or Invalid Calendar File Specified.\n"
          "      Searched: as named, beside agendo (/usr/bin) and in the 12 folders of PATH\n"
          "      Read as /NOWHERE/APP.DB; name it with /C FILE or set it with agenset\n\n" +
          kUsageHead));
  EXPECT_LE(std::count(r.messages.begin(), r.messages.end(), '\n'),
            25 - 2);  // the command, the prompt
  // The error comes before the full screen is begun, so its lines stay on the terminal.
  EXPECT_EQ(f.console.BeginScreenCalls(), 0);
}

TEST(RunTest, SortOrderOfTheTableDiffers) {
  AgendoFixture f;
  f.WriteData("table | sort=0xB7\nappt | today | - | 0 | - | Item\n");
  RunResult r = f.Run(With({}));
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.messages, StartsWith("  *** ERROR! - APP.DB's Sort Order Not = AGENDO Defaults\n"
                                     "      Change Sort Order in AGENSET\n\n" +
                                     kUsageHead));
  EXPECT_FALSE(r.completed);

  // The same table is accepted once the configuration agrees with it: the check compares the two
  // and doesn't reject a sort order as such.
  AgendoFixture international;
  international.config.SortOrder = 1;
  international.WriteData("table | sort=0xB7\nappt | today | - | 0 | - | Item\n");
  EXPECT_EQ(international.Run(With({})).status, 0);
}

TEST(RunTest, ATableTheEngineCannotOpenEndsWithItsMessage) {
  AgendoFixture f;
  // The file exists, so this is not the "Not Found" case: the engine's own message is given and
  // the usage screen is left out.
  output::testing::WriteWholeFile(f.File("APP.DB"), "not a table at all");
  RunResult r = f.Run(With({}));
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.messages, HasSubstr("Engine error: "));
  EXPECT_THAT(r.messages, Not(HasSubstr("Usage:")));
  EXPECT_EQ(f.console.BeginScreenCalls(), 0);
}

TEST(RunTest, AReportFileThatCannotBeCreated) {
  AgendoFixture f;
  f.WriteData("appt | today | - | 0 | - | Item\n");
  RunResult r = f.Run({"/C", "APP.DB", "/F", "no/such/dir/APP.RPT"});
  EXPECT_EQ(r.status, 2);
  // What follows the colon is the reason for the failure, which is left unchecked; the usage
  // screen comes after it.
  EXPECT_THAT(r.messages, StartsWith("  *** ERROR! - no/such/dir/APP.RPT Cannot Be Created: "));
  EXPECT_THAT(r.messages, HasSubstr("\n\n" + kUsageHead));
}

TEST(RunTest, AMissingTaskFileWarnsAndTheReportIsWritten) {
  AgendoFixture f;
  f.WriteData("appt | today | - | 0 | - | Item\n");
  RunResult r = f.Run(With({"/T", "MISSING.RTM"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.messages, HasSubstr("  *** Warning: - Error Reading Resident TaskManager File!\n"
                                    "      File Name: MISSING.RTM\n"
                                    "Press any key to continue..."));
  EXPECT_EQ(r.ListedTexts(), Texts{"Item"});
  EXPECT_THAT(output::testing::ReadWholeFile(f.File("APP.RPT")), HasSubstr("Item"));
}

TEST(RunTest, TableTasksAndTaskFileTasksTogether) {
  AgendoFixture f;
  f.WriteData(
      "todo | +1 | H | - | From the table\n"
      "task | From the file | +1 | Office | x\n"
      "task | Done already | today | | -\n"
      "task | Much later | +90 | | x\n");
  // The default span ends at +6, so the task at +90 is left out. The finished one is listed with
  // DONE at its end, first because it is dated today. On the next day the table's task comes ahead
  // of the file's.
  RunResult r = f.Run(With({"/T", "TASKS.RTM"}));
  ASSERT_EQ(r.status, 0) << r.messages;
  Texts texts = r.ListedTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].substr(0, 12), "Done already");
  EXPECT_THAT(texts[0], EndsWith("DONE"));
  EXPECT_EQ(texts[1].substr(0, 14), "From the table");
  EXPECT_EQ(texts[2].substr(0, 13), "From the file");
}

TEST(RunTest, OnTheScreenTheNoteLimitIsCappedToItsRows) {
  struct Case {
    int terminalRows;
    std::vector<std::string> args;
    int noteLimit;
    const char* begin;
  };
  // On the screen the limit is at most the rows less ten: 15 of 25, 40 of 50. A taller terminal
  // counts only with /V; without it 50 rows still give 15. A smaller number such as 12 stands, and
  // -1 passes through uncapped. With /F or /P the screen doesn't matter and the default of 50
  // remains.
  const Case cases[] = {
      {25, {"/N"}, 15, "begin"},
      {25, {"/N", "12"}, 12, "begin"},
      {25, {"/N", "-1"}, -1, "begin"},
      {50, {"/N"}, 15, "begin"},
      {50, {"/N", "/V"}, 40, "begin:videomax"},
      {50, {"/N", "/V", "/F", "APP.RPT"}, 50, "begin:videomax"},
      {25, {"/N", "/P"}, 50, "begin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.terminalRows) + " rows " + ::testing::PrintToString(c.args));
    AgendoFixture f;
    f.console.SetTerminalRows(c.terminalRows);
    f.WriteData("appt | today | - | 0 | - | Item\n");
    setenv("AGENDO_PRINTER", f.File("printer.out").c_str(), 1);
    std::vector<std::string> args = {"/C", "APP.DB"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = f.Run(args);
    // Done before the check below, which leaves the test on failure and would otherwise leave the
    // variable set for later tests.
    unsetenv("AGENDO_PRINTER");
    ASSERT_EQ(r.status, 0) << r.messages;
    EXPECT_EQ(r.noteLimit, c.noteLimit);
    EXPECT_EQ(f.console.Events()[0], c.begin);
  }
}

TEST(RunTest, TheScreenShowsTheTablesCodePage) {
  AgendoFixture f;
  f.WriteData("table | codepage=865\nappt | today | - | 0 | - | Item\n");
  ASSERT_EQ(f.Run(With({})).status, 0);
  // The console takes the table's code page even in a run that writes its report to a file.
  EXPECT_EQ(f.console.GetCodePage(), console::CodePage::k865);
}

TEST(RunTest, AScreenRunFromStartToExit) {
  AgendoFixture f;
  // The run has no arguments, so the calendar has to come from the configuration.
  f.config.CalendarPath.Set("APP.DB");
  f.WriteData("appt | today | 9:00 | 60 | - | Only item\n");
  RunResult r = f.Run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.messages,
            "AGENDO 1.03: AGENDO preview report for SK2  (c) the agendo authors\n"
            "AGENDO 1.03: AGENDO Appointments being read ....\n"
            "AGENDO 1.03: AGENDO Appointments being sorted ....\n" +
                console::PagePrompt());
  EXPECT_EQ(f.console.BeginScreenCalls(), 1);
  EXPECT_EQ(f.console.EndScreenCalls(), 1);
  EXPECT_FALSE(f.console.InScreen());
  // The exit sequence cleared the screen in the attribute of start-up.
  EXPECT_EQ(f.console.RowUtf8(1), "");
  EXPECT_EQ(f.console.AttrAt(1, 1), 0x07);
}

}  // namespace
// The progress lines are for a watcher: not where messages reach no
// terminal, and not with --quiet; the banner and the prompt stay.
TEST(RunTest, ProgressLinesOnlyForAWatcher) {
  const std::string banner = "AGENDO 1.03: AGENDO preview report for SK2  (c) the agendo authors\n";
  const std::string progress =
      "AGENDO 1.03: AGENDO Appointments being read ....\n"
      "AGENDO 1.03: AGENDO Appointments being sorted ....\n";
  struct Case {
    std::vector<std::string> args;
    bool reachTerminal;
    bool shown;
  } cases[] = {
      {{}, true, true},
      {{"--quiet"}, true, false},
      {{}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.args.size() << " args, terminal " << c.reachTerminal);
    AgendoFixture f;
    f.config.CalendarPath.Set("APP.DB");
    f.WriteData("appt | today | 9:00 | 60 | - | Only item\n");
    f.console.SetMessagesReachTerminal(c.reachTerminal);
    RunResult r = f.Run(c.args);
    EXPECT_EQ(r.status, 0);
    // Compared as a whole, so a progress line in the wrong case fails, and so does a missing
    // banner or page prompt.
    EXPECT_EQ(r.messages, banner + (c.shown ? progress : "") + console::PagePrompt());
  }
}

}  // namespace agendo::testing
