// The settings block: the 367-byte record of defaults that lives inside the
// agendo executable as initialised data. agendo reads its defaults from it;
// agenset finds it in the executable file by its first 12 bytes (the length
// byte 11 and "AGENDO 1.03") and rewrites it in place.
//
// Layout (offsets in bytes, numbers little-endian, strings length-prefixed):
//     0  13  IdString                string, capacity 12  "AGENDO 1.03"
//    13  80  CalendarPath            string, capacity 79  "\SK2\TIMEPLAN\APP.DB"
//    93  80  OutputFileName          string, capacity 79  "APP.RPT"
//   173  80  TaskFilePath            string, capacity 79  "SK2"
//   253   1  SortOrder               0 Ascii 1 Intl 2 Nor/Dan 3 Swed/Fin
//   254   1  TasksBeforeAppointments switch                1
//   255   1  AlwaysIncludeTasks      switch                1
//   256  10  TaskDueText             string, capacity 9   "Task Due:"
//   266  10  PastDueText             string, capacity 9   "PAST Due:"
//   276   1  LookAheadEnabled        switch                0
//   277   2  ReminderChar            string, capacity 1   ""
//   279   2  LookAheadChar           string, capacity 1   "@"
//   281   2  LookAheadDays           uint16                45
//   283   2  DefaultDays             uint16                7
//   285   1  Reserved285                                   1
//   286   8  colours: StdFore 15, HighlightFore 14, StdBack 1, MsgFore 0,
//                     MsgBack 7, Note 13, Reminder 14, Task 15
//   294  30  PrinterSetup            string, capacity 29  ""
//   324  30  PrinterReset            string, capacity 29  "\f"
//   354   2  PageLength              uint16                0
//   356   4  Reserved356             128 112 0 0
//   360   1  Reserved360                                   0
//   361   1  VideoMax                switch                0
//   362   1  WeeklySeparators        switch                0
//   363   1  PrintNotes              switch                0
//   364   1  AmPmTime                switch                1
//   365   1  PrintEndTimes           switch                1
//   366   1  Reserved366                                   0
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/pstring.h"

namespace agendo {

#pragma pack(push, 1)
struct LittleU16 {
  std::uint8_t lo, hi;
  std::uint16_t Get() const { return static_cast<std::uint16_t>(lo | (hi << 8)); }
  void Set(std::uint16_t v) {
    lo = static_cast<std::uint8_t>(v & 0xFF);
    hi = static_cast<std::uint8_t>(v >> 8);
  }
};

struct ConfigBlock {
  PString<12> IdString;
  PString<79> CalendarPath;
  PString<79> OutputFileName;
  PString<79> TaskFilePath;
  std::uint8_t SortOrder;
  std::uint8_t TasksBeforeAppointments;
  std::uint8_t AlwaysIncludeTasks;
  PString<9> TaskDueText;
  PString<9> PastDueText;
  std::uint8_t LookAheadEnabled;
  PString<1> ReminderChar;
  PString<1> LookAheadChar;
  LittleU16 LookAheadDays;
  LittleU16 DefaultDays;
  std::uint8_t Reserved285;
  std::uint8_t ColorStdFore;
  std::uint8_t ColorHighlightFore;
  std::uint8_t ColorStdBack;
  std::uint8_t ColorMsgFore;
  std::uint8_t ColorMsgBack;
  std::uint8_t ColorNote;
  std::uint8_t ColorReminder;
  std::uint8_t ColorTask;
  PString<29> PrinterSetup;
  PString<29> PrinterReset;
  LittleU16 PageLength;
  std::uint8_t Reserved356[4];
  std::uint8_t Reserved360;
  std::uint8_t VideoMax;
  std::uint8_t WeeklySeparators;
  std::uint8_t PrintNotes;
  std::uint8_t AmPmTime;
  std::uint8_t PrintEndTimes;
  std::uint8_t Reserved366;
};
#pragma pack(pop)

inline constexpr std::size_t ConfigBlockSize = 367;
inline constexpr std::size_t IdPatternSize = 12;
static_assert(sizeof(ConfigBlock) == ConfigBlockSize);
static_assert(offsetof(ConfigBlock, SortOrder) == 253);
static_assert(offsetof(ConfigBlock, LookAheadEnabled) == 276);
static_assert(offsetof(ConfigBlock, ColorStdFore) == 286);
static_assert(offsetof(ConfigBlock, PrinterSetup) == 294);
static_assert(offsetof(ConfigBlock, PageLength) == 354);
static_assert(offsetof(ConfigBlock, Reserved366) == 366);

// The block with its shipped values, built at compile time.
ConfigBlock ShippedConfigBlock();

// The program's own block: the bytes in the executable's initialised data
// from which a run takes its defaults. Defined once per program.
ConfigBlock& ProgramConfigBlock();

}  // namespace agendo
