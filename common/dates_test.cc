/*
 * Compares day numbers, times of day, packed stamps and the clock with tables of worked values.
 * The numbering is first walked from end to end; later tests build their dates with DateFromDmy,
 * so an error in it tends to show in several tests at once. Input out of range is expected back as
 * NoDate, as zero fields or wrapped into the day, depending on the function. The clock is the one
 * piece of shared state: its test fixes it and has to release it before ending.
 */
#include "common/dates.h"

#include <gtest/gtest.h>

#include <vector>

namespace agendo {
namespace {

// NoDate comes out as "65535 (0.0.0)", so a failure message can show an invalid date as well.
std::string Show(DateSerial d) {
  Dmy v = DmyFromDate(d);
  return std::to_string(d) + " (" + std::to_string(v.day) + "." + std::to_string(v.month) + "." +
         std::to_string(v.year) + ")";
}

TEST(DayNumbers, EveryDayFrom1900To2078RoundTrips) {
  // Stepped together with day, so the count runs on over month and year ends and owes nothing to
  // the formula being tested. It does rely on MonthLength: one wrong length would shift every
  // later day.
  int expected = 0;
  for (int year = 1900; year <= 2078; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= MonthLength(month, year); ++day, ++expected) {
        DateSerial d = DateFromDmy(day, month, year);
        ASSERT_EQ(d, expected) << day << "." << month << "." << year;
        Dmy back = DmyFromDate(d);
        ASSERT_EQ(back.day, day) << d;
        ASSERT_EQ(back.month, month) << d;
        ASSERT_EQ(back.year, year) << d;
      }
    }
  }
  // The loops leave expected one past the last day, at 65379.
  EXPECT_EQ(expected - 1, LastValidDate);
}

// 1900 is a common year, so 28 February is day 58 and 1 March day 59. For 5 January 1995, 95 * 365
// = 34675, plus 23 leap days from 1904 to 1992, plus 4 days into January gives 34702.
TEST(DayNumbers, FormulaValuesAndInvalidDates) {
  struct Case {
    int day, month, year;
    DateSerial expected;
  } cases[] = {
      {1, 1, 1900, 0},       {31, 1, 1900, 30},      {1, 2, 1900, 31},      {28, 2, 1900, 58},
      {1, 3, 1900, 59},      {29, 2, 1900, NoDate},  {29, 2, 2000, 36583},  {31, 12, 2078, 65378},
      {1, 1, 2079, NoDate},  {31, 12, 1899, NoDate}, {0, 1, 1995, NoDate},  {32, 1, 1995, NoDate},
      {31, 4, 1995, NoDate}, {1, 0, 1995, NoDate},   {1, 13, 1995, NoDate}, {-1, 1, 1995, NoDate},
      {1, -1, 1995, NoDate}, {1, 1, -1, NoDate},     {29, 2, 1996, 35122},  {29, 2, 1995, NoDate},
      {5, 1, 1995, 34702},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateFromDmy(c.day, c.month, c.year), c.expected)
        << c.day << "." << c.month << "." << c.year;
  }
  Dmy none = DmyFromDate(NoDate);
  EXPECT_EQ(none.day + none.month + none.year, 0);
}

TEST(DayNumbers, TwoDigitYearsPivotAt1980) {
  struct Case {
    int year, expanded;
  } cases[] = {{0, 2000},  {5, 2005},  {79, 2079},   {80, 1980}, {95, 1995},
               {99, 1999}, {100, 100}, {1905, 1905}, {-1, -1},   {2078, 2078}};
  for (const Case& c : cases) EXPECT_EQ(ExpandYear(c.year), c.expanded) << c.year;

  EXPECT_EQ(DateFromDmy(5, 1, 95), DateFromDmy(5, 1, 1995));
  EXPECT_EQ(DateFromDmy(5, 1, 5), DateFromDmy(5, 1, 2005));
  // The year is expanded before the range is checked: 78 reaches the last valid day, while 79
  // becomes 2079 and falls just past it.
  EXPECT_EQ(DateFromDmy(31, 12, 78), LastValidDate);
  EXPECT_EQ(DateFromDmy(1, 1, 79), NoDate);  // 2079
  EXPECT_EQ(DateFromDmy(1, 1, 80), DateFromDmy(1, 1, 1980));
  // Validity and month length expand the year too, so year 0 is judged as the leap year 2000.
  EXPECT_TRUE(DmyIsValid(29, 2, 0));    // 2000
  EXPECT_FALSE(DmyIsValid(29, 2, 99));  // 1999
  EXPECT_EQ(MonthLength(2, 4), 29);     // 2004
  EXPECT_EQ(MonthLength(2, 96), 29);
}

