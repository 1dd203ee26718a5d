/*
 * Folds code page 437 text to capitals one byte at a time, ASCII letters by arithmetic and
 * 0x81..0xA7 through a table, so the length stays the same.
 */
#include "common/text437.h"

#include <cstdint>

namespace agendo {
namespace {

// Capitals for 0x81..0xA7, in order.
constexpr std::uint8_t kAccentedCapitals[] = {
    0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45,  // 81..8A
    0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99,  // 8B..94
    0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E,  // 95..9E
    0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F,        // 9F..A7
};
static_assert(sizeof(kAccentedCapitals) == 0xA7 - 0x81 + 1);

}  // namespace

char UpperCase437(char c) {
  auto b = static_cast<std::uint8_t>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
  // The index is the distance from 0x81: 0x83 takes entry 2, 0x41. Entries such as 0x9B give the
  // byte back unchanged.
  if (b >= 0x81 && b <= 0xA7) return static_cast<char>(kAccentedCapitals[b - 0x81]);
  return c;
}

std::string UpperCase437(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCase437(c);
  return out;
}

}  // namespace agendo
