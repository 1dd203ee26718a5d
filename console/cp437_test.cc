/*
 * Checks the mapping between code page bytes and Unicode characters in both directions, then the
 * conversions of whole texts and the visible forms of control characters. Several tests walk a
 * table that pairs an input with the exact result expected. Where a call names no page, code page
 * 437 applies. The tests share no state.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace agendo::console {
namespace {

TEST(CodePage, SpotChecks) {
  struct Case {
    CodePage page;
    // An int, so that the failure message prints a number; a uint8_t would be streamed as a
    // character.
    int byte;
    char32_t unicode;
  };
  // Includes bytes whose meaning depends on the page: 0xD5 is a frame corner in 437 and 865 but a
  // dotless i in 850, and 0x9B is a cent sign in 437 but ø in the other two.
  const Case cases[] = {
      {CodePage::k437, 0x00, U' '},      {CodePage::k437, 0x01, U'\u263A'},
      {CodePage::k437, 0x09, U'\u25CB'}, {CodePage::k437, 0x0D, U'\u266A'},
      {CodePage::k437, 0x1A, U'\u2192'}, {CodePage::k437, 0x1F, U'\u25BC'},
      {CodePage::k437, 0x41, U'A'},      {CodePage::k437, 0x7F, U'\u2302'},
      {CodePage::k437, 0x81, U'\u00FC'}, {CodePage::k437, 0x9B, U'\u00A2'},
      {CodePage::k437, 0x9E, U'\u20A7'}, {CodePage::k437, 0xB3, U'\u2502'},
      {CodePage::k437, 0xB8, U'\u2555'}, {CodePage::k437, 0xBE, U'\u255B'},
      {CodePage::k437, 0xCD, U'\u2550'}, {CodePage::k437, 0xD4, U'\u2558'},
      {CodePage::k437, 0xD5, U'\u2552'}, {CodePage::k437, 0xE1, U'\u00DF'},
      {CodePage::k437, 0xFF, U'\u00A0'}, {CodePage::k850, 0x9B, U'\u00F8'},
      {CodePage::k850, 0xB3, U'\u2502'}, {CodePage::k850, 0xCD, U'\u2550'},
      {CodePage::k850, 0xD5, U'\u0131'}, {CodePage::k850, 0xE1, U'\u00DF'},
      {CodePage::k850, 0x01, U'\u263A'}, {CodePage::k865, 0x9B, U'\u00F8'},
      {CodePage::k865, 0x9D, U'\u00D8'}, {CodePage::k865, 0xAF, U'\u00A4'},
      {CodePage::k865, 0xD5, U'\u2552'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellToUnicode(static_cast<std::uint8_t>(c.byte), c.page), c.unicode)
        << "page " << static_cast<int>(c.page) << " byte 0x" << std::hex << c.byte;
}

TEST(CodePage, EveryShownCharacterMapsBackToAByteThatShowsIt) {
  for (CodePage page : {CodePage::k437, CodePage::k850, CodePage::k865})
    for (int b = 0; b < 256; ++b) {
      const char32_t shown = CellToUnicode(static_cast<std::uint8_t>(b), page);
      const int back = UnicodeToCell(shown, page);
      // Stops here on -1, which the cast below would otherwise turn into byte 0xFF.
      ASSERT_GE(back, 0) << "page " << static_cast<int>(page) << " byte " << b;
      // Compares characters, not bytes, because two bytes of a page may show the same one: 0x00
      // and 0x20 both show a blank, and the way back gives 0x20.
      EXPECT_EQ(CellToUnicode(static_cast<std::uint8_t>(back), page), shown)
          << "page " << static_cast<int>(page) << " byte " << b;
      // In 437 the bytes above 0 all show different characters, so here the very same byte must
      // come back. Byte 0 is left out because it returns as 0x20.
      if (page == CodePage::k437 && b > 0) {
        EXPECT_EQ(back, b) << "byte " << b;
      }
    }
}

TEST(CodePage, CharactersInBothHalvesMapToTheUpperHalf) {
  // Code page 850 shows the pilcrow at both 0x14 and 0xF4, and the upper byte wins; 437 has it at
  // 0x14 alone. A character the page lacks gives -1 here, not the '?' of the text conversions.
  EXPECT_EQ(UnicodeToCell(U'\u00B6', CodePage::k850), 0xF4);
  EXPECT_EQ(UnicodeToCell(U'\u00B6', CodePage::k437), 0x14);
  EXPECT_EQ(UnicodeToCell(U'\u20AC'), -1);
}

TEST(CodePage, Numbers) {
  EXPECT_EQ(CodePageFromNumber(850), CodePage::k850);
  EXPECT_EQ(CodePageFromNumber(865), CodePage::k865);
  EXPECT_EQ(CodePageFromNumber(1252), CodePage::k437);
  EXPECT_EQ(CodePageFromNumber(0), CodePage::k437);
}

TEST(CodePage, FrameToUtf8) {
  EXPECT_EQ(CellsToUtf8("\xD5\xCD\xB8\xB3\xD4\xCD\xBE"), "╒═╕│╘═╛");
  // The length is passed because a string built from the bare literal would end at the zero byte.
  EXPECT_EQ(CellsToUtf8(std::string("a\0b", 3)), "a b");
}

TEST(CodePage, Utf8ToCells) {
  struct Case {
    std::string in, out;
  };
  // A character without a cell gives one '?', however many bytes encode it: three for the euro
  // sign, four for the last case. Bytes of an invalid sequence are kept one by one, so the
  // surrogate stays three bytes.
  const Case cases[] = {
      {"plain ASCII\n", "plain ASCII\n"},
      {"\xC3\xBC", "\x81"},              // ü
      {"\xE2\x95\x92", "\xD5"},          // ╒
      {"\xE2\x82\xAC", "?"},             // € has no cell
      {"\x81x", "\x81x"},                // a lone byte stays itself
      {"\xC3", "\xC3"},                  // cut-off sequence
      {"\xC0\xAF", "\xC0\xAF"},          // overlong form is not UTF-8
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // surrogate
      {"\xF0\x9F\x98\x80!", "?!"},       // four-byte character
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCells(c.in), c.out) << c.in;
}

TEST(CodePage, HostTextToUtf8) {
  struct Case {
    std::string in, out;
  };
  // The euro sign stays although 437 lacks it, since the result is UTF-8 and not cells. The
  // literals are split before "e" because a hex escape takes in every hex digit that follows it.
  const Case cases[] = {
      {"plain\r\n", "plain\r\n"},
      {"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"},  // UTF-8 stays
      {"Gr\x81\xE1"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},  // code page bytes
      {"\xD5\xCD", "╒═"},
  };
  for (const Case& c : cases) EXPECT_EQ(HostTextToUtf8(c.in), c.out) << c.in;
  // The page decides what a lone byte means: by default 0x9B would come out as a cent sign.
  EXPECT_EQ(HostTextToUtf8("\x9B", CodePage::k865), "ø");
}

// Every C0 byte, DEL and C1 character made visible; what surrounds them,
// a line end, UTF-8 and code page bytes that are not UTF-8, kept.
TEST(ShowControls, MakesControlCharactersVisible) {
  struct Case {
    std::string text, shown;
  };
  // The caret letter is the byte with bit 0x40 flipped: 0x1B gives '[', 0x00 gives '@' and 0x7F
  // gives '?'. U+009B counts as a control only when encoded as C2 9B; a lone 0x9B is a code page
  // byte and stays. U+00A0, just past the C1 range, stays too.
  const Case cases[] = {
      {"plain text", "plain text"},
      {"two\nlines\n", "two\nlines\n"},
      {"\x1b]0;title\a", "^[]0;title^G"},
      {"a\rb\tc", "a^Mb^Ic"},
      {std::string("\0\x1f\x7f", 3), "^@^_^?"},
      {"\xc2\x9b"
       "31m \xc2\x80 \xc2\x9f",
       "<U+009B>31m <U+0080> <U+009F>"},
      {"\xc2\xa0 \xc3\xbc \xe2\x94\x80", "\xc2\xa0 \xc3\xbc \xe2\x94\x80"},
      {"\x9b \x81\xc2", "\x9b \x81\xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowControls(c.text), c.shown) << c.text;
}

TEST(ShowOutsideText, ShowsLineFeedsToo) {
  // Both the inner and the final line feed become ^J, so the text can't start a line that looks
  // like a message of its own.
  EXPECT_EQ(ShowOutsideText("a\n  *** b\x1b\n"), "a^J  *** b^[^J");
  EXPECT_EQ(ShowOutsideText("plain"), "plain");
}

}  // namespace
}  // namespace agendo::console