// 4000 and 8000 are expected to be common years although 400 divides them, while 2400 stays a leap
// year. Putting the plain Gregorian rule into YearIsLeap would fail here.
TEST(DayNumbers, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  } leaps[] = {{1900, false}, {1996, true}, {1997, false}, {2000, true},
               {2100, false}, {2400, true}, {4000, false}, {8000, false}};
  for (const Case& c : leaps) EXPECT_EQ(YearIsLeap(c.year), c.leap) << c.year;

  struct Length {
    int month, year, days;
  } lengths[] = {{1, 1995, 31},  {2, 1995, 28}, {2, 1996, 29}, {2, 1900, 28}, {4, 1995, 30},
                 {12, 2078, 31}, {0, 1995, 0},  {13, 1995, 0}, {-1, 1995, 0}};
  for (const Length& c : lengths) {
    EXPECT_EQ(MonthLength(c.month, c.year), c.days) << c.month << "/" << c.year;
  }
}

// Day 0 is a Monday, which makes the weekday (date + 1) % 7: for 34702, 34703 % 7 = 4, a Thursday.
// LastValidDate + 1 gives 7 just as NoDate does, one past the end of DayNames, so a caller must
// check before indexing.
TEST(DayNumbers, Weekdays) {
  struct Case {
    DateSerial date;
    int weekday;
  } cases[] = {{0, 1},
               {DateFromDmy(5, 1, 1995), 4},
               {DateFromDmy(1, 1, 2000), 6},
               {DateFromDmy(1, 3, 1900), 4},
               {LastValidDate, 6},
               {NoDate, 7},
               {LastValidDate + 1, 7}};
  for (const Case& c : cases) EXPECT_EQ(WeekdayOf(c.date), c.weekday) << Show(c.date);
}

