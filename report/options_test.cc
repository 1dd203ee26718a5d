// ParseOptions: each option's argument forms, the not-consumed rules, the
// completion steps and every message, with today fixed at 15 June 1995.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "common/config_block.h"
#include "common/dates.h"
#include "console/prompts.h"
#include "report/options.h"
#include "console/recording_console.h"
#include "report/usage.h"

namespace agendo::report {
namespace {

using console::RecordingConsole;

// Feeds argument lists to ParseOptions and checks which of its two outcomes comes back, the run's
// options or the run's end, together with what reached the console. The fixture sets the dates
// module's parse defaults and holds a settings block; Parse then pairs a fresh RecordingConsole
// with the result. Option tables go through RunCases, which checks messages and key waits besides
// the options. Expected usage and error screens are made by calling ShowUsage and FailWithUsage on
// a second console, so the screens' own wording is not pinned here. The last tests carry parsed
// options on through ConvertSearchText and ResolveOptions.
const DateSerial kToday = DateFromDmy(15, 6, 1995);

// Puts brackets round each argument so that blanks and parameter borders show in a failure trace:
// {"/S", "two words"} gives "[/S] [two words]".
std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + ("[" + a + "]");
  return s;
}

// Status and Options read the variant with std::get, which throws when the other alternative is
// held, so a test asserts Ended() one way or the other before it calls them. Options gives a
// reference into result and is valid only as long as the Parsed object lives.
struct Parsed {
  RecordingConsole console;
  ParseResult result;
  bool Ended() const { return std::holds_alternative<RunEnd>(result); }
  int Status() const { return std::get<RunEnd>(result).status; }
  const RunOptions& Options() const { return std::get<ParsedOptions>(result).options; }
};

class ParseOptionsTest : public ::testing::Test {
 protected:
  // ReadOptionDate hands 8-character texts to ParseDateText, which relies on these module-wide
  // defaults. They are set again before each test, so no test depends on what an earlier one left
  // behind.
  void SetUp() override { SetParseDefaults(1995, 6); }

  // The settings block is read at the time of the call, so a test changes block_ first and parses
  // afterwards. Each call has its own console, which keeps the messages of two parses in one test
  // apart.
  Parsed Parse(const std::vector<std::string>& args) {
    Parsed p;
    p.result = ParseOptions(p.console, block_, CommandLine(args), kToday);
    return p;
  }

  // What one unrecognized option writes: its line with a line end, then the key prompt without
  // one. Texts for several options can therefore simply be joined in command-line order.
  std::string Unrecognized(const std::string& param) {
    return "Unrecognized option: " + param + "\n" + console::AnyKeyPrompt();
  }

  // Has FailWithUsage write the message and the usage screen to a console of its own. Comparing
  // with the result proves the message and that the screen follows it, while a change to the
  // screen's text needs no change in the tests.
  std::string ErrorScreen(const std::string& message) {
    RecordingConsole c;
    FailWithUsage(c, block_, message);
    return c.Messages();
  }

