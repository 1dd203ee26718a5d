/*
 * Turns a POSIX TZ string into a rule, and a rule and a year into the two instants at which the
 * offset changes. The parser is a cursor that moves forward and never backs up, so the first
 * failed step ends the parse. For the instants, a rule's day becomes a count of days since 1970,
 * its time of day is added, and the offset in force before the change is taken off to reach UTC.
 */
#include "export/zone_rule.h"

#include <algorithm>
#include <cctype>

namespace agendo::exporting {
namespace {

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int MonthDays(std::int64_t y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Keeps a view of the text, which must outlive it. A method that fails may have moved the cursor
// and partly filled its output.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  bool AtEnd() const { return i_ == s_.size(); }
  bool Take(char c) {
    if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
    return false;
  }

  // A designation: three or more letters, or <...> of letters, digits, + and -.
  bool Name(std::string& name) {
    const std::size_t from = i_;
    if (Take('<')) {
      while (i_ < s_.size() &&
             (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '+' || s_[i_] == '-'))
        ++i_;
      name.assign(s_.substr(from + 1, i_ - from - 1));
      return Take('>') && name.size() >= 3;
    }
    while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) ++i_;
    name.assign(s_.substr(from, i_ - from));
    return name.size() >= 3;
  }

  bool Number(int& n, int max) {
    const std::size_t from = i_;
    n = 0;
    // At most four digits are taken, so `n` stays within 9999 and cannot overflow; further digits
    // stay unread.
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])) && i_ - from < 4)
      n = n * 10 + (s_[i_++] - '0');
    return i_ > from && n <= max;
  }

  // [+-]hh[:mm[:ss]], hours up to `maxHours`.
  bool Time(std::int32_t& seconds, int maxHours) {
    const bool minus = Take('-');
    if (!minus) Take('+');
    int h = 0, m = 0, sec = 0;
    if (!Number(h, maxHours)) return false;
    // Minutes and seconds are optional, but a colon must be followed by a number. "-10:30" gives
    // -(36000 + 1800) = -37800.
    if (Take(':') && (!Number(m, 59) || (Take(':') && !Number(sec, 59)))) return false;
    seconds = (minus ? -1 : 1) * (h * 3600 + m * 60 + sec);
    return true;
  }

  bool Day(RuleDay& d) {
    if (Take('M')) {
      d.kind = RuleDay::MonthWeekDay;
      if (!Number(d.month, 12) || d.month < 1 || !Take('.') || !Number(d.week, 5) || d.week < 1 ||
          !Take('.') || !Number(d.weekday, 6))
        return false;
    } else if (Take('J')) {
      d.kind = RuleDay::Julian;
      if (!Number(d.day, 365) || d.day < 1) return false;
    } else {
      d.kind = RuleDay::ZeroBased;
      if (!Number(d.day, 365)) return false;
    }
    // Without a slash, `d.time` keeps its initial value. With one, the time may be negative or run
    // past 24 hours, and so fall on another date.
    return !Take('/') || Time(d.time, 167);
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

// The local midnight of the rule's day in `year`, in days since 1970.
std::int64_t DayOf(const RuleDay& d, int year) {
  switch (d.kind) {
    case RuleDay::Julian:
      // This form never counts 29 February: J60 in 2024 is 1 January plus 59 days plus 1, which is
      // 1 March.
      return DaysFromCivil(year, 1, 1) + d.day - 1 + (IsLeap(year) && d.day >= 60 ? 1 : 0);
    case RuleDay::ZeroBased: return DaysFromCivil(year, 1, 1) + d.day;
    case RuleDay::MonthWeekDay: break;
  }
  const std::int64_t first = DaysFromCivil(year, d.month, 1);
  // Before 1970 `first` can be negative and so can its remainder; adding 7 and reducing again
  // brings it into 0 to 6.
  const int firstWeekday =
      static_cast<int>(((first + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  // M10.5.0 in 2025: 1 October is a Wednesday (3), so the first Sunday is the 5th; four weeks on
  // is 33, and stepping back a week gives the 26th. Week 5 thus means the last one.
  int day = 1 + (d.weekday - firstWeekday + 7) % 7 + 7 * (d.week - 1);
  while (day > MonthDays(year, d.month)) day -= 7;
  return first + day - 1;
}

}  // namespace

bool ParseZoneRule(std::string_view text, ZoneRule& rule) {
  Parser p(text);
  ZoneRule r;
  std::int32_t west = 0;
  if (!p.Name(r.standardName) || !p.Time(west, 24)) return false;
  // POSIX counts offsets west of UTC as positive, the rule east: "CET-1" gives west = -3600 and an
  // offset of +3600.
  r.standardOffset = -west;
  if (p.AtEnd()) {
    rule = r;
    return true;
  }
  if (!p.Name(r.daylightName)) return false;
  r.daylightOffset = r.standardOffset + 3600;
  bool changes = p.Take(',');
  if (!changes && !p.AtEnd()) {
    if (!p.Time(west, 24)) return false;
    r.daylightOffset = -west;
    changes = p.Take(',');
  }
  if (changes) {
    if (!p.Day(r.toDaylight) || !p.Take(',') || !p.Day(r.toStandard)) return false;
  } else {  // no changes given: the ones POSIX leaves to the system
    r.toDaylight = {RuleDay::MonthWeekDay, 3, 2, 0, 0, 2 * 3600};
    r.toStandard = {RuleDay::MonthWeekDay, 11, 1, 0, 0, 2 * 3600};
  }
  if (!p.AtEnd()) return false;
  // Filled only once the whole text has been accepted, so a refused text leaves the caller's rule
  // as it was.
  rule = r;
  return true;
}

std::vector<OffsetChange> ChangesInYear(const ZoneRule& r, int year) {
  if (!r.HasDaylight()) return {};
  std::vector<OffsetChange> changes = {
      {(DayOf(r.toDaylight, year) * 86400 + r.toDaylight.time) - r.standardOffset, r.standardOffset,
       r.daylightOffset, true, r.daylightName},
      {(DayOf(r.toStandard, year) * 86400 + r.toStandard.time) - r.daylightOffset, r.daylightOffset,
       r.standardOffset, false, r.standardName},
  };
  // In southern zones the return to standard time comes first in the year, so the order above is
  // not always that of time.
  std::sort(changes.begin(), changes.end(),
            [](const OffsetChange& a, const OffsetChange& b) { return a.at < b.at; });
  return changes;
}

}  // namespace agendo::exporting
