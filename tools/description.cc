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

#include <cctype>
#include <strings.h>
#include <vector>

#include "tools/description_fields.h"

namespace mkappdb {

using namespace detail;  // the line and value readers

Status ApplySetting(std::string_view setting, Folder& folder) {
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
    return {ErrorCode::BadArgument, "unknown setting '" + key + "'"};
  }
  if (!ok) return {ErrorCode::BadArgument, "bad setting '" + std::string(setting) + "'"};
  return {};
}

namespace {

const char* const kRepeatTypes[] = {"daily",    "weekly",  "monthly", "yearly",
                                    "biweekly", "weekday", nullptr};
const char* const kPriorities[] = {"H", "M", "L", nullptr};

class LineParser {
 public:
  LineParser(const ParseContext& context, Folder& folder) : context_(context), folder_(folder) {}

  // fields[0] is the item's word; the rest its arguments.
  Status Parse(const std::vector<Field>& fields) {
    std::string word = fields[0].value;
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    args_.assign(fields.begin() + 1, fields.end());
    failure_ = {};
    if (!Dispatch(word)) return {failure_.code(), word + ": " + failure_.message()};
    return {};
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
        if (!Take(ApplySetting(f.value, folder_))) return false;
      return true;
    }
    return Fail("unknown item (appt repeat todo row note noteraw task tasknote taskraw table)");
  }

  // The items read through a chain of steps that stops at the first one
  // that fails; failure_ keeps why.
  bool Take(Status status) {
    if (!status.ok()) failure_ = std::move(status);
    return failure_.ok();
  }
  bool Fail(std::string text) { return Take({ErrorCode::BadArgument, std::move(text)}); }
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
    return Take(ParseDateValue(Arg(k).value, context_.today, out));
  }
  bool ShortArg(std::size_t k, Short& out, int absent) {
    if (k >= args_.size() || (Arg(k).value.empty() && !Arg(k).quoted)) {
      out = absent;
      return true;
    }
    return Take(ParseShort(Arg(k), out));
  }
  bool TextArgs(std::size_t k, Row& row) {
    row.text = Arg(k).value;
    row.note = Arg(k + 1).value;
    return Take(CheckWidth(row.text, kTextWidth, "text")) &&
           Take(CheckWidth(row.note, kNoteWidth, "note name"));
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
    if (!DateArg(0, r.date) || !Take(ParseStart(Arg(1), r.start)) || !ShortArg(2, r.duration, 0) ||
        !Take(ParseMarks(Arg(3).value, false, m)) || !TextArgs(4, r))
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
    if (!DateArg(0, r.date) || !DateArg(1, r.last_date) || !Take(ParseStart(Arg(3), r.start)) ||
        !ShortArg(4, r.duration, 0) || !Take(ParseMarks(Arg(5).value, false, m)) || !TextArgs(6, r))
      return false;
    ApplyMarks(m, r, false);
    if (!Take(ParseNamed(Arg(2), kRepeatTypes, 1, r.type))) return false;
    folder_.rows.push_back(std::move(r));
    return true;
  }

  bool ToDo() {
    Row r;
    Marks m;
    r.kind = 2;
    r.start = "   -1";
    r.duration = 0;
    if (!DateArg(0, r.date) || !Take(ParseMarks(Arg(2).value, true, m)) || !TextArgs(3, r))
      return false;
    r.mark = 0;
    if (!Arg(1).value.empty() && !Take(ParseNamed(Arg(1), kPriorities, 0, r.mark))) return false;
    r.last_date = r.date;
    ApplyMarks(m, r, true);
    folder_.rows.push_back(std::move(r));
    return true;
  }

  bool FullRow() {
    Row r;
    bool ok = Take(ParseShort(Arg(0), r.kind)) && DateArg(1, r.date) &&
              Take(ParseStart(Arg(2), r.start)) && Take(ParseShort(Arg(3), r.duration)) &&
              DateArg(5, r.last_date) && Take(ParseShort(Arg(6), r.mark)) &&
              Take(ParseShort(Arg(7), r.type)) && Take(ParseShort(Arg(8), r.spare9)) &&
              Take(ParseShort(Arg(9), r.holiday)) && Take(ParseShort(Arg(10), r.confirmed));
    r.spare5 = Arg(4).value;
    r.text = Arg(11).value;
    r.note = Arg(12).value;
    if (!ok || !Take(CheckWidth(r.spare5, kSpare5Width, "field 5")) ||
        !Take(CheckWidth(r.text, kTextWidth, "text")) ||
        !Take(CheckWidth(r.note, kNoteWidth, "note name")))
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
    if (!Take(CheckWidth(t.text, kTaskTextWidth, "task text")) ||
        !Take(CheckWidth(t.label, kTaskLabelWidth, "label")))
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
  Status failure_;
};

}  // namespace

Status ParseDescription(std::string_view text, const ParseContext& context, Folder& folder) {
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
    Status read = SplitFields(line, fields);
    if (read.ok()) read = parser.Parse(fields);
    if (!read.ok())
      return {read.code(), context.source + ":" + std::to_string(number) + ": " + read.message()};
  }
  return {};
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
appt is kind 0, repeat 1, todo 2; appt and todo take their date as field 6;
fields 8 and 9 are 0 where not given; a todo's start is "   -1". Rows are
written in key order (kind, then date); equal keys keep their order.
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
