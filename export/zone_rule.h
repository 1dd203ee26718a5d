// The POSIX TZ string that closes a zone file (RFC 8536 section 3.3), such
// as "CET-1CEST,M3.5.0,M10.5.0/3" or "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0":
// a standard designation and offset (hours west of UTC, so the sign is the
// other way round), and optionally a daylight designation, its offset (one
// hour ahead of standard when left out) and the two changes: to daylight
// time, then back, each a day and a time of day in the local time before
// the change (02:00 when left out; -167..167 hours). A day is
//   Mm.w.d  day d (0 Sunday) of week w (1..4; 5 the last) of month m
//   Jn      day n of the year, 1..365, 29 February never counted
//   n       day n of the year from 0, 29 February counted
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"

namespace agendo::exporting {

struct RuleDay {
  enum Kind { MonthWeekDay, Julian, ZeroBased } kind = MonthWeekDay;
  int month = 0, week = 0, weekday = 0;  // MonthWeekDay
  int day = 0;                           // Julian, ZeroBased
  std::int32_t time = 2 * 3600;          // seconds into the local day
};

struct ZoneRule {
  std::string standardName, daylightName;               // no daylight name: no changes
  std::int32_t standardOffset = 0, daylightOffset = 0;  // seconds east of UTC
  RuleDay toDaylight, toStandard;
  bool HasDaylight() const { return !daylightName.empty(); }
};

// The rule of a TZ string; false when the string is not one.
bool ParseZoneRule(std::string_view text, ZoneRule& rule);

// A change of offset at an instant.
struct OffsetChange {
  std::int64_t at = 0;  // seconds since 1970 UTC
  std::int32_t from = 0, to = 0;
  bool daylight = false;  // whether the time after it is daylight time
  std::string name;       // the designation after it
};

// The changes of `year` (both, in order of time); none without daylight
// time.
std::vector<OffsetChange> ChangesInYear(const ZoneRule& rule, int year);

}  // namespace agendo::exporting
