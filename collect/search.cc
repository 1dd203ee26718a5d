#include "collect/search.h"

#include <array>
#include <cstdint>

namespace agendo {

namespace collect_local {

// Code page 437 upper case: a to z, and 0x81..0xA7 by the table below
// (accented small letters become their accented capital where the code page
// has one, the plain capital otherwise).
std::string UpperCase437(std::string_view text) {
  static constexpr std::array<std::uint8_t, 0xA7 - 0x81 + 1> kHigh = {
      0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49,
      0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A,
      0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0x41, 0x4F};
  std::string out(text);
  for (char& ch : out) {
    auto b = static_cast<std::uint8_t>(ch);
    if (b >= 'a' && b <= 'z') {
      ch = static_cast<char>(b - 'a' + 'A');
    } else if (b >= 0x81 && b <= 0xA7) {
      ch = static_cast<char>(kHigh[b - 0x81]);
    }
  }
  return out;
}

}  // namespace collect_local

bool MatchesSearch(const Collection& c, std::string_view text) {
  if (text.empty()) return false;
  return collect_local::UpperCase437(text).find(c.options.SearchText) != std::string::npos;
}

std::string PadText(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

}  // namespace agendo
