// Field values inside Paradox records.
//
// Numbers are stored big-endian with the sign bit flipped, so that the raw
// bytes of two values of a type compare (as unsigned bytes, left to right)
// in numeric order, and a value of all zero bytes is blank:
//   S (short)               2 bytes, two's complement, bit 15 flipped
//   I, + (long, autoinc), T 4 bytes, two's complement, bit 31 flipped
//                           (T: milliseconds since midnight)
//   D (date)                4 bytes as I: day count, day 1 = 1 January of
//                           year 1 in the proleptic Gregorian calendar
//   N, $ (number, money), @ 8 bytes, an IEEE double: a value >= 0 has its
//                           sign bit set, a negative value is complemented
//                           whole (@: days * 86,400,000 + milliseconds)
//   L (logical)             1 byte: 0x80 false, 0x81 true
//   A (alpha)               characters in the table's code page, padded with
//                           NUL; the text ends at the first NUL
// M B F O G # Y are passed on as their raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "paradox/field.h"

namespace agendo::paradox {

inline std::uint16_t ReadLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t ReadBe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t ReadBe32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
inline std::uint64_t ReadBe64(const std::uint8_t* p) {
  return (static_cast<std::uint64_t>(ReadBe32(p)) << 32) | ReadBe32(p + 4);
}

inline bool AllZero(const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// Decoders: nullopt for a blank value.
inline std::optional<std::int16_t> DecodeShort(const std::uint8_t* p) {
  const std::uint16_t raw = ReadBe16(p);
  if (raw == 0) return std::nullopt;
  return static_cast<std::int16_t>(raw ^ 0x8000u);
}
// I, +, T and D.
inline std::optional<std::int32_t> DecodeLong(const std::uint8_t* p) {
  const std::uint32_t raw = ReadBe32(p);
  if (raw == 0) return std::nullopt;
  return static_cast<std::int32_t>(raw ^ 0x80000000u);
}
// N, $ and @.
inline std::optional<double> DecodeDouble(const std::uint8_t* p) {
  std::uint64_t raw = ReadBe64(p);
  if (raw == 0) return std::nullopt;
  raw = (raw & 0x8000000000000000u) ? raw ^ 0x8000000000000000u : ~raw;
  double value;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}
inline std::optional<bool> DecodeLogical(const std::uint8_t* p) {
  if (p[0] == 0) return std::nullopt;
  return p[0] != 0x80;
}
// The text up to the first NUL; empty for a blank field.
inline std::string_view DecodeAlpha(const std::uint8_t* p, std::size_t size) {
  std::size_t length = 0;
  if (size <= 16) {
    // Short fields (times, note names): a plain scan costs less than the call.
    while (length < size && p[length] != 0) ++length;
  } else {
    const void* nul = std::memchr(p, 0, size);
    length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : size;
  }
  return {reinterpret_cast<const char*>(p), length};
}

// Encoders, the reverse of the decoders above (for search keys).
void EncodeShort(std::int16_t value, std::uint8_t* p);
void EncodeLong(std::int32_t value, std::uint8_t* p);
void EncodeDouble(double value, std::uint8_t* p);
void EncodeLogical(bool value, std::uint8_t* p);
// Copies at most `size` bytes of the text and pads with NUL.
void EncodeAlpha(std::string_view text, std::uint8_t* p, std::size_t size);
// All-zero bytes: the blank value of every type.
inline void EncodeBlank(std::uint8_t* p, std::size_t size) { std::memset(p, 0, size); }

// One field of a record, decoded by its type.
struct Value {
  FieldType type = FieldType::Alpha;
  bool blank = true;
  std::int64_t integer = 0;           // S I + T D; L as 0/1
  double real = 0;                    // N $ @
  std::string_view text;              // A
  std::span<const std::uint8_t> raw;  // the field's bytes, for every type
};
Value DecodeField(const Field& field, const std::uint8_t* record);

// Day counts of D fields (day 1 = 1 January of year 1).
struct CivilDate {
  int year = 0, month = 0, day = 0;
};
inline constexpr std::int32_t MaxDayCount = 3652059;  // 31 December 9999
bool CivilDateIsValid(int year, int month, int day);  // years 1..9999
// The day count of a valid date.
std::int32_t DayCountFromCivil(int year, int month, int day);
// The date of a day count 1..MaxDayCount.
CivilDate CivilFromDayCount(std::int32_t days);

}  // namespace agendo::paradox
