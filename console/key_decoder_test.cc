/*
 * Feeds byte strings to DecodeKey and compares the BIOS key codes that come out. Complete
 * sequences go in directly, one per call, while mixed, cut-off and skipped input goes through
 * DecodeAll, which repeats the call until the bytes are used up. Expected codes hold the scan code
 * in the high byte and the character in the low byte, so 0x1E61 is 'a' on the key with scan code
 * 0x1E.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace agendo::console {
namespace {

std::string Shown(std::string_view bytes) {
  std::string out;
  char hex[8];
  for (char ch : bytes) {
    // The cast keeps bytes from 0x80 up positive; where char is signed, 0xC3 would otherwise print
    // as FFFFFFC3.
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(ch));
    out += hex;
  }
  return out;
}

// All keys in bytes, as a terminal reader takes them: unfinished sequences
// at the end are taken as they are (the wait for more is over).
std::vector<KeyCode> DecodeAll(std::string_view bytes, CodePage page = CodePage::k437) {
  std::vector<KeyCode> out;
  while (!bytes.empty()) {
    // Asks first as if more could arrive, and only a kNeedMore answer is asked again as final.
    // This takes both paths a reader with a timeout would take.
    DecodedKey d = DecodeKey(bytes, true, page);
    if (d.status == DecodedKey::kNeedMore) d = DecodeKey(bytes, false, page);
    EXPECT_GT(d.length, 0u) << Shown(bytes);
    // A length of 0 would leave bytes unchanged and loop for ever.
    if (d.length == 0) break;
    if (d.status == DecodedKey::kKey) out.push_back(d.key);
    bytes.remove_prefix(d.length);
  }
  return out;
}

TEST(KeyDecoder, SingleKeys) {
  struct Case {
    std::string bytes;
    KeyCode key;
  };
  // The literal for Alt-1 is split because \x takes in all hex digits that follow, so "\x1b1"
  // would be one escape. As an example of the modifiers, "15;5~" is function key 15 - 10 = 5 with
  // modifier bits 5 - 1 = 4, Ctrl, which gives scan code 0x5E + 4 = 0x62.
  const Case cases[] = {
      {"\x1b", keys::Esc},
      {"\r", keys::Enter},
      {"\t", keys::Tab},
      {"\x7f", keys::Backspace},
      {"\x08", keys::Backspace},
      {" ", keys::Space},
      {"a", 0x1E61},
      {"A", 0x1E41},
      {"p", 0x1970},
      {"1", 0x0231},
      {"!", 0x0221},
      {"0", 0x0B30},
      {"/", 0x352F},
      {"?", 0x353F},
      {"\x10", 0x1910},  // Ctrl-P
      {"\x1b[A", keys::Up},
      {"\x1b[B", keys::Down},
      {"\x1b[C", keys::Right},
      {"\x1b[D", keys::Left},
      {"\x1bOA", keys::Up},
      {"\x1b[H", keys::Home},
      {"\x1b[F", keys::End},
      {"\x1bOH", keys::Home},
      {"\x1b[1~", keys::Home},
      {"\x1b[4~", keys::End},
      {"\x1b[7~", keys::Home},
      {"\x1b[8~", keys::End},
      {"\x1b[2~", keys::Ins},
      {"\x1b[3~", keys::Del},
      {"\x1b[5~", keys::PgUp},
      {"\x1b[6~", keys::PgDn},
      {"\x1b[Z", keys::ShiftTab},
      {"\x1bOP", keys::F1},
      {"\x1bOS", keys::F4},
      {"\x1b[11~", keys::F1},
      {"\x1b[15~", keys::F5},
      {"\x1b[17~", keys::F6},
      {"\x1b[21~", keys::F10},
      {"\x1b[24~", 0x8600},   // F12
      {"\x1b[[A", keys::F1},  // Linux console
      {"\x1b[[E", keys::F5},
      {"\x1bp", keys::AltP},
      {"\x1bP", keys::AltP},
      {"\xf0", keys::AltP},  // Meta-p as the eighth bit
      {"\x1bx", 0x2D00},
      {"\x1b"
       "1",
       0x7800},
      {"\x1b[1;5D", 0x7300},  // Ctrl-Left
      {"\x1b[1;5C", 0x7400},
      {"\x1b[5;5~", 0x8400},  // Ctrl-PgUp
      {"\x1b[1;3A", 0x9800},  // Alt-Up
      {"\x1b[1;2A", keys::Up},
      {"\x1b[1;2P", 0x5400},   // Shift-F1
      {"\x1b[15;5~", 0x6200},  // Ctrl-F5
      {"\x1bO5P", 0x5E00},     // Ctrl-F1, modifier without parameter
      {"\x1b[5^", 0x8400},     // rxvt Ctrl-PgUp
      {"\x1bOM", keys::Enter},
      {"\x1b\x7f", 0x0E00},
      {"\xc3\xbc", 0x0081},  // ü
      {"\xe2\x95\x90", 0x00CD},
      {"\x1b[112;5u", 0x1910},  // Ctrl-P in the CSI u form
  };
  for (const Case& c : cases) {
    // With false, a lone Esc and the Meta byte 0xF0 are decided at once; with true both would give
    // kNeedMore, as 0xF0 can also begin a UTF-8 character.
    const DecodedKey d = DecodeKey(c.bytes, false);
    EXPECT_EQ(d.status, DecodedKey::kKey) << Shown(c.bytes);
    EXPECT_EQ(d.key, c.key) << Shown(c.bytes) << std::hex << " got " << d.key;
    // The whole input must be used, or the bytes left over would turn up as extra keys.
    EXPECT_EQ(d.length, c.bytes.size()) << Shown(c.bytes);
  }
}

TEST(KeyDecoder, UnfinishedSequencesWaitThenGiveUp) {
  struct Case {
    std::string bytes;
    std::vector<KeyCode> then;  // once nothing more comes
  };
  // When a CSI sequence is given up, only its first two bytes become a key, Alt-[. The rest is
  // decoded afresh, so "1;5" comes out as three typed characters.
  const std::vector<Case> cases = {
      {"\x1b", {keys::Esc}},
      {"\x1b[", {0x1A00}},  // Alt-[
      {"\x1b[1;5", {0x1A00, 0x0231, 0x273B, 0x0635}},
      {"\x1bO", {0x1800}},  // Alt-O
      {"\x1b[[", {0x1A00, 0x1A5B}},
      {"\xc3", {0x2E00}},      // no second byte: Meta-C
      {"\xe2\x95", {0x3000}},  // Meta-b (0xE2 less bit 8), then 0x95: no key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeKey(c.bytes, true).status, DecodedKey::kNeedMore) << Shown(c.bytes);
    EXPECT_EQ(DecodeAll(c.bytes), c.then) << Shown(c.bytes);
  }
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(DecodeAll("\x1b[6~\x1b[6~q"), (std::vector<KeyCode>{keys::PgDn, keys::PgDn, 0x1071}));
  // An Esc before another Esc is a key by itself, even while more may follow, so the second one
  // can still begin the cursor sequence.
  EXPECT_EQ(DecodeAll("\x1b\x1b[A"), (std::vector<KeyCode>{keys::Esc, keys::Up}));
  EXPECT_EQ(DecodeAll("ab\r"), (std::vector<KeyCode>{0x1E61, 0x3062, keys::Enter}));
}

TEST(KeyDecoder, SkipsWhatIsNoKey) {
  struct Case {
    std::string bytes;
    std::vector<KeyCode> keys;
  };
  // A skip covers the whole sequence, so none of its bytes leak out as typed characters. The paste
  // markers go but the 'x' between them stays, and the three bytes of the euro sign are not
  // retried as Meta keys.
  const std::vector<Case> cases = {
      {"\x1b[I\x1b[Oa", {0x1E61}},        // focus in and out
      {"\x1b[<0;10;5M", {}},              // a mouse report
      {"\x1b[200~x\x1b[201~", {0x2D78}},  // paste markers around the text
      {"\x1b[99~", {}},
      {"\xe2\x82\xac", {}},  // € has no character in 437
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.keys) << Shown(c.bytes);
}

TEST(KeyDecoder, CharactersInTheScreensCodePage) {
  // The two bytes are U+00F8, which code page 865 has at 0x9B and 437 lacks. The key has scan code
  // 0, as no US key types it.
  EXPECT_EQ(DecodeAll("\xc3\xb8", CodePage::k865), std::vector<KeyCode>{0x009B});
  EXPECT_EQ(DecodeAll("\xc3\xb8", CodePage::k437), std::vector<KeyCode>{});
}

TEST(KeyDecoder, Empty) { EXPECT_EQ(DecodeKey("", true).status, DecodedKey::kEmpty); }

}  // namespace
}  // namespace agendo::console
