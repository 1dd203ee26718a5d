// The shipped values of the settings block, as a constant expression so the
// program's block is constant-initialised (its bytes stand in the file).
#pragma once

#include <string_view>

#include "common/config_block.h"

namespace agendo::detail {

// The text must fit in N characters, since the length byte is the full size of s while the copy
// stops at N. "APP.RPT" in a PString<79> gets length 7 and seven copied characters.
template <std::size_t N>
constexpr PString<N> MakeText(std::string_view s) {
  PString<N> p{};
  p.length = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size() && i < N; ++i) p.chars[i] = s[i];
  return p;
}

// Low byte first, the order LittleU16::Get reads: 45 becomes lo 45, hi 0, and 300 would become lo
// 44, hi 1. Set is not constexpr, so it cannot serve here.
constexpr LittleU16 MakeU16(std::uint16_t v) {
  return LittleU16{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

// Must stay usable in a constant expression, because a constinit variable is initialised from it.
constexpr ConfigBlock MakeShippedConfigBlock() {
  ConfigBlock b{};
  // Eleven characters, so the length byte and the text together fill the IdPatternSize bytes that
  // agenset searches for.
  b.IdString = MakeText<12>("AGENDO 1.03");
  b.CalendarPath = MakeText<79>("\\SK2\\TIMEPLAN\\APP.DB");
  b.OutputFileName = MakeText<79>("APP.RPT");
  b.TaskFilePath = MakeText<79>("SK2");
  b.SortOrder = 0;
  b.TasksBeforeAppointments = 1;
  b.AlwaysIncludeTasks = 1;
  b.TaskDueText = MakeText<9>("Task Due:");
  b.PastDueText = MakeText<9>("PAST Due:");
  b.LookAheadEnabled = 0;
  b.ReminderChar = MakeText<1>("");
  b.LookAheadChar = MakeText<1>("@");
  b.LookAheadDays = MakeU16(45);
  b.DefaultDays = MakeU16(7);
  b.Reserved285 = 1;
  b.ColorStdFore = 15;
  b.ColorHighlightFore = 14;
  b.ColorStdBack = 1;
  b.ColorMsgFore = 0;
  b.ColorMsgBack = 7;
  b.ColorNote = 13;
  b.ColorReminder = 14;
  b.ColorTask = 15;
  b.PrinterSetup = MakeText<29>("");
  b.PrinterReset = MakeText<29>("\f");
  b.PageLength = MakeU16(0);
  b.Reserved356[0] = 128;
  b.Reserved356[1] = 112;
  b.Reserved356[2] = 0;
  b.Reserved356[3] = 0;
  b.Reserved360 = 0;
  b.VideoMax = 0;
  b.WeeklySeparators = 0;
  b.PrintNotes = 0;
  b.AmPmTime = 1;
  b.PrintEndTimes = 1;
  b.Reserved366 = 0;
  return b;
}

}  // namespace agendo::detail
