// A whole collection run over a fuzzed appointment table: the table is
// built from structured rows (all 13 fields, every kind, repeat types in and
// out of 1..6, dates at both ends of the day numbers, blank fields), written
// with its index and note files to the process's temporary directory, read
// through the engine, collected, merged with a task file and completed as
// the driver does. The result is checked against a model written from the
// collection rules: which rows are read, which entries, reminder and
// look-ahead items each gives, the repeats' days, and the completed array's
// order.
//
// Input: settings and span, then rows until the input ends (at most 160).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "collect/completion.h"
#include "collect/engine.h"
#include "collect/entry_text.h"
#include "collect/sorting.h"
#include "collect/table_reader.h"
#include "collect/task_file.h"
#include "collect/testing/recorded_gathering.h"
#include "common/config_block.h"
#include "common/dates.h"
#include "common/text437.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/paradox_builder.h"
#include "fuzz/task_model.h"
#include "paradox/values.h"
#include "testing/temp_dir.h"

namespace agendo::fuzz {
namespace {

// The model's own coding of an entry: its kind and its marks in one number.
constexpr std::uint16_t KindTask = 256, KindUntimed = 512, KindTimed = 1024;

std::uint16_t KindBits(EntryKind kind) {
  switch (kind) {
    case EntryKind::Timed: return KindTimed;
    case EntryKind::ToDo:
    case EntryKind::Task: return KindTask;
    default: return KindUntimed;
  }
}

// One row as written and as the collectors must read it.
struct Row {
  std::string record;        // the table bytes
  std::int16_t kind = 0;     // blank reads as 0
  DateSerial date = NoDate;  // as DateFromDmy of the decoded field
  std::string start;
  std::int16_t duration = 0;
  DateSerial last = NoDate;
  std::int16_t mark = 0, type = 0, holiday = 0, confirmed = 0;
  std::string description, noteName;
};

std::int16_t Decoded(const std::string& raw) {
  auto v = paradox::DecodeShort(reinterpret_cast<const std::uint8_t*>(raw.data()));
  return v.value_or(0);
}

// A date field: its bytes and the day number the collectors make of it.
std::string DateField(FuzzInput& in, DateSerial around, DateSerial& serial) {
  std::uint8_t how = in.Byte();
  std::int32_t days;
  switch (how % 8) {
    case 0: serial = NoDate; return PxBlank(4);
    case 1:
      days = PxDaysOf(static_cast<std::uint16_t>(LastValidDate - how / 8 % 8));
      break;                                          // 2078's end
    case 2: days = PxDaysOf(0) + how / 8 % 8; break;  // 1900's start
    case 3:
      days = PxDaysOf(LastValidDate) + 1 + in.Byte();  // after 2078
      break;
    case 4: days = PxDaysOf(0) - 1 - in.Byte(); break;  // before 1900
    default:
      days = PxDaysOf(static_cast<std::uint16_t>(
          std::clamp<int>(around + static_cast<std::int8_t>(in.Byte()), 0, LastValidDate)));
      break;
  }
  std::int32_t fromStart = days - PxDaysOf(0);
  serial =
      fromStart >= 0 && fromStart <= LastValidDate ? static_cast<DateSerial>(fromStart) : NoDate;
  return PxDateValue(days);
}

std::string Alpha(std::string_view text, std::size_t size) { return PxAlphaValue(text, size); }

// A short field: blank now and then, else a small value or any.
std::string ShortField(FuzzInput& in, std::int16_t& value) {
  std::uint8_t v = in.Byte();
  if (v == 0xFF) {
    value = 0;
    return PxBlank(2);
  }
  std::string field = PxShortValue((v & 0x80) ? in.I16() : static_cast<std::int16_t>(v % 8));
  value = Decoded(field);  // -32768 is written as the blank
  return field;
}

struct Setup {
  ConfigBlock config = ShippedConfigBlock();
  RunOptions options;
  std::vector<Row> rows;  // in key order
  std::vector<TaskModel> tasks;
  bool taskFile = false;
  bool noteDent = false, noteTeam = false;  // note files present
  std::uint8_t tableSort = 0;
  bool rawTable = false;  // a table from elsewhere follows, not rows
};

Setup ReadSettings(FuzzInput& in) {
  Setup s;
  ConfigBlock& cfg = s.config;
  RunOptions& o = s.options;
  std::uint8_t f = in.Byte();
  std::uint8_t chars = in.Byte();
  static const char* Marks[] = {"", "!", "@", "*", "#"};
  cfg.ReminderChar.Set(Marks[chars % 5]);
  cfg.LookAheadChar.Set(Marks[(chars / 5) % 5]);
  cfg.TasksBeforeAppointments = (chars >> 5) & 1;
  cfg.AmPmTime = (chars >> 6) & 1;
  cfg.PrintEndTimes = (chars >> 7) & 1;
  std::uint8_t sort = in.Byte();
  cfg.SortOrder = sort % 4;
  static constexpr std::uint8_t Bytes[] = {0x00, 0xB7, 0x82, 0xF0};
  s.tableSort = (sort & 0x80) ? 0xE6 : Bytes[cfg.SortOrder];  // 0xE6 opens only as Nor/Dan

  std::uint8_t span = in.Byte();
  switch (span % 4) {
    case 0: o.BeginDate = static_cast<DateSerial>(LastValidDate - span / 4); break;  // at the end
    case 1: o.BeginDate = static_cast<DateSerial>(span / 4); break;                  // 1900
    default: o.BeginDate = static_cast<DateSerial>(in.U16() % (LastValidDate + 1)); break;
  }
  std::uint8_t end = in.Byte();
  // What ParseOptions can give: BeginDate + SpanDays - 1 in 16 bits, which
  // runs past LastValidDate (to NoDate itself) near the end, or a /E date.
  o.EndDate = (end & 0x80)
                  ? static_cast<DateSerial>(o.BeginDate + in.Range(0, 999))
                  : static_cast<DateSerial>(std::min<int>(o.BeginDate + end, LastValidDate));
  if (o.EndDate < o.BeginDate) o.EndDate = o.BeginDate;  // forced equal
  o.LookAheadEnabled = f & 1;
  o.LookAheadDays = static_cast<std::int16_t>(in.Range(1, 365));
  o.SearchMode = f & 2;
  o.SearchText = UpperCase437(in.Text(6));
  if (o.SearchMode && o.SearchText.find_first_not_of(' ') == std::string::npos) o.SearchText = "A";
  o.IncludeTasks = f & 4;
  o.PrintNotes = f & 8;
  s.noteDent = f & 16;
  s.noteTeam = f & 32;
  s.taskFile = f & 64;
  o.TaskFile = s.taskFile ? "" : "SK2";  // the path is set when written
  s.rawTable = f & 128;
  return s;
}

void ReadRows(FuzzInput& in, Setup& s) {
  const RunOptions& o = s.options;
  int count = 0;
  while (in.Left() > 0 && count < 160) {
    ++count;
    Row r;
    std::uint8_t k = in.Byte();
    std::string kind;
    static constexpr std::int16_t Kinds[] = {0, 0, 0, 1, 1, 2, -1, 3};
    if (k == 0xFF) {
      kind = PxBlank(2);
    } else {
      kind = PxShortValue(Kinds[k % 8]);
    }
    r.kind = Decoded(kind);
    std::string date = DateField(in, o.BeginDate, r.date);
    std::uint8_t st = in.Byte();
    switch (st % 4) {
      case 0: r.start = "   -1"; break;
      case 1: r.start = FormatTime("HH:mm", TimeFromHms(st / 4 % 24, in.Byte() % 60, 0)); break;
      case 2:
        r.start = in.Bytes(5);
        r.start = r.start.substr(0, r.start.find('\0'));
        break;
      default: r.start = ""; break;
    }
    std::string duration = ShortField(in, r.duration);
    std::uint8_t lastHow = in.Byte();
    std::string last;
    if (lastHow & 1) {
      last = DateField(in, r.date == NoDate ? o.BeginDate : r.date, r.last);
    } else {
      // A span of days after the first date.
      int days = lastHow / 2 * 5;
      std::int32_t base = r.date == NoDate ? PxDaysOf(o.BeginDate) : PxDaysOf(r.date);
      last = PxDateValue(base + days);
      std::int32_t fromStart = base + days - PxDaysOf(0);
      r.last = fromStart <= LastValidDate ? static_cast<DateSerial>(fromStart) : NoDate;
    }
    std::string mark = ShortField(in, r.mark);
    std::string type = ShortField(in, r.type);
    std::string holiday = ShortField(in, r.holiday);
    std::string confirmed = ShortField(in, r.confirmed);
    // A tag names the row in the entries' texts; then fuzzed text, with the
    // marker characters now and then.
    char tag[4] = {'\x01', static_cast<char>(0x02 + count / 30),
                   static_cast<char>(0x02 + count % 30), 0};
    std::string text = in.Text(40);
    for (char& c : text) {
      if (c == '\0') c = ' ';
    }
    r.description = std::string(tag) + text;
    std::uint8_t n = in.Byte();
    static const char* Names[] = {"", "", "DENT", "dent", "TEAM", "GONE", "../APP", "."};
    r.noteName = n < 0xF0 ? Names[n % 8] : in.Bytes(n % 9);
    r.noteName = r.noteName.substr(0, r.noteName.find('\0'));
    r.record = kind + date + Alpha(r.start, 5) + duration + PxBlank(1) + last + mark + type +
               PxBlank(2) + holiday + confirmed + Alpha(r.description, 60) + Alpha(r.noteName, 8);
    s.rows.push_back(r);
  }
  // The table's key order: kind, then date, as raw bytes.
  std::stable_sort(s.rows.begin(), s.rows.end(), [](const Row& a, const Row& b) {
    return std::memcmp(a.record.data(), b.record.data(), 6) < 0;
  });
}

// --- The model.

struct Expected {
  std::multimap<std::string, std::string> entries;  // tag -> "flags|date|stamp|text|note"
  MarkedList reminders, lookAheads;
  int tasks = 0;
  bool exact = true;  // false when something the model does not follow happened
  int collected = 0;
};

std::string Key(std::uint16_t flags, DateSerial date, PackedDateTime stamp, const std::string& text,
                bool note) {
  return std::to_string(flags) + "|" + std::to_string(date) + "|" + std::to_string(stamp) + "|" +
         text + "|" + (note ? "N" : "-");
}

std::string Pad(std::string text, std::size_t width) {
  text = text.substr(0, width);
  text.resize(width, ' ');
  return text;
}

bool Matches(const RunOptions& o, const std::string& text) {
  return !text.empty() && UpperCase437(text).find(o.SearchText) != std::string::npos;
}

class ModelRun {
 public:
  ModelRun(const Setup& s, Expected& e)
      : s_(s), o_(s.options), e_(e), notes_(s.options.PrintNotes) {}

