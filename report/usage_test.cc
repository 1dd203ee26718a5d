// The usage screen and the error end, text for text.
#include <gtest/gtest.h>

#include "common/config_block.h"
#include "console/recording_console.h"
#include "report/testing/usage_screen.h"
#include "report/usage.h"

namespace agendo::report {
namespace {

using console::RecordingConsole;
using testing::kUsageScreen;

TEST(UsageTest, AskedForGoesToStandardOutput) {
  RecordingConsole c;
  // Leaving the request out also checks that the default is Asked.
  RunEnd end = ShowUsage(c, ShippedConfigBlock());
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(c.Printed(), kUsageScreen);
  EXPECT_EQ(c.Messages(), "");
}

TEST(UsageTest, LongHelpAddsTheDateFormAndLongOptionsBelowTheScreen) {
  RecordingConsole c;
  RunEnd end = ShowUsage(c, ShippedConfigBlock(), UsageRequest::AskedLong);
  EXPECT_EQ(end.status, 0);
  const std::string printed = c.Printed(), screen = kUsageScreen;
  // ASSERT, not EXPECT: the substr below needs the screen to be there as a prefix, and would throw
  // on a shorter text.
  ASSERT_EQ(printed.substr(0, screen.size()), screen);
  const std::string added = printed.substr(screen.size());
  for (const char* text : {"YYYY-MM-DD", "--quiet", "--month", "--help", "--version", "--ics",
                           "--json", "--vdir", "--all", "--tz"}) {
    EXPECT_NE(added.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(c.Messages(), "");
}

TEST(UsageTest, BannerFollowsTheIdStringButTheOptionListDoesNot) {
  ConfigBlock block = ShippedConfigBlock();
  block.IdString.Set("AGENDO 2.00");
  // These two settings are changed only to show that the defaults in the option list stay as they
  // are.
  block.DefaultDays.Set(14);
  block.OutputFileName.Set("OTHER.RPT");
  EXPECT_EQ(BannerLine(block),
            "AGENDO 2.00: AGENDO preview report for SK2  (c) the agendo authors");
  RecordingConsole c;
  ShowUsage(c, block);
  std::string expected = kUsageScreen;
  // The id takes the first 11 characters of the expected screen, and "AGENDO 2.00" is 11 long too,
  // so only the id changes and the rest keeps its place.
  expected.replace(0, 11, "AGENDO 2.00");
  EXPECT_EQ(c.Printed(), expected);
}

TEST(UsageTest, FailWithUsageWritesTheErrorThenTheScreenAsMessages) {
  RecordingConsole c;
  RunEnd end = FailWithUsage(c, ShippedConfigBlock(), "13/01/93 Invalid Begin Date Specified.");
  EXPECT_EQ(end.status, 2);
  // The message ends its line with the first line end and the second makes the empty line; the
  // short screen follows, without the long options.
  EXPECT_EQ(c.Messages(), std::string("  *** ERROR! - 13/01/93 Invalid Begin Date Specified.\n\n") +
                              kUsageScreen);
  EXPECT_EQ(c.Printed(), "");
}

}  // namespace
}  // namespace agendo::report
