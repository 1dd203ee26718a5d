// The parameter unit and the code page 437 upper-case table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text437.h"
#include "report/options.h"

namespace agendo::report {
namespace {

// The text is read as one whole 32-bit number, decimal or hexadecimal after "$", and only the low
// 16 bits are kept as a signed value: 70000 - 65536 = 4464, and 2147483647 ends in $FFFF, so -1.
// Text that does not parse whole gives 0, blanks around it included. Nine hexadecimal digits count
// as such a failure, since the low bits of $123456789 would otherwise give $6789.
TEST(ReadNumberTest, FormsAndLow16Bits) {
  struct Case {
    std::string text;
    int expected;
  } cases[] = {
      {"7", 7},          {"+7", 7},     {"-3", -3},        {"0", 0},          {"365", 365},
      {"70000", 4464},   {"65536", 0},  {"32768", -32768}, {"$FFFF", -1},     {"$ffff", -1},
      {"$10", 16},       {"-$10", -16}, {"$FFFFFFFF", -1}, {"$123456789", 0}, {"2147483647", -1},
      {"2147483648", 0}, {"", 0},       {"+", 0},          {"-", 0},          {"$", 0},
      {"12a", 0},        {"a12", 0},    {" 12", 0},        {"12 ", 0},        {"1.5", 0},
      {"$G", 0},         {"--3", 0},    {"/P", 0},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as all rows share one EXPECT line.
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(ReadNumber(c.text), c.expected);
  }
}

// Parameters count from 1 and index stands on the switch itself. A successful read moves it onto
// the number, so the caller's next step goes on after it.
TEST(NextNumberTest, TakesOnlyTheFollowingParameter) {
  CommandLine line({"/D", "14", "/L"});
  int index = 1;
  EXPECT_EQ(NextNumber(line, index), 14);
  EXPECT_EQ(index, 2);
  index = 3;  // nothing follows: 0 and the index stays
  EXPECT_EQ(NextNumber(line, index), 0);
  EXPECT_EQ(index, 3);
}

TEST(NextParamTest, KeepsItsTextWhenNothingFollows) {
  CommandLine line({"/C", "a#92b", "/B"});
  std::string text = "/C";
  int index = 1;
  // The text goes in as well as out. The last flag turns on character codes, which makes "#92" a
  // backslash; the one before it allows quoted text.
  NextParam(line, text, index, false, true);
  EXPECT_EQ(text, "a\\b");
  EXPECT_EQ(index, 2);

  text = "/B";
  index = 3;
  NextParam(line, text, index, false, true);
  EXPECT_EQ(text, "/B");
  EXPECT_EQ(index, 3);
}

TEST(NextParamTest, QuotesOnlyWhenAllowed) {
  CommandLine line({"/S", "\"two", "words\"", "/P"});
  std::string text;
  int index = 1;
  NextParam(line, text, index, true, false);
  EXPECT_EQ(text, "two words");
  EXPECT_EQ(index, 3);

  // The call above moved index to the closing quote's parameter, so it is set back to "/S" before
  // the same line is read without quotes.
  index = 1;
  NextParam(line, text, index, false, false);
  EXPECT_EQ(text, "\"two");
  EXPECT_EQ(index, 2);
}

TEST(ReadQuotedParamTest, Cases) {
  struct Case {
    std::vector<std::string> params;
    // Unlike NextParam, index starts on the parameter with the opening quote, not on the one
    // before it.
    int start;
    std::string expected;
    int endIndex;
  } cases[] = {
      // The closing quote in a later parameter: the index ends there.
      {{"/S", "\"two", "words\"", "/P"}, 2, "two words", 3},
      // One parameter that holds the blank and both quotes.
      {{"/S", "\"two words\"", "/P"}, 2, "two words", 2},
      {{"/S", "'single'", "/P"}, 2, "single", 2},
      {{"/S", "'it's'", "/P"}, 2, "it", 2},
      // Another kind of quote does not close it.
      {{"/S", "'say \"hi\"'", "/P"}, 2, "say \"hi\"", 2},
      {{"/S", "\"\"", "/P"}, 2, "", 2},
      // The closing quote inside a word: the rest of that word is dropped.
      {{"/S", "\"ab", "c\"d", "/P"}, 2, "ab c", 3},
      // No closing quote: the rest of the tail, index on the last parameter.
      {{"/S", "\"abc", "/P", "/W"}, 2, "abc /P /W", 4},
      {{"/S", "\""}, 2, "", 2},
      // Blanks inside stay, as the tail holds them.
      {{"/S", "\"a ", " b\""}, 2, "a   b", 3},
  };
  for (const Case& c : cases) {
    CommandLine line(c.params);
    SCOPED_TRACE("tail '" + line.CommandTail() + "'");
    int index = c.start;
    std::optional<std::string> got = ReadQuotedParam(line, index);
    // ASSERT leaves the test here, because reading an empty optional below would be undefined.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.expected);
    EXPECT_EQ(index, c.endIndex);
  }
}

TEST(ReadQuotedParamTest, NothingWithoutOpeningQuote) {
  CommandLine line({"/S", "plain"});
  int index = 2;
  EXPECT_FALSE(ReadQuotedParam(line, index).has_value());
  EXPECT_EQ(index, 2);
}

TEST(CommandLineTest, TailIsTheParametersJoinedByBlanks) {
  std::string longWord(200, 'x');
  CommandLine line({"/S", "two words", "", longWord});
  EXPECT_EQ(line.CommandTail(), "/S two words  " + longWord);  // not cut to 127
  EXPECT_EQ(line.Count(), 4);
  // Offsets into the tail count from 0: "/S" takes 0 and 1, "two words" 3 to 11, the empty
  // parameter has no width at 13, and the long word starts at 14.
  EXPECT_EQ(line.ParamStart(2), 3u);
  EXPECT_EQ(line.ParamAt(7), 2);   // the blank inside "two words"
  EXPECT_EQ(line.ParamAt(14), 4);  // after the empty parameter
}

// A "#" without a digit after it stays as text, so "##65" keeps the first one and decodes the
// second. Code 321 wraps to 321 - 256 = 65, "A".
TEST(ExpandCharCodesTest, Cases) {
  struct Case {
    std::string text;
    bool allowCodes;
    std::string expected;
  } cases[] = {
      {"C:#92DATA#92APP.DB", true, "C:\\DATA\\APP.DB"},
      {"#27", true, "\x1B"},
      {"#0065", true, "A"},
      {"#00651", true, "A1"},  // at most four digits
      {"#321", true, "A"},     // modulo 256
      {"#256", true, std::string(1, '\0')},
      {"a#", true, "a#"},
      {"#x", true, "#x"},
      {"##65", true, "#A"},
      {"#65#66", true, "AB"},
      {"#92", false, "#92"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' codes " + (c.allowCodes ? "on" : "off"));
    EXPECT_EQ(ExpandCharCodes(c.text, c.allowCodes), c.expected);
  }
}

// The position comes in on the first digit after "#" and leaves on the first character not used:
// digits 1 to 4 of "#006512" are read, so it ends at 5.
TEST(ReadCharCodeTest, AdvancesPastAtMostFourDigits) {
  std::size_t pos = 1;
  EXPECT_EQ(ReadCharCode("#006512", pos), 'A');
  EXPECT_EQ(pos, 5u);
  pos = 1;
  EXPECT_EQ(ReadCharCode("#66x", pos), 'B');
  EXPECT_EQ(pos, 3u);
}

// Words split at blanks and tabs alone; quotes mean nothing here, so "/P" is word 4. A word that
// does not exist comes back empty, with the text's length as position.
TEST(ParamWordTest, Cases) {
  struct Case {
    std::string text;
    int number;
    std::string word;
    std::size_t position;
  } cases[] = {
      {"/S \"two words\" /P", 1, "/S", 0},
      {"/S \"two words\" /P", 2, "\"two", 3},
      {"/S \"two words\" /P", 4, "/P", 15},
      {"  a\t\tb ", 2, "b", 5},
      {"a b", 3, "", 3},
      {"", 1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' word " + std::to_string(c.number));
    Word w = ParamWord(c.text, c.number);
    EXPECT_EQ(w.text, c.word);
    EXPECT_EQ(w.position, c.position);
  }
}

TEST(UpperCase437Test, LettersAndAccentedLetters) {
  EXPECT_EQ(UpperCase437("two words 09!"), "TWO WORDS 09!");
  // One capital for each byte from 0x81 to 0xA7, in order. Some lose their accent (0x83 becomes
  // plain "A"), and bytes that are capitals or signs already map to themselves.
  const std::string capitals =
      "\x9A\x90\x41\x8E\x41\x8F\x80\x45\x45\x45\x49\x49\x49\x8E\x8F\x90\x92\x92\x4F\x99"
      "\x4F\x55\x55\x59\x99\x9A\x9B\x9C\x9D\x9E\x9F\x41\x49\x4F\x55\xA5\xA5\x41\x4F";
  // The counter is an int: a char could not reach 256, and where char is signed the range tests on
  // high bytes would fail.
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE("byte " + std::to_string(c));
    char expected = static_cast<char>(c);
    if (c >= 'a' && c <= 'z') expected = static_cast<char>(c - 32);
    if (c >= 0x81 && c <= 0xA7) expected = capitals[c - 0x81];
    EXPECT_EQ(UpperCase437(static_cast<char>(c)), expected);
  }
}

}  // namespace
}  // namespace agendo::report
