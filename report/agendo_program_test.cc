// The built agendo program: the usage screen, an option error and the
// version line, with their exit statuses. Standard output is not a terminal
// here, so messages go to standard error.
#include <gtest/gtest.h>

#include <string>

#include "report/testing/run_program.h"

namespace agendo {
namespace {

using testing::RunProgram;

const std::string kProgram = std::string(AGENDO_BIN_DIR) + "/agendo";

const char kUsageScreen[] =
    "AGENDO 1.03: AGENDO preview report for SK2  (c) the agendo authors\n"
    "Usage: AGENDO [Options]\n"
    "Options: Space is required between /Option & Parameter \n"
    "   /B MM/DD/YY    {Begin Date}           Default=Todays Date\n"
    "   /C filename    {Calendar}             Default=APP.DB\n"
    "   /D 1-365/999   {Days Normal/Search}   Default=7\n"
    "   /E MM/DD/YY    {End Date}             Default=Begin Date+Days\n"
    "   /F [filename]  {File Out}             Default=Screen Output\n"
    "   /H             {Help}                 This Help Screen\n"
    "   /L [nnn]       {Look Ahead Feature}   Default=No Look Ahead\n"
    "   /N [nn]        {Note Limit}           Default=No Notes\n"
    "   /P             {Print Output}         Default=Screen Output\n"
    "   /R             {Print Reminders Only} Default=Full Report\n"
    "   /S string      {Search Only}          Default=Std Processing\n"
    "   /T [filename]  {Task File}            Default=SK2\n"
    "   /V             {Max Video}            Default=25 Lines\n"
    "   /W             {Weekly Separators}    Default=None\n"
    "   /?             {Help}                 This Help Screen\n";

TEST(AgendoProgramTest, UsageScreenAskedFor) {
  for (const char* option : {"/H", "/?", "-h", "--help"}) {
    SCOPED_TRACE(option);
    auto run = RunProgram(kProgram, {option});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kUsageScreen);
    EXPECT_EQ(run.err, "");
  }
}

TEST(AgendoProgramTest, BadBeginDateEndsWithTheErrorAndTheUsageScreen) {
  auto run = RunProgram(kProgram, {"/B", "13/01/93"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            std::string("  *** ERROR! - 13/01/93 Invalid Begin Date Specified.\n\n") + kUsageScreen);
}

TEST(AgendoProgramTest, MissingSearchText) {
  auto run = RunProgram(kProgram, {"/S", "\"\""});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, std::string("  *** ERROR! - No Search String Specified on Command Line.\n\n") +
                         kUsageScreen);
}

TEST(AgendoProgramTest, Version) {
  auto run = RunProgram(kProgram, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "AGENDO 1.03\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace agendo
