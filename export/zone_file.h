// A zone file of the system's zone database (TZif, RFC 8536), read from its
// bytes: the transitions, the local time types and the closing rule.
//
// Layout, every number big-endian:
//
//   header, 44 bytes
//     0   4  magic "TZif"
//     4   1  version: 0, '2', '3' or '4'
//     5  15  unused
//    20   4  isutcnt    number of UT/local indicators
//    24   4  isstdcnt   number of standard/wall indicators
//    28   4  leapcnt    number of leap-second records
//    32   4  timecnt    number of transitions
//    36   4  typecnt    number of local time types (at least 1)
//    40   4  charcnt    bytes of time zone designations
//   data block, right after the header, in this order
//     timecnt x T   transition times, signed seconds since 1970 UTC, ascending
//     timecnt x 1   the local time type of each transition (index < typecnt)
//     typecnt x 6   local time types: utoff (signed 4, seconds east of UTC),
//                   isdst (1), desigidx (1, into the designations)
//     charcnt       designations, each ending in a byte 0
//     leapcnt x (T + 4)  leap-second occurrence and correction
//     isstdcnt, isutcnt x 1  indicators (for POSIX TZ defaults; unused here)
//
// In a version 1 file T is 4 and the file ends there. From version 2 on that
// first part (32-bit times, cut at 1901 and 2038) is followed by a second
// header and data block of the same layout with T = 8, then a footer: '\n',
// a POSIX TZ string for the times after the last transition (empty: none),
// '\n'. Only the second part is read when there is one. Instants before
// the first transition have type 0.
//
// A "right/" zone counts leap seconds in its times; they are taken off, so
// that every instant here is in POSIX seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace agendo::exporting {

struct LocalTimeType {
  std::int32_t utoff = 0;  // seconds east of UTC
  bool isdst = false;
  std::string name;  // its designation, such as CET or +1030
};

struct ZoneTransition {
  std::int64_t at = 0;  // seconds since 1970 UTC
  std::uint8_t type = 0;
};

struct ZoneFile {
  std::vector<ZoneTransition> transitions;  // ascending
  std::vector<LocalTimeType> types;         // at least one
  std::string rule;                         // the footer's POSIX TZ string; may be empty
};

// The zone from its bytes; a message saying what does not hold together
// (`name` says which file) otherwise.
Status ReadZoneFile(std::string_view bytes, const std::string& name, ZoneFile& zone);

}  // namespace agendo::exporting
