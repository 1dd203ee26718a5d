// The built agendo's text on its way out, standard output and error not a
// terminal: every byte of the organiser's files that a line shows is its
// code page glyph (line feeds, carriage returns, DEL and escapes inside a
// text too), while a report file gets the bytes as they stand; a 0 byte in a
// note file is a character of the note; texts from elsewhere (file names,
// option words) reach standard error with their control characters visible.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

using output::testing::ReadWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;

class ScreenTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    f.WriteData(
        "appt | today | 9:00 | 60 | - | Line\\nfeed\\rreturn\\x7f\\x1b[31mred | NOTE\n"
        "noteraw | NOTE | one\\x00two\\r\\nthree\\nfour\\x1b]0;T\\x07\\r\\nfive\\x00\\r\\n\n"
        "task | Task\\nline | today | Label\\r | \n"
        "tasknote | t\\x00note\n"
        "appt | today | 10:00 | 60 | - | Lone | LONE\n"
        "noteraw | LONE | lo\\x1Ane\\rtwo\\r\\r\\nthree\\r\n");
  }
  AgendoFixture f;
};

// The control bytes a terminal acts on; '\n' ends the output's own lines.
bool HasControlBytes(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  return false;
}

TEST_F(ScreenTextTest, OrganiserBytesAreGlyphsOnStandardOutput) {
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /N /T TASKS.RTM");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(HasControlBytes(run.out)) << run.out;
  EXPECT_THAT(run.out, HasSubstr(" Line◙feed♪return⌂←[31mred "));
  // Note lines end at CR LF; a 0 byte is a character (a blank cell), and
  // the text goes on after it.
  EXPECT_THAT(run.out, HasSubstr("\n     one two\n     three◙four←]0;T•\n     five \n"));
  EXPECT_THAT(run.out, HasSubstr(" Task◙line"));
  EXPECT_THAT(run.out, HasSubstr("Label♪"));
  // A task note's closing 26 (its 0) ends it; an earlier 0 is a character.
  EXPECT_THAT(run.out, HasSubstr("\n     t note\n"));
}

TEST_F(ScreenTextTest, AReportFileKeepsTheBytes) {
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /N /T TASKS.RTM /F OUT.RPT");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string report = ReadWholeFile(f.File("OUT.RPT"));
  EXPECT_THAT(report, HasSubstr("Line\nfeed\rreturn\x7f\x1b[31mred"));
  EXPECT_THAT(report, HasSubstr(std::string("\n     one\0two\n     three\nfour\x1b]0;T\a\n", 32)));
  EXPECT_THAT(report, HasSubstr(std::string("\n     five\0\n", 12)));
  EXPECT_THAT(report, HasSubstr(std::string("\n     t\0note\n", 13)));
  EXPECT_THAT(report, Not(HasSubstr(std::string("note\n     \0", 11))));
}

// A carriage return ends a note's line; only a line feed right after it is
// part of that line end, so the byte after a lone CR starts the next line.
// A 26 is the arrow on standard output, the byte in a report file; the
// exports leave it out.
TEST_F(ScreenTextTest, ALoneCarriageReturnEndsANoteLineAndLosesNothing) {
  const std::string lines = "\n     two\n     \n     three\n";
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /N");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\n     lo→ne" + lines));
  run = RunAgendo(f.Dir(), "/C APP.DB /N /F OUT.RPT");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(ReadWholeFile(f.File("OUT.RPT")), HasSubstr("\n     lo\x1Ane" + lines));
  run = RunAgendo(f.Dir(), "/C APP.DB --json -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\"note\":[\"lone\",\"two\",\"\",\"three\"]"));
}

// Outside texts echoed in messages: ESC, BEL, CR, DEL in caret form, C1
// characters as <U+....>, and ordinary characters as they are.
TEST_F(ScreenTextTest, MessagesShowControlCharactersOfOutsideTexts) {
  struct Case {
    const char* name;
    std::string args;
    std::string shown;
  } cases[] = {
      {"a table name",
       "/C " + Quoted("x\x1b]0;T\a\rü\x7f\xc2\x9b"
                      "1m/APP.DB"),
       "x^[]0;T^G^Mü^?<U+009B>1m/APP.DB Not Found"},
      {"an option word", Quoted("/Q\x1b[2J"), "Unrecognized option: /Q^[[2J"},
      {"a begin date", "/C APP.DB /B " + Quoted("1\x1b[31m"), "1^[[31m Invalid Begin Date"},
      // A line feed cannot start a message line of its own.
      {"a table name with a line feed", "/C " + Quoted("x\n  *** forged"), "x^J  *** forged Not"},
      {"an option word with a line feed", Quoted("/Q\n  *** forged"), "option: /Q^J  *** forged"},
      {"a report file with a line feed", "/C APP.DB /F " + Quoted("NO/x\n  *** forged"),
       "NO/x^J  *** forged Cannot Be Created"},
      {"an export with a line feed", "/C APP.DB --json " + Quoted("NO/x\n  *** forged"),
       "NO/x^J  *** forged Cannot Be Created"},
      {"a zone with a line feed", "/C APP.DB --ics - --tz " + Quoted("Mars\n  *** forged"),
       "Mars^J  *** forged Not Found"},
      {"a task file with a line feed", "/C APP.DB /T " + Quoted("NO/x\n  *** forged"),
       "File Name: NO/x^J  *** forged"},
      {"a date with a line feed", "/C APP.DB /E " + Quoted("1/1/95\n  *** forged"),
       "not \"1/1/95^J  *** forged\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = RunAgendo(f.Dir(), c.args);
    EXPECT_THAT(run.err, HasSubstr(c.shown));
    EXPECT_FALSE(HasControlBytes(run.err)) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("\xc2\x9b")));
    EXPECT_THAT(run.err, Not(HasSubstr("\n  *** forged")));
  }
  AgendoRun printerRun;
  printerRun.args = "/C APP.DB /P";
  printerRun.env = "AGENDO_PRINTER=" + Quoted("NO/lp\n  *** forged");
  ProgramRun printer = RunAgendo(f.Dir(), printerRun);
  EXPECT_THAT(printer.err, HasSubstr("NO/lp^J  *** forged"));
  EXPECT_THAT(printer.err, Not(HasSubstr("\n  *** forged")));
}

}  // namespace
}  // namespace agendo::testing