  void Go() {
    const std::vector<Row>& rows = s_.rows;
    std::size_t first = 0;
    if (s_.config.ReminderChar.Empty()) {
      std::string key = PxShortValue(0) + PxDateValue(PxDaysOf(o_.BeginDate));
      while (first < rows.size() && std::memcmp(rows[first].record.data(), key.data(), 6) < 0)
        ++first;
    }
    for (std::size_t i = first; i < rows.size(); ++i) {
      const Row& r = rows[i];
      if (r.kind == 0)
        Appointment(r);
      else if (r.kind == 1)
        Repeat(r);
      else if (r.kind == 2) {
        if (!o_.IncludeTasks) break;
        ToDo(r);
      }
    }
  }

 private:
  std::string Tag(const Row& r) const { return r.description.substr(0, 3); }

  // Loads the row's note as LoadNote would; whether a buffer results.
  bool Note(const Row& r) {
    if (r.noteName.empty() || !notes_) return false;
    std::string upper = UpperCase437(r.noteName);
    bool present = (upper == "DENT" && s_.noteDent) || (upper == "TEAM" && s_.noteTeam);
    if (!present) notes_ = false;
    return present;
  }

  std::uint16_t Marks(const Row& r) const {
    std::uint16_t f = 0;
    if (r.mark != 0) f |= FlagMarkA;
    if (r.holiday != 0) f |= FlagHoliday;
    if (r.confirmed == 0) f |= FlagMarkQuery;
    return f;
  }