  // GoogleTest builds a new fixture for each TEST_F, so a changed setting does not reach other
  // tests. Within one test it does stay changed for later Parse calls.
  ConfigBlock block_ = ShippedConfigBlock();
};

// A case of options that parse: what the run's options then hold, and which
// messages came before (each an unrecognized option with its key wait).
struct OptionCase {
  std::vector<std::string> args;
  std::function<void(const RunOptions&)> check;
  // The default lets a case that expects no message leave out the third initializer.
  std::vector<std::string> unrecognized = {};
};

class OptionTableTest : public ParseOptionsTest {
 protected:
  // A failed ASSERT leaves this function, so the cases after one that ended the run are not tried.
  // Options() must not be read there, as the result then holds a RunEnd.
  void RunCases(const std::vector<OptionCase>& cases) {
    for (const OptionCase& c : cases) {
      SCOPED_TRACE("args " + Joined(c.args));
      Parsed p = Parse(c.args);
      ASSERT_FALSE(p.Ended()) << p.console.Messages();
      std::string expected;
      // The texts are joined in the order listed, so a case has to name its unrecognized options
      // in the order in which the option loop meets them.
      for (const std::string& u : c.unrecognized) expected += Unrecognized(u);
      EXPECT_EQ(p.console.Messages(), expected);
      // One key wait for each unrecognized option and no other. A case that sets off the end-date
      // warning does not fit this table, since that warning adds a message and a wait of its own.
      EXPECT_EQ(p.console.UnscriptedReads(), static_cast<int>(c.unrecognized.size()));
      EXPECT_EQ(p.console.Printed(), "");
      c.check(p.Options());
    }
  }
};

TEST_F(ParseOptionsTest, NoParametersGiveTheSettingsBlockDefaults) {
  Parsed p = Parse({});
  ASSERT_FALSE(p.Ended());
  const RunOptions& o = p.Options();
  EXPECT_EQ(o.BeginDate, kToday);
  // The span counts its first day: 15 June plus 7 - 1 days is 21 June.
  EXPECT_EQ(o.EndDate, DateFromDmy(21, 6, 1995));
  EXPECT_EQ(o.SpanDays, 7);
  EXPECT_EQ(o.CalendarFile, "\\SK2\\TIMEPLAN\\APP.DB");
  EXPECT_FALSE(o.ToFile || o.ToPrinter);
  EXPECT_FALSE(o.ToFile);
  EXPECT_FALSE(o.ToPrinter);
  EXPECT_EQ(o.OutputFile, "");
  EXPECT_FALSE(o.PrintNotes);
  EXPECT_EQ(o.NoteLimit, 50);
  EXPECT_FALSE(o.VideoMax);
  EXPECT_FALSE(o.WeeklySeparators);
  EXPECT_FALSE(o.RemindersOnly);
  EXPECT_FALSE(o.SearchMode);
  EXPECT_EQ(o.TaskFile, "SK2");
  EXPECT_TRUE(o.IncludeTasks);
  EXPECT_FALSE(o.LookAheadEnabled);
  // The number of look-ahead days is filled in from the settings although look-ahead itself is
  // off, so a bare /L has a value to use.
  EXPECT_EQ(o.LookAheadDays, 45);
  EXPECT_EQ(p.console.Messages(), "");
}

TEST_F(ParseOptionsTest, DefaultsFollowTheSettingsBlock) {
  block_.DefaultDays.Set(10);
  block_.LookAheadDays.Set(20);
  block_.LookAheadEnabled = 1;
  block_.PrintNotes = 1;
  block_.VideoMax = 1;
  block_.WeeklySeparators = 1;
  block_.AlwaysIncludeTasks = 0;
  block_.CalendarPath.Set("/data/APP.DB");
  block_.OutputFileName.Set("OUT.TXT");
  block_.TaskFilePath.Set("/data/TASKS");
  // /F is followed by /T, and /T by /D, so both step back and take their paths from the settings.
  // 400 days are too many (399 > 365), and the span falls back to the block's 10 days, giving 15 +
  // 10 - 1 = 24 June. AlwaysIncludeTasks is 0 above so that only /T can turn the tasks on.
  Parsed p = Parse({"/F", "/T", "/D", "400"});
  ASSERT_FALSE(p.Ended());
  const RunOptions& o = p.Options();
  EXPECT_EQ(o.SpanDays, 10);
  EXPECT_EQ(o.EndDate, DateFromDmy(24, 6, 1995));
  EXPECT_EQ(o.LookAheadDays, 20);
  EXPECT_TRUE(o.LookAheadEnabled);
  EXPECT_TRUE(o.PrintNotes);
  EXPECT_TRUE(o.VideoMax);
  EXPECT_TRUE(o.WeeklySeparators);
  EXPECT_EQ(o.CalendarFile, "/data/APP.DB");
  EXPECT_EQ(o.OutputFile, "OUT.TXT");
  EXPECT_EQ(o.TaskFile, "/data/TASKS");
  EXPECT_TRUE(o.IncludeTasks);  // /T
}

TEST_F(OptionTableTest, DaySpan) {
  // Checks the end date along with the count, because CompleteSpan derives the one from the other
  // after it has replaced a count out of range.
  auto span = [](int days) {
    return [days](const RunOptions& o) {
      EXPECT_EQ(o.SpanDays, days);
      EXPECT_EQ(o.EndDate, ShiftDate(kToday, days - 1, 0, 0));
    };
  };
  // The limit is tested against days - 1: 366 gives 365 and stays, 367 gives 366 and falls back to
  // 7. "$10" is hexadecimal, 16. 70000 keeps its low 16 bits, 70000 - 65536 = 4464. A number below
  // 1 is not consumed: the index goes back to /D and the loop reads the word again, so "-3" turns
  // up as an unrecognized option while "0" and "x" are passed over.
  RunCases({
      {{"/D", "14"}, span(14)},
      {{"-d", "14"}, span(14)},
      {{"/Days", "1"}, span(1)},
      {{"/D", "366"}, span(366)},
      {{"/D", "367"}, span(7)},
      {{"/D", "$10"}, span(16)},
      {{"/D", "70000"}, span(7)},  // 4464 exceeds the limit
      {{"/D"}, span(7)},
      {{"/D", "0"}, span(7)},  // the 0 is then an ordinary parameter
      {{"/D", "x"}, span(7)},
      {{"/D", "-3"}, span(7), {"-3"}},
      {{"/D", "/P"},
       [](const RunOptions& o) {
         // "/P" reads as the number 0, which is stored in SpanDays for the moment. CompleteSpan
         // puts the settings' 7 in its place once the loop is done.
         EXPECT_EQ(o.SpanDays, 7);
         EXPECT_TRUE(o.ToPrinter);
       }},
      {{"/D", "20", "/D", "3"}, span(3)},
      // Search mode lifts the limit to 999: 1000 days are the most.
      {{"/S", "x", "/D", "999"}, span(999)},
      {{"/S", "x", "/D", "1000"}, span(1000)},
      {{"/D", "1000", "/S", "x"}, span(1000)},
      {{"/S", "x", "/D", "1001"}, span(7)},
  });
}

TEST_F(OptionTableTest, LookAhead) {
  // The second argument tells whether a /W after the number was still read, which shows that the
  // index neither skipped it nor stuck.
  auto lookAhead = [](int days, bool weekly = false) {
    return [=](const RunOptions& o) {
      EXPECT_TRUE(o.LookAheadEnabled);
      EXPECT_EQ(o.LookAheadDays, days);
      EXPECT_EQ(o.WeeklySeparators, weekly);
    };
  };
  // 1 to 365 is taken; anything else leaves the settings' 45 days in place and the word
  // unconsumed. After "/L 400" the loop meets "400" again and passes over it, as it does not begin
  // like an option, whereas "-5" does and is reported.
  RunCases({
      {{"/L"}, lookAhead(45)},
      {{"/L", "10"}, lookAhead(10)},
      {{"/L", "1"}, lookAhead(1)},
      {{"/L", "365"}, lookAhead(365)},
      {{"/L", "366"}, lookAhead(45)},
      {{"/L", "0"}, lookAhead(45)},
      {{"/L", "400", "/W"}, lookAhead(45, true)},
      {{"/L", "/W"}, lookAhead(45, true)},
      {{"/L", "-5"}, lookAhead(45), {"-5"}},
  });
}

TEST_F(OptionTableTest, Notes) {
  auto notes = [](int limit, bool weekly = false) {
    return [=](const RunOptions& o) {
      EXPECT_TRUE(o.PrintNotes);
      EXPECT_EQ(o.NoteLimit, limit);
      EXPECT_EQ(o.WeeklySeparators, weekly);
    };
  };
  // Unlike /D and /L, /N has no range: any number but 0 is taken, even a negative one, so "-2" is
  // not met again as an option. A word that is no number also reads as 0, which sets the limit to
  // 50 and leaves the word to the loop.
  RunCases({
      {{"/N"}, notes(50)},
      {{"/N", "5"}, notes(5)},
      {{"/N", "500"}, notes(500)},
      {{"/N", "-2"}, notes(-2)},  // taken: only 0 is not
      {{"/N", "0"}, notes(50)},
      {{"/N", "/W"}, notes(50, true)},
      {{"/N", "x", "/W"}, notes(50, true)},
  });
}

TEST_F(OptionTableTest, FilesAndOutput) {
  // /F and /T give back a word that looks like an option and use the settings' path; /C keeps
  // whatever follows. The test is made after the "#" codes are expanded: "#45out" becomes "-out"
  // and is refused, yet the loop then sees the word as typed, beginning with "#", and passes over
  // it without a message.
  RunCases({
      {{"/F"},
       [](const RunOptions& o) {
         EXPECT_TRUE(o.ToFile);
         EXPECT_EQ(o.OutputFile, "APP.RPT");
       }},
      {{"/F", "week.txt"},
       [](const RunOptions& o) {
         EXPECT_EQ(o.OutputFile, "week.txt");
         EXPECT_EQ(o.CalendarFile, "\\SK2\\TIMEPLAN\\APP.DB");
       }},
      {{"/F", "/P"},
       [](const RunOptions& o) {
         // /P is given back by /F and then read as an option of its own, so both outputs are on.
         EXPECT_TRUE(o.ToFile);
         EXPECT_TRUE(o.ToPrinter);
         EXPECT_EQ(o.OutputFile, "APP.RPT");
       }},
      {{"/F", "#45out"},  // a code that makes an option text: the default
       [](const RunOptions& o) { EXPECT_EQ(o.OutputFile, "APP.RPT"); }},
      {{"/F", "a#92b"}, [](const RunOptions& o) { EXPECT_EQ(o.OutputFile, "a\\b"); }},
      // An absolute path is a file name, not the next option; a name in the
      // root folder without a further "/" still reads as an option.
      {{"/F", "/tmp/week.txt"},
       [](const RunOptions& o) { EXPECT_EQ(o.OutputFile, "/tmp/week.txt"); }},
      {{"/F", "/W"},
       [](const RunOptions& o) {
         EXPECT_EQ(o.OutputFile, "APP.RPT");
         EXPECT_TRUE(o.WeeklySeparators);
       }},
      {{"/P"},
       [](const RunOptions& o) {
         EXPECT_TRUE(o.ToPrinter);
         EXPECT_FALSE(o.ToFile);
       }},
      {{"/C", "C:#92DATA#92APP.DB"},
       [](const RunOptions& o) { EXPECT_EQ(o.CalendarFile, "C:\\DATA\\APP.DB"); }},
      {{"/C", "my cal.db"}, [](const RunOptions& o) { EXPECT_EQ(o.CalendarFile, "my cal.db"); }},
      // Given last, /C takes its own text; the driver then finds no such file.
      {{"/C"}, [](const RunOptions& o) { EXPECT_EQ(o.CalendarFile, "/C"); }},
      {{"/C", "-x"}, [](const RunOptions& o) { EXPECT_EQ(o.CalendarFile, "-x"); }},
      // A path is taken whole, never cut into another name.
      {{"/C", std::string(300, 'c')},
       [](const RunOptions& o) { EXPECT_EQ(o.CalendarFile, std::string(300, 'c')); }},
      {{"/F", std::string(300, 'f'), "/T", std::string(300, 't')},
       [](const RunOptions& o) {
         // The loop cuts its own copy of a word to 80 characters, but an argument is read through
         // NextParam from the command line itself, so 300 characters arrive whole.
         EXPECT_EQ(o.OutputFile, std::string(300, 'f'));
         EXPECT_EQ(o.TaskFile, std::string(300, 't'));
       }},
      {{"/T"},
       [](const RunOptions& o) {
         EXPECT_TRUE(o.IncludeTasks);
         EXPECT_EQ(o.TaskFile, "SK2");
       }},
      {{"/T", "tasks.dat"}, [](const RunOptions& o) { EXPECT_EQ(o.TaskFile, "tasks.dat"); }},
      {{"/T", "-x"}, [](const RunOptions& o) { EXPECT_EQ(o.TaskFile, "SK2"); }, {"-x"}},
      {{"/T", "/home/me/SK2/TASKS.RTM"},
       [](const RunOptions& o) { EXPECT_EQ(o.TaskFile, "/home/me/SK2/TASKS.RTM"); }},
      {{"/T", "/W"},
       [](const RunOptions& o) {
         EXPECT_EQ(o.TaskFile, "SK2");
         EXPECT_TRUE(o.WeeklySeparators);
       }},
  });
}

TEST_F(OptionTableTest, Switches) {
  // /G is recognized and changes nothing, so it must bring no message. --quiet is matched before
  // the letter options; there its second character "-" would make it unrecognized. "/" and "-"
  // alone are too short to be options.
  RunCases({
      {{"/G"},
       [](const RunOptions& o) {
         EXPECT_FALSE(o.ToFile || o.ToPrinter);
         EXPECT_FALSE(o.Quiet);
       }},
      // --quiet is no /Q or -q: it takes no argument and is not unrecognized.
      {{"--quiet", "/D", "3"},
       [](const RunOptions& o) {
         EXPECT_TRUE(o.Quiet);
         EXPECT_EQ(o.SpanDays, 3);
       }},
      {{"/V", "/W", "/R"},
       [](const RunOptions& o) {
         EXPECT_TRUE(o.VideoMax);
         EXPECT_TRUE(o.WeeklySeparators);
         EXPECT_TRUE(o.RemindersOnly);
         EXPECT_FALSE(o.ToFile || o.ToPrinter);
       }},
      {{"-v", "-w", "-r", "-g"},
       [](const RunOptions& o) {
         EXPECT_TRUE(o.VideoMax);
         EXPECT_TRUE(o.WeeklySeparators);
         EXPECT_TRUE(o.RemindersOnly);
       }},
      // Parameters that are not options are passed over without a word.
      {{"word", "/", "-", "12"},
       [](const RunOptions& o) { EXPECT_FALSE(o.ToFile || o.ToPrinter); }},
  });
}

TEST_F(OptionTableTest, Search) {
  // The second argument shows whether /P was read as an option or swallowed by the search text.
  auto search = [](std::string text, bool printer = false) {
    return [=](const RunOptions& o) {
      EXPECT_TRUE(o.SearchMode);
      EXPECT_EQ(o.SearchText, text);
      EXPECT_EQ(o.ToPrinter, printer);
    };
  };
  // /S allows quotes but no "#" codes, so "#92" stays as typed. A quoted text is read from the
  // joined command line up to the next quote, and the index moves to the parameter that holds it;
  // without a closing quote the text runs to the end and takes /P with it. Capitals follow code
  // page 437, where byte 82 (e acute) becomes 90.
  RunCases({
      {{"/S", "dentist"}, search("DENTIST")},
      // The shell took the quotes away: one parameter holding the blank.
      {{"/S", "two words", "/P"}, search("TWO WORDS", true)},
      // The quotes reached the program in one parameter ...
      {{"/S", "\"two words\"", "/P"}, search("TWO WORDS", true)},
      // ... or spread over two, as a DOS command line is split.
      {{"/S", "\"two", "words\"", "/P"}, search("TWO WORDS", true)},
      {{"/S", "'two", "words'", "/P"}, search("TWO WORDS", true)},
      // No closing quote: the rest of the line is the text.
      {{"/S", "\"two", "/P"}, search("TWO /P")},
      {{"/S", "\" a \""}, search(" A ")},  // blanks kept
      {{"/S", "#92"}, search("#92")},
      {{"/S", "caf\x82"}, search("CAF\x90")},
      {{"/S", "x", "/S", "y"}, search("Y")},
      // Search mode switches off separators, reminders-only and look-ahead.
      {{"/W", "/S", "x", "/R", "/L", "10"},
       [](const RunOptions& o) {
         EXPECT_TRUE(o.SearchMode);
         // CompleteSpan clears the three switches after the loop, so it makes no difference that
         // /W stands before /S and /R after it. The 10 look-ahead days remain, since only the
         // switch is cleared.
         EXPECT_FALSE(o.WeeklySeparators);
         EXPECT_FALSE(o.RemindersOnly);
         EXPECT_FALSE(o.LookAheadEnabled);
         EXPECT_EQ(o.LookAheadDays, 10);
       }},
  });
}

TEST_F(OptionTableTest, UnrecognizedOptionsWaitForAKeyAndParsingGoesOn) {
  // 79 letters, which make 80 characters with the "/" in front; that is where the loop cuts its
  // copy of a parameter.
  const std::string eighty(79, 'q');
  // Only the second character picks the option, so "/xyz" counts as X but is shown in full. "/-"
  // and "--verbose" both have "-" as their letter and end in the default branch.
  RunCases({
      {{"/X", "/P"}, [](const RunOptions& o) { EXPECT_TRUE(o.ToPrinter); }, {"/X"}},
      {{"/xyz"}, [](const RunOptions&) {}, {"/xyz"}},
      {{"-x", "/Y"}, [](const RunOptions&) {}, {"-x", "/Y"}},
      // Only a to z are made capitals: these are no option letters.
      {{"/\x88"}, [](const RunOptions&) {}, {"/\x88"}},  // e circumflex: not made an E
      {{"/-"}, [](const RunOptions&) {}, {"/-"}},
      {{"--verbose"}, [](const RunOptions&) {}, {"--verbose"}},
      // The message shows the parameter cut to 80 characters.
      {{"/" + eighty + "rest"}, [](const RunOptions&) {}, {"/" + eighty}},
  });
}

TEST_F(ParseOptionsTest, UnrecognizedOptionLineComesBeforeTheKeyWait) {
  Parsed p = Parse({"/X"});
  ASSERT_FALSE(p.Ended());
  // The order matters to the user: the line naming the option has to be complete before the
  // program stops for a key. The cursor is hidden for the prompt and shown again once the key is
  // read. No key was scripted, so the recording console supplies one and marks the event.
  const std::vector<std::string> expected = {
      "message:Unrecognized option: /X",    "message:\n",          "cursor:hidden",
      "message:" + console::AnyKeyPrompt(), "key:011B unscripted", "cursor:shown",
  };
  EXPECT_EQ(p.console.Events(), expected);
}

TEST_F(ParseOptionsTest, UsageScreenWhenTheWalkReachesIt) {
  RecordingConsole usage, longHelp;
  // Reference screens, made with the same settings block, against which the parsed runs are
  // compared below.
  ShowUsage(usage, block_);
  ShowUsage(longHelp, block_, UsageRequest::AskedLong);
  // messages holds what was written before the walk reached the help option; it does not include
  // the usage screen, which goes to Print when it was asked for.
  struct Case {
    std::vector<std::string> args;
    std::string messages;
    bool asksLong = false;
  } cases[] = {
      {{"/H"}, ""},
      {{"/?"}, ""},
      {{"-h"}, ""},
      {{"/help"}, ""},
      {{"--help"}, "", true},
      {{"--quiet", "--help", "/H"}, "", true},
      {{"/P", "/H", "/B", "13/01/93"}, ""},  // no date is read
      {{"/S", "/H"}, ""},                    // /H is not taken as the search text
      {{"/X", "/H", "/Y"}, Unrecognized("/X")},
      {{"/D", "/?"}, ""},
  };
  // The walk stops at the first help option: --help before /H gives the long text, and "/Y" after
  // "/H" is not reported. /D and /S give "/?" and "/H" back to the loop, which then acts on them.
  for (const Case& c : cases) {
    SCOPED_TRACE("args " + Joined(c.args));
    Parsed p = Parse(c.args);
    ASSERT_TRUE(p.Ended());
    EXPECT_EQ(p.Status(), 0);
    EXPECT_EQ(p.console.Printed(), (c.asksLong ? longHelp : usage).Printed());
    EXPECT_EQ(p.console.Messages(), c.messages);
  }
}

TEST_F(ParseOptionsTest, VersionPrintsTheIdString) {
  // /H would print the usage screen if the walk went on after --version, so the bare version line
  // proves that it stops there.
  Parsed p = Parse({"/W", "--version", "/H"});
  ASSERT_TRUE(p.Ended());
  EXPECT_EQ(p.Status(), 0);
  EXPECT_EQ(p.console.Printed(), "AGENDO 1.03\n");
  EXPECT_EQ(p.console.Messages(), "");

  block_.IdString.Set("AGENDO 9.99");
  EXPECT_EQ(Parse({"--version"}).console.Printed(), "AGENDO 9.99\n");
}

// A refused date's reason line quotes the whole argument, which the
// design's line shows cut to ten characters.
std::string DateError(const std::string& shown, const std::string& which, const std::string& option,
                      const std::string& argument) {
  // shown is the argument cut to ten characters, and argument is the whole of it, both with
  // control characters made visible. option is "/B" or "/E" in that form even when "-b" was typed.
  return shown + " Invalid " + which + " Date Specified.\n      " + option +
         " takes MM/DD/YY, M/D/YYYY or YYYY-MM-DD, not \"" + argument +
         "\"\n      from 1900-01-01 to 2078-12-31; two-digit years 00-79 are 2000-2079";
}

TEST_F(ParseOptionsTest, Errors) {
  // Given last, /B, /E and /S find no parameter and keep their own word as the text, which is then
  // no date or is discarded as an option. "12/25/1993x" has eleven characters and is refused
  // although its first ten are a date. In the case with a line break the ten characters end at the
  // first "*", and the break is shown as ^J, so the argument cannot start a line of its own. "/S
  // /P" gives /P back and is left with no text.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"/B", "13/01/93"}, DateError("13/01/93", "Begin", "/B", "13/01/93")},
      {{"/B"}, DateError("/B", "Begin", "/B", "/B")},
      {{"-b"}, DateError("-b", "Begin", "/B", "-b")},
      {{"/B", "01/05/9x"}, DateError("01/05/9x", "Begin", "/B", "01/05/9x")},
      {{"/B", "tomorrow"}, DateError("tomorrow", "Begin", "/B", "tomorrow")},
      {{"/B", "12/25/1993x"}, DateError("12/25/1993", "Begin", "/B", "12/25/1993x")},
      {{"/B", "1899-12-31"}, DateError("1899-12-31", "Begin", "/B", "1899-12-31")},
      {{"/B", "2079-01-01"}, DateError("2079-01-01", "Begin", "/B", "2079-01-01")},
      {{"/E", "02/30/95"}, DateError("02/30/95", "End", "/E", "02/30/95")},
      {{"/E"}, DateError("/E", "End", "/E", "/E")},
      {{"/E", "2025-01-01 and more"}, DateError("2025-01-01", "End", "/E", "2025-01-01 and more")},
      {{"/E", "1/2/25\n  *** forged"},
       DateError("1/2/25^J  *", "End", "/E", "1/2/25^J  *** forged")},
      {{"/S"}, "No Search String Specified on Command Line."},
      {{"/S", "\"\""}, "No Search String Specified on Command Line."},
      {{"/S", "\"   \""}, "No Search String Specified on Command Line."},
      {{"/S", " \t\x01"}, "No Search String Specified on Command Line."},
      {{"/S", "/P"}, "No Search String Specified on Command Line."},
      // The begin date is checked first, then the search text, then the end date.
      {{"/E", "x", "/S", "/B", "x"}, DateError("x", "Begin", "/B", "x")},
      {{"/E", "x", "/S"}, "No Search String Specified on Command Line."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("args " + Joined(c.args));
    Parsed p = Parse(c.args);
    ASSERT_TRUE(p.Ended());
    EXPECT_EQ(p.Status(), 2);
    // An error's usage screen goes to the messages, unlike one that was asked for, so nothing may
    // be printed.
    EXPECT_EQ(p.console.Messages(), ErrorScreen(c.message));
    EXPECT_EQ(p.console.Printed(), "");
  }
}

// A long option's argument is never an option word: one that begins with
// "-" (but "-" itself) or reads as a design option ends the run; a path,
// also an absolute one, is taken.
TEST_F(ParseOptionsTest, ALongOptionsArgumentIsNoOptionWord) {
  // A leading "/" means an option unless another "/" follows: "/F" and "/p" are refused,
  // "/tmp/x.ics" and "//x.json" are paths. "-" alone is taken by --ics and --json but refused by
  // --vdir, which needs a folder.
  struct Case {
    std::vector<std::string> args;
    std::string option;  // whose argument is missing; empty: it parses
  } cases[] = {
      {{"--ics", "--all"}, "--ics"},
      {{"--json", "--ics", "x.ics"}, "--json"},
      {{"--ics", "/F"}, "--ics"},
      {{"--json", "/p"}, "--json"},
      {{"--ics", "-x.ics"}, "--ics"},
      {{"--json", "-"}, ""},
      {{"--ics", "/tmp/x.ics"}, ""},
      {{"--ics", "./-x.ics"}, ""},
      {{"--json", "//x.json"}, ""},
      {{"--ics", "-", "--tz", "--all"}, "--tz"},
      {{"--ics", "-", "--tz", "Europe/Oslo"}, ""},
      {{"--vdir", "--all"}, "--vdir"},
      {{"--vdir", "-"}, "--vdir"},
      {{"--vdir", "/S"}, "--vdir"},
      {{"--vdir", "/tmp/cal"}, ""},
      {{"--vdir", "./-cal"}, ""},
      {{"--vdir", "cal"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("args " + Joined(c.args));
    Parsed p = Parse(c.args);
    if (c.option.empty()) {
      ASSERT_FALSE(p.Ended()) << p.console.Messages();
      const RunOptions& o = p.Options();
      // A passing case sets just one of the three targets, so joining them gives its argument and
      // also shows that the other two stayed empty.
      EXPECT_EQ(o.IcsFile + o.JsonFile + o.VdirFolder, c.args[1]);
      continue;
    }
    ASSERT_TRUE(p.Ended());
    EXPECT_EQ(p.Status(), 2);
    EXPECT_EQ(p.console.Messages(), ErrorScreen("No Argument Specified after " + c.option + "."));
  }
}

TEST_F(ParseOptionsTest, SearchTextGivenAsOptionIsThenExaminedItself) {
  Parsed p = Parse({"/S", "-q"});
  ASSERT_TRUE(p.Ended());
  // The unrecognized option is reported during the walk, the missing search text only afterwards
  // in CompleteSpan, so the key wait comes before the error.
  EXPECT_EQ(p.console.Messages(),
            Unrecognized("-q") + ErrorScreen("No Search String Specified on Command Line."));
}

TEST_F(ParseOptionsTest, OptionDates) {
  // Three readers are tried in turn: the mm/dd/yy picture for 8 characters, then YYYY-MM-DD, then
  // m/d/yy. Only the picture takes " 1/ 5/95", as the other two want digits where the blanks
  // stand. Too many digits fail outright ("001/5/94"), and so does a three-digit year ("1/5/994").
  // 1 January 1900 is the serial 0, a valid date, so a failure must be told by NoDate and not by
  // zero.
  struct Case {
    std::string text;
    DateSerial expected;  // NoDate: the error
  } cases[] = {
      {"12/25/93", DateFromDmy(25, 12, 1993)},
      {" 1/ 5/95", DateFromDmy(5, 1, 1995)},
      {"01/05/95", DateFromDmy(5, 1, 1995)},
      {"1/5/1994", DateFromDmy(5, 1, 1994)},
      {"1/5/94", DateFromDmy(5, 1, 1994)},
      {"01/5/94", DateFromDmy(5, 1, 1994)},
      {"1/05/94", DateFromDmy(5, 1, 1994)},
      {"01/05/1994", DateFromDmy(5, 1, 1994)},
      {"12/31/2078", DateFromDmy(31, 12, 2078)},
      {"1/1/1900", 0},
      {"2/29/2000", DateFromDmy(29, 2, 2000)},
      {"3/1/05", DateFromDmy(1, 3, 2005)},  // two-digit years below 80 are 20xx
      {"3/1/80", DateFromDmy(1, 3, 1980)},
      {"01/05/9x", NoDate},
      {"13/01/93", NoDate},
      {"2/29/1900", NoDate},
      {"1/1/2079", NoDate},
      {"1/1/1899", NoDate},
      {"1/5/994", NoDate},
      {"1/5/9", NoDate},
      {"001/5/94", NoDate},
      {"1/005/94", NoDate},
      {"1/5/94x", NoDate},
      {"1-5-94", NoDate},
      {"1/5", NoDate},
      {"/5/94", NoDate},
      {"1//94", NoDate},
      {"0/5/94", NoDate},
      {"  /05/95", NoDate},
      {"+1/5/94", NoDate},
      // YYYY-MM-DD, within the years a date can hold.
      {"1995-01-05", DateFromDmy(5, 1, 1995)},
      {"1900-01-01", 0},
      {"2078-12-31", DateFromDmy(31, 12, 2078)},
      {"2000-02-29", DateFromDmy(29, 2, 2000)},
      {"1899-12-31", NoDate},
      {"2079-01-01", NoDate},
      {"1995-02-29", NoDate},
      {"1995-13-01", NoDate},
      {"1995-00-10", NoDate},
      {"1995-1-5", NoDate},
      {"1995-01-5", NoDate},
      {"95-01-05", NoDate},
      {"1995/01/05", NoDate},
      {"1995-01-05x", NoDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("date '" + c.text + "'");
    EXPECT_EQ(ReadOptionDate(c.text), c.expected);
    // Giving the same text to both options makes the two dates equal, so a valid one brings no
    // end-date warning.
    Parsed p = Parse({"/B", c.text, "/E", c.text});
    if (c.expected == NoDate) {
      EXPECT_TRUE(p.Ended());
    } else {
      ASSERT_FALSE(p.Ended());
      EXPECT_EQ(p.Options().BeginDate, c.expected);
      EXPECT_EQ(p.Options().EndDate, c.expected);
    }
  }
}

TEST_F(OptionTableTest, SpanFromDates) {
  // Dates are day counts, so begin + 6 is the seventh day of a week that starts at begin.
  const DateSerial begin = DateFromDmy(1, 3, 1995);
  auto span = [](DateSerial b, DateSerial e) {
    return [=](const RunOptions& o) {
      EXPECT_EQ(o.BeginDate, b);
      EXPECT_EQ(o.EndDate, e);
    };
  };
  // A span of 30 days ends at begin + 29, while /E names the last day itself: 10 March is begin +
  // 9. Without /B the span starts today, even when /E is given.
  RunCases({
      {{"/B", "03/01/95"}, span(begin, begin + 6)},
      {{"/B", "03/01/95", "/D", "30"}, span(begin, begin + 29)},
      // The dates are computed after the last parameter: order does not matter.
      {{"/D", "30", "/B", "03/01/95"}, span(begin, begin + 29)},
      {{"/E", "03/10/95", "/B", "03/01/95"}, span(begin, begin + 9)},
      // An explicit end date wins over /D.
      {{"/B", "03/01/95", "/E", "03/03/95", "/D", "30"}, span(begin, begin + 2)},
      {{"/E", "07/01/95"}, span(kToday, DateFromDmy(1, 7, 1995))},
      {{"/B", "03/01/95", "/E", "03/01/95"}, span(begin, begin)},
  });
}

// --month widens the span to whole months: without /D and /E to the month
// of the begin date (today's, 15 June 1995, without /B).
TEST_F(OptionTableTest, MonthGridsTakeWholeMonths) {
  auto months = [](DateSerial b, DateSerial e) {
    return [=](const RunOptions& o) {
      EXPECT_TRUE(o.MonthGrid);
      EXPECT_EQ(o.BeginDate, b);
      EXPECT_EQ(o.EndDate, e);
    };
  };
  const DateSerial june1 = DateFromDmy(1, 6, 1995), june30 = DateFromDmy(30, 6, 1995);
  // 31 January with the default 7 days would end in February, but without /D or /E the default is
  // ignored and the grid stays with January. 90 days from 15 June end on 12 September, hence 30
  // September; from 5 January 2025 they end on 4 April, hence 30 April. 60 days from 5 December
  // 2078 would leave the range of dates, so the end is held at LastValidDate before its month is
  // taken.
  RunCases({
      {{"--month"}, months(june1, june30)},
      {{"--month", "/B", "01/31/25"}, months(DateFromDmy(1, 1, 2025), DateFromDmy(31, 1, 2025))},
      // A week from 28 June reaches into July.
      {{"--month", "/B", "06/28/95", "/D", "7"}, months(june1, DateFromDmy(31, 7, 1995))},
      {{"/D", "90", "--month"}, months(june1, DateFromDmy(30, 9, 1995))},
      {{"--month", "/B", "1/5/25", "/D", "90"},
       months(DateFromDmy(1, 1, 2025), DateFromDmy(30, 4, 2025))},
      {{"--month", "/E", "08/02/95"}, months(june1, DateFromDmy(31, 8, 1995))},
      {{"--month", "/B", "1900-02-10"}, months(DateFromDmy(1, 2, 1900), DateFromDmy(28, 2, 1900))},
      // The last month there is: the span does not run past its end.
      {{"--month", "/B", "2078-12-05", "/D", "60"},
       months(DateFromDmy(1, 12, 2078), LastValidDate)},
  });
}

TEST_F(ParseOptionsTest, MonthGridsAreNoExport) {
  for (const char* option : {"--ics", "--json", "--vdir"}) {
    SCOPED_TRACE(option);
    // "out" has to be there: without an argument the export option itself would end the run during
    // the walk, before CompleteSpan compares it with --month.
    Parsed p = Parse({"--month", option, "out"});
    ASSERT_TRUE(p.Ended());
    EXPECT_EQ(p.Status(), 2);
    EXPECT_EQ(p.console.Messages(),
              ErrorScreen("--month Cannot Go with --ics, --json or --vdir.\n"
                          "      The grids are a report: export without --month."));
  }
}

TEST_F(ParseOptionsTest, EndBeforeBeginIsForcedEqualAfterAKey) {
  // The end is one day before the begin. The run goes on after the key, with the begin date kept
  // and the end date moved up to it.
  Parsed p = Parse({"/B", "12/25/93", "/E", "12/24/93"});
  ASSERT_FALSE(p.Ended());
  EXPECT_EQ(p.Options().BeginDate, DateFromDmy(25, 12, 1993));
  EXPECT_EQ(p.Options().EndDate, DateFromDmy(25, 12, 1993));
  EXPECT_EQ(p.console.Messages(),
            "  *** Warning: - End Date < Begin Date --- Begin/End Date Forced Equal\n" +
                console::AnyKeyPrompt());
  EXPECT_EQ(p.console.UnscriptedReads(), 1);

  // A settings block whose day count is 0 gives an end date before the begin.
  block_.DefaultDays.Set(0);
  // The fallback for a count below 1 is the same setting, so 0 stays 0 and the end date becomes
  // begin - 1 = 14 June. The forced end date then leaves a span of one day.
  Parsed q = Parse({});
  ASSERT_FALSE(q.Ended());
  EXPECT_EQ(q.Options().EndDate, kToday);
  EXPECT_EQ(q.console.UnscriptedReads(), 1);
}

TEST_F(ParseOptionsTest, SearchTextIsReadInTheLocaleCharsetThenUpperCased) {
  // In code page 437 o umlaut has a capital at 99, but o acute has none, so it is searched for as
  // a plain O. With the plain-bytes character set C3 and B6 are two characters without capitals
  // and stay as they are. The "d" is written \x64 because a plain d after \xB3 would be read as
  // part of that escape.
  struct Case {
    std::string arg, charset;
    console::CodePage page;
    std::string searchText, messages;
  } cases[] = {
      {"J\xC3\xB6rgensen", "UTF-8", console::CodePage::k437, "J\x99RGENSEN", ""},
      {"k\xC3\xB6ln", "UTF-8", console::CodePage::k850, "K\x99LN", ""},
      // The C locale: the code page's own bytes, as typed.
      {"caf\x82", std::string(console::kPlainBytesCharset), console::CodePage::k437, "CAF\x90", ""},
      {"J\xC3\xB6rgensen", std::string(console::kPlainBytesCharset), console::CodePage::k437,
       "J\xC3\xB6RGENSEN", ""},
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "UTF-8", console::CodePage::k437, "?OD?",
       "  *** Warning: Search Text Character \xC5\x81 (U+0141) Not in Code Page 437 - Searched For as ?\n"
       "  *** Warning: Search Text Character \xC5\xBA (U+017A) Not in Code Page 437 - Searched For as ?\n" +
           console::AnyKeyPrompt()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset + " '" + c.arg + "'");
    Parsed p = Parse({"/S", c.arg});
    ASSERT_FALSE(p.Ended());
    // The conversion starts from the argument as typed, not from the SearchText that parsing made
    // capitals of, because those capitals were formed before the character set was taken into
    // account.
    EXPECT_EQ(ConvertSearchText(p.console, std::get<ParsedOptions>(p.result), c.charset, c.page),
              c.searchText);
    EXPECT_EQ(p.console.Messages(), c.messages);
    // Two characters missing from the code page give two warning lines but a single key wait.
    EXPECT_EQ(p.console.UnscriptedReads(), c.messages.empty() ? 0 : 1);
  }
}

// The one step that completes the options: the table as found and the
// search text replace what was typed, and only the exports change the span
// and the notes, --all to every date with the tasks.
TEST_F(ParseOptionsTest, ResolveOptionsCompletesTheParsedOptionsOnce) {
  // With the setting off, IncludeTasks can become true only through --all, which the last case
  // shows.
  block_.AlwaysIncludeTasks = 0;
  struct Case {
    std::vector<std::string> args;
    DateSerial begin, end;
    bool notes, tasks;
  } cases[] = {
      {{"/S", "x"}, kToday, DateFromDmy(21, 6, 1995), false, false},
      {{"/S", "x", "--json", "-"}, kToday, DateFromDmy(21, 6, 1995), true, false},
      {{"/S", "x", "--ics", "-", "--all"}, 0, LastValidDate, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    Parsed p = Parse(c.args);
    ASSERT_FALSE(p.Ended());
    const ParsedOptions& parsed = std::get<ParsedOptions>(p.result);
    EXPECT_EQ(parsed.searchArgument, "x");
    // The path and the search text are arbitrary values that cannot come from parsing, so finding
    // them in the result proves that they replaced the parsed ones.
    const RunOptions o = ResolveOptions(parsed, "/data/APP.DB", "X IN 850");
    EXPECT_EQ(o.CalendarFile, "/data/APP.DB");
    EXPECT_EQ(o.SearchText, "X IN 850");
    EXPECT_EQ(o.BeginDate, c.begin);
    EXPECT_EQ(o.EndDate, c.end);
    EXPECT_EQ(o.PrintNotes, c.notes);
    EXPECT_EQ(o.IncludeTasks, c.tasks);
    // ResolveOptions works on a copy, so the parsed options can still be read as they were.
    EXPECT_EQ(p.Options().CalendarFile, "\\SK2\\TIMEPLAN\\APP.DB") << "the parsed options stay";
  }
}

}  // namespace
}  // namespace agendo::report
