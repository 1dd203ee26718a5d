// The VTIMEZONE of a zone built from its zone file (export/zone_file.h),
// for every instant an export can reach: its local dates run from 1900 to
// 2078, so the changes from 31 December 1899 to 1 January 2079 (UTC) are
// enough, and none outside are written.
//
// Each change of offset is an onset of an observance, STANDARD or DAYLIGHT
// as the zone file marks the time after it; the changes of the same offsets
// and designation are one observance, its first change the DTSTART and the
// others RDATE values, one a line (local times before the change, as RFC
// 5545 has them).
// After the zone file's last transition its closing rule
// (export/zone_rule.h) gives the changes: as two yearly RRULEs where the
// rule's days are RRULE days (Mm.w.d at a time within the day), otherwise
// as RDATE values too. A first observance from 30 December 1899 gives the
// offset of the span's start. Changes that keep the offset are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"
#include "export/zone_file.h"
#include "export/zone_rule.h"

namespace agendo::exporting {

// 1899-12-31 and 2079-01-02, 00:00 UTC: the span of the instants covered.
inline constexpr std::int64_t ZoneSpanBegin = -2209075200;
inline constexpr std::int64_t ZoneSpanEnd = 3439843200;

struct ZoneChanges {
  std::int32_t firstOffset = 0;  // at ZoneSpanBegin
  bool firstDaylight = false;
  std::string firstName;
  std::vector<OffsetChange> changes;  // in the span, ascending, each of a new offset
  ZoneRule rule;                      // the closing rule; without daylight time when none
  std::size_t ruleFirst = 0;          // the first of `changes` that the rule gives
};

// The zone's changes in the span; a message when its closing rule is no TZ
// string.
Status ZoneChangesOf(const ZoneFile& zone, const std::string& name, ZoneChanges& out);

// Whether the offset is 0 throughout the span.
bool IsUtcThroughout(const ZoneChanges& changes);

// The VTIMEZONE component, its TZID `tzid`, lines ending in CR LF and not
// yet folded.
std::string VtimezoneText(const ZoneChanges& changes, const std::string& tzid);

}  // namespace agendo::exporting
