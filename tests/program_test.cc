// The built agendo with standard output not a terminal (a file) and standard
// input from /dev/null: the report is plain text on standard output, every
// message goes to standard error, nothing waits for a key. Dates are fixed
// with faketime; these tests are skipped without it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  // agendo with the data directory as its working directory, at 09:30 on
  // Thursday 5 January 1995.
  ProgramRun Agendo(const std::string& args, const std::string& env = "") {
    AgendoRun run;
    run.args = args;
    run.env = env;
    return RunAgendo(f.Dir(), run);
  }
  AgendoFixture f;
};

TEST_F(ProgramTest, PipedReportIsThePlainTextOfTheReport) {
  f.WriteDataFile(SourceDir() + "/tests/golden/day_lines.txt");
  auto run = Agendo("/C APP.DB");
  EXPECT_EQ(run.status, 0) << run.err;
  // The screen pass writes the heading once and never pauses: the same text
  // as the disk file of the golden case.
  EXPECT_EQ(run.out, output::testing::ReadWholeFile(SourceDir() + "/tests/golden/day_lines.rpt"));
  // Standard error is a file here: no progress lines.
  EXPECT_EQ(run.err, kBannerLine);
}

TEST_F(ProgramTest, FileReport) {
  f.WriteDataFile(SourceDir() + "/tests/golden/week_separators.txt");
  auto run = Agendo("/C APP.DB /F WEEKS.RPT /W /D 21");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, kBannerLine);
  EXPECT_EQ(output::testing::ReadWholeFile(f.File("WEEKS.RPT")),
            output::testing::ReadWholeFile(SourceDir() + "/tests/golden/week_separators.rpt"));
}

// With --quiet a run without a warning or error writes nothing to standard
// error, the banner included, whatever it writes to; warnings and errors are
// still written.
TEST_F(ProgramTest, AQuietRunWritesOnlyWarningsAndErrors) {
  f.WriteData("appt | today | 9:00 | 60 | - | Item | N1\nnote | N1 | A note\n");
  const std::string notFound =
      "  *** ERROR! - MISSING.DB Not Found or Invalid Calendar File Specified.\n";
  struct Case {
    const char* args;
    int status;
    std::string err;  // the start of standard error
  } cases[] = {
      {"/C APP.DB --quiet", 0, ""},
      {"--quiet /C APP.DB /N /F OUT.RPT", 0, ""},
      {"/C APP.DB --quiet --json -", 0, ""},
      {"/C APP.DB --quiet --ics OUT.ICS --json OUT.JSON", 0, ""},
      {"/C APP.DB --quiet /B 1/10/95 /E 1/5/95", 0,
       "  *** Warning: - End Date < Begin Date --- Begin/End Date Forced Equal\n"},
      {"/C APP.DB --quiet /S zebra", 1, "*** ERROR - Looking for: ZEBRA\n"},
      {"/C MISSING.DB --quiet", 2, notFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ProgramRun run = Agendo(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.err.empty() || c.status == 0) {
      EXPECT_EQ(run.err, c.err);
    } else {
      EXPECT_THAT(run.err, ::testing::StartsWith(c.err));
    }
  }
}

TEST_F(ProgramTest, PrinterNotReadyEndsAsEscDoes) {
  f.WriteData("appt | today | - | 0 | - | Item\n");
  auto run = Agendo("/C APP.DB /P", "AGENDO_PRINTER=" + Quoted(f.File("no/such/lp0")));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "  *** Warning: Printer Not Ready - Please Turn On Printer!\n"
            "      " +
                f.File("no/such/lp0") +
                ": No such file or directory\n"
                "  *** Press <ESC> to Quit or Press any key to continue..." +
                std::string(51, ' ') + "\n");
}

