#include "collect/table_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "collect/appointments.h"
#include "collect/repeats.h"
#include "collect/todo.h"

namespace agendo {
namespace {

// Table values are cut to the widths the organiser writes: 5 for the start
// time, 60 for the description, 8 for the note name.
constexpr std::size_t Width(TableField field) {
  return static_cast<std::size_t>(AppointmentFieldOf(field).size);
}
constexpr std::size_t StartTimeWidth = Width(FieldStartTime),
                      DescriptionWidth = Width(FieldDescription),
                      NoteNameWidth = Width(FieldNoteName);

class RowReader {
 public:
  explicit RowReader(TableCursor& c) : c_(c), e_(*c.engine) {}

  // Nothing when every step succeeded; else the first failure.
  const Status& Check(EngineResult result) {
    // Every field of every row passes here: the call only for a failure.
    if (result != EngineOk && end_.ok()) end_ = CheckEngineResult(e_, result);
    return end_;
  }
  void Short(int field, std::int16_t& value) {
    if (end_.ok()) Check(e_.EngineGetShort(c_.record, field, value));
  }
  void Date(int field, EngineDate& value) {
    if (end_.ok()) Check(e_.EngineGetDate(c_.record, field, value));
  }
  void Alpha(int field, std::string& value, std::size_t width) {
    if (!end_.ok()) return;
    Check(e_.EngineGetAlpha(c_.record, field, value));
    if (value.size() > width) value.resize(width);
  }
  const Status& End() const { return end_; }

