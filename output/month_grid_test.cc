// The month grids' layout: the weeks of a month, the ends of the date range,
// cells with more items than rows, the marks, and the items a job gives.
#include "output/month_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/testing/report_fixture.h"

namespace agendo::output {
namespace {

using testing::Day;
using testing::ReportFixture;

constexpr std::size_t kCell = 10;  // the cell width of 80 columns

// The cells of a week's top line: each day's number and marks as shown,
// without the box line around them ("" for a day outside the month).
std::vector<std::string> DayLabels(const GridLine& line) {
  std::vector<std::string> labels;
  for (std::size_t d = 0; d < 7; ++d) {
    std::string label;
    for (char c : line.text.substr(1 + d * (kCell + 1), kCell))
      if (c != '\xC4' && c != ' ') label += c;
    labels.push_back(label);
  }
  return labels;
}

// The text of cell `weekday` (0 Monday) of a line under a week's top line.
std::string CellText(const GridLine& line, std::size_t weekday) {
  std::string text = line.text.substr(1 + weekday * (kCell + 1), kCell);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<DayItem> Items(DateSerial date, int count) {
  std::vector<DayItem> items;
  for (int i = 1; i <= count; ++i)
    items.push_back({date, "Item " + std::to_string(i), GridRole::Appointment});
  return items;
}

MonthRequest Month(int year, int month, int rows = 0) {
  MonthRequest r;
  r.month = {year, month};
  r.rows = rows;
  return r;
}

// The week's top lines of an empty month: one line of items under each.
TEST(MonthGridTest, WeeksRunFromMondayAndOnlyTheMonthsDaysAreDrawn) {
  using Labels = std::vector<std::string>;
  struct Case {
    const char* name;
    int year, month, weeks;
    Labels firstWeek, lastWeek;
  } cases[] = {
      {"January 2025, from a Wednesday",
       2025,
       1,
       5,
       {"", "", "1", "2", "3", "4", "5"},
       {"27", "28", "29", "30", "31", "", ""}},
      {"June 2025, from a Sunday: six weeks",
       2025,
       6,
       6,
       {"", "", "", "", "", "", "1"},
       {"30", "", "", "", "", "", ""}},
      {"March 2025, from a Saturday: six weeks",
       2025,
       3,
       6,
       {"", "", "", "", "", "1", "2"},
       {"31", "", "", "", "", "", ""}},
      {"February 2021, from a Monday: four weeks",
       2021,
       2,
       4,
       {"1", "2", "3", "4", "5", "6", "7"},
       {"22", "23", "24", "25", "26", "27", "28"}},
      {"February 1900, the first year: no 29th",
       1900,
       2,
       5,
       {"", "", "", "1", "2", "3", "4"},
       {"26", "27", "28", "", "", "", ""}},
      {"December 2078, the last month: no day of 2079",
       2078,
       12,
       5,
       {"", "", "", "1", "2", "3", "4"},
       {"26", "27", "28", "29", "30", "31", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GridLine> lines = LayMonth({}, Month(c.year, c.month));
    // Title, weekday names, two lines a week, the bottom line, the legend.
    ASSERT_EQ(lines.size(), 4u + 2 * c.weeks);
    EXPECT_NE(lines[0].text.find(std::string(MonthNames[c.month]) + " " + std::to_string(c.year)),
              std::string::npos);
    EXPECT_EQ(lines[1].text.substr(0, 17), "  Mon        Tue ");
    EXPECT_EQ(DayLabels(lines[2]), c.firstWeek);
    EXPECT_EQ(DayLabels(lines[2 + 2 * (c.weeks - 1)]), c.lastWeek);
    EXPECT_EQ(lines[2].text.front(), '\xDA');
    EXPECT_EQ(lines[4].text.front(), '\xC3');
    EXPECT_EQ(
        lines[lines.size() - 2].text, "\xC0" + [] {
          std::string s;
          for (int d = 0; d < 7; ++d) s += std::string(kCell, '\xC4') + (d < 6 ? "\xC1" : "\xD9");
          return s;
        }());
    EXPECT_EQ(lines.back().text, GridLegend);
    for (const GridLine& line : lines) {
      EXPECT_LE(line.text.size(), 80u);
      // The runs cover the line from its first byte to its last.
      std::size_t next = 0;
      for (const GridRun& run : line.runs) {
        EXPECT_EQ(run.begin, next);
        next += run.length;
      }
      EXPECT_EQ(next, line.text.size());
    }
  }
}

// Monday 6 January 2025 with five items; the other days have none. With a
// limit of rows each of the five weeks takes as many as it leaves.
TEST(MonthGridTest, ADayWithMoreItemsThanItsCellEndsWithHowManyMore) {
  using Cell = std::vector<std::string>;
  struct Case {
    int rows;
    Cell cell;
  } cases[] = {
      {0, {"Item 1", "Item 2", "Item 3", "Item 4", "Item 5"}},  // no limit: as tall as it needs
      {34, {"Item 1", "Item 2", "Item 3", "Item 4", "Item 5"}},
      {33, {"Item 1", "Item 2", "Item 3", "+2 more"}},
      {24, {"Item 1", "Item 2", "+3 more"}},
      {19, {"Item 1", "+4 more"}},
      {5, {"+5 more"}},  // too few rows: one a week still
  };
  const std::vector<DayItem> items = Items(Day(6, 1, 2025), 5);
  for (const Case& c : cases) {
    SCOPED_TRACE("rows " + std::to_string(c.rows));
    const std::vector<GridLine> lines = LayMonth(items, Month(2025, 1, c.rows));
    // Without a limit the other weeks take one row each.
    const std::size_t height = c.cell.size(), others = c.rows == 0 ? 1 : height;
    ASSERT_EQ(lines.size(), 4 + 5 + height + 4 * others);
    // The second week's top line, then its rows.
    const std::size_t top = 2 + 1 + others;
    ASSERT_EQ(DayLabels(lines[top])[0], "6");
    Cell cell;
    for (std::size_t row = 1; row <= height; ++row) {
      cell.push_back(CellText(lines[top + row], 0));
      EXPECT_EQ(CellText(lines[top + row], 1), "");
    }
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(DayLabels(lines[top + height + 1])[0], "13");
    if (c.rows > 0) {
      EXPECT_LE(static_cast<int>(lines.size()), std::max(c.rows, 14));
    }
  }
}

TEST(MonthGridTest, TodayHolidaysAndDueTasksAreMarkedAndColoured) {
  std::vector<DayItem> items = {
      {Day(7, 1, 2025), "!Send the report", GridRole::Task, false, true},
      {Day(8, 1, 2025), "Public holiday", GridRole::Holiday, true, false},
      {Day(9, 1, 2025), "!Done task", GridRole::Task, false, false},
  };
  MonthRequest r = Month(2025, 1);
  r.today = Day(6, 1, 2025);
  const std::vector<GridLine> lines = LayMonth(items, r);
  const GridLine& week = lines[4];
  EXPECT_EQ(DayLabels(week), (std::vector<std::string>{"6*", "7!", "8H", "9", "10", "11", "12"}));
  auto roleAt = [&](std::size_t column) {
    for (const GridRun& run : week.runs)
      if (column >= run.begin && column < run.begin + run.length) return run.role;
    return GridRole::Frame;
  };
  EXPECT_EQ(roleAt(3), GridRole::Today);  // "6*"
  EXPECT_EQ(roleAt(3 + kCell + 1), GridRole::DayNumber);
  EXPECT_EQ(roleAt(3 + 2 * (kCell + 1)), GridRole::HolidayDay);
  EXPECT_EQ(roleAt(0), GridRole::Frame);
  EXPECT_EQ(CellText(lines[5], 1), "!Send the");  // cut to the cell
  EXPECT_EQ(CellText(lines[5], 2), "Public hol");
}

TEST(MonthGridTest, TheTitleNamesItemsOutsideTheMonthsAndTheSearch) {
  MonthRequest r = Month(2025, 1);
  r.earlier = 2;
  r.later = 3;
  r.searchText = "LUNCH";
  const std::string title = LayMonth({}, r)[0].text;
  EXPECT_EQ(title.rfind("<< 2 earlier", 0), 0u) << title;
  EXPECT_NE(title.find("January 2025 - Searching For: LUNCH"), std::string::npos) << title;
  EXPECT_EQ(title.size(), 78u);
  EXPECT_EQ(title.substr(title.size() - 10), "3 later >>");
}

TEST(MonthGridTest, SpanMonthsRunsFromTheFirstMonthToTheLast) {
  EXPECT_EQ(SpanMonths(Day(28, 11, 2024), Day(2, 2, 2025)),
            (std::vector<MonthOfYear>{{2024, 11}, {2024, 12}, {2025, 1}, {2025, 2}}));
  EXPECT_EQ(SpanMonths(Day(1, 1, 1900), Day(31, 1, 1900)), (std::vector<MonthOfYear>{{1900, 1}}));
  EXPECT_EQ(SpanMonths(Day(1, 12, 2078), LastValidDate), (std::vector<MonthOfYear>{{2078, 12}}));
}

// The items of a job: the listing in its order without the end marker, the
// start of an appointment as short as its form allows, ToDo rows and tasks
// with the due mark; with RemindersOnly the marked items on their days.
TEST(MonthGridTest, GridItemsAreTheListingOrTheMarkedItems) {
  ReportFixture f;
  f.Untimed(Day(5), "Mother's birthday");
  f.Timed(Day(5), 8, 30, "Breakfast");
  f.Timed(Day(5), 14, 0, "Review");
  f.Task(Day(6), "Send the report");
  f.Untimed(Day(7), "Public holiday", FlagHoliday);
  f.EndMarker();
  f.Marked(EntryKind::Reminder, Day(20), "Renew the passport");

  struct Case {
    const char* name;
    bool amPm, remindersOnly;
    std::vector<std::string> texts;
  } cases[] = {
      {"am/pm",
       true,
       false,
       {"Mother's birthday", "8:30a Breakfast", "2:00p Review", "!Send the report",
        "Public holiday"}},
      {"24 hours",
       false,
       false,
       {"Mother's birthday", "08:30 Breakfast", "14:00 Review", "!Send the report",
        "Public holiday"}},
      {"reminders only", true, true, {"Renew the passport"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.config.AmPmTime = c.amPm ? 1 : 0;
    f.options.RemindersOnly = c.remindersOnly;
    const std::vector<DayItem> items = GridItems(f.run);
    std::vector<std::string> texts;
    for (const DayItem& item : items) texts.push_back(item.text);
    EXPECT_EQ(texts, c.texts);
    if (c.remindersOnly) {
      EXPECT_EQ(items[0].date, Day(20));
      continue;
    }
    EXPECT_TRUE(items[3].due);
    EXPECT_EQ(items[3].role, GridRole::Task);
    EXPECT_TRUE(items[4].holiday);
    EXPECT_EQ(items[4].role, GridRole::Holiday);
    EXPECT_EQ(items[1].date, Day(5));
  }
}

}  // namespace
}  // namespace agendo::output
