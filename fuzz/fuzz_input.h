// Reads a fuzzer's input as a stream of small values. Past the end every read
// gives zero (an empty text), so every input, however short, describes one
// complete case and the same bytes always describe the same case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace agendo::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Left() const { return size_ - pos_; }

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool Bool() { return (Byte() & 1) != 0; }
  std::uint16_t U16() {
    std::uint16_t lo = Byte();
    return static_cast<std::uint16_t>(lo | Byte() << 8);
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    std::uint32_t lo = U16();
    return lo | static_cast<std::uint32_t>(U16()) << 16;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  // A value in lo..hi (hi - lo below 65536).
  int Range(int lo, int hi) {
    unsigned span = static_cast<unsigned>(hi - lo) + 1;
    return lo + static_cast<int>(span <= 256 ? Byte() % span : U16() % span);
  }

  // n bytes, fewer when the input runs out.
  std::string Bytes(std::size_t n) {
    if (n > Left()) n = Left();
    std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }
  // One length byte (taken modulo maxLength + 1), then that many bytes.
  std::string Text(std::size_t maxLength) { return Bytes(Byte() % (maxLength + 1)); }
  // Bytes up to the next 0 byte (dropped) or the end.
  std::string Line() {
    std::string out;
    while (pos_ < size_ && data_[pos_] != 0) out += static_cast<char>(data_[pos_++]);
    if (pos_ < size_) ++pos_;
    return out;
  }
  std::string Rest() { return Bytes(Left()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A broken invariant: say what and where, then abort so that the fuzzer keeps
// the input and the replay test fails.
[[noreturn]] inline void Broken(const char* file, int line, const char* what,
                                const std::string& detail) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n  %s\n", file, line, what, detail.c_str());
  std::abort();
}

}  // namespace agendo::fuzz

#define FUZZ_CHECK(cond, detail)                                              \
  do {                                                                        \
    if (!(cond)) ::agendo::fuzz::Broken(__FILE__, __LINE__, #cond, (detail)); \
  } while (0)
