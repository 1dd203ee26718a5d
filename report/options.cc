// ParseOptions: the settings block's defaults, then the options in the order
// given (a later option wins), then the dates and the span, which are
// computed only after the last parameter so the options' order does not
// matter for them.
#include <algorithm>
#include <cstdio>
#include <string>

#include "common/text437.h"
#include "console/cp437.h"
#include "console/prompts.h"
#include "report/options.h"
#include "report/usage.h"

namespace agendo::report {
namespace {

constexpr std::size_t kParamCopyLength = 80;
constexpr std::size_t kTextLength = 255;
constexpr std::size_t kDateTextLength = 10;

std::string Cut(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, length));
}

bool LooksLikeOption(std::string_view text) {
  return !text.empty() && (text[0] == '/' || text[0] == '-');
}

// The file names of /F, /T and the long options: a text that begins like
// an option is an option word, except a path with a further "/"
// (/home/me/week.txt), which no option is.
bool LooksLikeOptionNotPath(std::string_view text) {
  return LooksLikeOption(text) && !(text[0] == '/' && text.find('/', 1) != std::string_view::npos);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of `min`..`max` digits at `pos`; -1 when there is none such.
int ReadDigits(std::string_view text, std::size_t& pos, std::size_t min, std::size_t max) {
  std::size_t start = pos;
  int value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && pos - start < max) {
    value = value * 10 + (text[pos++] - '0');
  }
  std::size_t n = pos - start;
  if (n < min || (pos < text.size() && IsDigit(text[pos]))) return -1;
  return value;
}

// m/d/yy with one- or two-digit month and day and a two- or four-digit year.
DateSerial ReadShortDate(std::string_view text) {
  std::size_t pos = 0;
  int month = ReadDigits(text, pos, 1, 2);
  if (month < 0 || pos >= text.size() || text[pos++] != '/') return NoDate;
  int day = ReadDigits(text, pos, 1, 2);
  if (day < 0 || pos >= text.size() || text[pos++] != '/') return NoDate;
  std::size_t yearStart = pos;
  int year = ReadDigits(text, pos, 2, 4);
  std::size_t yearDigits = pos - yearStart;
  if (year < 0 || pos != text.size() || yearDigits == 3) return NoDate;
  if (yearDigits == 4 && (year < 1900 || year > 2078)) return NoDate;
  return DateFromDmy(day, month, year);
}

// YYYY-MM-DD, the form of ISO 8601 and of `date -I`, with two-digit month
// and day and a year from 1900 to 2078, the dates a DateSerial holds.
DateSerial ReadIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return NoDate;
  std::size_t pos = 0;
  int year = ReadDigits(text, pos, 4, 4);
  pos = 5;
  int month = ReadDigits(text, pos, 2, 2);
  pos = 8;
  int day = ReadDigits(text, pos, 2, 2);
  if (year < 1900 || year > 2078 || month < 0 || day < 0) return NoDate;
  return DateFromDmy(day, month, year);
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool EmptyWhenTrimmed(std::string_view text) {
  for (char c : text) {
    if (!IsBlankOrControl(c)) return false;
  }
  return true;
}

RunOptions Defaults(const ConfigBlock& block, DateSerial today) {
  RunOptions o;
  o.BeginDate = today;
  o.SpanDays = static_cast<std::int16_t>(block.DefaultDays.Get());
  o.CalendarFile = block.CalendarPath.Get();
  o.PrintNotes = block.PrintNotes != 0;
  o.NoteLimit = 50;
  o.VideoMax = block.VideoMax != 0;
  o.WeeklySeparators = block.WeeklySeparators != 0;
  o.TaskFile = block.TaskFilePath.Get();
  o.IncludeTasks = block.AlwaysIncludeTasks != 0;
  o.LookAheadEnabled = block.LookAheadEnabled != 0;
  o.LookAheadDays = static_cast<std::int16_t>(block.LookAheadDays.Get());
  return o;
}

}  // namespace

