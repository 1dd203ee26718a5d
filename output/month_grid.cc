/*
 * Turns a report's entries into the lines of month calendars drawn with box characters. GridItems
 * selects entries and makes dated items of them, SpanMonths lists the months a date range touches,
 * and LayMonth draws one month from the items and a request. The drawing is done by a MonthLayout,
 * which first sorts the items into days and then adds the lines from top to bottom. Each line is
 * text plus runs that give stretches of it a role, and LineBuilder keeps the two in step. The
 * layout only points at the caller's items and request, so both must outlive it.
 */
#include "output/month_grid.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace agendo::output {
namespace {

// Code page 437's single box lines.
constexpr char kVertical = '\xB3', kHorizontal = '\xC4';
constexpr char kTopLeft = '\xDA', kTopJoin = '\xC2', kTopRight = '\xBF';
constexpr char kLeftJoin = '\xC3', kCross = '\xC5', kRightJoin = '\xB4';
constexpr char kBottomLeft = '\xC0', kBottomJoin = '\xC1', kBottomRight = '\xD9';

constexpr char kTodayMark = '*', kHolidayMark = 'H', kDueMark = '!';
// The title, the weekday names, the bottom line and the legend.
constexpr int kFixedLines = 4;

// Runs follow one another without gaps, and their lengths add up to the length of the text.
// Neighbouring pieces of the same role share one run, and empty pieces are dropped so that no run
// has length 0.
class LineBuilder {
 public:
  void Add(std::string_view text, GridRole role) {
    if (text.empty()) return;
    if (!line_.runs.empty() && line_.runs.back().role == role) {
      line_.runs.back().length += text.size();
    } else {
      line_.runs.push_back({line_.text.size(), text.size(), role});
    }
    line_.text += text;
  }
  void Add(char c, GridRole role) { Add(std::string_view(&c, 1), role); }
  // The line without blanks at its end.
  GridLine Take() {
    std::string& text = line_.text;
    while (!text.empty() && text.back() == ' ') {
      text.pop_back();
      // A run that has lost its last character goes too, so blanks can be taken off across several
      // runs. The line is then moved out, so a builder serves for one line.
      if (--line_.runs.back().length == 0) line_.runs.pop_back();
    }
    return std::move(line_);
  }

 private:
  GridLine line_;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Cuts as well as pads: at width 4 "Dentist" becomes "Dent" and "ab" gets two blanks.
std::string Fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// "8:30a" or "08:30": the start as short as the setting's form allows.
std::string StartText(const AppointmentEntry& e, bool amPm) {
  // An entry without a start time is shown as midnight, "12:00a" or "00:00". On the 12-hour clock
  // hours 0 and 12 both print as 12, and 13 prints as 1 with the second letter.
  const TimeOfDay start = e.Start != NoTime ? e.Start : TimeFromHms(0, 0, 0);
  const Hms t = HmsFromTime(start);
  char text[16];
  if (amPm) {
    const int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::snprintf(text, sizeof text, "%d:%02d%c", hour, t.minute, AmPmLetters[t.hour >= 12]);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
  }
  return text;
}

DayItem ItemOf(const AppointmentEntry& e, bool amPm) {
  DayItem item;
  item.date = EntryDate(e);
  item.text = Trimmed(e.Text.Get());
  item.holiday = (e.Marks & FlagHoliday) != 0;
  switch (e.Kind) {
    case EntryKind::Timed: item.text = StartText(e, amPm) + " " + item.text; break;
    case EntryKind::ToDo:
    case EntryKind::Task:
      item.text = std::string(1, kDueMark) + item.text;
      item.role = GridRole::Task;
      item.due = e.Kind == EntryKind::ToDo || e.TaskStatus != '-';
      break;
    case EntryKind::Reminder:
    // These stand on the day they are noted for, not on the entry's own date.
    case EntryKind::LookAhead: item.date = e.NotedDate; break;
    default: break;
  }
  // A task on a holiday keeps its Task role, but its holiday flag still puts the H on the day's
  // line.
  if (item.holiday && item.role == GridRole::Appointment) item.role = GridRole::Holiday;
  return item;
}

struct MonthShape {
  DateSerial first = NoDate;  // the 1st
  int length = 0;             // days
  int lead = 0;               // the cells before the 1st in its week
  int weeks = 0;
};

MonthShape ShapeOf(MonthOfYear m) {
  MonthShape s;
  s.first = DateFromDmy(1, m.month, m.year);
  s.length = MonthLength(m.month, m.year);
  // A month that cannot be represented keeps weeks at 0, and Lay then returns no lines.
  if (s.first == NoDate || s.length == 0) return s;
  // Sunday is 0, so a month starting on Sunday gets (0 + 6) % 7 = 6 cells before the 1st. With 31
  // days it needs (6 + 31 + 6) / 7 = 6 weeks.
  s.lead = (WeekdayOf(s.first) + 6) % 7;  // Monday first
  s.weeks = (s.lead + s.length + 6) / 7;
  return s;
}

class MonthLayout {
 public:
  MonthLayout(const std::vector<DayItem>& items, const MonthRequest& request)
      : request_(request), shape_(ShapeOf(request.month)) {
    // Seven cells, each with a box line, plus the closing one: 80 columns give 79 / 7 - 1 = 10, a
    // grid 78 wide. The minimum of 4 makes 36 columns, even if fewer were asked for.
    width_ = std::max(4, (request.columns - 1) / 7 - 1);
    days_.resize(shape_.length + 1);
    for (const DayItem& item : items) {
      // Together with the check against the month's length this keeps the index within 1 to
      // length. Items of one day stay in the order they came in.
      if (item.date == NoDate || item.date < shape_.first) continue;
      const int day = item.date - shape_.first + 1;
      if (day <= shape_.length) days_[day].push_back(&item);
    }
  }

