// The report program's command line: the parameter unit (an option's
// argument, a number, a quoted text, "#" character codes) and ParseOptions,
// which turns the settings block's defaults and the parameters into the
// RunOptions of one run, and ResolveOptions, which completes them once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/config_block.h"
#include "common/dates.h"
#include "common/run_end.h"
#include "common/run_options.h"
#include "console/console.h"
#include "console/locale_text.h"

namespace agendo::report {

// The parameters as the shell hands them over, numbered from 1 (one may hold
// blanks), and CommandTail: the parameters joined by single blanks, from
// which quoted arguments are read.
class CommandLine {
 public:
  CommandLine() = default;
  explicit CommandLine(std::vector<std::string> params);
  static CommandLine FromArgv(int argc, const char* const* argv);  // skips argv[0]

  int Count() const { return static_cast<int>(params_.size()); }
  const std::string& Param(int index) const { return params_[index - 1]; }  // 1..Count()
  const std::string& CommandTail() const { return tail_; }
  // Where parameter `index` begins in CommandTail.
  std::size_t ParamStart(int index) const { return starts_[index - 1]; }
  // The parameter in which CommandTail's character at `pos` stands.
  int ParamAt(std::size_t pos) const;
  // The character set the parameters are written in (console/locale_text);
  // the C locale's, the code page's own bytes, unless set.
  const std::string& Charset() const { return charset_; }
  void SetCharset(std::string charset) { charset_ = std::move(charset); }

 private:
  std::vector<std::string> params_;
  std::string tail_;
  std::vector<std::size_t> starts_;
  std::string charset_{console::kPlainBytesCharset};
};

// Takes the parameter after `index` as an option's argument: the index moves
// on and `text` becomes that parameter, read as a quoted text when
// allowQuotes is set and it begins with ' or ", with "#" codes expanded when
// allowCodes is set. With no parameter after `index` both stay unchanged.
void NextParam(const CommandLine& line, std::string& text, int& index, bool allowQuotes,
               bool allowCodes);

// Reads a number: an optional sign, then decimal digits (at most
// 2,147,483,647) or '$' and at most eight hexadecimal digits, nothing else.
// Gives the low 16 bits as a signed number; anything else gives 0.
std::int16_t ReadNumber(std::string_view text);

// Takes the parameter after `index` as an option's number (ReadNumber). With
// no parameter after `index` the result is 0 and the index stays.
std::int16_t NextNumber(const CommandLine& line, int& index);

// The quoted argument that begins at parameter `index` (its first character
// is the quote Q): the text of CommandTail after that Q up to the next Q, or
// to the end of the tail. `index` moves to the parameter holding the closing
// quote (the last parameter when there is none). Nothing when parameter
// `index` does not begin with a quote.
std::optional<std::string> ReadQuotedParam(const CommandLine& line, int& index);

// Replaces each "#" followed by a digit, and at most four digits, by the
// character with that code modulo 256. Without allowCodes, a copy.
std::string ExpandCharCodes(std::string_view text, bool allowCodes);

// Reads at most four digits of a "#" code from `pos` (0-based), moves `pos`
// past them and gives the character.
char ReadCharCode(std::string_view text, std::size_t& pos);

// Word `number` (from 1) of `text`, words being runs of characters other than
// blank and tab, and the 0-based position of its first character. Fewer
// words: an empty word at position text.size().
struct Word {
  std::string text;
  std::size_t position = 0;
};
Word ParamWord(std::string_view text, int number);

// Reads a /B or /E date: an 8-character text that ParseDateText with
// "mm/dd/yy" reads as a date, else a text of the form m/d/yy (one or two
// digits for month and day, two or four for the year), or YYYY-MM-DD. NoDate
// otherwise.
DateSerial ReadOptionDate(std::string_view text);

// The options as parsed, and the /S text as typed, which is read once the
// table's code page is known.
struct ParsedOptions {
  RunOptions options;
  std::string searchArgument;
};

// Once the table's code page is known: the /S text as typed, read in the
// parameters' character set, gives the search text in that code page, upper
// case (without /S, SearchText as parsed). A character the code page lacks
// is searched for as '?'; each one gets a warning line that names it, then
// one key wait.
std::string ConvertSearchText(console::Console& console, const ParsedOptions& parsed,
                              std::string_view charset, console::CodePage page);

// The run's options, resolved once: as parsed, with the table's path as
// found and the search text, and for the exports the notes on and --all's
// span (every date, the tasks included).
RunOptions ResolveOptions(const ParsedOptions& parsed, std::string table, std::string searchText);

// The options of one run, or how the run ends during parsing: exit status 0
// after a usage screen or version line that was asked for, 2 after an error
// (the message and the usage screen have been written).
using ParseResult = std::variant<ParsedOptions, RunEnd>;

// Walks the parameters, applies each option, then completes RunOptions.
// Writes its messages to `console` and waits for a key there after an
// unrecognized option and after the end-date warning. The parse defaults of
// the dates module must already be set.
ParseResult ParseOptions(console::Console& console, const ConfigBlock& block,
                         const CommandLine& line, DateSerial today);

}  // namespace agendo::report
