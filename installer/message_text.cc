#include "installer/message_text.h"

#include <cstdint>

#include "console/cp437.h"

namespace agendo::installer {

std::string Shown(std::string_view text) {
  return console::HostTextToUtf8(console::ShowOutsideText(text));
}

std::string Cited(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return Shown(text);
  std::size_t cut = limit;
  // Back to the start of a character: continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<std::uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return Shown(text.substr(0, cut)) + "...";
}

}  // namespace agendo::installer