  std::vector<GridLine> Lay() {
    if (shape_.weeks == 0) return {};
    TitleLine();
    WeekdayLine();
    const int weeks = shape_.weeks;
    const int rows = request_.rows;
    // With 25 rows and 5 weeks, (25 - 4 - 5) / 5 gives 3 item rows per week. When rows is 0 there
    // is no limit and each week grows to its fullest day. The minimum of 1 can make the grid
    // taller than a very small screen.
    const int limit = rows > 0 ? std::max(1, (rows - kFixedLines - weeks) / weeks) : 0;
    for (int week = 0; week < weeks; ++week) {
      DayLine(week);
      int height = limit;
      if (height == 0) {
        height = 1;
        for (int d = 0; d < 7; ++d) height = std::max(height, int(Items(week, d).size()));
      }
      for (int row = 0; row < height; ++row) ItemLine(week, row, height);
    }
    BottomLine();
    LineBuilder legend;
    legend.Add(GridLegend, GridRole::Legend);
    lines_.push_back(legend.Take());
    return std::move(lines_);
  }

 private:
  int GridWidth() const { return 7 * (width_ + 1) + 1; }

  // The day of the month in a week's cell; 0 outside the month.
  int DayAt(int week, int weekday) const {
    const int day = week * 7 + weekday - shape_.lead + 1;
    return day >= 1 && day <= shape_.length ? day : 0;
  }

  const std::vector<const DayItem*>& Items(int week, int weekday) const {
    return days_[DayAt(week, weekday)];  // days_[0] stays empty
  }

  void TitleLine() {
    const MonthOfYear m = request_.month;
    std::string title = std::string(MonthNames[m.month]) + " " + std::to_string(m.year);
    if (!request_.searchText.empty()) title += " - Searching For: " + request_.searchText;
    const std::size_t width = GridWidth();
    // Cut first, because the sizes are unsigned and a title wider than the grid would make the
    // subtraction below wrap around.
    title.resize(std::min(title.size(), width));
    const std::string before =
        request_.earlier > 0 ? "<< " + std::to_string(request_.earlier) + " earlier" : "";
    const std::string after =
        request_.later > 0 ? std::to_string(request_.later) + " later >>" : "";
    std::size_t left = (width - title.size()) / 2;
    LineBuilder line;
    if (!before.empty() && before.size() + 1 <= left) {
      line.Add(before, GridRole::More);
      // The note takes its place from the blanks, so the title stays centred. For width 78 and an
      // 8-character title, left is 35; "<< 12 earlier" uses 13 and leaves 22. A note that does not
      // fit with a blank beside it is left out.
      left -= before.size();
    }
    line.Add(std::string(left, ' '), GridRole::Title);
    line.Add(title, GridRole::Title);
    const std::size_t used = (width - title.size()) / 2 + title.size();
    if (!after.empty() && used + after.size() + 1 <= width) {
      line.Add(std::string(width - used - after.size(), ' '), GridRole::Title);
      line.Add(after, GridRole::More);
    }
    lines_.push_back(line.Take());
  }

  void WeekdayLine() {
    LineBuilder line;
    for (int d = 0; d < 7; ++d) {
      line.Add(' ', GridRole::Title);  // over the box line
      // DayNames starts with Sunday, the grid with Monday. A blank and three letters just fill the
      // smallest cell of 4.
      line.Add(Fitted(" " + std::string(DayNames[(d + 1) % 7]).substr(0, 3), width_),
               GridRole::Title);
    }
    lines_.push_back(line.Take());
  }

