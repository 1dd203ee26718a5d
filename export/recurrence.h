// The iCalendar recurrence of a repeating row: one RRULE for its repeat
// type, checked date by date against the series the report lists, with
// RDATE and EXDATE values where the two differ.
//
//   type 1 FREQ=DAILY                     4 FREQ=YEARLY;BYMONTH=m;BYMONTHDAY=d
//   type 2 FREQ=WEEKLY;BYDAY=wd           5 FREQ=WEEKLY;INTERVAL=2;BYDAY=wd
//   type 3 FREQ=MONTHLY;BYMONTHDAY=d
//   type 6 FREQ=MONTHLY;BYDAY=nwd (n the week of the month of the first date, 1..5)
//
// The rule starts on the first date (its DTSTART, a date the rule itself
// gives), except a yearly repeat from 29 February: the series goes on on
// 1 March, so its rule is that of 1 March from the first 1 March, and
// 29 February is an RDATE; a reader that skips RDATE loses that one date.
// The rule's UNTIL is the series' last date, so a series cut at the end of
// 2078 (or at its last date) ends there.
#pragma once

#include <string>
#include <vector>

#include "common/dates.h"

namespace agendo::exporting {

struct Recurrence {
  std::string rule;           // RRULE without UNTIL; empty: the first date and the RDATE values
  DateSerial start = NoDate;  // DTSTART: the rule's first date, else the series' first
  DateSerial until = NoDate;
  std::vector<DateSerial> rdates;   // dates the series has and the rule lacks
  std::vector<DateSerial> exdates;  // dates the rule gives and the series lacks
};

// The rule text for the type and first date; empty for a type outside 1..6.
std::string RuleOf(int repeatType, DateSerial first);

// The dates the rule gives from `first` to `until`, both included, in order,
// for the rules of RuleOf (`first` one of the rule's dates); any other rule
// is iterated by libical in agendo-ical.so, and gives no dates without the
// module (RecurrenceOf then lists every date).
std::vector<DateSerial> RuleDates(const std::string& rule, DateSerial first, DateSerial until);

// `dates`: the series, ascending, its first element the first date. With
// fewer corrections than dates the rule is kept; otherwise (and for a series
// of one date) every date after the first is an RDATE.
Recurrence RecurrenceOf(int repeatType, const std::vector<DateSerial>& dates);

}  // namespace agendo::exporting
