// The months on the screen: a page a month in the report's colours, the page
// keys, Alt-P; and through the channel without pauses.
#include "output/month_report.h"

#include "output/month_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/prompts.h"
#include "console/screen_buffer.h"
#include "console/testing/hooked_console.h"
#include "output/report_output.h"
#include "output/testing/report_fixture.h"

namespace agendo::output {
namespace {

using console::Attr;
using testing::Day;
using testing::ReportFixture;

Attr Colours(int foreground, int background) {
  return static_cast<Attr>((background & 0x0F) << 4 | (foreground & 0x0F));
}

// Lines compared from their start: a row holds more than a test looks at.
void ExpectStart(const std::string& line, const std::string& start) {
  EXPECT_EQ(line.substr(0, start.size()), start);
}

// January and February 1995; today is Thursday 5 January, with five
// appointments, and a ToDo row on the 6th.
struct MonthFixture : ReportFixture {
  MonthFixture() {
    options.BeginDate = Day(1);
    options.EndDate = Day(28, 2);
    for (int hour = 8; hour < 13; ++hour) Timed(Day(5), hour, 0, "Meeting " + std::to_string(hour));
    Task(Day(6), "Send the report");
    EndMarker();
  }
};

TEST(MonthReportTest, TheScreenShowsAMonthAPageAndPagesWithTheReportsKeys) {
  MonthFixture f;
  console::testing::HookedConsole screen(25, true);
  ReportJob run{screen, f.config, f.options, f.items};
  run.Today = f.run.Today;
  std::vector<std::string> titles;  // row 1 at each key read
  std::vector<std::string> firstPage;
  console::ScreenBuffer firstCells;
  screen.beforeRead = [&](int keysRead) {
    std::string title = screen.RowUtf8(1);
    titles.push_back(title.substr(title.find_first_not_of(' ')));
    if (keysRead == 0) {
      for (int row = 1; row <= 25; ++row) firstPage.push_back(screen.RowUtf8(row));
      firstCells = screen.grid();
    }
  };
  screen.QueueKeys(
      {console::keys::PgDn, console::keys::PgUp, console::keys::AltP, 'x', console::keys::Esc});
  screen.BeginScreen(false);
  ReportChannel channel;
  ASSERT_TRUE(OpenReportChannel(run, channel).Opened());
  WriteMonthReport(run, channel);

  // Alt-P asks for the copy over January, and the key after it goes on.
  EXPECT_EQ(titles, (std::vector<std::string>{"January 1995", "February 1995", "January 1995",
                                              "January 1995", "February 1995"}));
  EXPECT_TRUE(run.AlsoPrint);
  EXPECT_EQ(screen.Beeps().size(), 1u);
  EXPECT_EQ(screen.KeysLeft(), 0u);

  // January 1995 begins on a Sunday: six weeks in 24 rows, two rows of
  // items a week, the last the number of those without room; the prompt on
  // row 25.
  ASSERT_EQ(firstPage.size(), 25u);
  std::string prompt = console::PagePrompt();
  prompt.erase(prompt.find_last_not_of(' ') + 1);
  EXPECT_EQ(firstPage[24], prompt);
  EXPECT_EQ(firstPage[21], GridLegend);
  ExpectStart(firstPage[5], "├─ 2 ──────┼─ 3 ──────┼─ 4 ──────┼─ 5* ─");
  ExpectStart(firstPage[6], "│          │          │          │8:00a Meet│!Send the │");
  ExpectStart(firstPage[7], "│          │          │          │+4 more   │");
  ExpectStart(firstPage[8], "├─ 9 ──────┼─ 10 ─────┼─");

  // The report's colours: today's number in the message colours, the
  // items and box lines in the standard ones, a ToDo row in the task colour.
  const ConfigBlock& cfg = f.config;
  const Attr standard = Colours(cfg.ColorStdFore, cfg.ColorStdBack);
  auto attrAt = [&](int row, int column) { return firstCells.At(row, column).attr; };
  EXPECT_EQ(attrAt(6, 37), Colours(cfg.ColorMsgFore, cfg.ColorMsgBack));       // "5*"
  EXPECT_EQ(attrAt(6, 4), Colours(cfg.ColorHighlightFore, cfg.ColorStdBack));  // "2"
  EXPECT_EQ(attrAt(6, 1), standard);
  EXPECT_EQ(attrAt(7, 36), standard);
  EXPECT_EQ(attrAt(7, 47), Colours(cfg.ColorTask, cfg.ColorStdBack));  // "!Send"
}

TEST(MonthReportTest, PgUpOnTheFirstMonthShowsItAgainAndAKeyAfterTheLastEnds) {
  MonthFixture f;
  f.options.EndDate = Day(31);
  console::testing::HookedConsole screen(25, true);
  ReportJob run{screen, f.config, f.options, f.items};
  int pages = 0;
  screen.beforeRead = [&](int) { ++pages; };
  screen.QueueKeys({console::keys::PgUp, ' '});
  screen.BeginScreen(false);
  ReportChannel channel;
  ASSERT_TRUE(OpenReportChannel(run, channel).Opened());
  WriteMonthReport(run, channel);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(screen.KeysLeft(), 0u);
  EXPECT_EQ(screen.UnscriptedReads(), 0);
  EXPECT_FALSE(run.AlsoPrint);
}

// In a pipe the months follow each other with a blank line between, in a
// disk file too, and the control bytes of a text become blanks there.
TEST(MonthReportTest, ThroughTheChannelTheMonthsFollowEachOther) {
  MonthFixture f;
  f.entries[1].Text.Set(std::string("Li\nne"));
  const std::string file = f.RunToFile();  // the report pass: a header to compare
  ReportChannel channel;
  ASSERT_TRUE(channel.OpenFile(f.options.OutputFile).ok());
  WriteMonthReport(f.run, channel);
  ASSERT_TRUE(channel.Close().ok());
  const std::vector<std::string> lines =
      testing::SplitLines(testing::ReadWholeFile(f.options.OutputFile));
  int titles = 0, blanks = 0;
  for (const std::string& line : lines) {
    titles += line.find("January 1995") != std::string::npos ||
              line.find("February 1995") != std::string::npos;
    blanks += line.empty();
  }
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(blanks, 1);
  EXPECT_EQ(lines[5].substr(33, 11),
            "\xB3"
            "8:00a Li n");
  EXPECT_NE(file.find("Li\nne"), std::string::npos);  // the report keeps the byte
}

}  // namespace
}  // namespace agendo::output
