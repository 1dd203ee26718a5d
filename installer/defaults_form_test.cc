#include "installer/defaults_form.h"

#include <gtest/gtest.h>

#include "common/config_block_values.h"
#include "console/testing/hooked_console.h"
#include "console/keymap.h"
#include "installer/help_topics.h"
#include "installer/installer_screen.h"

namespace agendo::installer {
namespace {

using console::KeyForChar;
using console::testing::HookedConsole;
namespace keys = console::keys;

// Gives each test a fresh shipped block, so edits made by one test do not reach the next.
class DefaultsFormTest : public ::testing::Test {
 protected:
  // The form runs on top of the installer's start screen, so that screen and the key line are
  // drawn first. The result of Prepare is kept in helpReady because a gtest ASSERT cannot be used
  // in a constructor; the test that needs a help window asserts it.
  DefaultsFormTest() : canvas(console), help(canvas), form(canvas, block, help) {
    DrawStartScreen(canvas, block);
    ShowStatus(canvas, KeyHint());
    helpReady = help.Prepare(HelpTopics(), console::HelpSettings{});
  }
  // Keys that go from field 0 to the field.
  void GoTo(int field) {
    // The steps are relative to the current field: in the colour test GoTo(5) followed by GoTo(4)
    // ends on field 9.
    for (int i = 0; i < field; ++i) console.QueueKey(keys::Down);
  }
  // Rows and columns count from 1 as on the screen, while substr counts from 0, hence column - 1:
  // Text(7, 38, 7) takes the characters at offsets 37 to 43.
  std::string Text(int row, int column, int count) const {
    return console.RowText(row).substr(static_cast<std::size_t>(column - 1),
                                       static_cast<std::size_t>(count));
  }

