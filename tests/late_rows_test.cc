// One-time appointments dated past every window (the span, the reminders up
// to its end, the look-ahead window) are passed over, and so are, with a
// reminder character, those before the span without it: each case runs
// once reading every row and once passing over them, and both runs must
// give the same report file, messages, entries and end. Today is Thursday 5
// January 1995; the default span runs to Wednesday 11 January.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/agendo_fixture.h"
#include "tools/large_table.h"

namespace agendo::testing {
namespace {

using Args = std::vector<std::string>;

// Rows on both sides of every boundary of the default span and of a
// look-ahead of 45 days (to 25 February), reminder and look-ahead marks on
// rows dated after them, a date of year 50 (read as 2050, yet first in key
// order) and one of year 95 (read as 1995, in the span), rows before the
// span with and without the reminder mark, a blank date, dates past 2078,
// repeats and ToDo rows starting late, a note, and a row of an unknown kind.
const char kBoundaries[] =
    "appt | 1994-06-01 | - | 0 | - | early reminder !\n"
    "appt | 1994-06-02 | 9:00 | 30 | - | early, unmarked @\n"
    "appt | #18263 | 9:00 | 30 | - | year 50 @ !\n"
    "appt | #34339 | 9:00 | 30 | - | year 95, read as 1995 and in the span\n"
    "appt | ~ | - | 0 | - | blank date @ !\n"
    "appt | today | 9:00 | 90 | A | Dentist @ ! | DENT\n"
    "appt | +6 | - | 0 | H | last day ! @\n"
    "appt | +6 | 18:00 | 30 | - | last day too ! @\n"
    "appt | +7 | 8:00 | 15 | ? | day after ! @\n"
    "appt | +51 | - | 0 | - | last look-ahead day @ !\n"
    "appt | +51 | 9:00 | 0 | - | last look-ahead day too @ !\n"
    "appt | +52 | - | 0 | - | past the look-ahead @ !\n"
    "appt | +360 | - | 0 | - | Dentist next year @ !\n"
    "appt | 2079-03-01 | - | 0 | - | past 2078 @ !\n"
    "repeat | -30 | +30 | daily | 7:00 | 30 | - | Gym ! @\n"
    "repeat | +3 | +100 | weekly | 10:00 | 60 | - | Team @\n"
    "repeat | +100 | +500 | weekly | - | 0 | - | Late repeat ! @ | DENT\n"
    "todo | -40 | H | - | Old todo ! @\n"
    "todo | +2 | M | - | Todo @ !\n"
    "todo | +60 | L | - | Late todo @ !\n"
    "row | 3 | today | - | 0 | | today | 0 | 0 | 0 | 0 | 1 | kind 3 @ ! |\n"
    "note | DENT | Bring the card.\n";

struct Setting {
  const char* name;
  const char* reminder;
  const char* lookAheadChar;
  bool tasks;
};
const Setting kSettings[] = {
    {"shipped", "", "@", true},
    {"reminder", "!", "@", true},
    {"no tasks", "", "@", false},
    {"reminder, no tasks", "!", "@", false},
    {"empty look-ahead char", "!", "", true},
};

std::string ReadReport(const AgendoFixture& f) {
  std::ifstream in(f.File("APP.RPT"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ExpectSameEntries(const std::vector<Entry>& all, const std::vector<Entry>& passed) {
  ASSERT_EQ(all.size(), passed.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    EXPECT_EQ(all[i].kind, passed[i].kind);
    EXPECT_EQ(all[i].marks, passed[i].marks);
    EXPECT_EQ(all[i].stamp, passed[i].stamp);
    EXPECT_EQ(all[i].date, passed[i].date);
    EXPECT_EQ(all[i].text, passed[i].text);
    EXPECT_EQ(all[i].hasNote, passed[i].hasNote);
    EXPECT_EQ(all[i].note, passed[i].note);
  }
}

// Runs the case both ways over the data in f's folder; gives the rows read
// with every row and with the late ones passed over.
std::pair<int, int> CompareRuns(AgendoFixture& f, const Setting& s, const Args& args) {
  f.config.ReminderChar.Set(s.reminder);
  f.config.LookAheadChar.Set(s.lookAheadChar);
  f.config.AlwaysIncludeTasks = s.tasks ? 1 : 0;
  Args line = {"/C", "APP.DB", "/F", "APP.RPT"};
  line.insert(line.end(), args.begin(), args.end());

  f.passOverLateAppointments = f.passOverUnmarked = false;
  const RunResult all = f.Run(line);
  const std::string allReport = ReadReport(f);
  f.passOverLateAppointments = f.passOverUnmarked = true;
  const RunResult passed = f.Run(line);
  const std::string passedReport = ReadReport(f);

  EXPECT_EQ(all.status, passed.status);
  EXPECT_EQ(all.completed, passed.completed);
  EXPECT_EQ(all.messages, passed.messages);
  EXPECT_EQ(all.skipped, passed.skipped);
  EXPECT_EQ(all.firstAppended, passed.firstAppended);
  ExpectSameEntries(all.entries, passed.entries);
  EXPECT_EQ(allReport, passedReport);
  EXPECT_LE(passed.rowsRead, all.rowsRead);
  return {all.rowsRead, passed.rowsRead};
}

TEST(LateRowsTest, BoundariesGiveTheSameReport) {
  const Args cases[] = {
      {},
      {"/L"},
      {"/L", "1"},
      {"/L", "365"},
      {"/N", "/L"},
      {"/S", "dentist", "/L"},
      {"/S", "todo"},
      {"/T"},
      {"/B", "01/12/95", "/D", "1"},
      {"/B", "02/25/95", "/D", "1"},
      {"/B", "01/01/95", "/E", "12/31/95", "/L"},
      {"/B", "01/01/79", "/D", "7", "/L"},   // before every dated row
      {"/B", "06/01/50", "/D", "7", "/L"},   // the year-50 row's day
      {"/B", "12/25/78", "/D", "7", "/L"},   // the last days there are
      {"/B", "01/06/95", "/E", "01/05/95"},  // end before begin: forced equal
  };
  for (const Setting& s : kSettings) {
    for (const Args& args : cases) {
      SCOPED_TRACE(std::string(s.name) + ": " + ::testing::PrintToString(args));
      AgendoFixture f;
      f.WriteData(kBoundaries);
      CompareRuns(f, s, args);
    }
  }
}

TEST(LateRowsTest, ReadingStopsAtTheFirstRowPastTheWindows) {
  // 21 rows in key order: 14 one-time appointments (the blank date, years
  // 50 and 95 and two of June 1994 first), 3 repeats, 3 ToDo rows, 1 of
  // kind 3.
  AgendoFixture f;
  f.WriteData(kBoundaries);
  const auto [all, passed] = CompareRuns(f, kSettings[0], {});
  // From the span's first day: "Dentist", the two on its last day and the
  // day after it; the later appointments are passed over and the 7 rows of
  // kinds 1 to 3 read.
  EXPECT_EQ(all, 16);
  EXPECT_EQ(passed, 11);
  // With a look-ahead of 45 days the rows up to 25 February are read and
  // the one after it ends the appointments.
  const auto [allL, passedL] = CompareRuns(f, kSettings[0], {"/L"});
  EXPECT_EQ(allL, 16);
  EXPECT_EQ(passedL, 14);
  // From the first row with a reminder character: the same tail, and the
  // June row without the mark passed over undecoded.
  const auto [allR, passedR] = CompareRuns(f, kSettings[1], {});
  EXPECT_EQ(allR, 21);
  EXPECT_EQ(passedR, 15);
}

TEST(LateRowsTest, ALateRowOfBlankKindPassesNothingOver) {
  // A blank kind reads as 0 but sorts before every row of kind 0: its date
  // past 2078 says nothing of the week's appointments after it.
  AgendoFixture f;
  f.WriteData(
      "row | ~ | 2079-03-01 | - | 0 | | ~ | 0 | 0 | 0 | 0 | 1 | blank kind past 2078 |\n"
      "appt | today | 9:00 | 30 | - | Dentist\n"
      "appt | +2 | - | 0 | - | Plumber\n");
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(s.name);
    CompareRuns(f, s, {});
    const std::string report = ReadReport(f);
    EXPECT_NE(report.find("Dentist"), std::string::npos);
    EXPECT_NE(report.find("Plumber"), std::string::npos);
  }
}

TEST(LateRowsTest, GeneratedTableGivesTheSameReport) {
  AgendoFixture f;
  mkappdb::LargeOptions large;
  large.rows = mkappdb::kLargeMin;
  large.seed = 3;
  large.today = mkappdb::ParadoxDay(1995, 1, 5);  // dates from 1970 to 2000
  const auto written = mkappdb::WriteLargeFolder(large, mkappdb::TableOptions{}, f.Dir());
  ASSERT_TRUE(written.ok()) << written.message();
  const Args cases[] = {
      {"/B", "01/05/85", "/D", "7"},
      {"/B", "01/05/85", "/D", "7", "/L", "/N"},
      {"/B", "01/05/85", "/D", "365", "/L", "60"},
      {"/B", "12/20/94", "/D", "30", "/L", "/N", "/W"},
      {"/S", "DENTIST", "/B", "01/05/85", "/D", "60", "/L"},
      {"/B", "12/25/98", "/D", "30", "/L", "90"},
  };
  for (const Setting& s : kSettings) {
    for (const Args& args : cases) {
      SCOPED_TRACE(std::string(s.name) + ": " + ::testing::PrintToString(args));
      const auto [all, passed] = CompareRuns(f, s, args);
      // Every span ends years before the last appointment.
      EXPECT_LT(passed, all);
    }
  }
}

}  // namespace
}  // namespace agendo::testing