  std::string Prefix(TimeOfDay start, std::int16_t duration) const {
    if (!s_.config.PrintEndTimes || start == NoTime || duration <= 0) return {};
    const char* picture = s_.config.AmPmTime ? "hh:mmt " : "hh:mm  ";
    return "- " + FormatTime(picture, ShiftTime(start, duration / 60, duration % 60, 0));
  }

  void MarkedItems(const Row& r) {
    DateSerial d = r.date;
    if (d == NoDate) return;
    const std::string mark = s_.config.ReminderChar.Get();
    if (d <= o_.EndDate && !mark.empty() && r.description.find(mark) != std::string::npos) {
      e_.reminders.push_back({d, r.description.substr(0, 65)});
    }
    const std::string look = s_.config.LookAheadChar.Get();
    bool holds =
        look.empty() ? !r.description.empty() : r.description.find(look) != std::string::npos;
    if (o_.LookAheadEnabled && d >= o_.BeginDate && int{d} <= int{o_.EndDate} + o_.LookAheadDays &&
        holds) {
      e_.lookAheads.push_back({d, r.description.substr(0, 65)});
    }
  }

  bool Take() {
    if (e_.collected >= EntryCapacity) {
      e_.exact = false;  // past the array's end the model stops following
      return false;
    }
    ++e_.collected;
    return true;
  }
  void GiveBack() { --e_.collected; }

