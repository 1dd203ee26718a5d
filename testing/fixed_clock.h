// The clock of the report tests: fixed at Thursday 5 January 1995, 09:30
// (or another moment) while a FixedClock lives, the real one after.
#pragma once

#include "common/dates.h"

namespace agendo::testing {

inline constexpr LocalDateTime kNow{1995, 1, 5, 9, 30, 0};

class FixedClock {
 public:
  explicit FixedClock(LocalDateTime now = kNow) { FixClockForTesting(now); }
  ~FixedClock() { FixClockForTesting(std::nullopt); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace agendo::testing
