#include "installer/message_text.h"

#include <cstdint>
#include <cstdio>

#include "console/cp437.h"

namespace agendo::installer {

std::string Shown(std::string_view text) {
  std::string lines;
  for (char c : text) lines += c == '\n' ? std::string("^J") : std::string(1, c);
  return console::HostTextToUtf8(console::ShowControls(lines));
}

std::string Cited(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return Shown(text);
  std::size_t cut = limit;
  // Back to the start of a character: continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return Shown(text.substr(0, cut)) + "...";
}

std::string ShellQuoted(std::string_view text) {
  bool control = false;
  for (char c : text)
    if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F) control = true;
  std::string word;
  if (!control) {
    word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
  }
  word = "$'";
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned>(byte));
      word += code;
    } else {
      if (c == '\'' || c == '\\') word += '\\';
      word += c;
    }
  }
  return word + "'";
}

}  // namespace agendo::installer
