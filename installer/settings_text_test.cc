/*
 * Runs settings through ShowSettings and ApplySetting and judges the outcome by the bytes of the
 * block, not only by the text. The cases start from the shipped block, apply one line or a whole
 * listing, and compare the result with a second block, with expected bytes at an offset, or with a
 * copy taken beforehand. Blocks are compared whole where a stray write to a neighbouring field
 * must show up. The locale is shared state of the process and decides how characters are read and
 * written, so the fixture sets it before each test and restores it afterwards.
 */
#include "installer/settings_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <sstream>

#include "common/config_block_values.h"
#include "installer/form_fields.h"

namespace agendo::installer {
namespace {

// The tests speak UTF-8 unless they set another locale; each puts back the
// one it found.
class SettingsTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null locale only asks for the current name. It is copied because a later setlocale call
    // may overwrite the string it returned, and it is read before the ASSERT below because
    // TearDown runs even when SetUp fails.
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

  // Every line of ShowSettings applied to the block.
  static void ApplyAll(ConfigBlock& block, const std::string& lines) {
    std::istringstream in(lines);
    // getline drops the line end, so ApplySetting sees each setting without it.
    for (std::string line; std::getline(in, line);) {
      const auto refused = ApplySetting(block, line);
      // The message after << is evaluated only when the expectation fails, so refused-> is never
      // read from an empty optional.
      EXPECT_FALSE(refused) << line << ": " << refused->message;
    }
  }

