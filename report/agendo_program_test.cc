// The built agendo program: the usage screen, an option error and the
// version line, with their exit statuses. Standard output is not a terminal
// here, so messages go to standard error.
#include <gtest/gtest.h>

#include <string>

#include "report/testing/usage_screen.h"
#include "testing/program_run.h"

namespace agendo {
namespace {

using testing::kUsageScreen;
using testing::RunProgram;

const std::string kProgram = std::string(AGENDO_BIN_DIR) + "/agendo";

TEST(AgendoProgramTest, UsageScreenAskedFor) {
  for (const char* option : {"/H", "/?", "-h", "--help"}) {
    SCOPED_TRACE(option);
    auto run = RunProgram(kProgram, {option});
    EXPECT_EQ(run.status, 0);
    const std::string screen = kUsageScreen;
    if (std::string(option) == "--help") {
      // The design's screen, then the ISO date form and the long options.
      EXPECT_EQ(run.out.substr(0, screen.size()), screen);
      EXPECT_NE(run.out.find("YYYY-MM-DD", screen.size()), std::string::npos);
      EXPECT_NE(run.out.find("--quiet", screen.size()), std::string::npos);
    } else {
      EXPECT_EQ(run.out, screen);
    }
    EXPECT_EQ(run.err, "");
  }
}

TEST(AgendoProgramTest, BadBeginDateEndsWithTheErrorAndTheUsageScreen) {
  auto run = RunProgram(kProgram, {"/B", "13/01/93"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            std::string(
                "  *** ERROR! - 13/01/93 Invalid Begin Date Specified.\n"
                "      /B takes MM/DD/YY, M/D/YYYY or YYYY-MM-DD, not \"13/01/93\"\n"
                "      from 1900-01-01 to 2078-12-31; two-digit years 00-79 are 2000-2079\n\n") +
                kUsageScreen);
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
