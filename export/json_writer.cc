/*
 * Turns a listed item, a table row or a task into one line of JSON by joining strings in a fixed
 * key order. Texts in the given code page are first converted to UTF-8 and then escaped by Quoted,
 * while numbers, dates and times are formatted directly. The helpers return complete JSON values,
 * with null for an absent one, so the public functions can place them after a key as they are. No
 * state is kept between calls.
 */
#include "export/json_writer.h"

#include <cstdio>

#include "export/text_utf8.h"

namespace agendo::exporting {
namespace {

std::string Quoted(const std::string& utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test for
    // control characters below, so the comparisons use the unsigned value.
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
  // The hour wraps at midnight: a start of 1410 with a duration of 60 ends at 1470, which is hour
  // 24 % 24 = 0 and minute 30, so "00:30". With its quotes and the ending zero the text fills all
  // 8 bytes.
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

std::string DateOrNull(DateSerial date) {
  if (date == NoDate) return "null";
  const Dmy dmy = DmyFromDate(date);
  char text[16];
  std::snprintf(text, sizeof text, "\"%04d-%02d-%02d\"", dmy.year, dmy.month, dmy.day);
  return text;
}

std::string MarkNames(const Marks& m) {
  std::vector<std::string> names;
  if (m.markA) names.push_back("A");
  if (m.holiday) names.push_back("holiday");
  if (m.unconfirmed) names.push_back("unconfirmed");
  return List(names);
}

std::string RepeatName(int type) {
  static const char* const names[] = {"none",   "daily",       "weekly",         "monthly",
                                      "yearly", "fortnightly", "monthly-weekday"};
  // The range test keeps a stored value outside the table from being used as an index; 5 gives
  // "fortnightly" and 7 gives null.
  return type >= 0 && type <= 6 ? Quoted(names[type]) : "null";
}

std::string NoteLines(const std::string& note, console::CodePage page) {
  return List(SplitLines(NoteToUtf8(note, page)));
}

// The fields a row has whatever its kind, from "record" to "repeat_name";
// a ToDo row's field 8 says whether it is listed, and has no name.
std::string RowHead(int record, const char* kind, DateSerial date, DateSerial last, int repeat) {
  // The object is left open for the caller to add its fields and the closing brace. `kind` goes in
  // unescaped, so it must be a plain word.
  return "{\"record\":" + std::to_string(record) + ",\"kind\":\"" + kind +
         "\",\"date\":" + DateOrNull(date) + ",\"last_date\":" + DateOrNull(last) +
         ",\"repeat\":" + std::to_string(repeat) +
         ",\"repeat_name\":" + (record == 2 ? "null" : RepeatName(repeat));
}

}  // namespace

std::string JsonLine(const ListedItem& item, console::CodePage page) {
  const std::string date = DateOrNull(item.date);
  // A task's empty label or status is written as "", while for other kinds both are null. Priority
  // goes by its own text instead: null when that is empty.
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

std::string JsonRowLine(const EventItem& e, console::CodePage page) {
  const bool timed = e.startMinute >= 0;
  // The record number and kind are derived from the repeat type: 0 makes an appointment, any other
  // value a repeat.
  const bool repeat = e.repeatType != 0;
  return RowHead(repeat ? 1 : 0, repeat ? "repeat" : "appointment", e.date, e.lastDate,
                 e.repeatType) +
         ",\"start\":" + TimeOrNull(e.startMinute) +
         ",\"duration\":" + std::to_string(timed ? e.duration : 0) +
         ",\"end\":" + TimeOrNull(timed && e.duration > 0 ? e.startMinute + e.duration : -1) +
         ",\"text\":" + Quoted(TextToUtf8(e.text, page)) + ",\"marks\":" + MarkNames(e.marks) +
         ",\"note\":" + NoteLines(e.note, page) + ",\"priority\":null}\n";
}

std::string JsonTodoLine(const TodoItem& t, console::CodePage page) {
  static const char letters[] = "HML";
  // The stored priority is an index into the letters: 1 gives "M". The range test comes first, so
  // other values become null.
  const std::string priority = t.priority >= 0 && t.priority <= 2
                                   ? "\"" + std::string(1, letters[t.priority]) + '"'
                                   : "null";
  // A task has no stored row behind it, so its object leaves out the record, repeat and mark
  // fields and has a label and status instead.
  if (!t.row) {
    return "{\"kind\":\"task\",\"due\":" + DateOrNull(t.due) +
           ",\"text\":" + Quoted(TextToUtf8(t.text, page)) +
           ",\"label\":" + Quoted(TextToUtf8(t.label, page)) +
           ",\"status\":" + Quoted(TextToUtf8(t.status, page)) + ",\"priority\":" + priority +
           ",\"note\":" + NoteLines(t.note, page) + "}\n";
  }
  return RowHead(2, "todo", t.due, t.lastDate, t.repeatType) +
         ",\"start\":null,\"duration\":0,\"end\":null,\"text\":" +
         Quoted(TextToUtf8(t.text, page)) + ",\"marks\":" + MarkNames(t.marks) +
         ",\"note\":" + NoteLines(t.note, page) + ",\"priority\":" + priority + "}\n";
}

}  // namespace agendo::exporting
