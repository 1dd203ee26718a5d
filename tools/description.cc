// The description of a data folder: one item a line.
//
//   # a comment line; blank lines are skipped
//   table    | KEY=VALUE | ...              table settings (see below)
//   appt     | DATE | START | DURATION | MARKS | TEXT | NOTE
//   repeat   | FIRST | LAST | TYPE | START | DURATION | MARKS | TEXT | NOTE
//   todo     | DATE | PRIORITY | MARKS | TEXT | NOTE
//   row      | F1 | F2 | ... | F13         every field of a row, as stored
//   note     | NAME | LINE                 adds LINE and CR LF to NAME.TPN
//   noteraw  | NAME | BYTES                adds BYTES to NAME.TPN as they stand
//   task     | TEXT | DUE | LABEL | STATUS  a record of the task file
//   tasknote | LINE                        adds LINE and CR LF to the last task's note
//   taskraw  | BYTES                       the last task's note area as it stands
//                                          (no byte 26 added, the rest zero)
//
// Fields are split at '|'. Blanks around a field are dropped; a field in
// double quotes is kept as written. Escapes work everywhere: \xNN any byte,
// \\ \| \" \t \r \n. Fields at the end of a line may be left out (duration
// 0, no marks, empty text, no note).
//
// DATE      2024-03-05, +3 or -10 (days from today or --today), 0 or today,
//           #N (the raw day number: Paradox day, 1 = 1 January of year 1; for
//           a task's DUE the DateSerial, 0 = 1 January 1900), ~ (blank)
// START     9:30 (stored " 9:30"), 14:05, - (no time: "   -1"), ~ (blank),
//           or a quoted text stored as it stands ("09:30", "xx")
// numbers   decimal, or ~ for blank (all zero bytes)
// MARKS     letters, or - for none: A mark A (field 7 = 1), H holiday (field
//           10 = 1), ? unconfirmed (field 11 = 0, else 1), X a ToDo that is
//           not listed (field 8 = 1). ToDo rows take H ? X, the others A H ?.
// TYPE      1..6 or daily, weekly, monthly, yearly, biweekly, weekday (any
//           other number is stored as given)
// PRIORITY  H, M, L (0, 1, 2) or a number
// STATUS    one character; - is done (default a blank)
// row       F1 kind, F2 date, F3 start, F4 duration, F5 text of 1, F6 date,
//           F7..F11 numbers, F12 text of 60, F13 text of 8
//
// Rows other than `row`: appt is kind 0, repeat kind 1, todo kind 2; the
// last date (field 6) of appt and todo is their date, fields 8 and 9 are 0
// where not given, a todo's start is "   -1" and its duration 0.
//
// Table settings (also --set KEY=VALUE): index=yes|no (write the .PX),
// sort=N (byte 0x29: 0, 0xB7, 0x82, 0xE6, 0xF0 or any), codepage=N,
// block=KiB (1..32), pxblock=KiB (0: as needed), version=7|4, fill=N[,N...]
// (records in each data block, cycled), name=APP.DB, tasks=FILE (task file
// name, default TASKS.RTM; written when given or when a task line exists).
#include "tools/description.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace mkappdb {

namespace {

struct Field {
  std::string value;
  bool quoted = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the escape at line[i] == '\\' into out and moves i past it.
bool TakeEscape(std::string_view line, std::size_t& i, std::string& out, std::string& error) {
  if (i + 1 >= line.size()) {
    error = "'\\' at the end of the line";
    return false;
  }
  char c = line[i + 1];
  i += 2;
  switch (c) {
    case '\\': case '|': case '"': out += c; return true;
    case 't': out += '\t'; return true;
    case 'r': out += '\r'; return true;
    case 'n': out += '\n'; return true;
    case 'x':
      if (i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
        out += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
        i += 2;
        return true;
      }
      error = "\\x needs two hex digits";
      return false;
    default:
      error = std::string("unknown escape \\") + c;
      return false;
  }
}

bool SplitFields(std::string_view line, std::vector<Field>& fields, std::string& error) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    Field f;
    if (i < n && line[i] == '"') {
      f.quoted = true;
      bool closed = false;
      for (++i; i < n && !closed;) {
        if (line[i] == '\\') {
          if (!TakeEscape(line, i, f.value, error)) return false;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
        } else {
          f.value += line[i++];
        }
      }
      while (i < n && IsBlank(line[i])) ++i;
      if (!closed || (i < n && line[i] != '|')) {
        error = closed ? "text after a closing quote" : "quote not closed";
        return false;
      }
    } else {
      std::size_t keep = 0;  // escaped blanks are kept, trailing plain ones dropped
      while (i < n && line[i] != '|') {
        if (line[i] == '\\') {
          if (!TakeEscape(line, i, f.value, error)) return false;
          keep = f.value.size();
        } else {
          if (!IsBlank(line[i])) keep = f.value.size() + 1;
          f.value += line[i++];
        }
      }
      f.value.resize(keep);
    }
    fields.push_back(std::move(f));
    if (i >= n) return true;
    ++i;  // the '|'
  }
}

