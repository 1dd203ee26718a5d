/*
 * Checks which dates a repeating row lists and what its entries hold. The tests fill the fixture's
 * row through Repeat, set the report span in the options, run ExpandRepeat and read the entries
 * back as dates, stamps, marks and printed columns. Entries and counters live in the shared
 * gathering, so a test that loops over cases sets EntryCount back to 0 before each one.
 */
#include "collect/repeats.h"

#include "collect/testing/collect_fixture.h"

namespace agendo::testing {
namespace {

class RepeatTest : public CollectTest {
 protected:
  RowFields& Repeat(std::int16_t type, DateSerial first, DateSerial last,
                    const std::string& start = "09:00", std::int16_t duration = 0) {
    RowFields& r = Row(1, first, "Meeting", start, duration);
    // The cast lets numbers without a repeat type, such as 0, 7 and -1, reach ExpandRepeat, as a
    // damaged or foreign row could.
    r.RepeatType = static_cast<RepeatType>(type);
    r.LastDate = Ed(last);
    return r;
  }
};

// `first` and `last` bound the series in the row, `begin` and `end` the report span; `expected` is
// the overlap in date order.
struct SeriesCase {
  const char* name;
  std::int16_t type;
  DateSerial first, last, begin, end;
  std::vector<DateSerial> expected;
};

// The fifth Thursday from 30 January 1992 shows the weekday rule. The week part is 7 * ((30 - 1) /
// 7) = 28. February begins on a Saturday, so the first Thursday is 5 days on, and 33 is not below
// its 29 days: the month is marked invalid and 27 February is just a stepping stone. March gives 4
// + 28 = 32, again too far. April begins on a Wednesday, and 1 + 28 = 29 gives 30 April.
TEST_F(RepeatTest, SeriesFallOnTheirDays) {
  // NoDate compares greater than the real dates, so a blank last date needs no special branch in
  // the span tests.
  const DateSerial forever = NoDate;  // a blank last date
  // Monthly on the 31st goes from 31 January straight to 31 March, since February lacks the day.
  // Yearly has no such correction: 29 February 1992 becomes 1 March 1993 and stays on 1 March,
  // even in the leap year 1996. The weekday series from 30 November 2078 finds offset 34 in
  // December, steps over it by way of 28 December, and ends when January 2079 is out of range.
  const SeriesCase cases[] = {
      {"weekly from Monday 6 Jan 1992",
       2,
       D(6, 1, 1992),
       D(31, 3, 1992),
       D(1, 1, 1992),
       D(31, 1, 1992),
       {D(6, 1, 1992), D(13, 1, 1992), D(20, 1, 1992), D(27, 1, 1992)}},
      {"monthly on the 31st of 1995",
       3,
       D(31, 1, 1995),
       D(31, 12, 1995),
       D(1, 1, 1995),
       D(31, 12, 1995),
       {D(31, 1, 1995), D(31, 3, 1995), D(31, 5, 1995), D(31, 7, 1995), D(31, 8, 1995),
        D(31, 10, 1995), D(31, 12, 1995)}},
      {"monthly on the 30th of 1995",
       3,
       D(30, 1, 1995),
       forever,
       D(1, 1, 1995),
       D(30, 4, 1995),
       {D(30, 1, 1995), D(30, 3, 1995), D(30, 4, 1995)}},
      {"yearly from 29 Feb 1992",
       4,
       D(29, 2, 1992),
       forever,
       D(1, 1, 1992),
       D(31, 12, 1997),
       {D(29, 2, 1992), D(1, 3, 1993), D(1, 3, 1994), D(1, 3, 1995), D(1, 3, 1996), D(1, 3, 1997)}},
      {"second Tuesday of 1992",
       6,
       D(14, 1, 1992),
       forever,
       D(1, 1, 1992),
       D(31, 5, 1992),
       {D(14, 1, 1992), D(11, 2, 1992), D(10, 3, 1992), D(14, 4, 1992), D(12, 5, 1992)}},
      {"first Tuesday of 1992",
       6,
       D(7, 1, 1992),
       forever,
       D(1, 1, 1992),
       D(30, 4, 1992),
       {D(7, 1, 1992), D(4, 2, 1992), D(3, 3, 1992), D(7, 4, 1992)}},
      {"fifth Thursday of 1992",
       6,
       D(30, 1, 1992),
       forever,
       D(1, 1, 1992),
       D(31, 12, 1992),
       {D(30, 1, 1992), D(30, 4, 1992), D(30, 7, 1992), D(29, 10, 1992), D(31, 12, 1992)}},
      {"fifth Thursday, span of months without one",
       6,
       D(30, 1, 1992),
       forever,
       D(1, 2, 1992),
       D(31, 3, 1992),
       {}},
      {"daily begun years before",
       1,
       D(1, 1, 1985),
       D(5, 1, 1992),
       D(1, 1, 1992),
       D(31, 1, 1992),
       {D(1, 1, 1992), D(2, 1, 1992), D(3, 1, 1992), D(4, 1, 1992), D(5, 1, 1992)}},
      {"first date inside the span",
       2,
       D(15, 1, 1992),
       forever,
       D(1, 1, 1992),
       D(31, 1, 1992),
       {D(15, 1, 1992), D(22, 1, 1992), D(29, 1, 1992)}},
      {"fortnightly",
       5,
       D(23, 12, 1991),
       forever,
       D(1, 1, 1992),
       D(31, 1, 1992),
       {D(6, 1, 1992), D(20, 1, 1992)}},
      {"last date before the span",
       1,
       D(1, 12, 1991),
       D(31, 12, 1991),
       D(1, 1, 1992),
       D(31, 1, 1992),
       {}},
      {"first date after the span", 1, D(1, 2, 1992), forever, D(1, 1, 1992), D(31, 1, 1992), {}},
      {"last date before first date",
       1,
       D(10, 1, 1992),
       D(5, 1, 1992),
       D(1, 1, 1992),
       D(31, 1, 1992),
       {}},
      {"blank first date", 1, NoDate, forever, D(1, 1, 1992), D(31, 1, 1992), {}},
      {"type 0", 0, D(1, 1, 1992), forever, D(1, 1, 1992), D(31, 1, 1992), {}},
      {"type 7", 7, D(1, 1, 1992), forever, D(1, 1, 1992), D(31, 1, 1992), {}},
      {"type -1", -1, D(1, 1, 1992), forever, D(1, 1, 1992), D(31, 1, 1992), {}},
      {"daily into the last days of 2078",
       1,
       D(28, 12, 2078),
       forever,
       D(20, 12, 2078),
       D(31, 12, 2078),
       {D(28, 12, 2078), D(29, 12, 2078), D(30, 12, 2078), D(31, 12, 2078)}},
      {"fortnightly past 2078",
       5,
       D(1, 12, 2078),
       forever,
       D(1, 12, 2078),
       D(31, 12, 2078),
       {D(1, 12, 2078), D(15, 12, 2078), D(29, 12, 2078)}},
      {"monthly weekday past 2078",
       6,
       D(30, 11, 2078),
       forever,
       D(1, 11, 2078),
       D(31, 12, 2078),
       {D(30, 11, 2078)}},
      {"yearly from 1900 to 2078",
       4,
       D(1, 3, 1900),
       forever,
       D(1, 1, 2078),
       D(31, 12, 2078),
       {D(1, 3, 2078)}},
  };
  for (const SeriesCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Lowering the count is enough to empty the list, as Dates and the loop below go by it.
    // SkippedCount is not reset, so the check after the loop covers all the cases together.
    c.items.entries.EntryCount = 0;
    options.BeginDate = k.begin;
    options.EndDate = k.end;
    Repeat(k.type, k.first, k.last);
    ExpandRepeat(c, row);
    // Comparing whole lists also catches dates that are doubled, out of order or outside the span.
    EXPECT_EQ(Dates(), k.expected);
    // Entries are numbered from 1, so the last one is at EntryCount itself.
    for (int n = 1; n <= c.items.entries.EntryCount; ++n) {
      const AppointmentEntry& e = c.items.entries[n];
      EXPECT_EQ(e.Kind, EntryKind::Timed);
      EXPECT_EQ(e.Marks, FlagRepeat);
      const Hms hms = TimeOfStamp(e.Stamp);
      // Hour, minute and second are packed into one number: 9 * 10000 + 0 * 100 + 56 = 90056, that
      // is 09:00 with the fixed 56 seconds.
      EXPECT_EQ(hms.hour * 10000 + hms.minute * 100 + hms.second, 90056);
    }
  }
  EXPECT_EQ(c.items.entries.SkippedCount, 0);
}

// Every row the table can hold ends: all types, dates at both ends of the
// day numbers, blank and reversed dates, spans at both ends, and spans
// whose end has run past 2078 (to NoDate itself).
TEST_F(RepeatTest, EveryRowEnds) {
  const DateSerial dates[] = {D(1, 1, 1900),   D(29, 2, 1904), D(31, 1, 1995), D(29, 2, 2076),
                              D(31, 12, 2078), D(1, 12, 2078), NoDate};
  // In the last two spans the end lies past the last real date. With EndDate equal to NoDate, the
  // test against EndDate would still hold once the series had ended, so the loop relies on its
  // separate NoDate test.
  const std::pair<DateSerial, DateSerial> spans[] = {{D(1, 1, 1900), D(31, 12, 1900)},
                                                     {D(1, 1, 1995), D(31, 12, 1995)},
                                                     {D(1, 1, 2078), D(31, 12, 2078)},
                                                     {D(1, 12, 2078), 65400},
                                                     {D(1, 12, 2078), NoDate}};
  // The loops run 10 types * 7 first dates * 7 last dates * 5 spans = 2450 rows. A series that
  // failed to end would hang the test rather than fail a check.
  for (std::int16_t type = -1; type <= 8; ++type) {
    for (DateSerial first : dates) {
      for (DateSerial last : dates) {
        for (auto [begin, end] : spans) {
          // With this many combinations the trace is the way to tell which row failed.
          SCOPED_TRACE(::testing::Message() << "type " << type << " first " << first << " last "
                                            << last << " span " << begin << ".." << end);
          c.items.entries.EntryCount = 0;
          options.BeginDate = begin;
          options.EndDate = end;
          Repeat(type, first, last);
          ExpandRepeat(c, row);
          const std::vector<DateSerial> got = Dates();
          for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(DateIsValid(got[i]));
            EXPECT_GE(got[i], begin);
            EXPECT_LE(got[i], end);
            // This holds for a blank last date too, because NoDate is above the real dates; a last
            // date before the first leaves the list empty.
            EXPECT_LE(got[i], last);
            if (i > 0) {
              // Strictly rising dates rule out a step that stands still and a day number that
              // wraps round to 1900.
              EXPECT_LT(got[i - 1], got[i]);
            }
          }
        }
      }
    }
  }
}

// The end time is start plus duration: 09:00 + 90 minutes prints as 10:30a, and 23:30 + 60 runs
// past midnight to 12:30a. A duration of 0 or a start that is no time prints no end time.
TEST_F(RepeatTest, TemplateTextAndTimes) {
  struct Case {
    const char* start;
    std::int16_t duration;
    int hour, minute;
    const char* text;
  } cases[] = {
      {"09:00", 90, 9, 0, "- 10:30a Meeting"},
      {"23:30", 60, 23, 30, "- 12:30a Meeting"},
      {"09:00", 0, 9, 0, "Meeting"},
      {"   -1", 60, 0, 0, "Meeting"},  // no start time: 00:00:56, no end time
      {"noon!", 60, 0, 0, "Meeting"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.start);
    c.items.entries.EntryCount = 0;
    // First and last date are the same, so the series has one occurrence, whatever the step.
    Repeat(1, D(10, 1, 1992), D(10, 1, 1992), k.start, k.duration);
    ExpandRepeat(c, row);
    ASSERT_EQ(c.items.entries.EntryCount, 1);
    const Hms hms = TimeOfStamp(c.items.entries[1].Stamp);
    EXPECT_EQ(hms.hour, k.hour);
    EXPECT_EQ(hms.minute, k.minute);
    EXPECT_EQ(hms.second, 56);
    // The stored text is the plain description; the end time shows up in the printed column and is
    // not part of Text.
    EXPECT_EQ(Trimmed(c.items.entries[1].Text.Get()), "Meeting");
    // The column stays 65 wide with the end time in front, so the prefix must not push the text
    // wider.
    EXPECT_EQ(Columns()[0].size(), 65u);
    EXPECT_EQ(Trimmed(Columns()[0]), k.text);
  }
}

TEST_F(RepeatTest, MarksAreCopiedToEveryOccurrence) {
  // Weekly from 6 January gives the 6th, 13th, 20th and 27th, hence the four entries below.
  RowFields& r = Repeat(2, D(6, 1, 1992), NoDate);
  r.Mark = 1;
  r.Holiday = 1;
  r.Confirmed = 0;
  r.NoteName = "WEEKLY";  // notes off: the flag only
  ExpandRepeat(c, row);
  ASSERT_EQ(c.items.entries.EntryCount, 4);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(c.items.entries[n].Kind, EntryKind::Timed);
    // The flags come from two steps of ExpandRepeat: repeat and note from the marks handed to
    // RowNote, the others from MarkFlags. An exact comparison shows that neither step loses the
    // other's bits.
    EXPECT_EQ(c.items.entries[n].Marks,
              FlagRepeat | FlagNote | FlagMarkA | FlagHoliday | FlagMarkQuery);
  }
}