  void Appointment(const Row& r) {
    MarkedItems(r);
    DateSerial d = r.date;
    if (d == NoDate || d < o_.BeginDate || d > o_.EndDate) return;
    std::uint16_t kind = KindUntimed;
    TimeOfDay start = NoTime;
    int hour = 0, minute = 0, second = 0;
    if (r.start != "   -1") {
      start = ParseTimeText("HH:mm", r.start);
      Hms h = HmsFromTime(start);
      kind = KindTimed;
      hour = h.hour;
      minute = h.minute;
      second = 56;
    }
    if (!Take()) return;
    std::uint16_t flags = kind;
    if (!r.noteName.empty()) flags |= FlagNote;
    bool note = Note(r);
    flags |= Marks(r);
    std::string text = Pad(Prefix(start, r.duration) + r.description, 65);
    if (o_.SearchMode && !Matches(o_, text)) {
      GiveBack();
      return;
    }
    e_.entries.emplace(Tag(r), Key(flags, d, PackDateTime(d, hour, minute, second), text, note));
  }

  void ToDo(const Row& r) {
    MarkedItems(r);
    DateSerial d = r.date;
    if (r.type != 0 || d == NoDate || d > o_.EndDate) return;
    if (!Take()) return;
    std::uint16_t flags = KindTask;
    bool note = false;
    if (!r.noteName.empty()) {
      flags |= FlagNote;
      note = Note(r);
      flags |= Marks(r) & (FlagHoliday | FlagMarkQuery);
    }
    std::string text = Pad(r.description, 65);
    int seconds = 7;
    if (r.mark == 0) seconds = 1, text[64] = 'H';
    if (r.mark == 1) seconds = 3, text[64] = 'M';
    if (r.mark == 2) seconds = 5, text[64] = 'L';
    int hour = s_.config.TasksBeforeAppointments ? 0 : 25;
    if (o_.SearchMode && !Matches(o_, text)) {
      GiveBack();
      return;
    }
    e_.entries.emplace(Tag(r), Key(flags, d, PackDateTime(d, hour, 0, seconds), text, note));
  }