DateSerial ReadOptionDate(std::string_view text) {
  if (text.size() == 8) {
    DateSerial date = ParseDateText(PictureOptionDate, text);
    if (date != NoDate) return date;
  }
  if (DateSerial date = ReadIsoDate(text); date != NoDate) return date;
  return ReadShortDate(text);
}

std::string ConvertSearchText(console::Console& console, const ParsedOptions& parsed,
                              std::string_view charset, console::CodePage page) {
  if (!parsed.options.SearchMode) return parsed.options.SearchText;
  const console::CodePageText text =
      console::LocaleTextToCodePage(parsed.searchArgument, charset, page);
  std::string searchText = UpperCase437(Cut(text.bytes, kTextLength));
  if (text.lacking.empty()) return searchText;
  for (char32_t c : text.lacking) {
    std::string shown;
    console::AppendUtf8(shown, c);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    console.MessageLine("  *** Warning: Search Text Character " + shown + " (" + code +
                        ") Not in Code Page " + std::to_string(static_cast<int>(page)) +
                        " - Searched For as ?");
  }
  console::PromptKey(console, console::AnyKeyPrompt());
  return searchText;
}

namespace {

// The long options of the exports; nothing for any other parameter.
std::optional<RunEnd> ExportOption(console::Console& console, const ConfigBlock& block,
                                   const CommandLine& line, const std::string& p, int& index,
                                   RunOptions& o, bool& taken) {
  std::string* value = p == "--ics"    ? &o.IcsFile
                       : p == "--json" ? &o.JsonFile
                       : p == "--vdir" ? &o.VdirFolder
                       : p == "--tz"   ? &o.TimeZone
                                       : nullptr;
  if (p == "--all") o.ExportAll = taken = true;
  if (value == nullptr) return std::nullopt;
  taken = true;
  // An option word is no argument ("-" is standard output, but no folder;
  // a name that begins with "-" is written ./-name). A zone never begins
  // with "-"; one that begins with "/" is left to the zone check, which
  // takes no paths.
  const std::string next = index < line.Count() ? line.Param(index + 1) : std::string();
  const bool optionWord = p == "--tz"     ? next.size() > 1 && next[0] == '-'
                          : p == "--vdir" ? next == "-" || LooksLikeOptionNotPath(next)
                                          : next != "-" && LooksLikeOptionNotPath(next);
  if (next.empty() || optionWord) {
    return FailWithUsage(console, block, "No Argument Specified after " + p + ".");
  }
  *value = line.Param(++index);
  return std::nullopt;
}

// The /B and /E arguments in full: a text longer than the field is no date,
// even where its first ten characters would be one.
// The texts of /B, /E and /S as typed, which only parsing reads.
struct ArgumentTexts {
  std::string begin, end, search;
  bool days = false;  // /D gave a number of days
};

// The path after /F or /T (text is the option's word), whole; the setting's
// path, with index back at the option, when what follows looks like an
// option.
std::string NextPath(const CommandLine& line, std::string text, int& index,
                     const std::string& setting) {
  const int remembered = index;
  NextParam(line, text, index, false, true);
  if (!LooksLikeOptionNotPath(text)) return text;
  index = remembered;
  return setting;
}

// One option word that begins with its letter (p); index may move on to the
// words it takes. The end of the run for /H and /?.
std::optional<RunEnd> ReadLetterOption(console::Console& console, const ConfigBlock& block,
                                       const CommandLine& line, const std::string& p, int& index,
                                       RunOptions& o, ArgumentTexts& dates) {
  char letter = p[1];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const int remembered = index;
  std::string text = p;
  switch (letter) {
    case 'B':
      NextParam(line, text, index, false, true);
      dates.begin = text;
      break;
    case 'C':
      NextParam(line, text, index, false, true);
      o.CalendarFile = text;
      break;
    case 'D':
      o.SpanDays = NextNumber(line, index);
      dates.days = o.SpanDays >= 1;
      if (o.SpanDays < 1) index = remembered;
      break;
    case 'E':
      NextParam(line, text, index, false, true);
      dates.end = text;
      break;
    case 'F':
      o.ToFile = true;
      o.OutputFile = NextPath(line, text, index, block.OutputFileName.Get());
      break;
    case 'G': break;
    case 'H':
    case '?': return ShowUsage(console, block);
    case 'L': {
      o.LookAheadEnabled = true;
      std::int16_t n = NextNumber(line, index);
      if (n >= 1 && n <= 365) {
        o.LookAheadDays = n;
      } else {
        index = remembered;
      }
      break;
    }
    case 'N': {
      o.PrintNotes = true;
      std::int16_t n = NextNumber(line, index);
      if (n != 0) {
        o.NoteLimit = n;
      } else {
        o.NoteLimit = 50;
        index = remembered;
      }
      break;
    }
    case 'P': o.ToPrinter = true; break;
    case 'R': o.RemindersOnly = true; break;
    case 'S':
      o.SearchMode = true;
      NextParam(line, text, index, true, false);
      dates.search = text;
      o.SearchText = UpperCase437(Cut(text, kTextLength));
      if (LooksLikeOption(o.SearchText)) {
        o.SearchText.clear();
        dates.search.clear();
        index = remembered;
      }
      break;
    case 'T':
      o.IncludeTasks = true;
      o.TaskFile = NextPath(line, text, index, block.TaskFilePath.Get());
      break;
    case 'V': o.VideoMax = true; break;
    case 'W': o.WeeklySeparators = true; break;
    default:
      console.MessageLine("Unrecognized option: " + console::ShowOutsideText(p));
      console::PromptKey(console, console::AnyKeyPrompt());
      break;
  }
  return std::nullopt;
}

// The option loop: every word of the command line read into the options.
// The end of the run for --help, --version, /H and /?.
std::optional<RunEnd> ReadOptionWords(console::Console& console, const ConfigBlock& block,
                                      const CommandLine& line, RunOptions& o,
                                      ArgumentTexts& dates) {
  for (int index = 1; index <= line.Count(); ++index) {
    const std::string p = Cut(line.Param(index), kParamCopyLength);
    if (p == "--help") return ShowUsage(console, block, UsageRequest::AskedLong);
    if (p == "--version") {
      console.Print(block.IdString.Get() + "\n");
      return RunEnd{ExitReport};
    }
    if (p == "--quiet") {
      o.Quiet = true;
      continue;
    }
    if (p == "--month") {
      o.MonthGrid = true;
      continue;
    }
    bool exportOption = false;
    if (auto end = ExportOption(console, block, line, p, index, o, exportOption)) return *end;
    if (exportOption) continue;
    if (p.size() < 2 || !LooksLikeOption(p)) continue;
    if (auto end = ReadLetterOption(console, block, line, p, index, o, dates)) return end;
  }
  return std::nullopt;
}

// The line after a refused date: the forms and the range taken, and the
// whole argument (the design's line shows ten characters of it).
std::string DateReason(std::string_view option, std::string_view argument) {
  return "      " + std::string(option) + " takes MM/DD/YY, M/D/YYYY or YYYY-MM-DD, not \"" +
         console::ShowOutsideText(argument) +
         "\"\n      from 1900-01-01 to 2078-12-31; two-digit years 00-79 are 2000-2079";
}

// --month: the span widened to whole months. Without /D and /E it is the
// month of the begin date (today's without /B).
std::optional<RunEnd> WholeMonths(console::Console& console, const ConfigBlock& block,
                                  const ArgumentTexts& dates, RunOptions& o) {
  if (o.Exporting()) {
    return FailWithUsage(console, block,
                         "--month Cannot Go with --ics, --json or --vdir.\n"
                         "      The grids are a report: export without --month.");
  }
  const bool spanGiven = dates.days || !dates.end.empty();
  const Dmy first = DmyFromDate(o.BeginDate);
  const Dmy last = DmyFromDate(spanGiven ? std::min(o.EndDate, LastValidDate) : o.BeginDate);
  o.BeginDate = DateFromDmy(1, first.month, first.year);
  o.EndDate = DateFromDmy(MonthLength(last.month, last.year), last.month, last.year);
  return std::nullopt;
}

// The completion of the span once every word is read: the begin date, a
// search's limits, the number of days, the end date, and where the report
// goes. The end of the run for a date or search text that cannot be used.
std::optional<RunEnd> CompleteSpan(console::Console& console, const ConfigBlock& block,
                                   const ArgumentTexts& dates, RunOptions& o) {
  const std::string beginText = Cut(dates.begin, kDateTextLength);
  const std::string endText = Cut(dates.end, kDateTextLength);
  if (!beginText.empty()) {
    o.BeginDate = dates.begin.size() > kDateTextLength ? NoDate : ReadOptionDate(beginText);
    if (o.BeginDate == NoDate) {
      return FailWithUsage(console, block,
                           console::ShowOutsideText(beginText) +
                               " Invalid Begin Date Specified.\n" + DateReason("/B", dates.begin));
    }
  }
  int spanLimit = 365;
  if (o.SearchMode) {
    if (EmptyWhenTrimmed(o.SearchText)) {
      return FailWithUsage(console, block, "No Search String Specified on Command Line.");
    }
    spanLimit = 999;
    o.WeeklySeparators = false;
    o.RemindersOnly = false;
    o.LookAheadEnabled = false;
  }
  if (o.SpanDays < 1 || o.SpanDays - 1 > spanLimit) {
    o.SpanDays = static_cast<std::int16_t>(block.DefaultDays.Get());
  }
  if (!endText.empty()) {
    o.EndDate = dates.end.size() > kDateTextLength ? NoDate : ReadOptionDate(endText);
    if (o.EndDate == NoDate) {
      return FailWithUsage(console, block,
                           console::ShowOutsideText(endText) + " Invalid End Date Specified.\n" +
                               DateReason("/E", dates.end));
    }
  } else {
    o.EndDate = ShiftDate(o.BeginDate, o.SpanDays - 1, 0, 0);
  }
  if (o.EndDate < o.BeginDate) {
    console.MessageLine("  *** Warning: - End Date < Begin Date --- Begin/End Date Forced Equal");
    console::PromptKey(console, console::AnyKeyPrompt());
    o.EndDate = o.BeginDate;
  }
  if ((o.ExportAll || !o.TimeZone.empty()) && !o.Exporting()) {
    return FailWithUsage(console, block,
                         std::string(o.ExportAll ? "--all" : "--tz") +
                             " Needs --ics, --json or --vdir.");
  }
  if (o.MonthGrid) return WholeMonths(console, block, dates, o);
  return std::nullopt;
}

}  // namespace

ParseResult ParseOptions(console::Console& console, const ConfigBlock& block,
                         const CommandLine& line, DateSerial today) {
  RunOptions o = Defaults(block, today);
  ArgumentTexts dates;
  if (auto end = ReadOptionWords(console, block, line, o, dates)) return *end;
  if (auto end = CompleteSpan(console, block, dates, o)) return *end;
  return ParsedOptions{std::move(o), std::move(dates.search)};
}

RunOptions ResolveOptions(const ParsedOptions& parsed, std::string table, std::string searchText) {
  RunOptions o = parsed.options;
  o.CalendarFile = std::move(table);
  o.SearchText = std::move(searchText);
  if (o.Exporting()) {
    // The exports carry the notes; --all takes every date there is.
    o.PrintNotes = true;
    if (o.ExportAll) {
      o.BeginDate = 0;
      o.EndDate = LastValidDate;
      o.IncludeTasks = true;
    }
  }
  return o;
}

}  // namespace agendo::report
