// Day numbers, times of day, packed stamps and the clock.
//
// Day numbers count from Monday 1 January 1900. The arithmetic works on a year
// that starts on 1 March (so the leap day ends it) and treats January and
// February 1900 apart, because 1900 is no leap year but the four-year formula
// would make it one.
#include "common/dates.h"

#include <ctime>

namespace agendo {

const char* const MonthNames[13] = {"",        "January",  "February", "March",  "April",
                                    "May",     "June",     "July",     "August", "September",
                                    "October", "November", "December"};
const char* const DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

namespace {

constexpr int FirstYear = 1900;
constexpr int LastYear = 2078;
constexpr int SecondsPerDay = 86400;

int FlooredMod(long long value, int divisor) {
  long long r = value % divisor;
  return static_cast<int>(r < 0 ? r + divisor : r);
}

// Years, months and days as ShiftDate and ShiftDateClamped move them: a day
// past the 28th is held back as an excess so that every month can take it.
struct ShiftedDate {
  int day, month, year, excess;
};

ShiftedDate ShiftMonths(DateSerial date, int months, int years) {
  Dmy d = DmyFromDate(date);
  ShiftedDate s{d.day, d.month, d.year, 0};
  if (s.day > 28) {
    s.excess = s.day - 28;
    s.day = 28;
  }
  s.year += years + months / 12;  // C++ division truncates toward zero
  s.month += months % 12;         // and the remainder has the sign of months
  if (s.month < 1) {
    s.month += 12;
    --s.year;
  } else if (s.month > 12) {
    s.month -= 12;
    ++s.year;
  }
  return s;
}

std::optional<LocalDateTime>& FixedClock() {
  static std::optional<LocalDateTime> fixed;
  return fixed;
}

}  // namespace

bool YearIsLeap(int year) {
  return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0);
}

// A year read as -1 (a blank or unreadable field) is not a two-digit year.
int ExpandYear(int year) {
  if (year < 0 || year >= 100) return year;
  year += 1900;
  return year < CenturyPivot ? year + 100 : year;
}

int MonthLength(int month, int year) {
  static constexpr int Lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && YearIsLeap(ExpandYear(year))) return 29;
  return Lengths[month];
}

bool DmyIsValid(int day, int month, int year) {
  year = ExpandYear(year);
  if (year < FirstYear || year > LastYear) return false;
  if (month < 1 || month > 12) return false;
  return day >= 1 && day <= MonthLength(month, year);
}

DateSerial DateFromDmy(int day, int month, int year) {
  year = ExpandYear(year);
  if (!DmyIsValid(day, month, year)) return NoDate;
  if (year == FirstYear && month < 3) {
    return static_cast<DateSerial>(month == 1 ? day - 1 : day + 30);
  }
  if (month > 2) {
    month -= 3;
  } else {
    month += 9;
    --year;
  }
  year -= FirstYear;
  std::int32_t serial = (year * 1461) / 4 + (153 * month + 2) / 5 + day + 58;
  return static_cast<DateSerial>(serial);
}

Dmy DmyFromDate(DateSerial date) {
  if (!DateIsValid(date)) return {};
  if (date <= 58) {
    if (date <= 30) return {date + 1, 1, FirstYear};
    return {date - 30, 2, FirstYear};
  }
  std::int32_t t = 4 * (static_cast<std::int32_t>(date) - 58) - 1;
  int year = t / 1461;
  t = ((t % 1461) / 4) * 5 + 2;
  int month = t / 153;
  int day = (t % 153 + 5) / 5;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    ++year;
  }
  return {day, month, year + FirstYear};
}

int WeekdayOf(DateSerial date) {
  if (!DateIsValid(date)) return 7;
  return (date + 1) % 7;
}

// The day part is added in 16 bits, as the day number itself is kept.
DateSerial ShiftDate(DateSerial date, int days, int months, int years) {
  if (!DateIsValid(date)) return NoDate;
  ShiftedDate s = ShiftMonths(date, months, years);
  DateSerial result = DateFromDmy(s.day, s.month, s.year);
  if (result == NoDate) return NoDate;
  return static_cast<DateSerial>(result + days + s.excess);
}

DateSerial ShiftDateClamped(DateSerial date, int months, int years) {
  if (!DateIsValid(date)) return NoDate;
  ShiftedDate s = ShiftMonths(date, months, years);
  // The held-back day is 28 only when there is an excess; an earlier day
  // stays as it is.
  DateSerial result = DateFromDmy(s.day, s.month, s.year);
  if (result == NoDate) return NoDate;
  int room = MonthLength(s.month, s.year) - 28;
  return static_cast<DateSerial>(result + (s.excess > room ? room : s.excess));
}

TimeOfDay TimeFromHms(int hour, int minute, int second) {
  long long seconds = static_cast<long long>(FlooredMod(hour, 24)) * 3600 +
                      static_cast<long long>(minute) * 60 + second;
  return FlooredMod(seconds, SecondsPerDay);
}

Hms HmsFromTime(TimeOfDay time) {
  if (time < 0) return {};
  int hour = time / 3600;
  int minute = (time - 3600 * hour) / 60;
  return {hour, minute, time - 3600 * hour - 60 * minute};
}

TimeOfDay ShiftTime(TimeOfDay time, int hours, int minutes, int seconds) {
  if (time < 0) return NoTime;
  return FlooredMod(static_cast<long long>(time) + TimeFromHms(hours, minutes, seconds),
                    SecondsPerDay);
}

// PackedDateTime, 32 bits, the MS-DOS file stamp:
//   bits 31-25 year - 1980, 24-21 month, 20-16 day,
//   bits 15-11 hour, 10-5 minute, 4-0 seconds / 2.
PackedDateTime PackDateTime(DateSerial date, int hour, int minute, int second) {
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  std::uint32_t high = 0;
  if (DateIsValid(date)) {
    Dmy d = DmyFromDate(date);
    if (d.year < 1980) d = {1, 1, 1980};
    if (d.year > 2107) d = {31, 12, 2107};  // beyond any day number; kept for safety
    high = static_cast<std::uint32_t>((d.year - 1980) * 512 + d.month * 32 + d.day);
  }
  std::uint32_t low = static_cast<std::uint32_t>(clamp(hour, 31) * 2048 + clamp(minute, 63) * 32 +
                                                 clamp(second, 63) / 2);
  return high << 16 | low;
}

DateSerial DateOfStamp(PackedDateTime stamp) {
  int year = 1980 + static_cast<int>(stamp >> 25);
  int month = static_cast<int>(stamp >> 21 & 15);
  int day = static_cast<int>(stamp >> 16 & 31);
  return DateFromDmy(day, month, year);
}

Hms TimeOfStamp(PackedDateTime stamp) {
  return {static_cast<int>(stamp >> 11 & 31), static_cast<int>(stamp >> 5 & 63),
          static_cast<int>(stamp & 31) * 2};
}

LocalDateTime ReadClock() {
  if (FixedClock()) return *FixedClock();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

void FixClockForTesting(std::optional<LocalDateTime> now) { FixedClock() = now; }

DateSerial ClockDate() {
  LocalDateTime now = ReadClock();
  return DateFromDmy(now.day, now.month, now.year);
}

TimeOfDay ClockTime() {
  LocalDateTime now = ReadClock();
  return TimeFromHms(now.hour, now.minute, now.second);
}

std::string ClockTimeText(std::string_view picture) { return FormatTime(picture, ClockTime()); }

std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2);
}

}  // namespace agendo