  // The days of a series from its rules: every `days`, or the same day of
  // every month that has it, or the same date every year (29 February going
  // on from 1 March), or the n-th weekday of every month that has one.
  std::vector<DateSerial> SeriesDays(const Row& r) const {
    std::vector<DateSerial> days;
    DateSerial start = r.date;
    if (start == NoDate) return days;
    Dmy s = DmyFromDate(start);
    days.push_back(start);
    auto past = [&](long d) { return d > LastValidDate || d > r.last || d > o_.EndDate; };
    switch (r.type) {
      case 1:
      case 2:
      case 5: {
        int step = r.type == 1 ? 1 : r.type == 2 ? 7 : 14;
        for (long d = long{start} + step; !past(d); d += step)
          days.push_back(static_cast<DateSerial>(d));
        break;
      }
      case 3:
        for (int m = s.month + 1, y = s.year; y <= 2078; ++m) {
          if (m > 12) m = 1, ++y;
          if (y > 2078) break;
          DateSerial d = DateFromDmy(s.day, m, y);
          if (d == NoDate) continue;
          if (past(d)) break;
          days.push_back(d);
        }
        break;
      case 4: {
        // From 29 February the next years fall on 1 March.
        int day = s.day, month = s.month;
        for (int y = s.year + 1; y <= 2078; ++y) {
          DateSerial d = DateFromDmy(day, month, y);
          if (d == NoDate) d = DateFromDmy(1, 3, y), day = 1, month = 3;
          if (past(d)) break;
          days.push_back(d);
        }
        break;
      }
      case 6: {
        int weekday = WeekdayOf(start);
        int week = (s.day - 1) / 7;
        for (int m = s.month + 1, y = s.year;; ++m) {
          if (m > 12) m = 1, ++y;
          if (y > 2078) break;
          DateSerial firstDay = DateFromDmy(1, m, y);
          int offset = ((weekday - WeekdayOf(firstDay)) % 7 + 7) % 7 + 7 * week;
          if (offset >= MonthLength(m, y)) {
            if (past(firstDay + offset - 7)) break;
            continue;  // no such weekday this month
          }
          DateSerial d = static_cast<DateSerial>(firstDay + offset);
          if (past(d)) break;
          days.push_back(d);
        }
        break;
      }
      default: break;
    }
    return days;
  }

  void Repeat(const Row& r) {
    std::uint16_t flags = KindTimed | FlagRepeat;
    if (!r.noteName.empty()) flags |= FlagNote;
    bool note = Note(r);  // the template's note is loaded for every row
    flags |= Marks(r);
    TimeOfDay start = ParseTimeText("HH:mm", r.start);
    Hms h = HmsFromTime(start);
    std::string text = Pad(Prefix(start, r.duration) + r.description, 65);
    if (r.type < 1 || r.type > 6) return;
    if (!(o_.BeginDate <= r.last && o_.EndDate >= r.date)) return;
    if (o_.SearchMode && !Matches(o_, text)) return;
    for (DateSerial d : SeriesDays(r)) {
      if (d < o_.BeginDate || d > o_.EndDate || d > r.last) continue;
      if (!Take()) continue;
      e_.entries.emplace(Tag(r), Key(flags, d, PackDateTime(d, h.hour, h.minute, 56), text, note));
    }
  }

  const Setup& s_;
  const RunOptions& o_;
  Expected& e_;
  bool notes_;
};

std::string Show(const MarkedList& list) {
  std::string s;
  for (const MarkedItem& m : list) s += std::to_string(m.Date) + ":" + m.Text + "\n";
  return s;
}

}  // namespace
}  // namespace agendo::fuzz

