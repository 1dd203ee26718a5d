#include "export/text_utf8.h"

#include <cstdint>

namespace agendo::exporting {
namespace {

// A byte as the screen shows it: the code page's character, the low bytes'
// pictures (such as 0x03 for a heart) included. A tab stays a tab; a byte 0
// (an alpha field's padding) is left out.
void AppendByte(std::string& out, std::uint8_t b, console::CodePage page) {
  if (b >= 0x20 && b < 0x7F) {
    out += static_cast<char>(b);
  } else if (b == '\t') {
    out += '\t';
  } else if (b != 0) {
    console::AppendUtf8(out, console::CellToUnicode(b, page));
  }
}

}  // namespace

std::string TextToUtf8(std::string_view text, console::CodePage page) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string out;
  for (char c : text) AppendByte(out, static_cast<std::uint8_t>(c), page);
  return out;
}

std::string NoteToUtf8(std::string_view note, console::CodePage page) {
  std::string out;
  for (std::size_t i = 0; i < note.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(note[i]);
    if (b == '\r' || b == '\n') {
      out += '\n';
      if (b == '\r' && i + 1 < note.size() && note[i + 1] == '\n') ++i;
    } else if (b != 26) {
      AppendByte(out, b, page);
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', from);
    lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
    if (nl == std::string::npos) return lines;
    from = nl + 1;
  }
}

}  // namespace agendo::exporting