TEST_F(RepeatTest, ProgressLineOncePerRun) {
  Repeat(2, D(6, 1, 1992), NoDate);
  ExpandRepeat(c, row);
  // A second row of another type in the same gathering must not announce again, since
  // repeatsAnnounced stays set.
  Repeat(1, D(6, 1, 1992), NoDate);
  ExpandRepeat(c, row);
  EXPECT_EQ(messages.Text(), "AGENDO 1.03: AGENDO Repeats being processed ....\n");
}

TEST_F(RepeatTest, SearchModeTakesAllOrNothing) {
  options.SearchMode = true;
  options.SearchText = "MEET";
  Repeat(2, D(6, 1, 1992), NoDate);
  ExpandRepeat(c, row);
  EXPECT_EQ(c.items.entries.EntryCount, 4);
  options.SearchText = "LUNCH";
  Repeat(2, D(6, 1, 1992), NoDate);
  ExpandRepeat(c, row);
  // The count was not reset, so 4 means that the second row added nothing. The search looks at the
  // template once, before the first occurrence is listed.
  EXPECT_EQ(c.items.entries.EntryCount, 4);
}

TEST_F(RepeatTest, FullArrayCountsEveryRemainingOccurrence) {
  // Setting the count makes the array nearly full without filling it: 2 of the 31 days of January
  // find a slot and 29 are skipped.
  c.items.entries.EntryCount = EntryCapacity - 2;
  Repeat(1, D(1, 1, 1992), NoDate);  // 31 occurrences, 2 fit
  ExpandRepeat(c, row);
  EXPECT_EQ(c.items.entries.EntryCount, EntryCapacity);
  EXPECT_EQ(c.items.entries.SkippedCount, 29);
  // Months without a fifth Thursday have no occurrence to count.
  options.EndDate = D(31, 12, 1992);
  Repeat(6, D(30, 1, 1992), NoDate);
  ExpandRepeat(c, row);
  // The five are 30 January, 30 April, 30 July, 29 October and 31 December. The array is already
  // full, so each is counted, while the stepping-stone dates of the other months never reach
  // TakeEntry.
  EXPECT_EQ(c.items.entries.SkippedCount, 29 + 5);
}

}  // namespace
}  // namespace agendo::testing
