// The span as calendar grids (--month): each month a page of code page 437
// lines, weeks from Monday to Sunday in rows of seven day cells.
//
//                                  January 2025
//    Mon        Tue        Wed     ...
//   ┌──────────┬──────────┬─ 1 ──────┬ ...      a week's top line holds its
//   │          │          │12:00a Pay│ ...      day numbers and their marks;
//   │          │          │          │          the rows under it the items
//   ├─ 6*! ────┼─ 7 ──────┼─ 8 H ────┼ ...      of each day, the last one
//   ...                                          "+N more" when they do not fit
//   └──────────┴──────────┴──────────┴ ...
//   * today  H holiday  ! task or ToDo due  +N more: items without room
//
// Cells of days outside the month stay empty. The layout is pure: the
// items, the month and the room it may take in, the lines out, each with the
// colour role of every run of its cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dates.h"
#include "output/report_job.h"

namespace agendo::output {

// What a run of cells shows, for its colour on the screen.
enum class GridRole : std::uint8_t {
  Frame,        // box lines
  Title,        // the month's name, the weekday names
  DayNumber,    // a day's number and marks
  Today,        // today's number and marks
  HolidayDay,   // the number and marks of a day with a holiday row
  Appointment,  // an appointment's time and text
  Task,         // a ToDo row or task
  Holiday,      // a holiday row's text
  More,         // "+N more", and the items before and after the months drawn
  Legend,       // the line that explains the marks
};

struct GridRun {
  std::size_t begin = 0, length = 0;  // in the line's bytes
  GridRole role = GridRole::Frame;
};

// One line of a month's page: code page 437 bytes, and the runs that cover
// them from first to last.
struct GridLine {
  std::string text;
  std::vector<GridRun> runs;
};

// An item as a day cell shows it.
struct DayItem {
  DateSerial date = NoDate;
  std::string text;  // the time and the description, as far as a cell shows it
  GridRole role = GridRole::Appointment;
  bool holiday = false;  // a holiday row: its day is marked
  bool due = false;      // a ToDo row or a task not done: its day is marked
};

// The items of a job in the report's order, each on its day: the listing
// (without the search heading and the end marker), or with RemindersOnly the
// reminder and look-ahead items on the days they are noted for.
std::vector<DayItem> GridItems(const ReportJob& run);

struct MonthOfYear {
  int year = 0, month = 0;
  bool operator==(const MonthOfYear&) const = default;
};

// Every month from begin's to end's (both valid dates, begin <= end).
std::vector<MonthOfYear> SpanMonths(DateSerial begin, DateSerial end);

struct MonthRequest {
  MonthOfYear month;
  DateSerial today = NoDate;
  int columns = 80;  // the width the grid may take (7 cells of (columns - 1) / 7 - 1)
  // The lines the page may take; 0: each week as tall as its fullest day
  // needs. With a limit every week is as tall as the limit lets it be, each
  // at least one row of items.
  int rows = 0;
  int earlier = 0, later = 0;  // items before and after the months drawn, named in the title
  std::string searchText;      // a search's text, named in the title
};

// The page of one month over the items (those of other months are left out).
std::vector<GridLine> LayMonth(const std::vector<DayItem>& items, const MonthRequest& request);

// The first line that explains the marks (also the page's last).
extern const char* const GridLegend;

}  // namespace agendo::output
