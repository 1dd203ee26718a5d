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
  EXPECT_EQ(run.err, kBannerLine +
                         "AGENDO 1.03: AGENDO Appointments being read ....\n"
                         "AGENDO 1.03: AGENDO Appointments being sorted ....\n");
}

TEST_F(ProgramTest, FileReport) {
  f.WriteDataFile(SourceDir() + "/tests/golden/week_separators.txt");
  auto run = Agendo("/C APP.DB /F WEEKS.RPT /W /D 21");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, EndsWith("AGENDO 1.03: AGENDO being routed to: WEEKS.RPT\n"));
  EXPECT_EQ(output::testing::ReadWholeFile(f.File("WEEKS.RPT")),
            output::testing::ReadWholeFile(SourceDir() + "/tests/golden/week_separators.rpt"));
}

TEST_F(ProgramTest, PrinterNotReadyEndsAsEscDoes) {
  f.WriteData("appt | today | - | 0 | - | Item\n");
  auto run = Agendo("/C APP.DB /P", "AGENDO_PRINTER=" + Quoted(f.File("no/such/lp0")));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "  *** Warning: Printer Not Ready - Please Turn On Printer!\n"
            "      " + f.File("no/such/lp0") + ": No such file or directory\n"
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
  EXPECT_THAT(run.err, ::testing::StartsWith(
                           "  *** ERROR! - MISSING.DB Not Found or Invalid Calendar File "
                           "Specified.\n\n" +
                           kBannerLine + "Usage: AGENDO [Options]\n"));
}

}  // namespace
}  // namespace agendo::testing