namespace agendo::fuzz {
namespace {

// Where an entry belongs in the report, decoded apart from the sort's key:
// its date, then from 1980 on (where stamps hold the time) its time of day.
std::tuple<int, int, int, int> ReportOrder(const AppointmentEntry& e) {
  const DateSerial date = EntryDate(e);
  if (date < DateFromDmy(1, 1, 1980)) return {date, 0, 0, 0};
  const Hms t = TimeOfStamp(e.Stamp);
  return {date, t.hour, t.minute, t.second};
}

// The completed array: sorted entries, the end marker, the marked items.
void CheckCompleted(const Gathering& c, const testing::RecordingMessages& messages,
                    const std::string& where) {
  const int marker = c.items.firstAppendedIndex - 1;
  FUZZ_CHECK(marker >= 1 && marker <= c.items.entries.EntryCount &&
                 c.items.entries.EntryCount <= EntryCapacity,
             where);
  for (int n = 2; n < marker; ++n) {
    FUZZ_CHECK(ReportOrder(c.items.entries[n - 1]) <= ReportOrder(c.items.entries[n]),
               where + ": entries " + std::to_string(n - 1) + " and " + std::to_string(n) +
                   " out of order");
  }
  const AppointmentEntry& m = c.items.entries[marker];
  FUZZ_CHECK(m.Kind == EntryKind::EndMarker &&
                 m.Text.Get().find("***** End of Selected Appointment Data *****") == 7 &&
                 EntryDate(m) == c.setup.options.EndDate,
             where + ": no end marker at " + std::to_string(marker));
  std::size_t r = 0, l = 0;
  for (int n = c.items.firstAppendedIndex; n <= c.items.entries.EntryCount; ++n) {
    const AppointmentEntry& e = c.items.entries[n];
    const MarkedItem* item = nullptr;
    if (e.Kind == EntryKind::Reminder && l == 0 && r < c.items.reminders.size())
      item = &c.items.reminders[r++];
    else if (e.Kind == EntryKind::LookAhead && l < c.items.lookAheads.size())
      item = &c.items.lookAheads[l++];
    FUZZ_CHECK(item != nullptr, where + ": entry " + std::to_string(n) + " after the marker");
    std::string text = (FormatDate(" mm/dd/yy  ", item->Date) + " " + item->Text).substr(0, 65);
    FUZZ_CHECK(EntryText(e, EndTimeStyle{}) == text, where + ": marked entry " + std::to_string(n));
  }
  if (c.items.entries.SkippedCount == 0) {
    FUZZ_CHECK(r == c.items.reminders.size() && l == c.items.lookAheads.size(),
               where + ": marked items left out");
  } else {
    FUZZ_CHECK(messages.Text().find("Appointment Limit Exceeded.") != std::string::npos, where);
  }
}

// The folder's notes, as the settings ask.
void WriteNotes(const Setup& s) {
  if (s.noteDent)
    testing::ProcessTempDir().Write("DENT.TPN", "Bring the X-rays.\r\nAsk about the bill.\r\n");
  else
    testing::ProcessTempDir().Remove("DENT.TPN");
  if (s.noteTeam)
    testing::ProcessTempDir().Write("TEAM.TPN", std::string(5000, 'T'));
  else
    testing::ProcessTempDir().Remove("TEAM.TPN");
}

void SetUp(testing::RecordedGathering& kit, TableCursor& t, Engine& engine, const Setup& s) {
  kit.setup.places = SearchPlaces{};  // no program folder, no PATH
  kit.setup.calendarFolder = testing::ProcessTempDir().path();
  kit.setup.endTimePicture = s.config.AmPmTime ? "hh:mmt " : "hh:mm  ";
  kit.setup.today = s.options.BeginDate;
  engine.EngineSetup(64, 2, 2, 1, 2, EngineSortOrder(s.config.SortOrder));
  engine.EngineInit();
  kit.gathering.engine = &engine;
  t.engine = &engine;
}

// A table from elsewhere (a sample, a fixture, damaged bytes): the table's
// length (u32), the table, then its index. Whatever the table holds, the
// run either ends with a message or completes an ordered array.
int RawRun(FuzzInput& in, Setup& s) {
  std::uint32_t length = in.U32();
  const std::string db = in.Bytes(length);
  const std::string px = in.Rest();
  const std::string dbPath = testing::ProcessTempDir().Write("APP.DB", db);
  if (px.empty())
    testing::ProcessTempDir().Remove("APP.PX");
  else
    testing::ProcessTempDir().Write("APP.PX", px);
  WriteNotes(s);
  s.options.TaskFile = "SK2";

  RunOptions options = s.options;
  testing::RecordedGathering kit(s.config, options);
  Gathering& c = kit.gathering;
  TableCursor t;
  Engine engine;
  SetUp(kit, t, engine, s);
  const std::string where = "raw table of " + std::to_string(db.size()) + " bytes, begin " +
                            std::to_string(s.options.BeginDate) + " end " +
                            std::to_string(s.options.EndDate);
  if (engine.EngineOpenTable(dbPath, 0, false, t.table) != EngineOk) return 0;
  if (engine.EngineOpenRecord(t.table, t.record) == EngineOk) {
    const Status end = CollectTable(t, c);
    FUZZ_CHECK(c.items.entries.EntryCount <= EntryCapacity, where);
    if (end.ok() && !CompleteEntries(c)) {
      WarnIfSkipped(c);
      CheckCompleted(c, kit.messages, where);
    }
  }
  engine.EngineCloseTable(t.table);
  return 0;
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  using namespace agendo::fuzz;
  FuzzInput in(data, size);
  FixClockForTesting(LocalDateTime{1995, 1, 5, 9, 30, 0});
  SetParseDefaults(1995, 1);
  Setup s = ReadSettings(in);
  if (s.rawTable) return RawRun(in, s);
  ReadRows(in, s);

  // The folder: APP.DB and APP.PX, the note files, the task file.
  PxTable table;
  table.fields = AppointmentFields();
  table.keyFields = kAppointmentKeyFields;
  table.sortOrder = s.tableSort;
  table.version = (s.rows.size() % 2) ? 0x09 : 0x03;
  table.recordsPerBlock = {1 + static_cast<int>(s.rows.size() % 7), 3, 9};
  for (const Row& r : s.rows) table.records.push_back(r.record);
  const std::string dbPath = testing::ProcessTempDir().Write("APP.DB", BuildTable(table));
  testing::ProcessTempDir().Write("APP.PX", BuildPrimaryIndex(table));
  WriteNotes(s);
  if (s.taskFile) {
    std::string bytes;
    int n = static_cast<int>(s.rows.size() % 12);
    FuzzInput taskInput(reinterpret_cast<const std::uint8_t*>(data),
                        std::min<std::size_t>(size, 400));
    for (int i = 0; i < n; ++i) {
      s.tasks.push_back(FuzzTask(taskInput, s.options.BeginDate));
      bytes += TaskBytes(s.tasks.back());
    }
    s.options.TaskFile = testing::ProcessTempDir().Write("TASKS.RTM", bytes);
    s.taskFile = n > 0;  // an empty file is a failed read
  }

  Expected expected;
  {
    ModelRun model(s, expected);
    model.Go();
  }

  RunOptions options = s.options;
  testing::RecordedGathering kit(s.config, options);
  Gathering& c = kit.gathering;
  TableCursor t;
  Engine engine;
  SetUp(kit, t, engine, s);
  EngineResult opened = engine.EngineOpenTable(dbPath, 0, false, t.table);
  const bool opens = s.tableSort == 0xE6 ? s.config.SortOrder == 2 : true;
  std::string where = "rows " + std::to_string(s.rows.size()) + " begin " +
                      std::to_string(s.options.BeginDate) + " end " +
                      std::to_string(s.options.EndDate);
  FUZZ_CHECK((opened == EngineOk) == opens, where + ": open gives " + std::to_string(opened) + " " +
                                                engine.EngineErrorText(opened));
  if (opened != EngineOk) return 0;
  FUZZ_CHECK(engine.EngineOpenRecord(t.table, t.record) == EngineOk, where);

  const Status end = CollectTable(t, c);
  FUZZ_CHECK(end.ok(), where + ": collection ends the run:\n" + end.message());
  engine.EngineCloseTable(t.table);
  const int collected = c.items.entries.EntryCount;

  // The collected entries against the model.
  if (expected.exact && c.items.entries.SkippedCount == 0) {
    std::multimap<std::string, std::string> got;
    for (int n = 1; n <= collected; ++n) {
      const AppointmentEntry& e = c.items.entries[n];
      const std::string text =
          EntryText(e, EndTimeStyleOf(c.setup.settings, c.setup.endTimePicture));
      got.emplace(text.substr(0, 3), Key(static_cast<std::uint16_t>(KindBits(e.Kind) | e.Marks),
                                         e.Date, e.Stamp, text, e.Note != nullptr));
    }
    // Entries whose text lost its tag to the end-time prefix compare whole.
    auto flatten = [](const std::multimap<std::string, std::string>& m) {
      std::vector<std::string> v;
      for (const auto& [tag, key] : m) v.push_back(key);
      std::sort(v.begin(), v.end());
      return v;
    };
    std::vector<std::string> want = flatten(expected.entries), have = flatten(got);
    if (want != have) {
      std::string diff;
      for (const std::string& k : want) {
        if (!std::binary_search(have.begin(), have.end(), k)) diff += "  missing " + k + "\n";
      }
      for (const std::string& k : have) {
        if (!std::binary_search(want.begin(), want.end(), k)) diff += "  extra   " + k + "\n";
      }
      FUZZ_CHECK(false, where + ": entries differ from the model:\n" + diff);
    }
  }
  FUZZ_CHECK(Show(c.items.reminders) == Show(expected.reminders),
             where + ": reminders\n" + Show(c.items.reminders) + "expected\n" +
                 Show(expected.reminders));
  FUZZ_CHECK(Show(c.items.lookAheads) == Show(expected.lookAheads),
             where + ": look-ahead items\n" + Show(c.items.lookAheads) + "expected\n" +
                 Show(expected.lookAheads));
  FUZZ_CHECK(c.items.entries.EntryCount <= EntryCapacity, where);

  // Tasks, then completion as the driver does it.
  AddTaskManagerTasks(c);
  int tasksAdded = c.items.entries.EntryCount - collected;
  if (s.taskFile && c.items.entries.SkippedCount == 0 && s.options.IncludeTasks) {
    int want = 0;
    for (const TaskModel& t : s.tasks) {
      if (t.due <= s.options.EndDate &&
          (!s.options.SearchMode || Matches(s.options, ModelTaskText(t)))) {
        ++want;
      }
    }
    // The merge stops at the first task due after EndDate, in sorted order.
    FUZZ_CHECK(tasksAdded == want, where + ": " + std::to_string(tasksAdded) +
                                       " tasks merged, expected " + std::to_string(want));
  }
  const int beforeCompletion = c.items.entries.EntryCount;
  std::optional<RunEnd> completed = CompleteEntries(c);
  if (s.options.SearchMode && beforeCompletion == 0) {
    FUZZ_CHECK(completed && completed->status == ExitNothingFound, where);
    return 0;
  }
  FUZZ_CHECK(!completed, where);
  WarnIfSkipped(c);

  CheckCompleted(c, kit.messages, where);
  return 0;
}
