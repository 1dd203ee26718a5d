/*
 * Makes repeatable identifiers for calendar items and refolds finished iCalendar text. A key is
 * hashed first, then the hash and the item's number under it form the UID, so items with the same
 * hash are told apart by that number alone.
 */
#include "export/ics_writer.h"

#include <cstdint>
#include <cstdio>

namespace agendo::exporting {
namespace {

constexpr std::size_t kLineOctets = 75;

}  // namespace

std::uint64_t KeyHash(const std::string& key) {
  std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

std::string UidOf(std::uint64_t h, int count) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  std::string uid = hex;
  if (count > 1) uid += "-" + std::to_string(count);
  return uid + "@agendo";
}

std::string FoldLines(std::string_view text) {
  std::string out;
  std::string line;
  auto flush = [&] {
    // Later pieces hold 74 octets because their leading space counts too: a line of 160 ASCII
    // octets goes out as 75, 74 and 11.
    std::size_t from = 0, room = kLineOctets;
    while (line.size() - from > room) {
      // The cut backs up over UTF-8 continuation bytes, so a character that straddles the limit
      // moves whole to the next line.
      std::size_t cut = from + room;
      while (cut > from && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
      out.append(line, from, cut - from);
      out += "\r\n ";
      from = cut;
      room = kLineOctets - 1;
    }
    out.append(line, from, std::string::npos);
    out += "\r\n";
    line.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = text.find("\r\n", i);
    const std::string_view piece =
        text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    i = end == std::string_view::npos ? text.size() : end + 2;
    if (!piece.empty() && (piece[0] == ' ' || piece[0] == '\t')) {
      line.append(piece.substr(1));  // a continuation line
      continue;
    }
    if (!line.empty()) flush();
    line.assign(piece);
  }
  if (!line.empty()) flush();
  return out;
}

}  // namespace agendo::exporting
