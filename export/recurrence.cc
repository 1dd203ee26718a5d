#include "export/recurrence.h"

#include <algorithm>
#include <iterator>

#include "export/ical_module.h"

namespace agendo::exporting {
namespace {

const char* const kWeekdays[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// The step of the rules that move by a fixed number of days.
int FixedStep(const std::string& rule) {
  if (rule == "FREQ=DAILY") return 1;
  // Tested before the plain weekly prefix, which also matches this rule and would give a step of
  // 7.
  if (rule.rfind("FREQ=WEEKLY;INTERVAL=2;", 0) == 0) return 14;
  if (rule.rfind("FREQ=WEEKLY;", 0) == 0) return 7;
  return 0;
}

// A rule's parts by name: FREQ=MONTHLY;BYMONTHDAY=3 gives FREQ and
// BYMONTHDAY.
std::string Part(const std::string& rule, const std::string& name) {
  const std::string key = name + "=";
  std::size_t at = 0;
  while (at < rule.size()) {
    const std::size_t end = std::min(rule.find(';', at), rule.size());
    if (rule.compare(at, key.size(), key) == 0)
      return rule.substr(at + key.size(), end - at - key.size());
    at = end + 1;
  }
  return {};
}

int Number(const std::string& text) {
  if (text.empty() || text.size() > 2) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A monthly or yearly rule of RuleOf: a day of the month (in one month of
// the year for a yearly rule), or a weekday of a week of the month.
struct MonthRule {
  int monthDay = 0, month = 0;  // BYMONTHDAY, BYMONTH
  int week = 0, weekday = -1;   // BYDAY=nWD
};

// False for any other rule.
bool ReadMonthRule(const std::string& rule, MonthRule& r) {
  const std::string freq = Part(rule, "FREQ"), byDay = Part(rule, "BYDAY");
  r.monthDay = Number(Part(rule, "BYMONTHDAY"));
  r.month = Number(Part(rule, "BYMONTH"));
  if (freq == "MONTHLY" && r.monthDay > 0 && r.month == 0 && byDay.empty()) return true;
  if (freq == "YEARLY" && r.monthDay > 0 && r.month > 0 && byDay.empty()) return true;
  if (freq != "MONTHLY" || r.monthDay != 0 || r.month != 0 || byDay.size() != 3 || byDay[0] < '1' ||
      byDay[0] > '5')
    return false;
  r.week = byDay[0] - '0';
  for (int d = 0; d < 7; ++d)
    if (byDay.compare(1, 2, kWeekdays[d]) == 0) r.weekday = d;
  return r.weekday >= 0;
}

// The rule's date in the month, or NoDate.
DateSerial DateInMonth(const MonthRule& r, int month, int year) {
  if (r.monthDay > 0)
    return r.month == 0 || r.month == month ? DateFromDmy(r.monthDay, month, year) : NoDate;
  const DateSerial firstDay = DateFromDmy(1, month, year);
  if (firstDay == NoDate) return NoDate;
  const int day = 1 + (r.weekday - WeekdayOf(firstDay) + 7) % 7 + 7 * (r.week - 1);
  return day <= MonthLength(month, year) ? static_cast<DateSerial>(firstDay + day - 1) : NoDate;
}

}  // namespace

std::string RuleOf(int repeatType, DateSerial first) {
  const Dmy dmy = DmyFromDate(first);
  const std::string weekday = kWeekdays[WeekdayOf(first)];
  const std::string day = std::to_string(dmy.day);
  switch (repeatType) {
    case 1: return "FREQ=DAILY";
    case 2: return "FREQ=WEEKLY;BYDAY=" + weekday;
    case 3: return "FREQ=MONTHLY;BYMONTHDAY=" + day;
    case 4: return "FREQ=YEARLY;BYMONTH=" + std::to_string(dmy.month) + ";BYMONTHDAY=" + day;
    case 5: return "FREQ=WEEKLY;INTERVAL=2;BYDAY=" + weekday;
    case 6: return "FREQ=MONTHLY;BYDAY=" + std::to_string((dmy.day - 1) / 7 + 1) + weekday;
    default: return {};
  }
}

std::vector<DateSerial> RuleDates(const std::string& rule, DateSerial first, DateSerial until) {
  std::vector<DateSerial> dates;
  if (const int step = FixedStep(rule)) {
    for (int d = first; d <= until; d += step) dates.push_back(static_cast<DateSerial>(d));
    return dates;
  }
  MonthRule monthRule;
  if (!ReadMonthRule(rule, monthRule)) return ModuleRuleDates(rule, first, until);
  if (first > until || until == NoDate) return dates;
  // Month by month here: libical's iterator takes about 6.5 us a date
  // (BENCHMARKS.md), and a table's repeats give thousands of dates.
  const Dmy from = DmyFromDate(first), to = DmyFromDate(until);
  for (int year = from.year, month = from.month;
       year < to.year || (year == to.year && month <= to.month);) {
    const DateSerial d = DateInMonth(monthRule, month, year);
    if (d != NoDate && d >= first && d <= until) dates.push_back(d);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return dates;
}

Recurrence RecurrenceOf(int repeatType, const std::vector<DateSerial>& dates) {
  Recurrence r;
  if (dates.empty()) return r;
  r.until = dates.back();
  r.start = dates.front();
  // From 29 February the series goes on on 1 March: the rule is 1 March's.
  const Dmy first = DmyFromDate(dates.front());
  const std::size_t ruleFirst = repeatType == 4 && first.month == 2 && first.day == 29 ? 1 : 0;
  if (dates.size() > ruleFirst + 1) {
    const DateSerial start = dates[ruleFirst];
    const std::string rule = RuleOf(repeatType, start);
    const std::vector<DateSerial> given =
        rule.empty() ? std::vector<DateSerial>{} : RuleDates(rule, start, r.until);
    std::vector<DateSerial> missing, extra;
    std::set_difference(dates.begin(), dates.end(), given.begin(), given.end(),
                        std::back_inserter(missing));
    std::set_difference(given.begin(), given.end(), dates.begin(), dates.end(),
                        std::back_inserter(extra));
    if (!rule.empty() && missing.size() + extra.size() < dates.size() - 1) {
      r.rule = rule;
      r.start = start;
      r.rdates = std::move(missing);
      r.exdates = std::move(extra);
      return r;
    }
  }
  r.rdates.assign(dates.begin() + 1, dates.end());
  return r;
}

}  // namespace agendo::exporting