TEST_F(ProgramTest, SearchWithoutMatches) {
  f.WriteData("appt | today | - | 0 | - | Item\n");
  auto run = Agendo("/C APP.DB /S \"not there\"");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, EndsWith("*** ERROR - Looking for: NOT THERE\n"
                                "    Search String Not Found in Time Frame Specified.\n"));
  EXPECT_EQ(run.err.find("Looking for"), run.err.rfind("Looking for"));  // written once
}

TEST_F(ProgramTest, MissingCalendar) {
  auto run = Agendo("/C MISSING.DB");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err,
              ::testing::StartsWith("  *** ERROR! - MISSING.DB Not Found or Invalid Calendar File "
                                    "Specified.\n"
                                    "      Searched: as named, beside agendo"));
  // The folders of PATH are counted: "... in the N folders of PATH", or
  // "..., N PATH folders" where agendo's folder leaves no room for more.
  EXPECT_THAT(run.err, ::testing::ContainsRegex("(folders? of PATH|PATH folders?)\n"));
  EXPECT_THAT(run.err, ::testing::HasSubstr("\n"
                                            "      Name the table with /C FILE, or set it with "
                                            "agenset\n\n" +
                                            kBannerLine + "Usage: AGENDO [Options]\n"));
}

// The /S text is typed in the locale's character set and searched for in
// the table's code page; in the C locale its bytes are taken as they stand.
TEST_F(ProgramTest, SearchTextInTheLocaleCharset) {
  f.WriteData(
      "appt | today | 13:30 | 30 | - | Lunch with J\\x94rgensen\n"
      "appt | +1 | 9:00 | 60 | - | Trade fair in K\\x94ln\n"
      "appt | +2 | 9:00 | 60 | - | Dentist\n");
  struct Case {
    std::string locale, text;
    int status;
    std::string out, err;  // what each holds
  } cases[] = {
      {"C.UTF-8", "Jörgensen", 0, "Lunch with Jörgensen", ">>> Searching For: JÖRGENSEN"},
      {"C.UTF-8", "köln", 0, "Trade fair in Köln", ">>> Searching For: KÖLN"},
      {"C.UTF-8", "J\x94rgensen", 0, "Lunch with Jörgensen", ""},  // a code page byte as typed
      {"C", "Jörgensen", 1, "", "*** ERROR - Looking for: JöRGENSEN\n"},
      {"C.UTF-8", "Łódź", 1, "",
       "  *** Warning: Search Text Character Ł (U+0141) Not in Code Page 437 - Searched For as ?\n"
       "  *** Warning: Search Text Character ź (U+017A) Not in Code Page 437 - Searched For as ?\n" +
           kBannerLine + "*** ERROR - Looking for: ?OD?\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.text);
    auto run = Agendo("/C APP.DB /S '" + c.text + "'", "LC_ALL=" + c.locale);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.out));
    EXPECT_THAT(run.out + run.err, HasSubstr(c.err));
    EXPECT_THAT(run.err, Not(HasSubstr("Press any key")));
  }
}

TEST_F(ProgramTest, IsoDates) {
  f.WriteDataFile(SourceDir() + "/tests/golden/day_lines.txt");
  auto iso = Agendo("/C APP.DB /B 1995-01-05 /E 1995-01-11");
  auto us = Agendo("/C APP.DB /B 1/5/95 /E 01/11/1995");
  EXPECT_EQ(iso.status, 0) << iso.err;
  EXPECT_EQ(iso.out, us.out);
  auto bad = Agendo("/C APP.DB /B 1995-1-5");
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.err,
              ::testing::StartsWith("  *** ERROR! - 1995-1-5 Invalid Begin Date Specified.\n"
                                    "      /B takes MM/DD/YY, M/D/YYYY or YYYY-MM-DD, "
                                    "not \"1995-1-5\"\n"
                                    "      from 1900-01-01 to 2078-12-31; two-digit "
                                    "years 00-79 are 2000-2079\n\n"));
}

}  // namespace
}  // namespace agendo::testing