bool ParseInt(std::string_view text, long min, long max, long& value) {
  bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  value = negative ? -v : v;
  return value >= min && value <= max;
}

bool ParseShort(const Field& f, Short& out, std::string& error) {
  if (!f.quoted && f.value == "~") {
    out.reset();
    return true;
  }
  long v;
  if (!ParseInt(f.value, -32768, 32767, v)) {
    error = "'" + f.value + "' is not a number from -32768 to 32767";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool ParseStart(const Field& f, std::string& out, std::string& error) {
  const std::string& v = f.value;
  if (f.quoted) {
    out = v;
  } else if (v.empty() || v == "~") {
    out.clear();
  } else if (v == "-") {
    out = "   -1";
  } else {
    std::size_t colon = v.find(':');
    bool ok = (colon == 1 || colon == 2) && v.size() == colon + 3;
    for (std::size_t k = 0; ok && k < v.size(); ++k)
      ok = k == colon || (v[k] >= '0' && v[k] <= '9');
    if (!ok) {
      error = "start '" + v + "' is not H:MM, HH:MM, - or a quoted text";
      return false;
    }
    out = std::string(5 - v.size(), ' ') + v;
  }
  if (out.size() > kStartWidth) {
    error = "start '" + out + "' is longer than 5";
    return false;
  }
  return true;
}

bool CheckWidth(const std::string& text, std::size_t width, const char* what,
                std::string& error) {
  if (text.size() <= width) return true;
  error = std::string(what) + " '" + text + "' is " + std::to_string(text.size()) +
          " bytes, at most " + std::to_string(width);
  return false;
}

struct Marks {
  bool a = false, holiday = false, unconfirmed = false, hidden = false;
};

bool ParseMarks(const std::string& text, bool todo, Marks& m, std::string& error) {
  if (text == "-") return true;
  for (char c : text) {
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'A' && !todo) m.a = true;
    else if (u == 'H') m.holiday = true;
    else if (u == '?') m.unconfirmed = true;
    else if (u == 'X' && todo) m.hidden = true;
    else {
      error = std::string("mark '") + c + "' is not one of " + (todo ? "H ? X" : "A H ?");
      return false;
    }
  }
  return true;
}

bool ParseNamed(const Field& f, const char* const names[], int first, Short& out,
                std::string& error) {
  for (int k = 0; names[k] != nullptr; ++k) {
    if (strcasecmp(f.value.c_str(), names[k]) == 0) {
      out = first + k;
      return true;
    }
  }
  return ParseShort(f, out, error);
}

}  // namespace

bool ParseDateText(std::string_view t, std::int32_t today, Date& date, std::string& error) {
  long v;
  auto digits = [&](std::size_t at, std::size_t n) {
    int r = 0;
    for (std::size_t k = at; k < at + n; ++k) {
      if (t[k] < '0' || t[k] > '9') return -1;
      r = r * 10 + (t[k] - '0');
    }
    return r;
  };
  if (t == "~") {
    date.reset();
  } else if (t == "today" || t == "0") {
    date = today;
  } else if (!t.empty() && (t[0] == '+' || t[0] == '-') && ParseInt(t, -3000000, 3000000, v)) {
    date = static_cast<std::int32_t>(today + v);
  } else if (!t.empty() && t[0] == '#' && ParseInt(t.substr(1), -2147483647L, 2147483647L, v)) {
    date = static_cast<std::int32_t>(v);
  } else {
    int y = -1, m = -1, d = -1;
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
      y = digits(0, 4);
      m = digits(5, 2);
      d = digits(8, 2);
    }
    if (!DateIsValid(y, m, d)) {
      error = "date '" + std::string(t) + "' is not YYYY-MM-DD, +N, -N, today, #N or ~";
      return false;
    }
    date = ParadoxDay(y, m, d);
  }
  return true;
}

