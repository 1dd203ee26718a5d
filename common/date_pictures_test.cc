/*
 * Runs the date and time pictures through tables of cases, then through round trips that format a
 * value and read it back. The tables with the program's own pictures pin the exact text of its
 * columns, while the field-rule tables use made-up pictures to isolate one rule at a time. Reading
 * dates depends on a default year and month kept for the whole process, so one test stores them
 * first and another needs a process in which nothing has been stored.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/dates.h"

namespace agendo {
namespace {

// Day 34702: 94 years from March give 34333 days, January as month 10 gives 306, then 5 + 58.
// (34702 + 1) % 7 is 4, Thursday. A one-digit day and month make zero and blank filling visible.
const DateSerial Jan5th1995 = DateFromDmy(5, 1, 1995);  // a Thursday

// The value is a plain int so that one row type serves both formatters; the date tests cast it
// back to DateSerial.
struct FormatCase {
  std::string_view picture;
  int value;  // DateSerial or TimeOfDay
  std::string_view expected;
};

// NoDate blanks the letters but keeps separators and width, so columns stay aligned. Day 0, 1
// January 1900, prints year 00, which reading would turn into 2000. The texts rely on
// DateSeparator being a slash.
TEST(FormatDate, ProgramPictures) {
  const FormatCase cases[] = {
      {PictureOptionDate, Jan5th1995, "01/05/95"},
      {PictureOptionDate, NoDate, "  /  /  "},
      {PictureAsOfDate, Jan5th1995, "01/05/95 "},
      {PictureAsOfDate, NoDate, "  /  /   "},
      {PictureMarkedDate, Jan5th1995, " 01/05/95  "},
      {PictureMarkedDate, NoDate, "   /  /    "},
      {PictureOptionDate, DateFromDmy(31, 12, 2005), "12/31/05"},
      {PictureOptionDate, DateFromDmy(1, 1, 1900), "01/01/00"},
      {PictureOptionDate, LastValidDate, "12/31/78"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatDate(c.picture, static_cast<DateSerial>(c.value)), c.expected)
        << '"' << c.picture << "\" " << c.value;
  }
}

// For "MmM" the run starts at the lower-case m and takes the M after it: the last place gets 1,
// the lower-case one a zero, and the leading M is copied, giving "M01". Digits that do not fit
// drop on the left, so "y" shows only the 5 of 1995.
TEST(FormatDate, FieldRules) {
  const FormatCase cases[] = {
      {"MM/DD/YY", Jan5th1995, " 1/ 5/95"},      // upper case: blank-filled
      {"yyyy-mm-dd", Jan5th1995, "1995-01-05"},  // other characters copied
      {"yyyyyy", Jan5th1995, "001995"},
      {"y", Jan5th1995, "5"},
      {"nnn NNN", Jan5th1995, "Jan NNN"},  // only the first run is a field
      {"NNN", Jan5th1995, "JAN"},
      {"nnnnnnnnnnnn|", DateFromDmy(1, 9, 1995), "September   |"},
      {"www dd", Jan5th1995, "Thu 05"},
      {"WWWWWWWWW", Jan5th1995, "THURSDAY "},
      {"Mm", Jan5th1995, "M1"},  // formatting starts at the lower case
      {"MmM", Jan5th1995, "M01"},
      {"dd/mm/yy dd", Jan5th1995, "05/01/95 dd"},
      {"hh:mm dd", Jan5th1995, "hh:01 05"},  // dates know no hours
      {"Day dd", NoDate, " a    "},          // every date letter blanks
      {"nnn www", NoDate, "       "},
      {"", Jan5th1995, ""},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatDate(c.picture, static_cast<DateSerial>(c.value)), c.expected)
        << '"' << c.picture << "\" " << c.value;
  }
  // Pictures are cut to MaxPictureLength before use, so fifty letters yield a field of 40: 36
  // zeros and the year.
  std::string longPicture(50, 'y');
  EXPECT_EQ(FormatDate(longPicture, Jan5th1995), std::string(36, '0') + "1995");
}

// A lower-case t switches to the 12-hour clock: hour 0 shows as 12, 14 as 2, and noon stays 12
// with p. NoTime counts as hour 0 for the letter, hence the a beside blank digits. The m of "am"
// is written after the letters are blanked; written earlier, it would be blanked as a minute
// letter.
TEST(FormatTime, ProgramPictures) {
  const TimeOfDay midnight = 0, noon = TimeFromHms(12, 0, 0);
  const TimeOfDay t1405 = TimeFromHms(14, 5, 30), t2359 = TimeFromHms(23, 59, 0);
  const TimeOfDay t0930 = TimeFromHms(9, 30, 0), t1259 = TimeFromHms(12, 59, 0);
  const FormatCase cases[] = {
      {PictureAsOfTime, t1405, "02:05pm"},
      {PictureAsOfTime, t2359, "11:59pm"},
      {PictureAsOfTime, midnight, "12:00am"},
      {PictureAsOfTime, NoTime, "  :  am"},
      {PictureStartTimeAmPm, midnight, "12:00a"},
      {PictureStartTimeAmPm, noon, "12:00p"},
      {PictureStartTimeAmPm, t1259, "12:59p"},
      {PictureStartTimeAmPm, t0930, "09:30a"},
      {PictureStartTimeAmPm, NoTime, "  :  a"},
      {PictureStartTime, t2359, "23:59"},
      {PictureStartTime, midnight, "00:00"},
      {PictureStartTime, t0930, "09:30"},
      {PictureStartTime, NoTime, "  :  "},
      {PictureEndTimeAmPm, t1405, "02:05p "},
      {PictureEndTimeAmPm, NoTime, "  :  a "},
      {PictureEndTime, t1405, "14:05  "},
      {PictureEndTime, NoTime,
       "  :  "
       "  "},
      {PictureTableTime, t0930, " 9:30"},
      {PictureTableTime, midnight, " 0:00"},
      {PictureTableTime, NoTime, "  :  "},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatTime(c.picture, c.value), c.expected) << '"' << c.picture << "\" " << c.value;
  }
}

// The e becomes m only when a t is present, wherever the two stand: "e hh t" gives "m 01 p".
// Without a t the hour stays on the 24-hour clock.
TEST(FormatTime, FieldRules) {
  const TimeOfDay t130405 = TimeFromHms(13, 4, 5);
  const FormatCase cases[] = {
      {"hh:mm:ss", t130405, "13:04:05"},
      {"HH:MM:SS", t130405, "13: 4: 5"},
      {"hh:mme", t130405, "13:04e"},  // no 't': 'e' is an ordinary character
      {"tt hh", t130405, "pt 01"},    // only the first 't'
      {"HH:mmT", t130405, "13:04T"},  // 'T' is not the am/pm letter
      {"HHt", TimeFromHms(9, 0, 0), " 9a"},
      {"e hh t", t130405, "m 01 p"},
      {"hh:mm dd/yy", t130405, "13:04 dd/yy"},
      {"hhmmss HMS", NoTime, "          "},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatTime(c.picture, c.value), c.expected) << '"' << c.picture << "\" " << c.value;
  }
}

// The expected date is in the order day, month, year, although most texts put the month first.
struct ParseCase {
  std::string_view picture, text;
  Dmy expected;  // day 0: NoDate
};

// A blank or unreadable field reads as -1 and makes the date invalid, whereas a field missing from
// the picture takes its default. A text of the wrong length counts as having no fields, so
// "1/5/95" gives 1 July 1996. Year 79 becomes 2079, past the last valid year, while 80 becomes
// 1980. "Jan" under nnn is -1, not 0, so the m field is not tried.
TEST(ParseDateText, ReadsFieldsAndDefaults) {
  // Stored explicitly so that the expected defaults do not depend on the clock; they stay set for
  // later tests in the same process.
  SetParseDefaults(1996, 7);
  const ParseCase cases[] = {
      {PictureOptionDate, "01/05/95", {5, 1, 1995}},
      {PictureOptionDate, " 1/ 5/95", {5, 1, 1995}},  // blanks inside fields dropped
      {PictureOptionDate, "1 /5 /95", {5, 1, 1995}},
      {PictureOptionDate, "01-05-95", {5, 1, 1995}},  // separators are not tested
      {PictureOptionDate, "01/05/9x", {}},
      {PictureOptionDate, "  /05/95", {}},  // blank month
      {PictureOptionDate, "01/  /95", {}},  // blank day
      {PictureOptionDate, "01/05/  ", {}},  // blank year, whatever the pivot
      {PictureOptionDate, "01/05/-1", {}},
      {PictureOptionDate, "1/5/95", {1, 7, 1996}},  // length differs: all defaults
      {PictureOptionDate, "01/05/1995", {1, 7, 1996}},
      {PictureOptionDate, "", {1, 7, 1996}},
      {PictureOptionDate, "01/05/05", {5, 1, 2005}},
      {PictureOptionDate, "01/05/00", {5, 1, 2000}},
      {PictureOptionDate, "12/31/78", {31, 12, 2078}},
      {PictureOptionDate, "01/01/79", {}},  // 2079
      {PictureOptionDate, "01/01/80", {1, 1, 1980}},
      {PictureOptionDate, "12/31/99", {31, 12, 1999}},
      {PictureOptionDate, "02/29/00", {29, 2, 2000}},
      {PictureOptionDate, "02/29/99", {}},
      {PictureOptionDate, "00/05/95", {}},
      {PictureOptionDate, "13/05/95", {}},
      {PictureOptionDate, "02/30/96", {}},
      {"MM/DD/YY", "01/05/95", {5, 1, 1995}},
      {"mm/dd/yyyy", "01/05/1905", {5, 1, 1905}},
      {"mm/dd", "03/04", {4, 3, 1996}},  // no year: the start-up year
      {"dd", "09", {9, 7, 1996}},        // no month: the start-up month
      {"yy", "97", {1, 7, 1997}},
      {"Mm/dd/yy", "01/05/95", {5, 1, 1995}},  // reading starts at either case
      {"nn/dd/yy", "01/05/95", {5, 1, 1995}},  // a month number read from n
      {"nnn dd yy", "Jan 05 95", {}},
  };
  for (const ParseCase& c : cases) {
    // Day 0 selects NoDate directly, so rejected rows do not lean on DateFromDmy's own check.
    DateSerial expected = c.expected.day == 0
                              ? NoDate
                              : DateFromDmy(c.expected.day, c.expected.month, c.expected.year);
    EXPECT_EQ(ParseDateText(c.picture, c.text), expected)
        << '"' << c.picture << "\" \"" << c.text << '"';
  }
}

// Starts at 1980 because earlier years come back a century later. The last day is number 65378, so
// ++d can pass it without wrapping a 16-bit day number. ASSERT stops at the first mismatch instead
// of reporting thousands.
TEST(ParseDateText, RoundTripsEveryDayOfTheTwoDigitCentury) {
  for (DateSerial d = DateFromDmy(1, 1, 1980); d <= LastValidDate; ++d) {
    ASSERT_EQ(ParseDateText(PictureOptionDate, FormatDate(PictureOptionDate, d)), d) << d;
  }
  EXPECT_EQ(ParseDateText(PictureOptionDate, FormatDate(PictureOptionDate, NoDate)), NoDate);
}

// The text "x" has the wrong length, so the result is the first of the default month. It must
// follow the clock from March 2001 to April 2002, then stay there once the defaults are stored,
// although the clock moves on to 2003.
TEST(ParseDateText, DefaultsFollowTheClockUntilStored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing stored yet
  // The fixed clock and stored defaults end with the child process. Its exit code is what carries
  // the three results back.
  EXPECT_EXIT(
      {
        FixClockForTesting(LocalDateTime{2001, 3, 15, 8, 0, 0});
        bool first = ParseDateText(PictureOptionDate, "x") == DateFromDmy(1, 3, 2001);
        FixClockForTesting(LocalDateTime{2002, 4, 15, 8, 0, 0});
        bool second = ParseDateText(PictureOptionDate, "x") == DateFromDmy(1, 4, 2002);
        ReadClockIntoParseDefaults();
        FixClockForTesting(LocalDateTime{2003, 5, 15, 8, 0, 0});
        bool kept = ParseDateText(PictureOptionDate, "x") == DateFromDmy(1, 4, 2002);
        std::exit(first && second && kept ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// An expected 0 is midnight, a valid time, and must not be confused with NoTime.
struct TimeCase {
  std::string_view picture, text;
  TimeOfDay expected;
};

// "23:60" is 82800 + 3600 = 86400 seconds, which wraps to 0. A text of the wrong length gives
// midnight rather than NoTime, because its fields all default to 0; a blank field in a text of the
// right length is refused.
TEST(ParseTimeText, ReadsFieldsAndDefaults) {
  const TimeCase cases[] = {
      {PictureTableTime, " 9:30", TimeFromHms(9, 30, 0)},
      {PictureTableTime, "09:30", TimeFromHms(9, 30, 0)},
      {PictureTableTime, "23:59", TimeFromHms(23, 59, 0)},
      {PictureTableTime, "10:60", TimeFromHms(11, 0, 0)},  // 60 carries over
      {PictureTableTime, "23:60", 0},
      {PictureTableTime, "24:00", NoTime},
      {PictureTableTime, "10:61", NoTime},
      {PictureTableTime, "9:30", 0},  // length differs: midnight
      {PictureTableTime, "   -1", NoTime},
      {PictureTableTime, "  :30", NoTime},  // blank hour
      {PictureTableTime, "09:  ", NoTime},
      {PictureTableTime, "9x:30", NoTime},
      {PictureStartTime, "14:05", TimeFromHms(14, 5, 0)},
      {"hh:mm:ss", "13:04:60", TimeFromHms(13, 5, 0)},
      {"hh:mm:ss", "13:04:61", NoTime},
      {"hh", "07", TimeFromHms(7, 0, 0)},  // missing fields are 0
      {"mm", "45", TimeFromHms(0, 45, 0)},
  };
  for (const TimeCase& c : cases) {
    EXPECT_EQ(ParseTimeText(c.picture, c.text), c.expected)
        << '"' << c.picture << "\" \"" << c.text << '"';
  }
}

// Steps by whole minutes because these pictures show no seconds, which would be lost. One picture
// zero-fills the hour and the other blank-fills it; reading skips blanks, so both come back.
TEST(ParseTimeText, RoundTripsEveryMinute) {
  for (std::string_view picture : {PictureStartTime, PictureTableTime}) {
    for (TimeOfDay t = 0; t < 86400; t += 60) {
      ASSERT_EQ(ParseTimeText(picture, FormatTime(picture, t)), t) << picture << " " << t;
    }
    // NoTime formats to blank fields, which read as -1 and so return NoTime, not midnight.
    EXPECT_EQ(ParseTimeText(picture, FormatTime(picture, NoTime)), NoTime) << picture;
  }
}

}  // namespace
}  // namespace agendo
