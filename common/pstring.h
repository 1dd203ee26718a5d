// Length-prefixed text of fixed capacity, as stored in the settings block:
// one length byte (0..N) followed by N character bytes. Bytes past the
// length are not significant and are kept as they are.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace agendo {

template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  std::uint8_t length;
  char chars[N];

  std::string Get() const { return std::string(chars, std::min<std::size_t>(length, N)); }
  bool Empty() const { return length == 0; }
  // Stores text cut to the capacity; the bytes after the new length keep
  // whatever they held.
  void Set(std::string_view text) {
    std::size_t n = std::min(text.size(), N);
    std::memcpy(chars, text.data(), n);
    length = static_cast<std::uint8_t>(n);
  }
};

}  // namespace agendo
