// Dates and times of the report program: day numbers, times of day, DOS
// packed stamps and the picture strings in which they are read and shown.
//
// DateSerial: unsigned 16-bit day count, day 0 = Monday 1 January 1900, last
// valid day 65378 = 31 December 2078; NoDate = 65535.
// TimeOfDay: seconds since midnight, 0..86399; NoTime = -1.
// PackedDateTime: (year-1980)<<25 | month<<21 | day<<16 | hour<<11 |
// minute<<5 | seconds/2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace agendo {

using DateSerial = std::uint16_t;
using TimeOfDay = std::int32_t;
using PackedDateTime = std::uint32_t;

inline constexpr DateSerial NoDate = 65535;
inline constexpr TimeOfDay NoTime = -1;
// Two-digit years below 80 mean 2000-2079, 80 to 99 mean 1980-1999.
inline constexpr int CenturyPivot = 1980;

inline constexpr DateSerial LastValidDate = 65378;  // 31 December 2078

extern const char* const MonthNames[13];  // [1..12]
extern const char* const DayNames[7];     // [0..6], 0 = Sunday

inline constexpr char AmPmLetters[] = "ap";  // before noon, from noon on
inline constexpr char DateSeparator = '/';
inline constexpr char TimeSeparator = ':';
inline constexpr bool AmPmUpperCase = false;
inline constexpr std::size_t MaxPictureLength = 40;  // longer pictures are cut

// The pictures the programs read and show dates and times in.
inline constexpr std::string_view PictureOptionDate = "mm/dd/yy";     // /B, /E
inline constexpr std::string_view PictureAsOfDate = "mm/dd/yy ";      // title
inline constexpr std::string_view PictureMarkedDate = " mm/dd/yy  ";  // reminder, look-ahead
inline constexpr std::string_view PictureAsOfTime = "hh:mmte";        // title
inline constexpr std::string_view PictureStartTimeAmPm = "hh:mmt";    // time column
inline constexpr std::string_view PictureStartTime = "hh:mm";
inline constexpr std::string_view PictureEndTimeAmPm = "hh:mmt ";  // before the text
inline constexpr std::string_view PictureEndTime = "hh:mm  ";
inline constexpr std::string_view PictureTableTime = "HH:mm";  // table start time

struct Dmy {
  int day = 0, month = 0, year = 0;
};
struct Hms {
  int hour = 0, minute = 0, second = 0;
};

bool YearIsLeap(int year);
int ExpandYear(int year);  // two-digit year expansion; others unchanged
bool DmyIsValid(int day, int month, int year);
inline bool DateIsValid(DateSerial date) { return date <= LastValidDate; }
int MonthLength(int month, int year);  // 0 for a month outside 1..12
DateSerial DateFromDmy(int day, int month, int year);
Dmy DmyFromDate(DateSerial date);
int WeekdayOf(DateSerial date);  // 0 Sunday .. 6 Saturday, 7 for NoDate
DateSerial ShiftDate(DateSerial date, int days, int months, int years);
DateSerial ShiftDateClamped(DateSerial date, int months, int years);

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar,
// at any year, and back (month 1..12).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

TimeOfDay TimeFromHms(int hour, int minute, int second);
Hms HmsFromTime(TimeOfDay time);
TimeOfDay ShiftTime(TimeOfDay time, int hours, int minutes, int seconds);

std::string FormatDate(std::string_view picture, DateSerial date);
std::string FormatTime(std::string_view picture, TimeOfDay time);
DateSerial ParseDateText(std::string_view picture, std::string_view text);
TimeOfDay ParseTimeText(std::string_view picture, std::string_view text);

// A date before 1980 is stamped 1 January 1980; NoDate gives a date part of 0
// (read back as NoDate). Fields are clamped to their widths (hour 0..31).
PackedDateTime PackDateTime(DateSerial date, int hour, int minute, int second);
DateSerial DateOfStamp(PackedDateTime stamp);  // NoDate when not a valid date
Hms TimeOfStamp(PackedDateTime stamp);

// The clock seam. The system's local date and time unless a test fixed them.
struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LocalDateTime ReadClock();
void FixClockForTesting(std::optional<LocalDateTime> now);

// Parsing defaults: the year and month of the system date at start-up.
// ReadClockIntoParseDefaults() is called once when a run starts.
void ReadClockIntoParseDefaults();
void SetParseDefaults(int year, int month);

DateSerial ClockDate();
TimeOfDay ClockTime();
std::string ClockTimeText(std::string_view picture);

}  // namespace agendo
