/*
 * Runs the help window against a console held in memory, first its checks on topics and placement,
 * then a whole visit from drawing to restoring. Show does not return until it reads Esc or Enter,
 * so keys are queued before each call that should succeed, and the window is inspected from a hook
 * that runs before a key is read.
 */
#include "console/help.h"

#include <gtest/gtest.h>

#include "console/testing/hooked_console.h"
#include "console/keymap.h"

namespace agendo::console {
namespace {

using testing::HookedConsole;

// At namespace scope because the window keeps the vector's address and not a copy.
const std::vector<HelpTopic> kTopics = {
    {1, "First", "Plain line\nwith ^stress^ and ~F10~"},
    {2, "Second", "x"},
};

TEST(HelpWindowTest, PrepareChecksTopicsAndPlacement) {
  struct Case {
    const char* what;
    std::vector<HelpTopic> topics;
    HelpSettings settings;
    int rows;
    bool ok;
  };
  // One more than the 66 text columns of the default window. The topics below only view this
  // string, so it must outlive them.
  const std::string wide(67, 'w');
  const std::vector<Case> cases = {
      {"fits", kTopics, {}, 25, true},
      {"66 columns fit", {{1, "t", std::string_view(wide).substr(0, 66)}}, {}, 25, true},
      {"67 columns", {{1, "t", wide}}, {}, 25, false},
      {"six lines", {{1, "t", "1\n2\n3\n4\n5\n6"}}, {}, 25, true},
      {"seven lines", {{1, "t", "1\n2\n3\n4\n5\n6\n7"}}, {}, 25, false},
      {"twice the same number", {{1, "a", ""}, {1, "b", ""}}, {}, 25, false},
      {"number 0", {{0, "a", ""}}, {}, 25, false},
      {"no topics", {}, {}, 25, false},
      {"screen too short", kTopics, {}, 22, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingConsole console(c.rows);
    Canvas canvas(console);
    HelpWindow help(canvas);
    std::string reason;
    EXPECT_EQ(help.Prepare(c.topics, c.settings, &reason), c.ok) << reason;
    EXPECT_EQ(reason.empty(), c.ok);
  }
}

TEST(HelpWindowTest, ShowsTheTopicUntilEscOrEnterAndRestoresTheScreen) {
  HookedConsole console;
  Canvas canvas(console);
  // A different letter in each of the 25 rows, so a row restored in the wrong place shows up in
  // the comparison.
  for (int row = 1; row <= 25; ++row) canvas.Fill(row, 1, 80, 'a' + row % 26, 0x1E);
  const std::string before = console.ScreenUtf8();
  HelpWindow help(canvas);
  ASSERT_TRUE(help.Prepare(kTopics, HelpSettings{}));

  bool checked = false;
  console.beforeRead = [&](int read) {
    // Reads count from 0: read 0 takes F1 and read 1 takes Enter, so the checks also prove that F1
    // left the window open.
    if (read != 1) return;  // after F1, which does nothing
    checked = true;
    // " First " centred in the 70 columns of the top line.
    EXPECT_EQ(console.RowText(16).substr(5, 70),
              "\xD5" + std::string(30, '\xCD') + " First " + std::string(31, '\xCD') + "\xB8");
    EXPECT_EQ(console.AttrAt(16, 6), 0x74);
    // The title's 7 characters start at column 6 + (70 - 7) / 2 = 37, so column 38 is its 'F'.
    EXPECT_EQ(console.AttrAt(16, 38), 0x4F);
    EXPECT_EQ(console.RowText(17).substr(5, 14), "\xB3 Plain line  ");
    EXPECT_EQ(console.RowText(18).substr(7, 19), "with stress and F10");
    // Text starts at column 8, after frame and margin; marks take no column, so "stress" starts at
    // 13 and "F10" at 24.
    EXPECT_EQ(console.AttrAt(18, 8), 0x70);
    EXPECT_EQ(console.AttrAt(18, 13), 0x5F);
    EXPECT_EQ(console.AttrAt(18, 24), 0x3F);
    EXPECT_EQ(console.AttrAt(23, 40), 0x74);
    EXPECT_EQ(console.RowText(24), std::string(80, 'a' + 24 % 26));
    EXPECT_FALSE(console.CursorVisible());
  };
  console.QueueKeys({keys::F1, keys::Enter});
  EXPECT_TRUE(help.Show(1));
  // Without this the test would pass even if the hook's checks had not run.
  EXPECT_TRUE(checked);
  EXPECT_EQ(console.ScreenUtf8(), before);
  EXPECT_TRUE(console.CursorVisible());

  help.MoveTo(8, 15);
  console.beforeRead = [&](int) { EXPECT_EQ(console.RowText(8).substr(5, 1), "\xD5"); };
  console.QueueKeys({KeyForChar('x'), keys::Esc});
  EXPECT_TRUE(help.Show(2));
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(console.ScreenUtf8(), before);

  console.beforeRead = nullptr;
  EXPECT_FALSE(help.Show(3));
  HelpWindow unprepared(canvas);
  EXPECT_FALSE(unprepared.Show(1));
  help.MoveTo(20, 27);  // off a 25-row screen
  EXPECT_FALSE(help.Show(1));
  EXPECT_EQ(console.ScreenUtf8(), before);
}

}  // namespace
}  // namespace agendo::console
