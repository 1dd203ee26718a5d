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
  if (rule.rfind("FREQ=WEEKLY;INTERVAL=2;", 0) == 0) return 14;
  if (rule.rfind("FREQ=WEEKLY;", 0) == 0) return 7;
  return 0;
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
  if (const int step = FixedStep(rule)) {
    std::vector<DateSerial> dates;
    for (int d = first; d <= until; d += step) dates.push_back(static_cast<DateSerial>(d));
    return dates;
  }
  return ModuleRuleDates(rule, first, until);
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
