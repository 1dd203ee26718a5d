// The dates of a monthly or yearly rule, iterated by libical: agendo-ical.so's
// side of RuleDates (export/recurrence.h).
#include <libical/ical.h>

#include "export/ical_api.h"

namespace agendo::exporting {
namespace {

// A date with its time fields 0: libical's icaltime_null_date() has them -1,
// and its iterator then gives some dates twice.
icaltimetype IcalDate(DateSerial date) {
  const Dmy dmy = DmyFromDate(date);
  icaltimetype t = icaltime_null_time();
  t.year = dmy.year;
  t.month = dmy.month;
  t.day = dmy.day;
  t.is_date = 1;
  return t;
}

}  // namespace

std::vector<DateSerial> ical::RuleDates(const std::string& rule, DateSerial first,
                                        DateSerial until) {
  std::vector<DateSerial> dates;
  icalrecurrencetype r = icalrecurrencetype_from_string(rule.c_str());
  r.until = IcalDate(until);
  icalrecur_iterator* it = icalrecur_iterator_new(r, IcalDate(first));
  if (it == nullptr) return dates;
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
       t = icalrecur_iterator_next(it)) {
    const DateSerial d = DateFromDmy(t.day, t.month, t.year);
    if (d == NoDate || d > until) break;
    dates.push_back(d);
  }
  icalrecur_iterator_free(it);
  return dates;
}

}  // namespace agendo::exporting
