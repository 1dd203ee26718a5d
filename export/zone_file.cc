/*
 * Decodes the bytes of a TZif time zone file into local time types, transitions and the rule of
 * its footer. The counts in a header fix the size of the data block behind it, so that size is
 * checked before the block is read. From version 2 on, the first block with its 32-bit times is
 * skipped in favour of a second one with 64-bit times. The result is built aside and assigned to
 * zone only on success.
 */
#include "export/zone_file.h"

#include <cstring>

namespace agendo::exporting {
namespace {

constexpr std::size_t kHeaderSize = 44;

std::uint64_t BigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

std::int64_t Signed(std::string_view bytes, std::size_t at, std::size_t size) {
  const std::uint64_t v = BigEndian(bytes, at, size);
  // The cast to 32 bits brings the sign back: FF FF F1 F0 is -3600 and not 4294963696.
  if (size == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return static_cast<std::int64_t>(v);
}

struct Counts {
  std::uint64_t isut, isstd, leap, time, type, chars;
  // The bytes of the data block with times of `t` bytes.
  std::uint64_t Size(std::size_t t) const {
    // The counts come from 4-byte fields, so this 64-bit sum cannot overflow. With t = 8, two
    // transitions, one type and 4 name bytes take 2 * 9 + 6 + 4 = 28 bytes.
    return time * (t + 1) + type * 6 + chars + leap * (t + 4) + isstd + isut;
  }
};

bool ReadHeader(std::string_view bytes, std::size_t at, Counts& c) {
  if (bytes.size() < at + kHeaderSize || bytes.substr(at, 4) != "TZif") return false;
  c = {BigEndian(bytes, at + 20, 4), BigEndian(bytes, at + 24, 4), BigEndian(bytes, at + 28, 4),
       BigEndian(bytes, at + 32, 4), BigEndian(bytes, at + 36, 4), BigEndian(bytes, at + 40, 4)};
  return true;
}

}  // namespace

Status ReadZoneFile(std::string_view bytes, const std::string& name, ZoneFile& zone) {
  auto damaged = [&name](const std::string& why) {
    return Status(ErrorCode::Damaged, "Zone File " + name + ": " + why);
  };
  Counts c{};
  if (!ReadHeader(bytes, 0, c)) return damaged("no TZif header");
  const bool v2 = bytes[4] != '\0';
  std::size_t at = kHeaderSize;
  std::size_t t = 4;
  if (v2) {
    if (bytes.size() - at < c.Size(4)) return damaged("the 32-bit data is cut short");
    at += c.Size(4);
    if (!ReadHeader(bytes, at, c)) return damaged("no second TZif header");
    at += kHeaderSize;
    t = 8;
  }
  // Transitions name their type in one byte, hence at most 256 types.
  if (c.type == 0 || c.type > 256 || c.isut > c.type || c.isstd > c.type)
    return damaged("bad counts of local time types");
  if (bytes.size() - at < c.Size(t)) return damaged("the data block is cut short");

  ZoneFile z;
  const std::size_t times = at, indexes = times + c.time * t, types = indexes + c.time;
  const std::size_t chars = types + c.type * 6, leaps = chars + c.chars;
  const std::string_view names = bytes.substr(chars, c.chars);
  for (std::uint64_t i = 0; i < c.type; ++i) {
    const std::size_t p = types + i * 6;
    LocalTimeType type;
    type.utoff = static_cast<std::int32_t>(Signed(bytes, p, 4));
    type.isdst = bytes[p + 4] != 0;
    const std::size_t from = static_cast<unsigned char>(bytes[p + 5]);
    if (type.utoff <= -25 * 3600 || type.utoff >= 26 * 3600 || from >= names.size())
      return damaged("bad local time type " + std::to_string(i));
    // Without a closing zero byte the length is past the end, and substr stops at the end of the
    // names.
    type.name = std::string(names.substr(from, names.find('\0', from) - from));
    z.types.push_back(std::move(type));
  }
  for (std::uint64_t i = 0; i < c.time; ++i) {
    ZoneTransition tr{Signed(bytes, times + i * t, t),
                      static_cast<std::uint8_t>(bytes[indexes + i])};
    // The times must rise strictly; an equal one is refused too.
    if (tr.type >= c.type || (i > 0 && tr.at <= z.transitions.back().at))
      return damaged("bad transition " + std::to_string(i));
    z.transitions.push_back(tr);
  }
  // Leap seconds counted in the times come off again.
  for (ZoneTransition& tr : z.transitions) {
    std::int64_t correction = 0;
    for (std::uint64_t i = 0; i < c.leap; ++i) {
      const std::size_t p = leaps + i * (t + 4);
      if (Signed(bytes, p, t) > tr.at) break;
      // Each entry holds the total so far, so the last one not after the transition replaces the
      // earlier ones.
      correction = Signed(bytes, p + t, 4);
    }
    tr.at -= correction;
  }
  if (v2) {
    const std::size_t footer = at + c.Size(t);
    const std::size_t end =
        footer < bytes.size() ? bytes.find('\n', footer + 1) : std::string_view::npos;
    // The rule stands between two newlines; with nothing between them it is empty, which is no
    // error.
    if (footer >= bytes.size() || bytes[footer] != '\n' || end == std::string_view::npos)
      return damaged("no footer");
    z.rule = std::string(bytes.substr(footer + 1, end - footer - 1));
  }
  zone = std::move(z);
  return {};
}

}  // namespace agendo::exporting
