/*
 * Describes a repeating series as a rule plus corrections. The rule text is built from the first
 * date, expanded again over the series' span and compared with the real dates; what differs
 * becomes added or excluded dates. Daily and weekly rules are expanded here by plain addition, the
 * others in the loaded module.
 */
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

}  // namespace

std::string RuleOf(int repeatType, DateSerial first) {
  const Dmy dmy = DmyFromDate(first);
  const std::string weekday = kWeekdays[WeekdayOf(first)];
  const std::string day = std::to_string(dmy.day);
  switch (repeatType) {
    case 1: return "FREQ=DAILY";
    case 2: return "FREQ=WEEKLY;BYDAY=" + weekday;
    case 3: return "FREQ=MONTHLY;BYMONTHDAY=" + day;
    case 4:
      // The series goes on from 1 March, which is day 60 in a year without
      // 29 February; the leap years after the first are corrected.
      if (dmy.month == 2 && dmy.day == 29) return "FREQ=YEARLY;BYYEARDAY=60";
      return "FREQ=YEARLY;BYMONTH=" + std::to_string(dmy.month) + ";BYMONTHDAY=" + day;
    case 5: return "FREQ=WEEKLY;INTERVAL=2;BYDAY=" + weekday;
    // Days 1 to 7 are week 1, so a first date on Tuesday the 15th gives 14 / 7 + 1 = 3 and
    // BYDAY=3TU.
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
  if (dates.size() > 1) {
    const std::string rule = RuleOf(repeatType, dates.front());
    const std::vector<DateSerial> given =
        rule.empty() ? std::vector<DateSerial>{} : RuleDates(rule, dates.front(), r.until);
    std::vector<DateSerial> missing, extra;
    std::set_difference(dates.begin(), dates.end(), given.begin(), given.end(),
                        std::back_inserter(missing));
    std::set_difference(given.begin(), given.end(), dates.begin(), dates.end(),
                        std::back_inserter(extra));
    // A plain list needs one RDATE for each date after the first, so the rule must need fewer
    // corrections. Yearly from 29 February 1996 to 2001 has six dates; 2000 needs one RDATE and
    // one EXDATE, and 2 < 5 keeps the rule.
    if (!rule.empty() && missing.size() + extra.size() < dates.size() - 1) {
      r.rule = rule;
      r.rdates = std::move(missing);
      r.exdates = std::move(extra);
      return r;
    }
  }
  r.rdates.assign(dates.begin() + 1, dates.end());
  return r;
}

}  // namespace agendo::exporting
