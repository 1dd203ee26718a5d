#include "collect/table_reader.h"

#include <string>

#include "collect/appointments.h"
#include "collect/repeats.h"
#include "collect/todo.h"

namespace agendo {
namespace {

// Table values are cut to the widths the organiser writes: 5 for the start
// time, 60 for the description, 8 for the note name.
constexpr std::size_t StartTimeWidth = 5, DescriptionWidth = 60, NoteNameWidth = 8;

class RowReader {
 public:
  explicit RowReader(Collection& c) : c_(c), e_(*c.engine) {}

  // Nothing when every step succeeded; else the end of the run.
  std::optional<RunEnd> Check(EngineResult result) {
    if (!end_) end_ = CheckEngineResult(c_.console, e_, result);
    return end_;
  }
  void Short(int field, std::int16_t& value) {
    if (!end_) Check(e_.EngineGetShort(c_.record, field, value));
  }
  void Date(int field, EngineDate& value) {
    if (!end_) Check(e_.EngineGetDate(c_.record, field, value));
  }
  void Alpha(int field, std::string& value, std::size_t width) {
    if (end_) return;
    Check(e_.EngineGetAlpha(c_.record, field, value));
    if (value.size() > width) value.resize(width);
  }
  std::optional<RunEnd> End() const { return end_; }

 private:
  Collection& c_;
  Engine& e_;
  std::optional<RunEnd> end_;
};

// Positions the table for the first row; false when there is no row to read.
std::optional<RunEnd> Position(Collection& c, RowReader& reader, bool& any) {
  Engine& e = *c.engine;
  any = true;
  if (!c.config.ReminderChar.Empty()) {
    // From the first row, so reminders dated before the span are seen.
    if (auto end = reader.Check(e.EngineFirstRecord(c.table))) return end;
    bool atEnd = false;
    if (auto end = reader.Check(e.EngineAtEnd(c.table, atEnd))) return end;
    any = !atEnd;  // an empty table
    return std::nullopt;
  }
  if (auto end = reader.Check(e.EnginePutShort(c.record, FieldKind, 0))) return end;
  const Dmy begin = DmyFromDate(c.options.BeginDate);
  EngineDate key = 0;
  e.EngineEncodeDate(begin.month, begin.day, begin.year, key);  // result not examined
  if (auto end = reader.Check(e.EnginePutDate(c.record, FieldDate, key))) return end;
  // Its result tells only whether the match was exact, except that no row at
  // or after the key means there is nothing to read.
  const EngineResult r = e.EngineSearchKey(c.table, c.record, 2, EngineSearchClosest);
  any = r != EngineEndOfTable;
  return std::nullopt;
}

}  // namespace

std::optional<RunEnd> ReadNextRow(Collection& c) {
  RowReader reader(c);
  c.rowRead = false;
  if (!c.readStarted) {
    c.readStarted = true;
    c.console.MessageLine(c.config.IdString.Get() + ": AGENDO Appointments being read ....");
    bool any = true;
    if (auto end = Position(c, reader, any)) return end;
    if (!any) {
      c.EndOfTable = true;
      return std::nullopt;
    }
  }
  Engine& e = *c.engine;
  RowFields& row = c.row;
  if (auto end = reader.Check(e.EngineGetRecord(c.table, c.record))) return end;
  reader.Short(FieldKind, row.RecordKind);
  reader.Date(FieldDate, row.Date);
  reader.Short(FieldMark, row.Mark);
  reader.Short(FieldHoliday, row.Holiday);
  reader.Short(FieldConfirmed, row.Confirmed);
  reader.Alpha(FieldDescription, row.Description, DescriptionWidth);
  reader.Alpha(FieldNoteName, row.NoteName, NoteNameWidth);
  if (row.RecordKind < 2) {
    reader.Alpha(FieldStartTime, row.StartTime, StartTimeWidth);
    reader.Short(FieldDuration, row.Duration);
  }
  if (row.RecordKind > 0) {
    reader.Date(FieldLastDate, row.LastDate);
    reader.Short(FieldRepeatType, row.RepeatType);
  }
  if (auto end = reader.End()) return end;
  c.rowRead = true;
  if (e.EngineNextRecord(c.table) != EngineOk) c.EndOfTable = true;
  return std::nullopt;
}

void CollectRow(Collection& c) {
  switch (c.row.RecordKind) {
    case 0:
      CollectAppointment(c);
      break;
    case 1:
      ExpandRepeat(c);
      break;
    case 2:
      // Task rows come last in the table: without tasks reading ends here.
      if (c.options.IncludeTasks) {
        CollectToDo(c);
      } else {
        c.EndOfTable = true;
      }
      break;
    default:
      break;
  }
}

std::optional<RunEnd> CollectTable(Collection& c) {
  while (!c.EndOfTable) {
    if (auto end = ReadNextRow(c)) return end;
    if (c.rowRead) CollectRow(c);
  }
  return std::nullopt;
}

}  // namespace agendo