 private:
  std::string saved_;
};

TEST_F(SettingsTextTest, ShowsEveryFieldOfTheFormByItsBlockName) {
  // The whole listing is compared, so names, order and spelling are all fixed: a field added to
  // the form needs its line here. Colour names are abbreviated unevenly ("Lt Gray" but "LtMagta")
  // and must match to the letter.
  EXPECT_EQ(ShowSettings(detail::MakeShippedConfigBlock()),
            "CalendarPath=\\SK2\\TIMEPLAN\\APP.DB\n"
            "DefaultDays=7\n"
            "OutputFileName=APP.RPT\n"
            "ColorHighlightFore=Yellow\n"
            "ColorStdFore=BrWhite\n"
            "ColorStdBack=Blue\n"
            "ColorTask=BrWhite\n"
            "ColorNote=LtMagta\n"
            "ColorReminder=Yellow\n"
            "ColorMsgFore=Black\n"
            "ColorMsgBack=Lt Gray\n"
            "PrinterSetup=\n"
            "PrinterReset=#012\n"
            "PageLength=0\n"
            "VideoMax=off\n"
            "WeeklySeparators=off\n"
            "PrintNotes=off\n"
            "AmPmTime=on\n"
            "ReminderChar=\n"
            "LookAheadChar=@\n"
            "LookAheadDays=45\n"
            "PrintEndTimes=on\n"
            "SortOrder=Ascii\n"
            "TaskFilePath=SK2\n"
            "TasksBeforeAppointments=on\n"
            "AlwaysIncludeTasks=on\n"
            "TaskDueText=Task Due:\n"
            "PastDueText=PAST Due:\n");
}

// The bytes of every form field (a text's length and characters) are equal.
void ExpectSameFields(const ConfigBlock& a, const ConfigBlock& b) {
  // Compares the bytes in use only. What lies behind a text's end may differ between two blocks
  // that hold the same settings.
  for (const FormField& field : FormFields()) {
    const std::uint8_t* x = FieldBytes(&a, field);
    const std::uint8_t* y = FieldBytes(&b, field);
    // A text is its length byte plus that many characters, a number two bytes, a choice or switch
    // one. Taking the size from x alone is enough: if y has another length, the first byte already
    // differs.
    const std::size_t size = field.kind == FieldKind::Text     ? 1u + x[0]
                             : field.kind == FieldKind::Number ? 2u
                                                               : 1u;
    EXPECT_EQ(std::string(x, x + size), std::string(y, y + size)) << field.name;
  }
}

// Values the form cannot make (a damaged or hand-edited block, one that
// agendo runs with) are carried over to another block byte for byte.
TEST_F(SettingsTextTest, ShownSettingsCarryTheSameBytesOver) {
  // The values go straight into the block, past the checks of ApplySetting, which would refuse or
  // alter many of them when written plainly.
  ConfigBlock odd = detail::MakeShippedConfigBlock();
  // The literal is split because a hex escape takes every hex digit that follows: "\x1bE" would be
  // read as one escape, not as Esc and "E". The same goes for the "5" below.
  odd.PrinterSetup.Set(
      "\x1b"
      "E#1\x7f#");  // codes, a # before a digit, a # at the end
  odd.PrinterReset.Set(
      "\x1b"
      "5  ");                                // a code before a digit, blanks at the end
  odd.TaskDueText.Set("F\x84llig:");         // code page 437 a-umlaut
  odd.PastDueText.Set(" lower ");            // blanks the form would trim
  odd.CalendarPath.Set("/home/ann/app.db");  // small letters in a capitals field
  odd.OutputFileName.Set("\"X\"");           // quotes at both ends
  odd.ReminderChar.Set("\xFE");
  odd.LookAheadChar.Set(" ");
  // The sort orders have names for 0 to 3 only, so 7 has to travel as a stored value.
  odd.SortOrder = 7;
  // Background fields name the colours 0 to 7 only. In a field such as ColorTask the same 12 would
  // be shown as "Lt Red".
  odd.ColorStdBack = 12;  // a bright background
  odd.ColorTask = 200;
  odd.ColorNote = 20;
  odd.VideoMax = 2;  // a switch that is on, not 1
  odd.PrintEndTimes = 0xFF;
  // The three numbers lie outside their ranges on different sides: 400 is above 365, 0 is below 1,
  // and 65535 is above 999 and the most two bytes hold.
  odd.DefaultDays.Set(400);
  odd.LookAheadDays.Set(0);
  odd.PageLength.Set(65535);
  // The listing is written and read back under the same locale, since its characters are in that
  // locale's set. In "C" the a-umlaut has no character of its own and must survive as a code.
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
    // The target starts from the shipped values, so a field that differs in odd can only match if
    // its line carried it over.
    ConfigBlock block = detail::MakeShippedConfigBlock();
    ApplyAll(block, ShowSettings(odd));
    ExpectSameFields(block, odd);
  }
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const std::string shown = ShowSettings(odd);
  // PrinterSetup shows the rule for "#": byte 27 becomes #027, the "#" before the digit 1 becomes
  // #035 followed by that 1, and the last "#" stays plain because no digit follows. The line end
  // in each pattern fixes where the value stops. Choice bytes are padded to three digits (#007),
  // numbers are not (#0).
  for (const char* line : {"PrinterSetup=#027E#0351#127#\n", "PrinterReset=\"#0275  \"\n",
                           "TaskDueText=F\xC3\xA4llig:\n", "PastDueText=\" lower \"\n",
                           "CalendarPath=\"/home/ann/app.db\"\n", "OutputFileName=\"\"X\"\"\n",
                           "LookAheadChar=\" \"\n", "SortOrder=#007\n", "ColorStdBack=#012\n",
                           "ColorTask=#200\n", "VideoMax=#002\n", "PrintEndTimes=#255\n",
                           "DefaultDays=#400\n", "LookAheadDays=#0\n", "PageLength=#65535\n"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
  // The test may end in this locale, as TearDown restores the one from before. Byte 0x84 is 132 in
  // decimal, hence #132.
  std::setlocale(LC_CTYPE, "C");
  EXPECT_NE(ShowSettings(odd).find("TaskDueText=F#132llig:\n"), std::string::npos);
}

// Lines as people write them, each changing one field as the plain line
// "DefaultDays=14" (etc.) would.
TEST_F(SettingsTextTest, ReadsLinesAsPeopleWriteThem) {
  struct Case {
    const char* line;
    const char* plain;  // the same setting as --show writes it
  };
  // Blanks inside a choice count for nothing on either side: "Lt Magta" finds "LtMagta", and
  // "LtBlue" finds "Lt Blue". In "#027 #032" the line is trimmed before codes are decoded, so the
  // value is Esc, a typed blank and a coded one, which ShowSettings must then quote to keep both
  // blanks.
  const Case cases[] = {
      {"defaultdays=14", "DefaultDays=14"},
      {"DEFAULTDAYS = 14", "DefaultDays=14"},
      {"  DefaultDays\t=\t14 \r", "DefaultDays=14"},
      {"ColorTask=LtBlue", "ColorTask=Lt Blue"},
      {"ColorTask=lt blue", "ColorTask=Lt Blue"},
      {"ColorTask = LT BLUE  ", "ColorTask=Lt Blue"},
      {"colornote=lt green", "ColorNote=LtGreen"},
      {"ColorNote=Lt Magta", "ColorNote=LtMagta"},
      {"ColorNote=br white", "ColorNote=BrWhite"},
      {"sortorder=swed / fin", "SortOrder=Swed/Fin"},
      {"PastDueText=  Late  \r", "PastDueText=Late"},
      {"PastDueText=\" Late \"\r", "PastDueText=\" Late \""},
      {"PrinterSetup=#027 #032", "PrinterSetup=\"#027  \""},  // codes are never trimmed
      {"ColorTask=#020", "ColorTask=#020"},
      {"DefaultDays=#0", "DefaultDays=#0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ConfigBlock lenient = detail::MakeShippedConfigBlock();
    ConfigBlock plain = lenient;
    const auto refused = ApplySetting(lenient, c.line);
    ASSERT_FALSE(refused) << refused->message << " " << refused->accepted;
    ASSERT_FALSE(ApplySetting(plain, c.plain));
    // The whole block is compared, so a lenient spelling that also touched another field fails
    // here.
    EXPECT_EQ(std::memcmp(&lenient, &plain, ConfigBlockSize), 0);
    // Equal blocks alone would not prove that a line was read, as two ignored lines leave equal
    // blocks too. The listing must therefore contain the plain form.
    EXPECT_NE(ShowSettings(lenient).find(std::string(c.plain) + "\n"), std::string::npos)
        << ShowSettings(lenient);
  }
  // Comment and empty lines are no settings.
  for (const char* line : {"", "   ", "\r", "# DefaultDays=9", "  # note", "\t"}) {
    ConfigBlock block = detail::MakeShippedConfigBlock();
    // "# DefaultDays=9" would show up if it were applied, because the shipped value is 7. "  #
    // note" checks that blanks before the "#" do not turn a comment into a setting.
    const ConfigBlock before = block;
    EXPECT_FALSE(ApplySetting(block, line)) << line;
    EXPECT_EQ(std::memcmp(&block, &before, ConfigBlockSize), 0) << line;
  }
}

TEST_F(SettingsTextTest, TakesValuesAsTheFormDoes) {
  struct Case {
    const char* assignment;
    std::size_t offset;
    // A std::string rather than a char pointer, because expected bytes may be zero. Built from a
    // literal it would end at the first zero, hence std::string(1, '\0') in the cases.
    std::string bytes;  // at the offset afterwards
  };
  // Texts begin with their length: the capitalised path has 25 characters, 0x19. "#0651#x#" takes
  // three digits as code 65 ("A"), keeps the 1, and leaves a "#" without a digit after it alone,
  // giving five characters. Numbers have the low byte first: 365 is 0x016D, stored as 6D 01. An
  // empty PageLength counts as 0, which its range allows.
  const Case cases[] = {
      {"CalendarPath=  /home/ann/TimePlan/app.db ", offsetof(ConfigBlock, CalendarPath),
       "\x19/HOME/ANN/TIMEPLAN/APP.DB"},
      {"PrinterSetup=#27(s12H", offsetof(ConfigBlock, PrinterSetup), "\x06\x1b(s12H"},
      {"PrinterSetup=#0651#x#", offsetof(ConfigBlock, PrinterSetup),
       "\x05"
       "A1#x#"},
      {"PrinterReset=", offsetof(ConfigBlock, PrinterReset), std::string(1, '\0')},
      {"ReminderChar= ", offsetof(ConfigBlock, ReminderChar), std::string(1, '\0')},
      {"ReminderChar=\xC3\xA9", offsetof(ConfigBlock, ReminderChar), "\x01\x82"},
      {"TaskDueText=Due:", offsetof(ConfigBlock, TaskDueText),
       "\x04"
       "Due:"},
      {"DefaultDays=365", offsetof(ConfigBlock, DefaultDays), "\x6d\x01"},
      {"PageLength=", offsetof(ConfigBlock, PageLength), std::string(2, '\0')},
      {"ColorStdBack=lt gray", offsetof(ConfigBlock, ColorStdBack), "\x07"},
      {"ColorHighlightFore=BRWHITE", offsetof(ConfigBlock, ColorHighlightFore), "\x0f"},
      {"SortOrder=Swed/Fin", offsetof(ConfigBlock, SortOrder), "\x03"},
      {"AmPmTime=off", offsetof(ConfigBlock, AmPmTime), std::string(1, '\0')},
      {"PrintEndTimes=N", offsetof(ConfigBlock, PrintEndTimes), std::string(1, '\0')},
      {"TasksBeforeAppointments=OFF", offsetof(ConfigBlock, TasksBeforeAppointments),
       std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    ConfigBlock block = detail::MakeShippedConfigBlock();
    const ConfigBlock before = block;
    const auto refused = ApplySetting(block, c.assignment);
    ASSERT_FALSE(refused) << refused->message;
    const auto* bytes = reinterpret_cast<const char*>(&block);
    EXPECT_EQ(std::string(bytes + c.offset, c.bytes.size()), c.bytes);
    // Nothing else changed.
    const auto* old = reinterpret_cast<const char*>(&before);
    // Bytes behind a shortened text must stay too: "PrinterReset=" may change the length byte
    // only, and the old character remains after it.
    for (std::size_t i = 0; i < ConfigBlockSize; ++i) {
      if (i < c.offset || i >= c.offset + c.bytes.size()) {
        ASSERT_EQ(bytes[i], old[i]) << "byte " << i;
      }
    }
  }
}

TEST_F(SettingsTextTest, RefusesWhatTheFormRefusesAndSaysWhatItTakes) {
  struct Case {
    const char* assignment;
    std::string message;
    std::string accepted;
  };
  // Some refusals turn on form rather than value. "0066" has more digits than the range's 999,
  // although 66 would fit; an empty LookAheadDays counts as 0, below its minimum of 1;
  // "SortOrder=3" lacks the "#" that marks a stored byte; "#1x" is no stored number and gets the
  // message for plain ones. "Due today:" has 10 characters where 9 fit.
  const Case cases[] = {
      {"DefaultDays=366", "Number is out of range.", "DefaultDays takes a number from 1 to 365"},
      {"DefaultDays=0", "Number is out of range.", "DefaultDays takes a number from 1 to 365"},
      {"LookAheadDays=", "Number is out of range.", "LookAheadDays takes a number from 1 to 365"},
      {"PageLength=1000", "Number is out of range.", "PageLength takes a number from 0 to 999"},
      {"PageLength=0066", "Number is out of range.", "PageLength takes a number from 0 to 999"},
      {"PageLength=-1", "Number is out of range.", "PageLength takes a number from 0 to 999"},
      {"AlwaysIncludeTasks=maybe", "Please answer Y or N.",
       "AlwaysIncludeTasks takes one of: off, on"},
      {"ColorStdBack=Yellow", "Not one of the field's choices.",
       "ColorStdBack takes one of: Black, Blue, Green, Cyan, Red, Magenta, Brown, Lt Gray"},
      {"SortOrder=3", "Not one of the field's choices.",
       "SortOrder takes one of: Ascii, Intl, Nor/Dan, Swed/Fin"},
      {"TaskDueText=Due today:", "Text is too long for the field.",
       "TaskDueText takes at most 9 characters, control codes as #nnn"},
      {"ReminderChar=!!", "Text is too long for the field.",
       "ReminderChar takes at most 1 character, control codes as #nnn"},
      {"PrinterSetup=#256", "Character not in code page 437.", "codes go from #000 to #255"},
      {"ReminderChar=\xE2\x82\xAC", "Character not in code page 437.",
       "\"\xE2\x82\xAC\" has no code page 437 character; codes go as #nnn"},
      {"Colour=Red", "No such setting.", "\"Colour\" is not a setting; agenset --show lists them"},
      {"Default Days=9", "No such setting.",
       "\"Default Days\" is not a setting; agenset --show lists them"},
      {"Name\x1b]0;x\x07=1", "No such setting.",
       "\"Name^[]0;x^G\" is not a setting; agenset --show lists them"},
      {"DefaultDays", "Not a setting's line.",
       "settings are written Name=value; agenset --show lists them"},
      {"ColorTask=#256", "Not one of the field's choices.",
       "ColorTask takes a stored value from #0 to #255"},
      {"DefaultDays=#65536", "Number is out of range.",
       "DefaultDays takes a stored value from #0 to #65535"},
      {"DefaultDays=#1x", "Number is out of range.", "DefaultDays takes a number from 1 to 365"},
      {"DefaultDays=14 days", "Number is out of range.",
       "DefaultDays takes a number from 1 to 365"},
      {"ColorTask=Light Blue", "Not one of the field's choices.",
       "ColorTask takes one of: Black, Blue, Green, Cyan, Red, Magenta, Brown, Lt Gray, Gray, "
       "Lt Blue, LtGreen, Lt Cyan, Lt Red, LtMagta, Yellow, BrWhite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    ConfigBlock block = detail::MakeShippedConfigBlock();
    const ConfigBlock before = block;
    const auto refused = ApplySetting(block, c.assignment);
    // ASSERT, not EXPECT, because the next lines read through the optional.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, c.message);
    EXPECT_EQ(refused->accepted, c.accepted);
    // A refused line must leave no partial write behind, so the block is compared with its copy in
    // full.
    EXPECT_EQ(std::memcmp(&block, &before, ConfigBlockSize), 0);
  }
  // A line past the limit is refused whatever it holds (a number followed by
  // blanks too), and a message quotes only its start.
  ConfigBlock shipped = detail::MakeShippedConfigBlock();
  // The line has 13 + 4096 = 4109 bytes. Its value 9 is in range, so only the length can be the
  // reason for the refusal.
  const std::string line = "DefaultDays=9" + std::string(SettingLineLimit, ' ');
  const auto refused = ApplySetting(shipped, line);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "Line is too long.");
  EXPECT_EQ(refused->accepted, "a setting's line holds at most 4096 bytes");
  // The quote keeps 80 bytes: 13 of the setting and 67 blanks, then the dots.
  EXPECT_EQ(QuotedLine(line), "DefaultDays=9" + std::string(80 - 13, ' ') + "...");
  // The a-umlaut takes bytes 80 and 81, so a cut at 80 would split it. It is dropped whole,
  // leaving 79 bytes before the dots.
  EXPECT_EQ(QuotedLine(std::string(79, 'a') + "\xC3\xA4"), std::string(79, 'a') + "...");
  // Control codes appear in caret form, so Esc becomes "^[" and the text's own "[" follows it.
  EXPECT_EQ(QuotedLine("A=\x1b[2J\n"), "A=^[[2J^J");
  // A character that only UTF-8 has cannot be typed in the C locale.
  std::setlocale(LC_CTYPE, "C");
  ConfigBlock block = detail::MakeShippedConfigBlock();
  EXPECT_TRUE(ApplySetting(block, "ReminderChar=\xC3\xA9"));
}

}  // namespace
}  // namespace agendo::installer