// One month after 31 January 1995 is "31 February"; the 3 days beyond the 28th carry over to 3
// March. Months and years move before days: 31 January plus 1 month and 10 days is 13 March, where
// adding the days first would give 10 March. A result outside 1900 to 2078 is NoDate.
TEST(ShiftingDates, ExcessDaysRunIntoTheNextMonth) {
  struct Case {
    Dmy from;
    int days, months, years;
    Dmy to;  // day 0: NoDate
  } cases[] = {
      {{31, 1, 1995}, 0, 1, 0, {3, 3, 1995}},     {{31, 1, 1996}, 0, 1, 0, {2, 3, 1996}},
      {{15, 3, 1995}, 0, -3, 0, {15, 12, 1994}},  {{31, 3, 1995}, 0, -1, 0, {3, 3, 1995}},
      {{31, 8, 1995}, 0, 1, 0, {1, 10, 1995}},    {{30, 11, 1995}, 0, 3, 0, {1, 3, 1996}},
      {{29, 2, 1996}, 0, 0, 1, {1, 3, 1997}},     {{15, 1, 1995}, 0, 12, 0, {15, 1, 1996}},
      {{15, 1, 1995}, 0, -13, 0, {15, 12, 1993}}, {{15, 6, 1995}, 0, 25, -1, {15, 7, 1996}},
      {{28, 2, 1995}, 1, 0, 0, {1, 3, 1995}},     {{31, 12, 1995}, 1, 0, 0, {1, 1, 1996}},
      {{1, 1, 1995}, -1, 0, 0, {31, 12, 1994}},   {{31, 1, 1995}, 10, 1, 0, {13, 3, 1995}},
      {{31, 12, 2078}, 0, 1, 0, {0, 0, 0}},       {{15, 1, 1900}, 0, -1, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    DateSerial from = DateFromDmy(c.from.day, c.from.month, c.from.year);
    DateSerial expected = c.to.day == 0 ? NoDate : DateFromDmy(c.to.day, c.to.month, c.to.year);
    EXPECT_EQ(ShiftDate(from, c.days, c.months, c.years), expected)
        << Show(from) << " by " << c.days << "d " << c.months << "m " << c.years << "y";
  }
  EXPECT_EQ(ShiftDate(NoDate, 0, 1, 0), NoDate);
  // NoDate has to be caught before any adding: 65535 plus one day would wrap to 0 in sixteen bits,
  // a valid date.
  EXPECT_EQ(ShiftDate(NoDate, 1, 0, 0), NoDate);
}

// The day is cut only to the length of the month finally reached: 31 August plus two months is 31
// October, not 30 by way of September. Stepping month by month would lose that day.
TEST(ShiftingDates, ClampedStaysInTheMonthReached) {
  struct Case {
    Dmy from;
    int months, years;
    Dmy to;
  } cases[] = {
      {{31, 1, 1995}, 1, 0, {28, 2, 1995}},  {{31, 1, 1996}, 1, 0, {29, 2, 1996}},
      {{31, 3, 1995}, -1, 0, {28, 2, 1995}}, {{31, 8, 1995}, 1, 0, {30, 9, 1995}},
      {{31, 8, 1995}, 2, 0, {31, 10, 1995}}, {{15, 3, 1995}, -3, 0, {15, 12, 1994}},
      {{29, 2, 1996}, 0, 1, {28, 2, 1997}},  {{29, 2, 1996}, 0, 4, {29, 2, 2000}},
      {{30, 1, 1995}, 0, 0, {30, 1, 1995}},  {{31, 12, 2078}, 1, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    DateSerial from = DateFromDmy(c.from.day, c.from.month, c.from.year);
    DateSerial expected = c.to.day == 0 ? NoDate : DateFromDmy(c.to.day, c.to.month, c.to.year);
    EXPECT_EQ(ShiftDateClamped(from, c.months, c.years), expected)
        << Show(from) << " by " << c.months << "m " << c.years << "y";
  }
  EXPECT_EQ(ShiftDateClamped(NoDate, 1, 0), NoDate);
}

// Excess minutes and seconds carry upwards and whole days are dropped. For 255:255:255, 255 hours
// leave 15 after ten days, and 15 * 3600 + 255 * 60 + 255 = 69555 is still below 86400.
TEST(TimesOfDay, BuildSplitAndShift) {
  struct Case {
    int h, m, s;
    TimeOfDay expected;
  } cases[] = {{0, 0, 0, 0},    {23, 59, 59, 86399},
               {24, 0, 0, 0},   {10, 60, 0, 39600},
               {23, 59, 60, 0}, {255, 255, 255, 15 * 3600 + 255 * 60 + 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(TimeFromHms(c.h, c.m, c.s), c.expected) << c.h << ":" << c.m << ":" << c.s;
  }
  Hms t = HmsFromTime(13 * 3600 + 4 * 60 + 5);
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 4);
  EXPECT_EQ(t.second, 5);
  Hms none = HmsFromTime(NoTime);
  EXPECT_EQ(none.hour + none.minute + none.second, 0);

  EXPECT_EQ(ShiftTime(TimeFromHms(23, 30, 0), 1, 0, 0), TimeFromHms(0, 30, 0));
  EXPECT_EQ(ShiftTime(TimeFromHms(9, 0, 0), 0, 90, 0), TimeFromHms(10, 30, 0));
  EXPECT_EQ(ShiftTime(TimeFromHms(22, 0, 0), 0, 255, 0), TimeFromHms(2, 15, 0));
  EXPECT_EQ(ShiftTime(NoTime, 1, 0, 0), NoTime);
}

TEST(PackedStamps, FieldsAndRoundTrip) {
  DateSerial jan5 = DateFromDmy(5, 1, 1995);
  PackedDateTime p = PackDateTime(jan5, 9, 0, 56);
  EXPECT_EQ(p >> 16, (1995u - 1980) * 512 + 1 * 32 + 5);
  EXPECT_EQ(p & 0xFFFF, 9u * 2048 + 0 * 32 + 28);
  EXPECT_EQ(DateOfStamp(p), jan5);
  Hms t = TimeOfStamp(p);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 0);
  // Seconds are stored halved, so an even value survives the round trip and an odd one would come
  // back one lower.
  EXPECT_EQ(t.second, 56);

  // Hour 25 keeps a day's tasks after its appointments and before the next day.
  PackedDateTime late = PackDateTime(jan5, 23, 59, 58);
  // The hour field has five bits, so 25 fits without spilling into the day above it, and comparing
  // stamps as plain numbers gives the sort order.
  PackedDateTime task = PackDateTime(jan5, 25, 0, 1);
  PackedDateTime next = PackDateTime(jan5 + 1, 0, 0, 0);
  EXPECT_LT(late, task);
  EXPECT_LT(task, next);
  EXPECT_EQ(TimeOfStamp(task).hour, 25);
  EXPECT_EQ(DateOfStamp(task), jan5);

  // The counter is sixteen bits wide; the loop ends because LastValidDate lies below 65535.
  for (DateSerial d = DateFromDmy(1, 1, 1980); d <= LastValidDate; ++d) {
    ASSERT_EQ(DateOfStamp(PackDateTime(d, 12, 30, 0)), d) << Show(d);
  }
}

TEST(PackedStamps, ClampingAndInvalidStamps) {
  DateSerial first = DateFromDmy(1, 1, 1980);
  PackedDateTime early = PackDateTime(DateFromDmy(31, 12, 1979), 10, 15, 20);
  EXPECT_EQ(DateOfStamp(early), first);
  // Only the date is raised to 1980; the time of day is kept as given.
  EXPECT_EQ(early & 0xFFFF, PackDateTime(first, 10, 15, 20) & 0xFFFF);
  EXPECT_EQ(DateOfStamp(PackDateTime(0, 0, 0, 0)), first);

  PackedDateTime none = PackDateTime(NoDate, 8, 0, 0);
  EXPECT_EQ(none >> 16, 0u);
  EXPECT_EQ(DateOfStamp(none), NoDate);
  EXPECT_EQ(TimeOfStamp(none).hour, 8);

  // Each high half is written as year offset, month and day, so 15 stands for 1995. These bit
  // patterns fit their fields but name no valid date, and reading them must not roll over into a
  // neighbouring month.
  struct Case {
    std::uint32_t high;
    const char* what;
  } invalid[] = {{(15u << 9) | (0u << 5) | 5, "month 0"},
                 {(15u << 9) | (13u << 5) | 5, "month 13"},
                 {(15u << 9) | (2u << 5) | 29, "29 February 1995"},
                 {(15u << 9) | (1u << 5) | 0, "day 0"},
                 {(99u << 9) | (1u << 5) | 1, "1 January 2079"},
                 {(127u << 9) | (12u << 5) | 31, "31 December 2107"}};
  for (const Case& c : invalid) EXPECT_EQ(DateOfStamp(c.high << 16), NoDate) << c.what;
}

TEST(Clock, FixedClockFeedsDateTimeAndText) {
  FixClockForTesting(LocalDateTime{1995, 1, 5, 14, 5, 9});
  EXPECT_EQ(ClockDate(), DateFromDmy(5, 1, 1995));
  EXPECT_EQ(ClockTime(), TimeFromHms(14, 5, 9));
  EXPECT_EQ(ClockTimeText(PictureAsOfTime), "02:05pm");
  // The fixed time outlives the test unless released, and later tests in the process would read
  // it.
  FixClockForTesting(std::nullopt);
  LocalDateTime now = ReadClock();
  EXPECT_GE(now.year, 2000);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
}

}  // namespace
}  // namespace agendo