  // Members are initialised in the order declared here. canvas takes console, help takes canvas,
  // and form takes canvas, block and help, so each must stay below what it refers to.
  ConfigBlock block = detail::MakeShippedConfigBlock();
  HookedConsole console;
  console::Canvas canvas;
  console::HelpWindow help;
  DefaultsForm form;
  bool helpReady = false;
};

// A separate window is prepared so that a refusal can be reported with its reason, which the
// fixture's own Prepare call does not ask for.
TEST_F(DefaultsFormTest, HelpTopicsPrepare) {
  std::string reason;
  console::HelpWindow other(canvas);
  EXPECT_TRUE(other.Prepare(HelpTopics(), console::HelpSettings{}, &reason)) << reason;
  EXPECT_EQ(HelpTopics().size(), 18u);
}

TEST_F(DefaultsFormTest, LayoutOfTheShippedDefaults) {
  std::vector<std::string> rows;
  console.beforeRead = [&](int read) {
    if (read != 0) return;
    for (int row = 1; row <= 25; ++row) rows.push_back(console.RowUtf8(row));
  };
  console.QueueKey(keys::Esc);
  EXPECT_EQ(form.Run(), FormEnd::Cancel);
  ASSERT_EQ(rows.size(), 25u);
  const std::vector<std::string> expected = {
      "╒════════════════════ Installation Program for AGENDO 1.03 ════════════════════╕",
      "│ Appointment File Location  \\SK2\\TIMEPLAN\\APP.DB                              │",
      "│ Default Days to Preview    7                                                 │",
      "│ Default Output Disk File   APP.RPT                                           │",
      "│                                              ╒═══════ Color Samples ═══════╕ │",
      "│ Highlight Foreground Color Yellow            │01-May-89 Monday             │ │",
      "│ Standard Fore/Background   BrWhite/Blue      │   09:00a -09:30a Coffee Brk │ │",
      "│ Standard Task Color        BrWhite           │   Task Due: Monthly Report  │ │",
      "│ Standard Note Color        LtMagta           │     Prepare by Tuesday      │ │",
      "│ Standard Reminder Color    Yellow            │ 05/14/89 Mothers Day !      │ │",
      "│ Message Fore/Background    Black  /Lt Gray   │Press any Key to Continue    │ │",
      "│                                              ╘═════════════════════════════╛ │",
      "│ Printer Setup String                                                         │",
      "│ Printer Termination String ♀                              Page Length: 0     │",
      "│                                                                              │",
      "│ Video Max Off     Weekly Separators Off  Print Notes Off  Time Format Am/Pm  │",
      "│ Reminder Char     Look Ahead Char @      Look Ahead Days  45   End Times Y   │",
      "│ Paradox Sort Order Ascii                                                     │",
      "│                                                                              │",
      "│ ToDo/RTM Task File Location  SK2                                             │",
      "│ Print Tasks BEFORE Appointments           Always Include Task File? Y        │",
      "│ Task Due Message:  Task Due:                                                 │",
      "│ Past Due Message:  PAST Due:                                                 │",
      "│              <F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit               │",
      "╘══════════════════════════════════════════════════════════════════════════════╛",
  };
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(rows[i], expected[i]) << "row " << i + 1;
  // Prompts in yellow on blue, values in black on cyan (40 columns wide).
  EXPECT_EQ(console.AttrAt(2, 3), 0x1E);
  EXPECT_EQ(console.AttrAt(2, 30), 0x30);
  EXPECT_EQ(console.AttrAt(2, 69), 0x30);
  EXPECT_EQ(console.AttrAt(2, 70), 0x1E);
  EXPECT_EQ(console.AttrAt(21, 15), 0x30);  // the choice over the prompt's X
  EXPECT_EQ(console.AttrAt(21, 21), 0x1E);
}

TEST(PickerTest, StepsAndTexts) {
  console::RecordingConsole console;
  console::Canvas canvas(console);
  console::HelpWindow help(canvas);
  ConfigBlock block = detail::MakeShippedConfigBlock();
  DefaultsForm form(canvas, block, help);
  struct Case {
    const char* picker;
    int field;
    std::uint8_t value;
    int step;
    std::uint8_t expected;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"color", 5, 7, +1, 0, "Black  "},  // a background wraps after 7
      {"color", 10, 0, -1, 7, "Lt Gray"},
      {"color", 4, 0, -1, 15, "BrWhite"},  // a foreground wraps before 0
      {"color", 3, 15, +1, 0, "Black  "},
      {"color", 3, 7, +1, 8, "Gray   "},
      {"color", 9, 13, 0, 13, "LtMagta"},
      {"color", 5, 9, 0, 9, "9      "},  // out of range: shown as its number
      {"color", 5, 9, -1, 7, "Lt Gray"},
      {"color", 5, 9, +1, 0, "Black  "},
      {"sort", 22, 0, -1, 3, "Swed/Fin"},
      {"sort", 22, 3, +1, 0, "Ascii   "},
      {"sort", 22, 1, 0, 1, "Intl    "},
      {"sort", 22, 1, +1, 2, "Nor/Dan "},
      {"onoff", 14, 0, +1, 1, "On "},
      {"onoff", 14, 5, -1, 0, "Off"},
      {"onoff", 14, 5, 0, 5, "On "},
      {"beforeafter", 24, 1, +1, 0, "AFTER"},
      {"beforeafter", 24, 0, 0, 0, "AFTER"},
      {"beforeafter", 24, 0, -1, 1, "BEFORE"},
      {"time", 17, 1, 0, 1, "Am/Pm"},
      {"time", 17, 1, -1, 0, "24 Hr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picker) + " field " + std::to_string(c.field) + " value " +
                 std::to_string(c.value) + " step " + std::to_string(c.step));
    std::uint8_t value = c.value;
    std::string text;
    const std::string name = c.picker;
    if (name == "color") form.ColorPicker(value, c.field, c.step, text);
    if (name == "sort") SortOrderPicker(value, c.field, c.step, text);
    if (name == "onoff") OnOffPicker(value, c.field, c.step, text);
    if (name == "beforeafter") BeforeAfterPicker(value, c.field, c.step, text);
    if (name == "time") TimeFormatPicker(value, c.field, c.step, text);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(DefaultsFormTest, ColourChangesRedrawEverySample) {
  // Standard background (field 5) Blue -> Green, then message foreground
  // (field 9) Black -> BrWhite.
  std::vector<std::vector<console::Attr>> seen;
  // Five Downs are reads 0 to 4 and Space is read 5, so read 6 sees the new background. Four more
  // Downs are reads 6 to 9 and the minus is read 10, so read 11 sees the new message foreground.
  console.beforeRead = [&](int read) {
    if (read != 6 && read != 11) return;
    std::vector<console::Attr> attrs;
    for (int row = 6; row <= 11; ++row) attrs.push_back(console.AttrAt(row, 60));
    attrs.push_back(console.AttrAt(5, 60));  // the frame keeps its colour
    seen.push_back(attrs);
  };
  GoTo(5);
  console.QueueKey(keys::Space);
  GoTo(4);
  console.QueueKeys({KeyForChar('-'), keys::Esc});
  EXPECT_EQ(form.Run(), FormEnd::Cancel);
  ASSERT_EQ(seen.size(), 2u);
  // Rows 6 to 11 and then the frame. The first five samples share the standard background, now 2,
  // so each begins with 2; the message line keeps its own 0x70. The second list differs only
  // there, 0x7F, since stepping foreground 0 down wraps to 15.
  const std::vector<console::Attr> green = {0x2E, 0x2F, 0x2F, 0x2D, 0x2E, 0x70, 0x1F};
  const std::vector<console::Attr> message = {0x2E, 0x2F, 0x2F, 0x2D, 0x2E, 0x7F, 0x1F};
  EXPECT_EQ(seen[0], green);
  EXPECT_EQ(seen[1], message);
  EXPECT_EQ(block.ColorStdBack, 2);
  EXPECT_EQ(block.ColorMsgFore, 15);
  EXPECT_EQ(Text(7, 38, 7), "Green  ");
}

TEST_F(DefaultsFormTest, BlanksAreTrimmedWhenLeavingAField) {
  console.QueueKey(keys::Home);
  console.QueueText("  ");  // before "\SK2\TIMEPLAN\APP.DB"
  console.QueueKeys({keys::Enter, keys::Enter, keys::End});
  console.QueueText("  ");  // after "APP.RPT"
  console.QueueKey(keys::Enter);
  GoTo(15);
  console.QueueKeys({keys::Space, keys::Enter});  // Reminder Char: one blank
  console.QueueKeys({keys::Del, keys::Enter});    // Look Ahead Char emptied
  console.QueueKey(keys::F10);
  EXPECT_EQ(form.Run(), FormEnd::Save);
  EXPECT_EQ(block.CalendarPath.Get(), "\\SK2\\TIMEPLAN\\APP.DB");
  EXPECT_EQ(block.OutputFileName.Get(), "APP.RPT");
  EXPECT_EQ(block.ReminderChar.length, 0);
  EXPECT_EQ(block.LookAheadChar.length, 0);
  EXPECT_EQ(block.LookAheadChar.chars[0], '@');  // bytes past the length stay
}

TEST_F(DefaultsFormTest, NumberRanges) {
  struct Case {
    int field;
    const char* typed;
    bool accepted;
  };
  const std::vector<Case> cases = {{1, "365", true},   {1, "366", false}, {1, "0", false},
                                   {1, "1", true},     {13, "999", true}, {13, "0", true},
                                   {20, "366", false}, {20, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    HookedConsole con;
    console::Canvas canvas(con);
    console::HelpWindow help(canvas);
    ConfigBlock b = detail::MakeShippedConfigBlock();
    DefaultsForm f(canvas, b, help);
    for (int i = 0; i < c.field; ++i) con.QueueKey(keys::Down);
    con.QueueKeys({keys::Del, keys::Del, keys::Del});
    con.QueueText(c.typed);
    con.QueueKey(keys::F10);
    const int all = static_cast<int>(con.KeysLeft());
    std::string status;
    con.beforeRead = [&](int read) {
      if (read == all) status = con.RowText(24).substr(1, 23);
    };
    // A refused value keeps the form open; Esc (the keys run out) cancels.
    EXPECT_EQ(f.Run(), c.accepted ? FormEnd::Save : FormEnd::Cancel);
    EXPECT_EQ(status == "Number is out of range.", !c.accepted) << status;
  }
}

TEST_F(DefaultsFormTest, HelpWindowIsPlacedByField) {
  ASSERT_TRUE(helpReady);
  struct Seen {
    std::string status, top, bottomFrame;
  };
  std::vector<Seen> seen;
  // F1 is read 0, so read 1 sees the first window. Esc is read 1, the 20 Downs are reads 2 to 21
  // and the second F1 is read 22, so read 23 sees the second. The window is 8 rows high: for field
  // 0, on row 2, it takes rows 16 to 23, and for field 20, on row 17, it takes rows 8 to 15, clear
  // of the field in both cases.
  console.beforeRead = [&](int read) {
    if (read != 1 && read != 23) return;  // just after each F1
    const int top = read == 1 ? 16 : 8;
    seen.push_back({Text(24, 2, 78), Text(top, 6, 70), Text(top + 7, 6, 1)});
  };
  console.QueueKeys({keys::F1, keys::Esc});
  GoTo(20);  // Look Ahead Days
  console.QueueKeys({keys::F1, keys::Enter, keys::Esc});
  EXPECT_EQ(form.Run(), FormEnd::Cancel);
  ASSERT_EQ(seen.size(), 2u);
  const std::string status =
      console::Centred("<ESC> or <Enter> Returns to Editing Defaults", StatusWidth);
  EXPECT_EQ(seen[0].status, status);
  EXPECT_NE(seen[0].top.find(" Default Datafile Path & Filename "), std::string::npos);
  // RowText gives code page 437 bytes, in which D5 and D4 are the upper and lower left corners of
  // the frame.
  EXPECT_EQ(seen[0].top.substr(0, 1), "\xD5");
  EXPECT_EQ(seen[0].bottomFrame, "\xD4");
  EXPECT_EQ(seen[1].status, status);
  EXPECT_NE(seen[1].top.find(" Look Ahead Days "), std::string::npos);
  EXPECT_EQ(seen[1].bottomFrame, "\xD4");
  // Back to editing: the key line and the form as they were.
  EXPECT_EQ(Text(24, 2, 78), KeyHint());
  // Rows 16 and 17 lay under the first help window, so their text shows that closing it put the
  // form back.
  EXPECT_EQ(Text(17, 44, 20), "Look Ahead Days  45 ");
  EXPECT_EQ(Text(16, 3, 9), "Video Max");
}

TEST_F(DefaultsFormTest, UnpreparedHelpOnlyBeeps) {
  console::HelpWindow none(canvas);
  DefaultsForm f(canvas, block, none);
  // A first run, ended at once by Esc, draws the form. Row 16 is kept because a help window for
  // field 0 would begin there.
  const std::string row16 = [&] {
    console.QueueKey(keys::Esc);
    f.Run();
    return console.RowText(16);
  }();
  // The beeps are counted from here, so that any sounded earlier do not matter.
  const std::size_t beeps = console.Beeps().size();
  console.QueueKeys({keys::F1, keys::Esc});
  EXPECT_EQ(f.Run(), FormEnd::Cancel);
  EXPECT_EQ(console.Beeps().size(), beeps + 1);
  EXPECT_EQ(console.RowText(16), row16);
}

}  // namespace
}  // namespace agendo::installer
