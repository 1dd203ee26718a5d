#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collect/repeats.h"
#include "export/ical_module.h"
#include "export/ics_writer.h"
#include "export/json_writer.h"
#include "export/recurrence.h"
#include "export/text_utf8.h"

namespace agendo::exporting {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The module as the build puts it beside the programs.
class IcalModuleEnvironment : public ::testing::Environment {
 public:
  // Once this has loaded the module, later loads return at once and never search the fixed places.
  // A fatal failure here keeps the tests from running.
  void SetUp() override {
    const Status loaded = LoadIcalModule({std::string(AGENDO_BIN_DIR) + "/agendo-ical.so"});
    ASSERT_TRUE(loaded.ok()) << loaded.message();
  }
};
// Registered while globals are initialised, as there is no main here to do it; the framework owns
// and deletes the object.
[[maybe_unused]] ::testing::Environment* const kModule =
    ::testing::AddGlobalTestEnvironment(new IcalModuleEnvironment);

DateSerial Day(int year, int month, int day) { return DateFromDmy(day, month, year); }

struct RuleCase {
  const char* name;
  int type;
  DateSerial first, last;
  std::string rule;
  std::vector<DateSerial> rdates, exdates;
  DateSerial start = NoDate;  // DTSTART; none: the first date
};

// The series as the report lists it against the rule written for it.
TEST(Recurrence, RuleAndCorrectionsGiveTheSeries) {
  const RuleCase cases[] = {
      // 1 March's rule from the first 1 March, a leap year too; 29 February
      // an RDATE.
      {"yearly from 29 February: 1 March after",
       4,
       Day(1992, 2, 29),
       Day(2000, 12, 31),
       "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=1",
       {Day(1992, 2, 29)},
       {},
       Day(1993, 3, 1)},
      {"yearly from 29 February, two dates: no rule",
       4,
       Day(1992, 2, 29),
       Day(1993, 3, 1),
       "",
       {Day(1993, 3, 1)},
       {}},
      {"monthly on the 31st passes short months over",
       3,
       Day(1995, 1, 31),
       Day(1995, 12, 31),
       "FREQ=MONTHLY;BYMONTHDAY=31",
       {},
       {}},
      {"the fifth Thursday",
       6,
       Day(1992, 1, 30),
       Day(1992, 12, 31),
       "FREQ=MONTHLY;BYDAY=5TH",
       {},
       {}},
      {"fortnightly",
       5,
       Day(2025, 1, 6),
       Day(2025, 6, 30),
       "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO",
       {},
       {}},
      {"yearly across 1900, no leap year",
       4,
       Day(1900, 2, 28),
       Day(1910, 1, 1),
       "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28",
       {},
       {}},
      {"daily to the end of 2078", 1, Day(2078, 12, 20), NoDate, "FREQ=DAILY", {}, {}},
      {"one date: no rule", 2, Day(2078, 12, 31), NoDate, "", {}, {}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DateSerial> series =
        SeriesDates(c.first, c.last, static_cast<RepeatType>(c.type));
    const Recurrence r = RecurrenceOf(c.type, series);
    EXPECT_EQ(r.rule, c.rule);
    EXPECT_EQ(r.rdates, c.rdates);
    EXPECT_EQ(r.exdates, c.exdates);
    EXPECT_EQ(r.until, series.back());
    EXPECT_EQ(r.start, c.start == NoDate ? series.front() : c.start);
  }
  EXPECT_EQ(SeriesDates(Day(2078, 12, 20), NoDate, RepeatType::Daily).back(), LastValidDate);
}

// The week of the month in the rule is the first date's: days 1 to 7 are
// the first week, 29 to 31 the fifth.
TEST(Recurrence, WeekdayOfTheMonthRuleNamesTheWeekOfTheFirstDate) {
  struct Case {
    int day;
    const char* rule;  // January 2025 begins on a Wednesday
  };
  const Case cases[] = {{1, "FREQ=MONTHLY;BYDAY=1WE"},  {7, "FREQ=MONTHLY;BYDAY=1TU"},
                        {8, "FREQ=MONTHLY;BYDAY=2WE"},  {14, "FREQ=MONTHLY;BYDAY=2TU"},
                        {15, "FREQ=MONTHLY;BYDAY=3WE"}, {21, "FREQ=MONTHLY;BYDAY=3TU"},
                        {22, "FREQ=MONTHLY;BYDAY=4WE"}, {28, "FREQ=MONTHLY;BYDAY=4TU"},
                        {29, "FREQ=MONTHLY;BYDAY=5WE"}, {30, "FREQ=MONTHLY;BYDAY=5TH"},
                        {31, "FREQ=MONTHLY;BYDAY=5FR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    EXPECT_EQ(RuleOf(6, Day(2025, 1, c.day)), c.rule);
  }
}

// Every repeat type's rule gives the report's series by itself, from any
// first date of two years (a leap year among them) over the five years
// after it; only a yearly series from 29 February needs a correction (its
// first date as an RDATE before 1 March's rule).
TEST(Recurrence, EveryTypeNeedsNoCorrectionsButFrom29February) {
  for (int type = 1; type <= 6; ++type) {
    for (DateSerial first = Day(2023, 1, 1); first <= Day(2024, 12, 31); ++first) {
      const Dmy dmy = DmyFromDate(first);
      const std::vector<DateSerial> series =
          SeriesDates(first, static_cast<DateSerial>(first + 5 * 366),
                      static_cast<RepeatType>(type));
      const Recurrence r = RecurrenceOf(type, series);
      SCOPED_TRACE("type " + std::to_string(type) + " from " + std::to_string(dmy.year) + "-" +
                   std::to_string(dmy.month) + "-" + std::to_string(dmy.day));
      if (type == 4 && dmy.month == 2 && dmy.day == 29) {
        // 1 March's rule from the first 1 March, and 29 February as an RDATE.
        EXPECT_EQ(r.rule, RuleOf(type, Day(dmy.year + 1, 3, 1)));
        EXPECT_EQ(r.start, Day(dmy.year + 1, 3, 1));
        EXPECT_EQ(r.rdates, std::vector<DateSerial>{first});
        continue;
      }
      ASSERT_EQ(r.rule, RuleOf(type, first));
      EXPECT_EQ(r.start, first);
      ASSERT_TRUE(r.rdates.empty() && r.exdates.empty())
          << r.rdates.size() << " RDATE, " << r.exdates.size() << " EXDATE";
    }
  }
}

// The monthly and yearly rules' dates, reckoned month by month, are the
// dates libical's iterator gives for the same rule: from every first date
// of a leap year and the next, and at the ends of the date range.
TEST(Recurrence, MonthlyAndYearlyRulesGiveLibicalsDates) {
  std::vector<DateSerial> firsts;
  for (DateSerial d = Day(2024, 1, 1); d <= Day(2025, 12, 31); ++d) firsts.push_back(d);
  for (DateSerial d = Day(1900, 1, 1); d <= Day(1900, 3, 31); ++d) firsts.push_back(d);
  for (DateSerial d = Day(2078, 10, 1); d <= LastValidDate; ++d) firsts.push_back(d);
  for (int type : {3, 4, 6}) {
    for (DateSerial first : firsts) {
      const std::string rule = RuleOf(type, first);
      const auto until = static_cast<DateSerial>(std::min<int>(first + 6 * 366, LastValidDate));
      const std::vector<DateSerial> dates = RuleDates(rule, first, until);
      ASSERT_EQ(dates, ModuleRuleDates(rule, first, until)) << rule << " from " << first;
      ASSERT_FALSE(dates.empty());
      EXPECT_EQ(dates.front(), first) << rule;
    }
  }
}

TEST(Recurrence, DatesNoRuleGivesAreListed) {
  const std::vector<DateSerial> dates = {Day(2025, 1, 1), Day(2025, 1, 2), Day(2025, 1, 3)};
  // The first date is the start of the event itself, so only the two after it are listed.
  const Recurrence r = RecurrenceOf(3, dates);  // monthly, but three days running
  EXPECT_EQ(r.rule, "");
  EXPECT_EQ(r.rdates, (std::vector<DateSerial>{Day(2025, 1, 2), Day(2025, 1, 3)}));
}

// Expects a text that ends in CRLF. That last CRLF opens no further line, so no empty string is
// added for it.
std::vector<std::string> PhysicalLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find("\r\n", from);
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

TEST(FoldLines, At75OctetsBetweenCharacters) {
  std::string value;
  // 20 times x and 40 times a two-byte letter make 100 octets, 112 with the property name, so at
  // least one fold is needed.
  for (int i = 0; i < 60; ++i) value += i % 3 == 0 ? "x" : "\xC3\xB8";  // x and ø
  const std::string folded = FoldLines("DESCRIPTION:" + value + "\r\nEND:VEVENT\r\n");
  std::string unfolded;
  for (const std::string& line : PhysicalLines(folded)) {
    EXPECT_LE(line.size(), 75u) << line;
    ASSERT_FALSE(line.empty());
    // A byte of the form 10xxxxxx continues a UTF-8 character. Finding one at the start of a line,
    // after the fold's space, would mean that a character was cut in two.
    EXPECT_NE(static_cast<unsigned char>(line[line[0] == ' ' ? 1 : 0]) & 0xC0, 0x80) << line;
    // A leading space marks a continuation and is dropped; any other line starts a new property,
    // joined here with a plain newline.
    unfolded += line[0] == ' ' ? line.substr(1) : (unfolded.empty() ? "" : "\n") + line;
  }
  EXPECT_EQ(unfolded, "DESCRIPTION:" + value + "\nEND:VEVENT");
  EXPECT_EQ(folded.substr(folded.size() - 2), "\r\n");
}

EventItem Timed(const std::string& key, int repeatType = 0) {
  EventItem e;
  e.key = key;
  e.date = Day(2025, 1, 6);
  e.startMinute = 23 * 60 + 30;
  e.duration = 90;
  e.text = "Night run";
  if (repeatType != 0) {
    e.repeatType = repeatType;
    e.recurrence = RecurrenceOf(repeatType, SeriesDates(e.date, Day(2025, 3, 31),
                                                        static_cast<RepeatType>(repeatType)));
  }
  return e;
}

std::vector<std::string> Uids(const std::string& ics) {
  std::vector<std::string> uids;
  for (const std::string& line : PhysicalLines(ics))
    if (line.rfind("UID:", 0) == 0) uids.push_back(line.substr(4));
  return uids;
}

TEST(WriteCalendar, UidsStableAndDistinct) {
  Calendar cal;
  cal.events = {Timed("row a"), Timed("row a"), Timed("row b")};
  TodoItem todo;
  todo.key = "row a";
  todo.due = Day(2025, 1, 8);
  todo.priority = 0;
  todo.text = "Call";
  cal.todos.push_back(todo);
  std::string first, second;
  ASSERT_TRUE(WriteCalendar(cal, first).ok());
  cal.stamp = 86400 * 365;
  ASSERT_TRUE(WriteCalendar(cal, second).ok());
  const std::vector<std::string> uids = Uids(first);
  ASSERT_EQ(uids.size(), 4u);
  EXPECT_EQ(uids, Uids(second));
  for (std::size_t i = 0; i < uids.size(); ++i)
    for (std::size_t j = i + 1; j < uids.size(); ++j) EXPECT_NE(uids[i], uids[j]);
}

TEST(WriteCalendar, FloatingOrInTheZone) {
  Calendar cal;
  cal.events = {Timed("weekly", 2)};
  std::string floating, zoned;
  ASSERT_TRUE(WriteCalendar(cal, floating).ok());
  EXPECT_THAT(floating, HasSubstr("DTSTART:20250106T233000\r\nDTEND:20250107T010000\r\n"));
  // UNTIL is the end of the last date.
  EXPECT_THAT(floating, HasSubstr("RRULE:FREQ=WEEKLY;UNTIL=20250331T235959;BYDAY=MO\r\n"));
  EXPECT_THAT(floating, Not(HasSubstr("VTIMEZONE")));

  cal.timeZone = "Europe/Berlin";
  ASSERT_TRUE(WriteCalendar(cal, zoned).ok());
  EXPECT_THAT(zoned, HasSubstr("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"));
  EXPECT_THAT(zoned, HasSubstr("DTSTART;TZID=Europe/Berlin:20250106T233000\r\n"));
  // UNTIL of a zoned rule is UTC: 23:59:59 in Berlin in summer is 21:59:59Z.
  EXPECT_THAT(zoned, HasSubstr("UNTIL=20250331T215959Z"));

  // A zone of UTC writes UTC times, without a VTIMEZONE to name.
  for (const char* utcZone : {"UTC", "GMT", "Etc/UTC", "Etc/GMT", "Zulu"}) {
    SCOPED_TRACE(utcZone);
    cal.timeZone = utcZone;
    std::string utc;
    ASSERT_TRUE(WriteCalendar(cal, utc).ok());
    EXPECT_THAT(utc, HasSubstr("DTSTART:20250106T233000Z\r\nDTEND:20250107T010000Z\r\n"));
    EXPECT_THAT(utc, HasSubstr("RRULE:FREQ=WEEKLY;UNTIL=20250331T235959Z;BYDAY=MO\r\n"));
    EXPECT_THAT(utc, Not(HasSubstr("VTIMEZONE")));
    EXPECT_THAT(utc, Not(HasSubstr("TZID")));
  }

  cal.timeZone = "Mars/Base";
  std::string none;
  EXPECT_EQ(WriteCalendar(cal, none).message(), "Mars/Base Is Not a Time Zone of the System");
  EXPECT_FALSE(TimeZoneKnown("Mars/Base"));
}

// What readers that ignore parts of RFC 5545 still read right.
TEST(WriteCalendar, EndsAlarmsAndTheRulesFirstDate) {
  Calendar cal;
  EventItem instant = Timed("no duration");
  instant.duration = 0;
  EventItem reminder = Timed("reminder");
  reminder.reminder = true;
  reminder.text = "Call \x84rni";  // code page 437
  EventItem leap = Timed("29 February", 4);
  leap.date = Day(1992, 2, 29);
  leap.recurrence = RecurrenceOf(4, SeriesDates(leap.date, Day(1999, 12, 31), RepeatType::Yearly));
  cal.events = {instant, reminder, leap};
  std::string ics;
  ASSERT_TRUE(WriteCalendar(cal, ics).ok());
  EXPECT_THAT(ics, HasSubstr("DTSTART:20250106T233000\r\nDURATION:PT0S\r\n"));
  EXPECT_THAT(ics, HasSubstr("BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Call ärni\r\n"
                             "TRIGGER:PT0S\r\nEND:VALARM\r\nEND:VEVENT\r\n"));
  EXPECT_EQ(ics.find("BEGIN:VALARM"), ics.rfind("BEGIN:VALARM"));  // the reminder's only
  EXPECT_THAT(ics, HasSubstr("DTSTART:19930301T233000\r\nDTEND:19930302T010000\r\n"
                             "RRULE:FREQ=YEARLY;UNTIL=19990301T235959;BYMONTHDAY=1;BYMONTH=3\r\n"
                             "RDATE:19920229T233000\r\n"));
}

TEST(JsonLine, EscapedUtf8AndNulls) {
  ListedItem item;
  item.date = Day(2025, 1, 6);
  item.kind = "untimed";
  // Byte 0x82 is é in code page 437 and byte 1 is a smiling face. The blanks at the end go, but
  // the tab before them stays.
  item.text = std::string("\"Caf\x82\" \\ \x01 tab\t   ");
  item.flags = {"holiday"};
  // The last line end adds no empty third line to the note.
  item.note = "one\r\ntwo\r\n";
  EXPECT_EQ(JsonLine(item, console::CodePage::k437),
            "{\"date\":\"2025-01-06\",\"start\":null,\"end\":null,\"kind\":\"untimed\","
            "\"text\":\"\\\"Café\\\" \\\\ ☺ tab\\t\",\"flags\":[\"holiday\"],"
            "\"note\":[\"one\",\"two\"],\"label\":null,\"status\":null,\"priority\":null}\n");
  item.kind = "task";
  // Minute 0 is midnight and must be written as a time; null is for -1.
  item.start = 0;
  item.end = 23 * 60 + 59;
  item.label = "HOME";
  item.status = "done";
  EXPECT_THAT(JsonLine(item, console::CodePage::k437),
              HasSubstr("\"start\":\"00:00\",\"end\":\"23:59\""));
  EXPECT_THAT(JsonLine(item, console::CodePage::k437),
              HasSubstr("\"label\":\"HOME\",\"status\":\"done\""));
}

TEST(TextToUtf8, CodePagesAndLineEnds) {
  EXPECT_EQ(TextToUtf8("Sm\x9Brrebr\x9B"
                       "d  ",
                       console::CodePage::k850),
            "Smørrebrød");
  EXPECT_EQ(TextToUtf8("\x9B", console::CodePage::k437), "¢");
  // The low bytes as the screen shows them; a byte 0 is padding.
  EXPECT_EQ(TextToUtf8(std::string("\x03 Day\n\x10\x7F\0", 9), console::CodePage::k437),
            "♥ Day◙►⌂");
  EXPECT_EQ(NoteToUtf8("a\r\nb\rc\nd\r\n\r\n", console::CodePage::k437), "a\nb\nc\nd");
  // Bytes 0 and 26 end nothing: the report shows the text after them too.
  EXPECT_EQ(NoteToUtf8(std::string("x\0y\x1A"
                                   "after\x10\r\n\x1A",
                                   13),
                       console::CodePage::k437),
            "xyafter►");
  EXPECT_EQ(NoteToUtf8(std::string("task note\0", 10), console::CodePage::k437), "task note");
}

}  // namespace
}  // namespace agendo::exporting
