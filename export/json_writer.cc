#include "export/json_writer.h"

#include <cstdio>

#include "export/text_utf8.h"

namespace agendo::exporting {
namespace {

std::string Quoted(const std::string& utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20) {
      char code[7];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string TimeOrNull(int minutes) {
  if (minutes < 0) return "null";
  char text[8];
  std::snprintf(text, sizeof text, "\"%02d:%02d\"", minutes / 60 % 24, minutes % 60);
  return text;
}

std::string TextOrNull(const std::string& utf8, bool present) {
  return present ? Quoted(utf8) : "null";
}

std::string List(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + Quoted(items[i]);
  return out + "]";
}

}  // namespace

std::string JsonLine(const ListedItem& item, console::CodePage page) {
  std::string date = "null";
  if (item.date != NoDate) {
    const Dmy dmy = DmyFromDate(item.date);
    char text[16];
    std::snprintf(text, sizeof text, "\"%04d-%02d-%02d\"", dmy.year, dmy.month, dmy.day);
    date = text;
  }
  const bool task = item.kind == "task";
  return "{\"date\":" + date + ",\"start\":" + TimeOrNull(item.start) +
         ",\"end\":" + TimeOrNull(item.end) + ",\"kind\":" + Quoted(item.kind) +
         ",\"text\":" + Quoted(TextToUtf8(item.text, page)) + ",\"flags\":" + List(item.flags) +
         ",\"note\":" + List(SplitLines(NoteToUtf8(item.note, page))) +
         ",\"label\":" + TextOrNull(TextToUtf8(item.label, page), task) +
         ",\"status\":" + TextOrNull(TextToUtf8(item.status, page), task) +
         ",\"priority\":" + TextOrNull(TextToUtf8(item.priority, page), !item.priority.empty()) +
         "}\n";
}

}  // namespace agendo::exporting
