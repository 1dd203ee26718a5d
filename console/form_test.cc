/*
 * Plays scripted keys into forms and checks bound values, screen cells, beeps and the returned
 * command. A test adds fields bound to its own variables, queues keys and calls Edit; beforeRead
 * inspects the screen between keys, and read n, counted from 0, comes after n keys have been
 * handled. The bound variables must outlive Edit, as the fields hold references. Typed text and
 * numbers are stored only once the field is left, so scripts move on or use a bound key where the
 * stored value matters.
 */
#include "console/form.h"

#include <gtest/gtest.h>

#include "common/config_block_values.h"
#include "console/testing/hooked_console.h"
#include "console/keymap.h"

namespace agendo::console {
namespace {

using testing::HookedConsole;

// Letters map to 1 to 26: 'R' gives 18, the 0x12 that the form compares for Ctrl-R.
KeyCode Ctrl(char letter) { return KeyForChar(static_cast<std::uint8_t>(letter - 'A' + 1)); }

class FormTest : public ::testing::Test {
 protected:
  // Messages fill columns 2 to 79 of row 24, which is substr(1, 78) in the checks.
  FormTest() : canvas(console), form(canvas) { form.SetMessageLine(24, 2, 78); }

  int Run(std::initializer_list<KeyCode> keys) {
    console.QueueKeys(keys);
    return form.Edit();
  }
  std::string RowAt(int row, int column, int count) const {
    return console.RowText(row).substr(static_cast<std::size_t>(column - 1),
                                       static_cast<std::size_t>(count));
  }