bool ApplySetting(std::string_view setting, Folder& folder, std::string& error) {
  std::size_t eq = setting.find('=');
  std::string key(setting.substr(0, eq));
  std::string value(eq == std::string_view::npos ? "" : setting.substr(eq + 1));
  TableOptions& o = folder.table;
  long v = 0;
  auto number = [&](long min, long max, int& out) {
    if (!ParseInt(value, min, max, v)) return false;
    out = static_cast<int>(v);
    return true;
  };
  bool ok = eq != std::string_view::npos;
  if (!ok) {
  } else if (key == "index") {
    ok = value == "yes" || value == "no";
    o.write_index = value == "yes";
  } else if (key == "sort") {
    ok = number(0, 255, o.sort_order);
  } else if (key == "codepage") {
    ok = number(1, 65535, o.code_page);
  } else if (key == "block") {
    ok = number(1, 32, o.block_kib);
  } else if (key == "pxblock") {
    ok = number(0, 32, o.index_block_kib);
  } else if (key == "version") {
    ok = number(4, 7, o.version) && (o.version == 4 || o.version == 7);
  } else if (key == "fill") {
    o.fill.clear();
    std::string_view rest = value;
    while (ok) {
      std::size_t comma = rest.find(',');
      int n = 0;
      ok = ParseInt(rest.substr(0, comma), 1, 1000, v);
      n = static_cast<int>(v);
      if (ok) o.fill.push_back(n);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  } else if (key == "name") {
    ok = IsPlainFileName(value);
    o.name = value;
  } else if (key == "tasks") {
    ok = IsPlainFileName(value);
    folder.task_file = value;
    folder.write_task_file = true;
  } else {
    error = "unknown setting '" + key + "'";
    return false;
  }
  if (!ok) error = "bad setting '" + std::string(setting) + "'";
  return ok;
}

namespace {

const char* const kRepeatTypes[] = {"daily", "weekly", "monthly", "yearly",
                                    "biweekly", "weekday", nullptr};
const char* const kPriorities[] = {"H", "M", "L", nullptr};

class LineParser {
 public:
  LineParser(const ParseContext& context, Folder& folder) : context_(context), folder_(folder) {}

  // fields[0] is the item's word; the rest its arguments.
  bool Parse(const std::vector<Field>& fields, std::string& error) {
    std::string word = fields[0].value;
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    args_.assign(fields.begin() + 1, fields.end());
    error_.clear();
    bool ok = Dispatch(word);
    if (!ok) error = word + ": " + error_;
    return ok;
  }

 private:
  bool Dispatch(const std::string& word) {
    if (word == "appt") return Count(2, 6) && Appointment();
    if (word == "repeat") return Count(4, 8) && Repeat();
    if (word == "todo") return Count(1, 5) && ToDo();
    if (word == "row") return Count(13, 13) && FullRow();
    if (word == "note") return Count(1, 2) && Note(Arg(1).value + "\r\n");
    if (word == "noteraw") return Count(2, 2) && Note(Arg(1).value);
    if (word == "task") return Count(2, 4) && NewTask();
    if (word == "tasknote") return Count(0, 1) && TaskNote(false);
    if (word == "taskraw") return Count(1, 1) && TaskNote(true);
    if (word == "table") {
      for (const Field& f : args_)
        if (!ApplySetting(f.value, folder_, error_)) return false;
      return true;
    }
    return Fail("unknown item (appt repeat todo row note noteraw task tasknote taskraw table)");
  }

  bool Fail(std::string text) {
    error_ = std::move(text);
    return false;
  }
  bool Count(std::size_t min, std::size_t max) {
    if (args_.size() >= min && args_.size() <= max) return true;
    return Fail("takes " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
                " fields, not " + std::to_string(args_.size()));
  }
  const Field& Arg(std::size_t k) const {
    static const Field kNone;
    return k < args_.size() ? args_[k] : kNone;
  }
  bool DateArg(std::size_t k, Date& out) {
    return ParseDateText(Arg(k).value, context_.today, out, error_);
  }
  bool ShortArg(std::size_t k, Short& out, int absent) {
    if (k >= args_.size() || (Arg(k).value.empty() && !Arg(k).quoted)) {
      out = absent;
      return true;
    }
    return ParseShort(Arg(k), out, error_);
  }
  bool TextArgs(std::size_t k, Row& row) {
    row.text = Arg(k).value;
    row.note = Arg(k + 1).value;
    return CheckWidth(row.text, kTextWidth, "text", error_) &&
           CheckWidth(row.note, kNoteWidth, "note name", error_);
  }
  void ApplyMarks(const Marks& m, Row& row, bool todo) {
    if (!todo) row.mark = m.a ? 1 : 0;
    row.holiday = m.holiday ? 1 : 0;
    row.confirmed = m.unconfirmed ? 0 : 1;
    row.type = todo ? (m.hidden ? 1 : 0) : 0;
    row.spare9 = 0;
  }

  bool Appointment() {
    Row r;
    Marks m;
    r.kind = 0;
    if (!DateArg(0, r.date) || !ParseStart(Arg(1), r.start, error_) ||
        !ShortArg(2, r.duration, 0) || !ParseMarks(Arg(3).value, false, m, error_) ||
        !TextArgs(4, r))
      return false;
    r.last_date = r.date;
    ApplyMarks(m, r, false);
    folder_.rows.push_back(std::move(r));
    return true;
  }

  bool Repeat() {
    Row r;
    Marks m;
    r.kind = 1;
    if (!DateArg(0, r.date) || !DateArg(1, r.last_date) ||
        !ParseStart(Arg(3), r.start, error_) || !ShortArg(4, r.duration, 0) ||
        !ParseMarks(Arg(5).value, false, m, error_) || !TextArgs(6, r))
      return false;
    ApplyMarks(m, r, false);
    if (!ParseNamed(Arg(2), kRepeatTypes, 1, r.type, error_)) return false;
    folder_.rows.push_back(std::move(r));
    return true;
  }

  bool ToDo() {
    Row r;
    Marks m;
    r.kind = 2;
    r.start = "   -1";
    r.duration = 0;
    if (!DateArg(0, r.date) || !ParseMarks(Arg(2).value, true, m, error_) || !TextArgs(3, r))
      return false;
    r.mark = 0;
    if (!Arg(1).value.empty() && !ParseNamed(Arg(1), kPriorities, 0, r.mark, error_))
      return false;
    r.last_date = r.date;
    ApplyMarks(m, r, true);
    folder_.rows.push_back(std::move(r));
    return true;
  }

  bool FullRow() {
    Row r;
    bool ok = ParseShort(Arg(0), r.kind, error_) && DateArg(1, r.date) &&
              ParseStart(Arg(2), r.start, error_) && ParseShort(Arg(3), r.duration, error_) &&
              DateArg(5, r.last_date) && ParseShort(Arg(6), r.mark, error_) &&
              ParseShort(Arg(7), r.type, error_) && ParseShort(Arg(8), r.spare9, error_) &&
              ParseShort(Arg(9), r.holiday, error_) && ParseShort(Arg(10), r.confirmed, error_);
    r.spare5 = Arg(4).value;
    r.text = Arg(11).value;
    r.note = Arg(12).value;
    if (!ok || !CheckWidth(r.spare5, kSpare5Width, "field 5", error_) ||
        !CheckWidth(r.text, kTextWidth, "text", error_) ||
        !CheckWidth(r.note, kNoteWidth, "note name", error_))
      return false;
    folder_.rows.push_back(std::move(r));
    return true;
  }

  bool Note(const std::string& bytes) {
    const std::string& name = Arg(0).value;
    if (!IsPlainFileName(name)) return Fail("note name '" + name + "' is not a plain file name");
    for (NoteFile& n : folder_.notes) {
      if (n.name == name) {
        n.bytes += bytes;
        return true;
      }
    }
    folder_.notes.push_back({name, bytes});
    return true;
  }

  bool NewTask() {
    Task t;
    t.text = Arg(0).value;
    t.label = Arg(2).value;
    const std::string& due = Arg(1).value;
    long raw;
    if (!due.empty() && due[0] == '#') {
      if (!ParseInt(std::string_view(due).substr(1), 0, 65535, raw))
        return Fail("due '" + due + "' is not a DateSerial from 0 to 65535");
      t.due = static_cast<std::uint16_t>(raw);
    } else {
      Date d;
      if (!DateArg(1, d)) return false;
      std::int64_t serial = d ? *d - static_cast<std::int64_t>(kParadoxDay1900) : 0;
      if (serial < 0 || serial > 65535) return Fail("due '" + due + "' is outside 1900-2079");
      t.due = static_cast<std::uint16_t>(serial);
    }
    const std::string& status = Arg(3).value;
    if (status.size() > 1) return Fail("status '" + status + "' is more than one character");
    if (!status.empty()) t.status = status[0];
    if (!CheckWidth(t.text, kTaskTextWidth, "task text", error_) ||
        !CheckWidth(t.label, kTaskLabelWidth, "label", error_))
      return false;
    folder_.tasks.push_back(std::move(t));
    folder_.write_task_file = true;
    return true;
  }

  bool TaskNote(bool raw) {
    if (folder_.tasks.empty()) return Fail("no task line before it");
    Task& t = folder_.tasks.back();
    if (raw) {
      t.note = Arg(0).value;
      t.raw_note = true;
    } else {
      t.note += Arg(0).value + "\r\n";
    }
    std::size_t room = kTaskNoteArea - (t.raw_note ? 0 : 1);
    if (t.note.size() > room)
      return Fail("the task's note is " + std::to_string(t.note.size()) + " bytes, at most " +
                  std::to_string(room));
    return true;
  }

  const ParseContext& context_;
  Folder& folder_;
  std::vector<Field> args_;
  std::string error_;
};

}  // namespace

bool ParseDescription(std::string_view text, const ParseContext& context, Folder& folder,
                      std::string& error) {
  LineParser parser(context, folder);
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::vector<Field> fields;
    std::string message;
    if (!SplitFields(line, fields, message) || !parser.Parse(fields, message)) {
      error = context.source + ":" + std::to_string(number) + ": " + message;
      return false;
    }
  }
  return true;
}

