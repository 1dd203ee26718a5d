// Dates and times: pictures read and written over fuzzed texts, and the day
// arithmetic over fuzzed numbers, checked against what must always hold.
//
// Input: parse defaults (year i16, month i8), flags, a picture and a text (each
// up to 63 bytes, so pictures run past the 40-character cut), a day number, a
// time, then day/month/year and shift amounts as i16.
#include <cstdint>
#include <string>

#include "common/dates.h"
#include "fuzz/fuzz_input.h"

namespace agendo::fuzz {
namespace {

std::string Show(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out + "\"";
}

bool Lower(char c) { return c >= 'a' && c <= 'z'; }
char Up(char c) { return Lower(c) ? static_cast<char>(c - 32) : c; }
bool Same(char c, char letter) { return c == letter || c == Up(letter); }

// The picture holds the letter in exactly one run, long enough for the value,
// and that run starts with its first lower-case letter when it has one (so
// formatting and reading take the same positions).
bool SingleRun(std::string_view p, char letter, std::size_t minLength) {
  std::size_t start = std::string_view::npos, end = 0, runs = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (Same(p[i], letter) && (i == 0 || !Same(p[i - 1], letter))) {
      ++runs;
      if (start == std::string_view::npos) {
        start = i;
        end = i;
        while (end < p.size() && Same(p[end], letter)) ++end;
      }
    }
  }
  if (runs != 1 || end - start < minLength) return false;
  std::size_t firstLower = p.find(letter);
  return firstLower == std::string_view::npos || firstLower == start;
}

bool Holds(std::string_view p, char letter) {
  return p.find(letter) != std::string_view::npos || p.find(Up(letter)) != std::string_view::npos;
}

void CheckPictures(FuzzInput& in, DateSerial date, TimeOfDay time) {
  std::uint8_t flags = in.Byte();
  std::string picture = in.Text(63);
  std::string text = in.Text(63);
  std::string_view cut = std::string_view(picture).substr(0, MaxPictureLength);
  if (flags & 1) text.resize(cut.size(), ' ');  // laid out like the picture
  std::string where = "picture " + Show(picture) + " text " + Show(text) + " date " +
                      std::to_string(date) + " time " + std::to_string(time);

  DateSerial parsed = ParseDateText(picture, text);
  FUZZ_CHECK(parsed == NoDate || parsed <= LastValidDate, where);
  TimeOfDay parsedTime = ParseTimeText(picture, text);
  FUZZ_CHECK(parsedTime == NoTime || (parsedTime >= 0 && parsedTime < 86400), where);

  std::string shownDate = FormatDate(picture, date);
  FUZZ_CHECK(shownDate.size() == cut.size(), where + " gives " + Show(shownDate));
  if (!DateIsValid(date)) {
    for (char c : shownDate) {
      FUZZ_CHECK(!Same(c, 'm') && !Same(c, 'n') && !Same(c, 'd') && !Same(c, 'y') && !Same(c, 'w'),
                 where + " gives " + Show(shownDate));
    }
  }
  std::string shownTime = FormatTime(picture, time);
  FUZZ_CHECK(shownTime.size() == cut.size(), where + " gives " + Show(shownTime));

  // What FormatDate wrote in a picture whose m, d and y fields are plain
  // reads back as the same day (no n field: it is read as a number first).
  if (DateIsValid(date) && SingleRun(cut, 'm', 2) && SingleRun(cut, 'd', 2) &&
      SingleRun(cut, 'y', 4) && !Holds(cut, 'n')) {
    DateSerial back = ParseDateText(picture, shownDate);
    FUZZ_CHECK(back == date,
               where + " shown " + Show(shownDate) + " reads " + std::to_string(back));
  }
  if (time >= 0 && time < 86400 && SingleRun(cut, 'h', 2) && SingleRun(cut, 'm', 2) &&
      SingleRun(cut, 's', 2) && cut.find('t') == std::string_view::npos) {
    TimeOfDay back = ParseTimeText(picture, shownTime);
    FUZZ_CHECK(back == time,
               where + " shown " + Show(shownTime) + " reads " + std::to_string(back));
  }
}

void CheckProgramPictures(DateSerial date, TimeOfDay time) {
  std::string where = "date " + std::to_string(date) + " time " + std::to_string(time);
  if (DateIsValid(date)) {
    Dmy d = DmyFromDate(date);
    FUZZ_CHECK(ParseDateText("mm/dd/yyyy", FormatDate("mm/dd/yyyy", date)) == date, where);
    std::string shortForm = FormatDate(PictureOptionDate, date);
    if (ExpandYear(d.year % 100) == d.year) {
      FUZZ_CHECK(ParseDateText(PictureOptionDate, shortForm) == date,
                 where + " " + Show(shortForm));
    }
    FUZZ_CHECK(FormatDate(PictureAsOfDate, date) == shortForm + " ", where);
  }
  if (time >= 0 && time < 86400) {
    Hms t = HmsFromTime(time);
    FUZZ_CHECK(TimeFromHms(t.hour, t.minute, t.second) == time, where);
    FUZZ_CHECK(ParseTimeText("hh:mm:ss", FormatTime("hh:mm:ss", time)) == time, where);
    FUZZ_CHECK(ParseTimeText(PictureTableTime, FormatTime(PictureTableTime, time)) ==
                   time - t.second,
               where);
    std::string amPm = FormatTime(PictureAsOfTime, time);
    FUZZ_CHECK(amPm.size() == 7 && amPm[5] == (t.hour < 12 ? 'a' : 'p') && amPm[6] == 'm',
               where + " " + Show(amPm));
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    FUZZ_CHECK(std::stoi(amPm.substr(0, 2)) == hour12, where + " " + Show(amPm));
  }
}

// The next day of a valid d/m/y.
Dmy NextDay(Dmy d) {
  if (d.day < MonthLength(d.month, d.year)) return {d.day + 1, d.month, d.year};
  if (d.month < 12) return {1, d.month + 1, d.year};
  return {1, 1, d.year + 1};
}

std::string ShowDmy(Dmy d) {
  return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
}

void CheckDayNumbers(DateSerial serial, int day, int month, int year) {
  std::string where = "serial " + std::to_string(serial) + " dmy " + ShowDmy({day, month, year});
  DateSerial built = DateFromDmy(day, month, year);
  FUZZ_CHECK(built == NoDate || built <= LastValidDate, where);
  FUZZ_CHECK((built != NoDate) == DmyIsValid(day, month, year), where);
  if (built != NoDate) {
    Dmy back = DmyFromDate(built);
    FUZZ_CHECK(back.day == day && back.month == month && back.year == ExpandYear(year),
               where + " reads back " + ShowDmy(back));
  }

  Dmy d = DmyFromDate(serial);
  if (!DateIsValid(serial)) {
    FUZZ_CHECK(d.day == 0 && d.month == 0 && d.year == 0 && WeekdayOf(serial) == 7, where);
    return;
  }
  FUZZ_CHECK(DmyIsValid(d.day, d.month, d.year) && d.year >= 1900 && d.year <= 2078,
             where + " splits into " + ShowDmy(d));
  FUZZ_CHECK(DateFromDmy(d.day, d.month, d.year) == serial, where + " splits into " + ShowDmy(d));
  FUZZ_CHECK(WeekdayOf(serial) == (serial + 1) % 7, where);
  if (serial < LastValidDate) {
    Dmy next = DmyFromDate(static_cast<DateSerial>(serial + 1));
    Dmy expected = NextDay(d);
    FUZZ_CHECK(next.day == expected.day && next.month == expected.month &&
                   next.year == expected.year,
               where + " then " + ShowDmy(next));
  }
}

void CheckShifts(DateSerial serial, int days, int months, int years) {
  std::string where = "serial " + std::to_string(serial) + " by " + std::to_string(days) + "d " +
                      std::to_string(months) + "m " + std::to_string(years) + "y";
  DateSerial plain = ShiftDate(serial, 0, months, years);
  DateSerial moved = ShiftDate(serial, days, months, years);
  DateSerial clamped = ShiftDateClamped(serial, months, years);
  FUZZ_CHECK(plain == NoDate || plain <= LastValidDate, where);
  FUZZ_CHECK(clamped == NoDate || clamped <= LastValidDate, where);
  // The days are added in 16 bits after the months and years.
  if (plain != NoDate) FUZZ_CHECK(moved == static_cast<DateSerial>(plain + days), where);
  if (!DateIsValid(serial)) {
    FUZZ_CHECK(plain == NoDate && moved == NoDate && clamped == NoDate, where);
    return;
  }
  Dmy d = DmyFromDate(serial);
  long total =
      static_cast<long>(d.year) * 12 + (d.month - 1) + static_cast<long>(years) * 12 + months;
  long toYear = total >= 0 ? total / 12 : (total - 11) / 12;
  int toMonth = static_cast<int>(total - toYear * 12) + 1;
  int year = static_cast<int>(toYear);
  // A year reached below 100 is taken as a two-digit year.
  bool inRange = ExpandYear(year) >= 1900 && ExpandYear(year) <= 2078;
  FUZZ_CHECK((clamped != NoDate) == inRange && (plain != NoDate) == inRange, where);
  if (!inRange) return;
  int length = MonthLength(toMonth, year);
  Dmy c = DmyFromDate(clamped);
  FUZZ_CHECK(c.month == toMonth && c.year == ExpandYear(year) && c.day == std::min(d.day, length),
             where + " clamped to " + ShowDmy(c));
  // Unclamped, a day past the month's end runs into the next month.
  Dmy p = DmyFromDate(plain);
  FUZZ_CHECK(plain == static_cast<DateSerial>(DateFromDmy(1, toMonth, year) + d.day - 1),
             where + " moved to " + ShowDmy(p));
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  fuzz::FuzzInput in(data, size);
  FixClockForTesting(LocalDateTime{1995, 1, 5, 14, 5, 0});
  int defaultYear = in.I16();
  int defaultMonth = static_cast<std::int8_t>(in.Byte());
  SetParseDefaults(defaultYear, defaultMonth);
  DateSerial date = in.U16();
  TimeOfDay time = in.I32();
  if (time != NoTime && (time & 0x40000000) == 0)
    time = static_cast<TimeOfDay>(static_cast<std::uint32_t>(time) % 86400);
  fuzz::CheckPictures(in, date, time);
  fuzz::CheckProgramPictures(date, time);
  int day = in.I16(), month = in.I16(), year = in.I16();
  fuzz::CheckDayNumbers(date, day, month, year);
  int days = in.I16(), months = in.I16(), years = in.I16();
  fuzz::CheckShifts(date, days, months, years);
  return 0;
}