  // Declaration order matters: the canvas is built on the console and the form on the canvas.
  HookedConsole console;
  Canvas canvas;
  EntryForm form;
};

TEST_F(FormTest, TextFieldUpperCasesScrollsAndTrimsOnLeaving) {
  ConfigBlock block = detail::MakeShippedConfigBlock();
  form.Add({"Path", 2, 3, 2, 30, TextOf(block.CalendarPath, std::string(79, '!'), 10), 1});
  form.Add({"Reminder", 3, 3, 3, 30, TextOf(block.ReminderChar, "X", 1), 2});
  block.CalendarPath.Set("");
  block.ReminderChar.Set("");
  // Typed past the shown width: the field shows the value's end.
  bool checked = false;
  console.beforeRead = [&](int read) {
    // By now 2 blanks and a to m are typed: 15 characters, cursor at 15, scroll at 15 - 10 + 1 =
    // 6. The field starts at E, and the cursor stands in column 30 + 9 = 39.
    if (read == 15) {
      checked = true;
      EXPECT_EQ(RowAt(2, 30, 10), "EFGHIJKLM ");
      EXPECT_EQ(console.grid().CursorScreenColumn(), 39);
    }
  };
  console.QueueText("  abcdefghijklmn  ");
  // The last Enter stores the blank reminder and wraps to the path, whose scroll starts at 0
  // again. The queue is then empty, and only an Esc from the console can end this Edit, as no exit
  // key is bound.
  console.QueueKeys({keys::Enter, keys::Space, keys::Enter});
  EXPECT_EQ(form.Edit(), CancelCommand);
  EXPECT_TRUE(checked);
  EXPECT_EQ(block.CalendarPath.Get(), "ABCDEFGHIJKLMN");
  EXPECT_EQ(block.ReminderChar.length, 0);  // a lone blank is stored as empty
  // Not current any more: shown from its start.
  EXPECT_EQ(RowAt(2, 30, 10), "ABCDEFGHIJ");
  EXPECT_EQ(console.AttrAt(2, 30), 0x30);
  EXPECT_EQ(console.AttrAt(2, 3), 0x1E);
}

TEST_F(FormTest, EditingKeys) {
  struct Case {
    const char* start;
    std::vector<KeyCode> keys;
    const char* stored;
  };
  const KeyCode Left = keys::Left, Right = keys::Right, Home = keys::Home, End = keys::End,
                Bs = keys::Backspace, Del = keys::Del, Ins = keys::Ins;
  auto K = [](char c) { return KeyForChar(static_cast<std::uint8_t>(c)); };
  // Each script starts with inserting on and the value still replaceable. In the first Ctrl-P
  // case, Right keeps ab and moves to 1, the form feed goes in there, and '!' follows at 2, giving
  // a, form feed, '!', b. Leaving trims only blanks, so the form feed stays.
  const std::vector<Case> cases = {
      {"abc", {End, K('x')}, "abcx"},               // End goes just after the value
      {"abc", {End, Right, Left, K('x')}, "abxc"},  // ... and no further
      {"abc", {K('x'), K('y')}, "xy"},              // typing first replaces the value
      {"abc", {Home, K('x')}, "xabc"},              // inserting at the start
      {"abc", {Left, K('x')}, "xabc"},
      {"abc", {Right, Left, K('x')}, "xabc"},
      {"abc", {Ins, K('x'), K('y')}, "xyc"},  // overwriting
      {"abc", {Right, Bs}, "bc"},
      {"abc", {Bs}, "abc"},  // nothing before the cursor
      {"abc", {Right, Del, Del}, "a"},
      {"abc", {Del, K('x')}, "xbc"},
      {"abc", {End, Left, Left, Home, Del}, "bc"},
      {"abcde", {Home, K('x')}, "abcde"},  // full: inserting refused
      {"abcde", {End, K('x')}, "abcdx"},   // full: the last position is replaced
      {"ab", {Right, K('\x10'), KeyForChar(0x0C), K('!')}, "a\f!b"},  // Ctrl-P: literal
      {"ab", {K('\x10'), KeyForChar(0x0C)}, "\f"},       // ... typed first, it replaces too
      {"ab", {KeyForChar(0x0C), K('x')}, "x"},           // a control key alone is refused
      {"ab", {K('x'), K('y'), Ctrl('R'), K('z')}, "z"},  // Ctrl-R: the value on entering
      {"abc", {End, Ctrl('Y'), K('x')}, "x"},            // Ctrl-Y clears the field
      {"abc", {Ctrl('Y')}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // A new form for each case, since insert_ lasts from field to field and would carry an Ins
    // over.
    HookedConsole con;
    Canvas canvas(con);
    EntryForm f(canvas);
    PString<5> value{};
    value.Set(c.start);
    f.Add({"T", 1, 1, 1, 10, TextOf(value, "XXXXX", 5), 0});
    for (KeyCode k : c.keys) con.QueueKey(k);
    // F10 ends through Leave, which stores the buffer; Esc would leave the start value in place.
    con.QueueKey(keys::F10);
    f.BindExitKey(keys::F10, 7);
    EXPECT_EQ(f.Edit(), 7);
    EXPECT_EQ(value.Get(), c.stored);
  }
}

TEST_F(FormTest, OutOfRangeNumberIsRefusedAndEditingStaysInTheField) {
  ConfigBlock block = detail::MakeShippedConfigBlock();
  canvas.Put(24, 2, "status", 0x70);
  form.Add({"Days", 3, 3, 3, 30, NumberField{block.DefaultDays, "999", 1, 365}, 2});
  form.Add({"Length", 4, 3, 4, 30, NumberField{block.PageLength, "999", 0, 999}, 6});
  form.BindExitKey(keys::F10, 1);
  std::string message;
  int fieldAfterRefusal = -1;
  console.beforeRead = [&](int read) {
    // Five keys are handled: Del, 4, 0, 0 and the refused Enter. The next key, End, takes the
    // message away, so read 6 sees the status text again.
    if (read == 5) {
      message = console.RowText(24).substr(1, 78);
      fieldAfterRefusal = form.CurrentField();
    }
    if (read == 6) {
      EXPECT_EQ(console.RowText(24).substr(1, 6), "status");
    }
  };
  // 7 becomes 0 then 400 (refused on Enter), then 40.
  console.QueueKeys({keys::Del, KeyForChar('4'), KeyForChar('0'), KeyForChar('0'), keys::Enter,
                     keys::End, keys::Backspace, keys::Tab, keys::F10});
  EXPECT_EQ(form.Edit(), 1);
  EXPECT_EQ(message, std::string(OutOfRangeMessage) + std::string(78 - 23, ' '));
  EXPECT_EQ(console.AttrAt(24, 2), 0x70);
  EXPECT_EQ(fieldAfterRefusal, 0);
  EXPECT_EQ(block.DefaultDays.Get(), 40);
  EXPECT_EQ(console.Beeps().size(), 1u);

  // F10 leaves the field too, so an out-of-range value cannot be saved.
  console.QueueKeys({keys::Del, keys::Del, keys::F10, keys::Esc});
  // Two Dels empty 40; an empty number counts as 0, below the minimum of 1, so F10 is refused and
  // Esc ends.
  EXPECT_EQ(form.Edit(), CancelCommand);
  EXPECT_EQ(block.DefaultDays.Get(), 40);
  // Letters do not go into a number.
  console.QueueKeys({keys::End, keys::Right, KeyForChar('a'), keys::F10});
  EXPECT_EQ(form.Edit(), 1);
  EXPECT_EQ(block.DefaultDays.Get(), 40);
}

TEST_F(FormTest, ChoicePickerIsCalledToDrawAndToStep) {
  std::uint8_t value = 0;
  std::vector<int> steps;
  auto picker = [&](std::uint8_t& v, int field, int step, std::string& text) {
    EXPECT_EQ(field, 1);
    steps.push_back(step);
    // Adding 4 keeps the remainder non-negative: 0 with step -1 gives 3 % 4 = 3.
    v = static_cast<std::uint8_t>((v + 4 + step) % 4);
    text = "Choice" + std::to_string(v);
  };
  PString<3> other{};
  form.Add({"A", 1, 1, 1, 10, TextOf(other, "XXX", 3), 0});
  form.Add({"C", 2, 1, 2, 10, ChoiceField{value, 8, picker}, 0});
  std::string shownAfterMinus;
  console.beforeRead = [&](int read) {
    if (read == 2) shownAfterMinus = console.RowText(2).substr(9, 8);
  };
  EXPECT_EQ(Run({keys::Enter, KeyForChar('-'), keys::Space, KeyForChar('+'), KeyForChar('x'),
                 keys::Esc}),
            CancelCommand);
  EXPECT_EQ(shownAfterMinus, "Choice3 ");
  // From 0: '-' gives 3, Space 0 and '+' 1.
  EXPECT_EQ(value, 1);
  EXPECT_EQ(console.Beeps().size(), 1u);  // 'x' does not step
  // Drawn at the start and on entering, then each step followed by a redraw.
  const std::vector<int> expected = {0, 0, -1, 0, 1, 0, 1, 0};
  EXPECT_EQ(steps, expected);
}

TEST_F(FormTest, YesNoFieldTakesOnlyYAndNAndRefusesOthersWithAMessage) {
  std::uint8_t value = 1;
  canvas.Put(24, 2, "status", 0x70);
  form.Add({"End Times", 1, 1, 1, 20, YesNoField{value}, 0});
  int checks = 0;
  console.beforeRead = [&](int read) {
    // Counts reads 0 to 3, so the test fails if a branch below was never reached.
    checks += read < 4;
    if (read == 0) {
      EXPECT_EQ(console.RowText(1).substr(19, 1), "Y");
    } else if (read == 1) {
      EXPECT_EQ(console.RowText(1).substr(19, 1), "N");
    } else if (read == 2) {  // after 'q': refused, the value kept
      EXPECT_EQ(console.RowText(24).substr(1, 78),
                std::string(YesNoMessage) + std::string(78 - YesNoMessage.size(), ' '));
      EXPECT_EQ(console.AttrAt(24, 2), 0x70);
      EXPECT_EQ(console.RowText(1).substr(19, 1), "N");
    } else if (read == 3) {  // the next key puts the status back
      EXPECT_EQ(console.RowText(24).substr(1, 7), "status ");
    }
  };
  EXPECT_EQ(Run({KeyForChar('n'), KeyForChar('q'), KeyForChar('N'), keys::Esc}), CancelCommand);
  EXPECT_EQ(checks, 4);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(console.Beeps().size(), 1u);
  // Y reaches the bound byte at once, so ending with Esc does not take it back.
  EXPECT_EQ(Run({KeyForChar('Y'), keys::Esc}), CancelCommand);
  EXPECT_EQ(value, 1);
}

TEST_F(FormTest, MovingBetweenFieldsWrapsAndF1GivesTheFieldsTopic) {
  PString<3> a{}, b{}, c{};
  form.Add({"A", 1, 1, 1, 10, TextOf(a, "XXX", 3), 11});
  form.Add({"B", 2, 1, 2, 10, TextOf(b, "XXX", 3), 12});
  form.Add({"C", 3, 1, 3, 10, TextOf(c, "XXX", 3), 13});
  std::vector<std::pair<int, int>> helpCalls;  // (topic, current field)
  form.SetHelpHook([&](int topic) { helpCalls.emplace_back(topic, form.CurrentField()); });
  // Up wraps from field 0 to 2 and Enter from 2 to 0; Tab and Down then go through 1 to 2,
  // Shift-Tab back to 1, and PgDn and PgUp jump to 2 and 0.
  EXPECT_EQ(Run({keys::F1, keys::Up, keys::F1, keys::Enter, keys::F1, keys::Tab, keys::Down,
                 keys::F1, keys::ShiftTab, keys::F1, keys::PgDn, keys::F1, keys::PgUp, keys::F1,
                 keys::Esc}),
            CancelCommand);
  const std::vector<std::pair<int, int>> expected = {{11, 0}, {13, 2}, {11, 0}, {13, 2},
                                                     {12, 1}, {13, 2}, {11, 0}};
  EXPECT_EQ(helpCalls, expected);
  EXPECT_EQ(console.grid().CursorScreenRow(), 1);
}

}  // namespace
}  // namespace agendo::console