 private:
  TableCursor& c_;
  Engine& e_;
  Status end_;
};

// A one-time appointment counts for its entry up to EndDate, for a reminder
// up to EndDate and for a look-ahead item up to EndDate + LookAheadDays:
// LastUsefulDate is the latest of these as a day count. It stays 0 (nothing
// is passed over) for a table without the (kind, date) key, whose rows are
// in no order.
Status SetLastUsefulDate(TableCursor& c, const RunOptions& o, RowReader& reader) {
  Engine& e = *c.engine;
  c.LastUsefulDate = 0;
  if (!c.PassOverLateAppointments) return Status();
  int keyFields = 0;
  if (Status end = reader.Check(e.EngineKeyFieldCount(c.table, keyFields)); !end.ok()) return end;
  if (keyFields < 2) return Status();
  int last = o.EndDate;
  if (o.LookAheadEnabled) last = std::max(last, int{o.EndDate} + o.LookAheadDays);
  // Rows dated later still read as no date, which lies in no window.
  last = std::min(last, int{LastValidDate});
  const Dmy dmy = DmyFromDate(static_cast<DateSerial>(last));
  EngineDate key = 0;
  if (e.EngineEncodeDate(dmy.month, dmy.day, dmy.year, key) == EngineOk) c.LastUsefulDate = key;
  return Status();
}

// A one-time appointment dated before the span gives a reminder when its
// text (as cut for the run) holds the reminder character, and nothing else.
// Dates before the year 100 are left to the decoding: their years read as
// two-digit years.
void SetUnmarked(TableCursor& c, const RunSetup& setup) {
  Engine& e = *c.engine;
  EngineRowsToPass& rows = c.Unmarked;
  rows = {};
  if (!c.PassOverUnmarked) return;
  rows.kindField = FieldKind;
  rows.kind = 0;
  rows.dateField = FieldDate;
  rows.textField = FieldDescription;
  rows.textWidth = DescriptionWidth;
  const Dmy begin = DmyFromDate(setup.options.BeginDate);
  if (e.EngineEncodeDate(1, 1, 100, rows.dateFrom) == EngineOk &&
      e.EngineEncodeDate(begin.month, begin.day, begin.year, rows.dateBefore) == EngineOk) {
    rows.text = setup.settings.ReminderChar.Get();
  }
}

// Positions the table for the first row; `any` false when no row is there.
Status Position(TableCursor& c, const RunSetup& setup, RowReader& reader, bool& any) {
  Engine& e = *c.engine;
  if (Status end = SetLastUsefulDate(c, setup.options, reader); !end.ok()) return end;
  if (!setup.settings.ReminderChar.Empty()) {
    // From the first row, so reminders dated before the span are seen.
    if (Status end = reader.Check(e.EngineFirstRecord(c.table)); !end.ok()) return end;
    SetUnmarked(c, setup);
  } else {
    if (Status end = reader.Check(e.EnginePutShort(c.record, FieldKind, 0)); !end.ok()) return end;
    const Dmy begin = DmyFromDate(setup.options.BeginDate);
    EngineDate key = 0;
    e.EngineEncodeDate(begin.month, begin.day, begin.year, key);  // result not examined
    if (Status end = reader.Check(e.EnginePutDate(c.record, FieldDate, key)); !end.ok()) return end;
    // The result says whether a row is at or after the key, which the end
    // test below says too, or that the search came to a damaged block.
    const EngineResult found = e.EngineSearchKey(c.table, c.record, 2, EngineSearchClosest);
    if (found == EngineTableDamaged) return reader.Check(found);
  }
  bool atEnd = false;
  if (Status end = reader.Check(e.EngineAtEnd(c.table, atEnd)); !end.ok()) return end;
  any = !atEnd;
  return Status();
}

// A blank kind reads as 0 but sorts before every kind 0 row, so a late date
// on such a row says nothing of the rows after it.
bool KindIsBlank(TableCursor& c, RowReader& reader) {
  bool blank = false;
  reader.Check(c.engine->EngineShortIsBlank(c.record, FieldKind, blank));
  return blank;
}

}  // namespace

Status ReadNextRow(TableCursor& c, Gathering& g) {
  RowReader reader(c);
  c.rowRead = false;
  if (!c.readStarted) {
    c.readStarted = true;
    g.messages.Progress(g.setup.settings.IdString.Get() + ": AGENDO Appointments being read ....");
    bool any = true;
    if (Status end = Position(c, g.setup, reader, any); !end.ok()) return end;
    if (!any) {
      c.EndOfTable = true;
      return Status();
    }
  }
  Engine& e = *c.engine;
  RowFields& row = c.row;
  if (!c.Unmarked.text.empty()) {
    const EngineResult passed = e.EnginePassOver(c.table, c.Unmarked);
    if (passed == EngineEndOfTable) {
      c.EndOfTable = true;
      return Status();
    }
    if (Status end = reader.Check(passed); !end.ok()) return end;
  }
  if (Status end = reader.Check(e.EngineGetRecord(c.table, c.record)); !end.ok()) return end;
  std::int16_t kind = 0, repeatType = 0;
  reader.Short(FieldKind, kind);
  row.RecordKind = static_cast<RecordKind>(kind);
  reader.Date(FieldDate, row.Date);
  reader.Short(FieldMark, row.Mark);
  reader.Short(FieldHoliday, row.Holiday);
  reader.Short(FieldConfirmed, row.Confirmed);
  reader.Alpha(FieldDescription, row.Description, DescriptionWidth);
  reader.Alpha(FieldNoteName, row.NoteName, NoteNameWidth);
  if (row.RecordKind < RecordKind::ToDo) {
    reader.Alpha(FieldStartTime, row.StartTime, StartTimeWidth);
    reader.Short(FieldDuration, row.Duration);
  }
  if (row.RecordKind > RecordKind::Appointment) {
    reader.Date(FieldLastDate, row.LastDate);
    reader.Short(FieldRepeatType, repeatType);
    row.RepeatType = static_cast<RepeatType>(repeatType);
  }
  if (Status end = reader.End(); !end.ok()) return end;
  c.rowRead = true;
  ++c.RowsRead;
  if (row.RecordKind == RecordKind::Appointment && c.LastUsefulDate != 0 &&
      row.Date > c.LastUsefulDate && !KindIsBlank(c, reader)) {
    // This appointment and all after it in key order lie past every window
    // (a later date, or one that reads as no date): on to the repeats.
    const EngineResult seek = e.EngineSkipToKind(c.table, 1);
    if (seek == EngineEndOfTable) {
      c.EndOfTable = true;
      return Status();
    }
    return reader.Check(seek);
  }
  const EngineResult next = e.EngineNextRecord(c.table);
  if (next == EngineOk) return Status();
  c.EndOfTable = true;
  return next == EngineEndOfTable ? Status() : reader.Check(next);
}

bool RowsInKeyOrder(TableCursor& c) {
  Engine& e = *c.engine;
  std::pair<std::int16_t, EngineDate> last{INT16_MIN, INT32_MIN};
  bool inOrder = false;
  std::int32_t rows = 0;
  EngineResult r = e.EngineFirstRecord(c.table);
  while (r == EngineOk) {
    bool atEnd = false;
    if (e.EngineAtEnd(c.table, atEnd) != EngineOk) break;
    if (atEnd) {
      inOrder = true;
      break;
    }
    std::pair<std::int16_t, EngineDate> key;
    if (e.EngineGetRecord(c.table, c.record) != EngineOk ||
        e.EngineGetShort(c.record, FieldKind, key.first) != EngineOk ||
        e.EngineGetDate(c.record, FieldDate, key.second) != EngineOk || key < last)
      break;
    last = key;
    if (++rows % RowsBetweenLettingGo == 0) e.EngineLetGoOfPages(c.table);
    r = e.EngineNextRecord(c.table);
    if (r == EngineEndOfTable) inOrder = true;
  }
  e.EngineLetGoOfPages(c.table);
  return inOrder;
}

void CollectRow(TableCursor& c, Gathering& g) {
  switch (c.row.RecordKind) {
    case RecordKind::Appointment: CollectAppointment(g, c.row); break;
    case RecordKind::Repeat: ExpandRepeat(g, c.row); break;
    case RecordKind::ToDo:
      // Task rows come last in the table: without tasks reading ends here.
      if (g.setup.options.IncludeTasks) {
        CollectToDo(g, c.row);
      } else {
        c.EndOfTable = true;
      }
      break;
    default: break;
  }
}

Status CollectTable(TableCursor& c, Gathering& g) {
  while (!c.EndOfTable) {
    if (Status end = ReadNextRow(c, g); !end.ok()) return end;
    if (c.rowRead) CollectRow(c, g);
  }
  return Status();
}

}  // namespace agendo