  // A week's top line: the box line with each day's number and marks.
  void DayLine(int week) {
    LineBuilder line;
    line.Add(week == 0 ? kTopLeft : kLeftJoin, GridRole::Frame);
    for (int d = 0; d < 7; ++d) {
      if (d > 0) line.Add(week == 0 ? kTopJoin : kCross, GridRole::Frame);
      std::string label;
      GridRole role = GridRole::DayNumber;
      if (const int day = DayAt(week, d); day != 0) {
        label = " " + std::to_string(day);
        const DateSerial date = static_cast<DateSerial>(shape_.first + day - 1);
        const auto& items = Items(week, d);
        const bool holiday =
            std::any_of(items.begin(), items.end(), [](const DayItem* i) { return i->holiday; });
        const bool due =
            std::any_of(items.begin(), items.end(), [](const DayItem* i) { return i->due; });
        if (date == request_.today) {
          label += kTodayMark;
          role = GridRole::Today;
        }
        if (holiday) {
          label += kHolidayMark;
          if (role == GridRole::DayNumber) role = GridRole::HolidayDay;
        }
        if (due) label += kDueMark;
        label += ' ';
      }
      // One column of the cell goes to the box line, and a label too long loses its end first: at
      // width 4, " 15* " is cut to " 15" and the mark is gone, though the role remains.
      const std::size_t shown = std::min<std::size_t>(label.size(), width_ - 1);
      line.Add(kHorizontal, GridRole::Frame);
      line.Add(label.substr(0, shown), role);
      line.Add(std::string(width_ - 1 - shown, kHorizontal), GridRole::Frame);
    }
    line.Add(week == 0 ? kTopRight : kRightJoin, GridRole::Frame);
    lines_.push_back(line.Take());
  }

  // Row `row` of a week's cells that are `height` rows tall: an item, or
  // on the last row "+N more" for those that find no row.
  void ItemLine(int week, int row, int height) {
    LineBuilder line;
    line.Add(kVertical, GridRole::Frame);
    for (int d = 0; d < 7; ++d) {
      if (d > 0) line.Add(kVertical, GridRole::Frame);
      const auto& items = Items(week, d);
      const int count = static_cast<int>(items.size());
      // The last row is given up for the count only when items are left over. With 5 items and
      // height 3, rows 0 and 1 show items and row 2 shows "+3 more", which includes the item that
      // row would have held.
      if (row == height - 1 && count > height) {
        line.Add(Fitted("+" + std::to_string(count - row) + " more", width_), GridRole::More);
      } else if (row < count) {
        line.Add(Fitted(items[row]->text, width_), items[row]->role);
      } else {
        line.Add(std::string(width_, ' '), GridRole::Appointment);
      }
    }
    line.Add(kVertical, GridRole::Frame);
    lines_.push_back(line.Take());
  }

  void BottomLine() {
    LineBuilder line;
    line.Add(kBottomLeft, GridRole::Frame);
    for (int d = 0; d < 7; ++d) {
      if (d > 0) line.Add(kBottomJoin, GridRole::Frame);
      line.Add(std::string(width_, kHorizontal), GridRole::Frame);
    }
    line.Add(kBottomRight, GridRole::Frame);
    lines_.push_back(line.Take());
  }

  const MonthRequest& request_;
  const MonthShape shape_;
  int width_ = 10;
  std::vector<std::vector<const DayItem*>> days_;  // [day of the month], [0] unused
  std::vector<GridLine> lines_;
};

}  // namespace

const char* const GridLegend =
    "* today  H holiday  ! task or ToDo due  +N more: items without room";

std::vector<DayItem> GridItems(const ReportJob& run) {
  const EntryArray& entries = run.items.entries;
  const bool amPm = run.config.AmPmTime != 0;
  const bool marked = run.options.RemindersOnly;
  std::vector<DayItem> items;
  for (int n = 1; n <= entries.EntryCount; ++n) {
    const AppointmentEntry& e = entries[n];
    const bool noted = e.Kind == EntryKind::Reminder || e.Kind == EntryKind::LookAhead;
    // With RemindersOnly set, only reminders and look-aheads pass; otherwise everything but them.
    // Entries are numbered from 1.
    if (e.Kind == EntryKind::SearchHeading || e.Kind == EntryKind::EndMarker || noted != marked)
      continue;
    items.push_back(ItemOf(e, amPm));
  }
  return items;
}

std::vector<MonthOfYear> SpanMonths(DateSerial begin, DateSerial end) {
  std::vector<MonthOfYear> months;
  const Dmy from = DmyFromDate(begin), to = DmyFromDate(end);
  // Both end months are included: November to February gives four, passing from month 12 to month
  // 1 of the next year. If the end lies in an earlier month than the begin, the list is empty.
  for (MonthOfYear m{from.year, from.month};
       m.year < to.year || (m.year == to.year && m.month <= to.month);) {
    months.push_back(m);
    if (++m.month > 12) m.month = 1, ++m.year;
  }
  return months;
}

std::vector<GridLine> LayMonth(const std::vector<DayItem>& items, const MonthRequest& request) {
  return MonthLayout(items, request).Lay();
}

}  // namespace agendo::output
