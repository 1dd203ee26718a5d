// The parameter unit: an option's argument, a number, a quoted text and "#"
// character codes.
#include <algorithm>
#include <cstdint>

#include "report/options.h"

namespace agendo::report {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no hexadecimal digit; ReadNumber turns that into a 0 for the
// whole text.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Records where each parameter starts while the tail grows, so ParamStart and ParamAt agree with
// the tail's characters. The loop must read params_, as the argument has been moved from.
CommandLine::CommandLine(std::vector<std::string> params) : params_(std::move(params)) {
  for (const std::string& p : params_) {
    // Tests starts_ and not tail_, so that an empty first parameter still gets its separator: {"",
    // "a"} gives the tail " a" with starts 0 and 1.
    if (!starts_.empty()) tail_ += ' ';
    starts_.push_back(tail_.size());
    tail_ += p;
  }
}

// Skips argv[0], the program's own name, so parameter 1 is the first argument.
CommandLine CommandLine::FromArgv(int argc, const char* const* argv) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
  return CommandLine(std::move(params));
}

// Counts the starts at or before pos, which is the 1-based parameter number. A separating blank
// thus belongs to the parameter before it: with starts 0, 3 and 13, position 12 gives 2.
int CommandLine::ParamAt(std::size_t pos) const {
  auto after = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return static_cast<int>(after - starts_.begin());
}

void NextParam(const CommandLine& line, std::string& text, int& index, bool allowQuotes,
               bool allowCodes) {
  if (index >= line.Count()) return;
  ++index;
  std::string p = line.Param(index);
  if (allowQuotes && !p.empty() && (p[0] == '\'' || p[0] == '"')) {
    if (std::optional<std::string> quoted = ReadQuotedParam(line, index)) p = *quoted;
  }
  // Codes are expanded after the quotes are taken off, so a quote written as #34 neither opens nor
  // closes a text.
  text = ExpandCharCodes(p, allowCodes);
}

// The whole text must be a number: a stray character, a blank included, makes the result 0, which
// a caller cannot tell from a written 0.
std::int16_t ReadNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  if (i < text.size() && text[i] == '$') {
    ++i;
    std::size_t digits = text.size() - i;
    // Eight digits fill the 32 bits of value; a ninth would shift the first one out.
    if (digits == 0 || digits > 8) return 0;
    for (; i < text.size(); ++i) {
      int h = HexValue(text[i]);
      if (h < 0) return 0;
      value = (value << 4) | static_cast<std::uint32_t>(h);
    }
  } else {
    if (i == text.size()) return 0;
    std::uint64_t decimal = 0;
    for (; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return 0;
      decimal = decimal * 10 + static_cast<std::uint64_t>(text[i] - '0');
      // Checked after each digit, so decimal cannot overflow however long the text is.
      if (decimal > 2147483647u) return 0;
    }
    value = static_cast<std::uint32_t>(decimal);
  }
  if (negative) value = 0u - value;
  // Keeps the low 16 bits as a signed number: 70000 is 0x11170, leaving 0x1170, or 4464.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

std::int16_t NextNumber(const CommandLine& line, int& index) {
  if (index >= line.Count()) return 0;
  ++index;
  return ReadNumber(line.Param(index));
}

// The tail is scanned by character position rather than by counting words,
// since one parameter may hold blanks: the index ends on the parameter in
// which the closing quote stands.
std::optional<std::string> ReadQuotedParam(const CommandLine& line, int& index) {
  if (index < 1 || index > line.Count()) return std::nullopt;
  const std::string& tail = line.CommandTail();
  std::size_t open = line.ParamStart(index);
  // An empty parameter at the end of the line starts at tail.size(), hence the bound before the
  // character is read.
  if (open >= tail.size() || (tail[open] != '\'' && tail[open] != '"')) return std::nullopt;
  std::size_t close = tail.find(tail[open], open + 1);
  if (close == std::string::npos) {
    index = line.Count();
    return tail.substr(open + 1);
  }
  index = line.ParamAt(close);
  return tail.substr(open + 1, close - open - 1);
}

char ReadCharCode(std::string_view text, std::size_t& pos) {
  unsigned value = 0;
  for (int n = 0; n < 4 && pos < text.size() && IsDigit(text[pos]); ++n, ++pos) {
    value = value * 10 + static_cast<unsigned>(text[pos] - '0');
  }
  return static_cast<char>(value % 256);
}

std::string ExpandCharCodes(std::string_view text, bool allowCodes) {
  if (!allowCodes) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Without a digit after it, '#' is copied as it stands, so ReadCharCode is called only where
    // there is a digit to read.
    if (text[i] == '#' && i + 1 < text.size() && IsDigit(text[i + 1])) {
      ++i;
      out += ReadCharCode(text, i);
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Words are split at blanks and tabs alone; quotes do not group. With fewer words than number, the
// result is an empty word placed at the end of the text.
Word ParamWord(std::string_view text, int number) {
  std::size_t i = 0;
  for (int n = 1;; ++n) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return Word{"", text.size()};
    std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (n == number) return Word{std::string(text.substr(start, i - start)), start};
  }
}

}  // namespace agendo::report
