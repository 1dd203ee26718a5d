// Temporary: the few date operations the command line needs.
#include <ctime>

#include "common/dates.h"

namespace agendo {
namespace {
// ParseDateText falls back on these when the picture has no year or month field; they mean January
// 1995 until SetParseDefaults runs.
int gYear = 1995, gMonth = 1;
std::optional<LocalDateTime> gFixed;
}  // namespace

bool YearIsLeap(int y) { return y % 4 == 0 && y % 4000 != 0 && (y % 100 != 0 || y % 400 == 0); }
int ExpandYear(int y) {
  // Only 0 to 99 is expanded. A four-digit year passes unchanged, so the functions below can
  // expand a year again without harm.
  if (y >= 0 && y < 100) {
    y += 1900;
    if (y < CenturyPivot) y += 100;
  }
  return y;
}
int MonthLength(int m, int y) {
  static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  y = ExpandYear(y);
  return m == 2 && YearIsLeap(y) ? 29 : len[m - 1];
}
bool DmyIsValid(int d, int m, int y) {
  y = ExpandYear(y);
  return y >= 1900 && y <= 2078 && m >= 1 && m <= 12 && d >= 1 && d <= MonthLength(m, y);
}
// Counts days from 1 January 1900, which is 0. Years are taken to start in March so that the leap
// day comes last: 5 January 1995 is month 10 of year 94, giving 34333 + 306 + 5 + 58 = 34702.
// January and February 1900 would fall in year -1, so they are worked out directly.
DateSerial DateFromDmy(int d, int m, int y) {
  y = ExpandYear(y);
  if (!DmyIsValid(d, m, y)) return NoDate;
  if (y == 1900 && m < 3) return static_cast<DateSerial>(m == 1 ? d - 1 : d + 30);
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    --y;
  }
  y -= 1900;
  long r = (long(y) * 1461) / 4 + (153L * m + 2) / 5 + d + 58;
  return static_cast<DateSerial>(r);
}
Dmy DmyFromDate(DateSerial date) {
  if (date == NoDate) return {};
  if (date <= 58) return date <= 30 ? Dmy{date + 1, 1, 1900} : Dmy{date - 30, 2, 1900};
  long t = 4L * (date - 58) - 1;
  long y = t / 1461;
  t = ((t % 1461) / 4) * 5 + 2;
  long m = t / 153;
  long d = (t % 153 + 5) / 5;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    ++y;
  }
  return Dmy{int(d), int(m), int(y + 1900)};
}
DateSerial ShiftDate(DateSerial date, int days, int months, int years) {
  Dmy x = DmyFromDate(date);
  int excess = 0;
  // Days past the 28th are held back, because 28 exists in each month, and are added again as
  // plain days: 31 January 1995 plus one month becomes 28 February plus 3, which is 3 March.
  if (x.day > 28) {
    excess = x.day - 28;
    x.day = 28;
  }
  x.year += years + months / 12;
  x.month += months % 12;
  if (x.month < 1) {
    x.month += 12;
    --x.year;
  }
  if (x.month > 12) {
    x.month -= 12;
    ++x.year;
  }
  DateSerial r = DateFromDmy(x.day, x.month, x.year);
  if (r == NoDate) return r;
  return static_cast<DateSerial>(r + days + excess);
}
DateSerial ParseDateText(std::string_view picture, std::string_view text) {
  // Reads the first run of the letter in the picture, in either case. Spaces are dropped, so " 5"
  // reads as 5; a blank field or a character that is no digit gives -1, which DmyIsValid then
  // refuses.
  auto field = [&](char letter, int dflt) {
    if (text.size() != picture.size()) return dflt;
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < picture.size(); ++i) {
      if ((picture[i] | 0x20) == letter) {
        start = i;
        break;
      }
    }
    if (start == std::string_view::npos) return dflt;
    std::string digits;
    for (std::size_t i = start; i < picture.size() && (picture[i] | 0x20) == letter; ++i) {
      if (text[i] != ' ') digits += text[i];
    }
    if (digits.empty()) return -1;
    int v = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  int m = field('m', gMonth), d = field('d', 1), y = field('y', gYear);
  if (!DmyIsValid(d, m, y)) return NoDate;
  return DateFromDmy(d, m, y);
}
LocalDateTime ReadClock() {
  if (gFixed) return *gFixed;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
void FixClockForTesting(std::optional<LocalDateTime> now) { gFixed = now; }
// Goes through ReadClock, so a clock fixed for a test also decides the defaults.
void ReadClockIntoParseDefaults() {
  LocalDateTime now = ReadClock();
  SetParseDefaults(now.year, now.month);
}
void SetParseDefaults(int year, int month) {
  gYear = year;
  gMonth = month;
}
DateSerial ClockDate() {
  LocalDateTime now = ReadClock();
  return DateFromDmy(now.day, now.month, now.year);
}
}  // namespace agendo