const char* DescriptionHelp() {
  return R"(Description: one item a line; '#' starts a comment line.
  table    | KEY=VALUE | ...              table settings (as --set)
  appt     | DATE | START | DURATION | MARKS | TEXT | NOTE
  repeat   | FIRST | LAST | TYPE | START | DURATION | MARKS | TEXT | NOTE
  todo     | DATE | PRIORITY | MARKS | TEXT | NOTE
  row      | F1 | F2 | ... | F13         every field of a row, as stored
  note     | NAME | LINE                 adds LINE and CR LF to NAME.TPN
  noteraw  | NAME | BYTES                adds BYTES to NAME.TPN as they stand
  task     | TEXT | DUE | LABEL | STATUS  a record of the task file
  tasknote | LINE                        adds LINE and CR LF to the last task's note
  taskraw  | BYTES                       the last task's note area as it stands
Fields are split at '|'; blanks around a field are dropped, a "quoted" field is
kept as written. Escapes: \xNN any byte, \\ \| \" \t \r \n. Fields at the end
of a line may be left out (duration 0, no marks, no text, no note).
  DATE      2024-03-05, +3, -10 (days from today or --today), 0 or today,
            #N (raw day number; a task's DUE: DateSerial), ~ (blank)
  START     9:30 (stored " 9:30"), 14:05, - (no time, "   -1"), ~ (blank),
            or a "quoted" text stored as it stands
  numbers   decimal, ~ for blank (all zero bytes)
  MARKS     A mark A (field 7), H holiday (field 10), ? unconfirmed (field 11
            zero), X ToDo not listed (field 8); - for none
  TYPE      1..6 or daily weekly monthly yearly biweekly weekday
  PRIORITY  H M L (0 1 2) or a number
  STATUS    one character; - is done
  row       F1 kind, F2 date, F3 start, F4 duration, F5 text of 1, F6 date,
            F7..F11 numbers, F12 text of 60, F13 text of 8
Settings: index=yes|no, sort=N (0, 0xB7, 0x82, 0xE6, 0xF0...), codepage=N,
  block=KiB (1..32), pxblock=KiB (0: as needed), version=7|4,
  fill=N[,N...] (records in each data block, cycled), name=APP.DB,
  tasks=FILE (default TASKS.RTM; written when given or when tasks exist)
Example:
  appt   | +0 | 9:00 | 90 | A  | Dentist | DENT
  appt   | +1 | -    |    | H  | Company holiday
  repeat | -14 | +300 | weekly | 10:30 | 60 | | Team meeting
  todo   | +2 | M    | ?  | Order paper @
  note   | DENT | Bring the X-rays
  task   | Call the printer man | +3 | OFFICE | A
  tasknote | Number is on the invoice
)";
}

}  // namespace mkappdb
