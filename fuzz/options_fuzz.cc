// The command line: ParseOptions over fuzzed parameter lists and settings
// block defaults on a recording console, and the parameter unit's pieces
// (numbers, "#" codes, quoted arguments, words) over fuzzed texts.
//
// Input: flags, today (u16), DefaultDays and LookAheadDays (u16), a number
// and a text for the parameter unit, then up to 24 parameters, each ended by a
// 0 byte.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/config_block.h"
#include "common/dates.h"
#include "console/recording_console.h"
#include "fuzz/fuzz_input.h"
#include "report/options.h"

namespace agendo::fuzz {
namespace {

using report::CommandLine;

std::string Joined(const std::vector<std::string>& params) {
  std::string s;
  for (const std::string& p : params) s += "[" + p + "]";
  return s;
}

// Compares ReadNumber with the low 16 bits of each value taken as signed, so a large number wraps
// instead of failing: for n 40000, "40000" must read as -25536 and "-40000" as 25536. The fuzzed
// text is only read; its value is not compared.
void CheckNumbers(std::uint32_t n, const std::string& text) {
  std::string where = "number " + std::to_string(n) + " text \"" + text + "\"";
  // Decimals are accepted up to 2147483647, so the top bit is masked off here; the values tried
  // further down, from 2147483648 on, must read as 0.
  std::uint32_t decimal = n & 0x7FFFFFFF;
  auto low16 = [](std::uint32_t v) { return static_cast<std::int16_t>(v & 0xFFFF); };
  FUZZ_CHECK(report::ReadNumber(std::to_string(decimal)) == low16(decimal), where);
  FUZZ_CHECK(report::ReadNumber("+" + std::to_string(decimal)) == low16(decimal), where);
  FUZZ_CHECK(report::ReadNumber("-" + std::to_string(decimal)) == low16(0u - decimal), where);
  char hex[16];
  // Hex takes all 32 bits, so $FFFFFFFF must read as -1. The top bit also picks upper or lower
  // case digits, which covers both without another input byte.
  std::snprintf(hex, sizeof hex, (n & 0x80000000) ? "$%X" : "$%x", n);
  FUZZ_CHECK(report::ReadNumber(hex) == low16(n), where + " as " + hex);
  FUZZ_CHECK(report::ReadNumber(std::to_string(decimal) + "x") == 0, where);
  FUZZ_CHECK(report::ReadNumber(std::to_string(2147483648ull + (n % 1000))) == 0, where);
  (void)report::ReadNumber(text);

  unsigned code = n % 10000;
  // A code counts modulo 256: "#321" must become the single character 65, and "#0" one byte 0, not
  // an empty string.
  std::string codeText = "#" + std::to_string(code);
  FUZZ_CHECK(report::ExpandCharCodes(codeText, true) ==
                 std::string(1, static_cast<char>(code % 256)),
             where);
  FUZZ_CHECK(report::ExpandCharCodes(text, false) == text, where);
  std::string expanded = report::ExpandCharCodes(text, true);
  FUZZ_CHECK(expanded.size() <= text.size(), where);
  if (text.find('#') == std::string::npos) FUZZ_CHECK(expanded == text, where);

  for (int number = 0; number <= 4; ++number) {
    report::Word w = report::ParamWord(text, number);
    // The position is tested first because compare throws when it lies past the end of the text.
    // An empty word passes at any position up to the end.
    FUZZ_CHECK(w.position <= text.size() && text.compare(w.position, w.text.size(), w.text) == 0,
               where + " word " + std::to_string(number));
    FUZZ_CHECK(w.text.find_first_of(" \t") == std::string::npos, where);
  }
}

void CheckCommandLine(const std::vector<std::string>& params) {
  CommandLine line(params);
  std::string where = "params " + Joined(params);
  for (int index = 1; index <= line.Count(); ++index) {
    FUZZ_CHECK(line.ParamAt(line.ParamStart(index)) == index || line.Param(index).empty(), where);
    // A copy, since ReadQuotedParam may move it on to a later parameter. Quoted text can span
    // parameters, so it is looked for in the whole command tail and not in one parameter.
    int moved = index;
    std::optional<std::string> quoted = report::ReadQuotedParam(line, moved);
    const std::string& p = line.Param(index);
    bool opens = !p.empty() && (p[0] == '"' || p[0] == '\'');
    FUZZ_CHECK(quoted.has_value() == opens, where + " at " + std::to_string(index));
    FUZZ_CHECK(moved >= index && moved <= line.Count(), where + " at " + std::to_string(index));
    if (quoted) {
      FUZZ_CHECK(line.CommandTail().find(*quoted) != std::string::npos, where);
      FUZZ_CHECK(quoted->find(p[0]) == std::string::npos, where);
    }
    // The marker text shows whether NextParam wrote anything: at the last parameter nothing
    // follows, so both text and index must stay as they were.
    std::string text = "unchanged";
    int next = index;
    report::NextParam(line, text, next, true, true);
    FUZZ_CHECK(next >= index && next <= line.Count(), where);
    if (index == line.Count()) FUZZ_CHECK(text == "unchanged" && next == index, where);
  }
}

void CheckParse(const ConfigBlock& block, const std::vector<std::string>& params, DateSerial today,
                bool interactive) {
  console::RecordingConsole console(25, interactive);
  // Keys for the waits; Esc when they run out.
  for (int i = 0; i < 4; ++i) console.QueueKey(0x1C0D);
  report::ParseResult result = ParseOptions(console, block, CommandLine(params), today);
  std::string where = "params " + Joined(params) + " today " + std::to_string(today) +
                      "\nmessages:\n" + console.Messages();
  if (const RunEnd* end = std::get_if<RunEnd>(&result)) {
    FUZZ_CHECK(end->status == ExitReport || end->status == ExitError, where);
    return;
  }
  const RunOptions& o = std::get<report::ParsedOptions>(result).options;
  FUZZ_CHECK(o.BeginDate <= LastValidDate, where);
  // A span that runs past 31 December 2078 ends on a day number above
  // LastValidDate, or on NoDate itself (begin 65378, /D 158): ShiftDate adds
  // the days in 16 bits. Collection must live with such an end.
  FUZZ_CHECK(o.EndDate >= o.BeginDate, where);
  // Paths are taken whole, whatever their length; the search text keeps its
  // capacity.
  FUZZ_CHECK(o.SearchText.size() <= 255, where);
  int defaultDays = block.DefaultDays.Get();
  const int spanLimit = o.SearchMode ? 999 : 365;
  // The limit applies to SpanDays - 1, so 366 days pass, or 1000 in search mode. The block's
  // default is accepted as it stands, in the same 16-bit form.
  FUZZ_CHECK((o.SpanDays >= 1 && o.SpanDays - 1 <= spanLimit) ||
                 o.SpanDays == static_cast<std::int16_t>(defaultDays),
             where);
  FUZZ_CHECK(o.LookAheadDays == static_cast<std::int16_t>(block.LookAheadDays.Get()) ||
                 (o.LookAheadDays >= 1 && o.LookAheadDays <= 365),
             where);
  if (o.SearchMode) {
    bool printable = false;
    // The cast makes bytes from 0x80 up count as printable where char is signed; without it they
    // would be negative, and a search text made only of them would fail the check.
    for (char c : o.SearchText) printable = printable || static_cast<unsigned char>(c) > ' ';
    FUZZ_CHECK(printable, where);
    FUZZ_CHECK(!o.WeeklySeparators && !o.RemindersOnly && !o.LookAheadEnabled, where);
    for (char c : o.SearchText) FUZZ_CHECK(!(c >= 'a' && c <= 'z'), where);
  }
  FUZZ_CHECK(console.Printed().empty(), where);
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  fuzz::FuzzInput in(data, size);
  // With the clock fixed, an input that fails today fails the same way on another day.
  FixClockForTesting(LocalDateTime{1995, 6, 15, 9, 0, 0});
  std::uint8_t flags = in.Byte();
  DateSerial today = static_cast<DateSerial>(in.U16() % (LastValidDate + 1));
  SetParseDefaults(1995, 6);
  ConfigBlock block = ShippedConfigBlock();
  // Both words are read even when the flags leave them unused, so flipping a flag does not shift
  // the meaning of the bytes after them.
  std::uint16_t defaultDays = in.U16(), lookAheadDays = in.U16();
  // agenset keeps both in 1..365.
  if (flags & 2) block.DefaultDays.Set(static_cast<std::uint16_t>(1 + defaultDays % 365));
  if (flags & 4) block.LookAheadDays.Set(static_cast<std::uint16_t>(1 + lookAheadDays % 365));
  if (flags & 8) block.OutputFileName.Set("/F");
  if (flags & 16) block.TaskFilePath.Set("-T");
  block.PrintNotes = (flags >> 5) & 1;
  fuzz::CheckNumbers(in.U32(), in.Text(40));
  std::vector<std::string> params;
  while (in.Left() > 0 && params.size() < 24) params.push_back(in.Line());
  fuzz::CheckCommandLine(params);
  fuzz::CheckParse(block, params, today, (flags & 1) != 0);
  return 0;
}
