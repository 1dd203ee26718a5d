/*
 * Checks Shown on control, C1 and non-UTF-8 bytes, and Cited on both sides of its limit.
 */
#include "installer/message_text.h"

#include <gtest/gtest.h>

namespace agendo::installer {
namespace {

TEST(MessageTextTest, ControlCharactersAreShownAndLongTextsCut) {
  EXPECT_EQ(Shown("a\x1b]0;x\x07\nb\x7f"), "a^[]0;x^G^Jb^?");
  EXPECT_EQ(Shown("\xC2\x9B"
                  "1m"),
            "<U+009B>1m");
  EXPECT_EQ(Shown("\x9B"), "\xC2\xA2");  // not UTF-8: its code page 437 character
  EXPECT_EQ(Cited(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(Cited(std::string(81, 'a')), std::string(80, 'a') + "...");
  // 81 bytes: the cut at 80 falls inside the two-byte character, so it moves back to 79.
  EXPECT_EQ(Cited(std::string(79, 'a') + "\xC3\xA4"), std::string(79, 'a') + "...");
}

}  // namespace
}  // namespace agendo::installer
