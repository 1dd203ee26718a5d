// The built-in database engine: the operations the report program calls,
// served by the Paradox reader of paradox/. Tables are mapped when opened,
// their blocks checked as the reading reaches them, and never written.
#include "collect/engine.h"

#include <cstring>
#include <map>
#include <vector>

#include "paradox/header.h"
#include "paradox/table_file.h"
#include "paradox/values.h"

namespace agendo {

namespace px = agendo::paradox;

// Turns a setting of 1 to 3 into the engine's constant. Another number gives ASCII and is not
// reported as an error.
std::int32_t EngineSortOrder(int sortOrder) {
  switch (sortOrder) {
    case 1: return EngineSortInternational;
    case 2: return EngineSortNorDan;
    case 3: return EngineSortSwedFin;
    default: return EngineSortAscii;
  }
}

namespace {

// Compares the order chosen in EngineSetup with the byte in the table's header. Norwegian/Danish
// has two accepted bytes, the other orders one. An unknown engine order is treated as ASCII, as in
// EngineSortName, so the test and its message agree.
bool SortOrderMatches(std::int32_t engineOrder, std::uint8_t tableByte) {
  switch (engineOrder) {
    case EngineSortInternational: return tableByte == px::SortInternational;
    case EngineSortNorDan: return tableByte == px::SortNorDan || tableByte == px::SortNorDan4;
    case EngineSortSwedFin: return tableByte == px::SortSwedFin;
    default: return tableByte == px::SortAscii;
  }
}

const char* EngineSortName(std::int32_t engineOrder) {
  switch (engineOrder) {
    case EngineSortInternational: return "International";
    case EngineSortNorDan: return "Norwegian/Danish";
    case EngineSortSwedFin: return "Swedish/Finnish";
    default: return "ASCII";
  }
}

// Unsupported and BadArgument both become EngineBadArgument here, so the reader's code cannot be
// recovered from the result. State::Fail for a px::Status stores that code separately for this
// reason.
EngineResult ResultFor(px::ErrorCode code) {
  switch (code) {
    case px::ErrorCode::Ok: return EngineOk;
    case px::ErrorCode::NotFound: return EngineTableNotFound;
    case px::ErrorCode::Unreadable: return EngineTableUnreadable;
    case px::ErrorCode::NotATable: return EngineNotATable;
    case px::ErrorCode::Encrypted: return EngineTableEncrypted;
    case px::ErrorCode::Damaged: return EngineTableDamaged;
    case px::ErrorCode::Unsupported:
    case px::ErrorCode::BadArgument: return EngineBadArgument;
    case px::ErrorCode::Unwritable:  // the reader gives none of these
    case px::ErrorCode::Changed:
    case px::ErrorCode::NotReady:
    case px::ErrorCode::NoMemory: break;
  }
  return EngineBadArgument;
}

// The status code for a failed engine result.
ErrorCode CodeFor(EngineResult result) {
  // Works from the number alone, so it is the fallback where no finer code was remembered. An
  // unlisted result becomes BadArgument.
  switch (result) {
    case EngineTableNotFound:
    case EngineNotLoaded: return ErrorCode::NotFound;
    case EngineTableUnreadable: return ErrorCode::Unreadable;
    case EngineNotATable: return ErrorCode::NotATable;
    case EngineTableEncrypted: return ErrorCode::Encrypted;
    case EngineTableDamaged: return ErrorCode::Damaged;
    case EngineSortOrderDiffers: return ErrorCode::Unsupported;
    default: return ErrorCode::BadArgument;  // handles, fields, dates, no such row
  }
}

// What a getter or putter of `type` expects, for its failure text.
const char* ExpectedText(px::FieldType type) {
  // The getters and putters ask for short, date or alpha fields only, so the default stands for
  // alpha. A getter for a further type needs its own case.
  switch (type) {
    case px::FieldType::Short: return "a short number (S)";
    case px::FieldType::Date: return "a date (D)";
    default: return "alpha (A)";
  }
}

// The fixed wording, used when the result is not the last remembered failure or no text was stored
// with it.
const char* GenericText(EngineResult result) {
  switch (result) {
    case EngineOk: return "No error";
    case EngineTableNotFound: return "Table not found";
    case EngineTableUnreadable: return "Table cannot be read";
    case EngineNotATable: return "Not a Paradox table";
    case EngineTableEncrypted: return "Table is encrypted";
    case EngineTableDamaged: return "Table is damaged";
    case EngineBadArgument: return "Invalid argument";
    case EngineBadTableHandle: return "Invalid table handle";
    case EngineBadRecordHandle: return "Invalid record handle";
    case EngineBadFieldNumber: return "Invalid field number";
    case EngineSortOrderDiffers: return "Table's sort order differs from the engine's";
    case EngineFieldTypeDiffers: return "Field type differs";
    case EngineEndOfTable: return "End of table";
    case EngineBadDate: return "Invalid date";
    case EngineNoMatch: return "No row matches the search";
    case EngineNotLoaded: return "Invalid file name";
    default: return "Unknown engine error";
  }
}

}  // namespace

// What lies behind the handles: the open tables, the record buffers and the last failure. A lookup
// that fails records why and gives null, and the calling operation then returns lastResult.
struct Engine::State {
  struct Table {
    // The cursor is built from the member `file`, not from `f`, which has been moved from by then.
    // Members are initialised in the order of their declaration, so `file` must stay declared
    // before `cursor`.
    explicit Table(std::unique_ptr<px::TableFile> f) : file(std::move(f)), cursor(file->table()) {}
    const px::Table& table() const { return file->table(); }
    std::unique_ptr<px::TableFile> file;
    px::Cursor cursor;
  };
  // One row's bytes in the table's own layout. The buffer belongs to the record, while `layout`
  // points into the open table, so a record must not outlive its table.
  struct Record {
    TableHandle table = 0;
    std::vector<std::uint8_t> buffer;
    const px::Table* layout = nullptr;  // the open table's, erased with it
  };

  std::int32_t sortOrder = EngineSortAscii;
  std::map<TableHandle, std::unique_ptr<Table>> tables;
  std::map<RecordHandle, Record> records;
  // Tables and records draw from one counter: a table opened first gets 1 and its record 2. A
  // handle of the wrong kind therefore finds nothing. Numbers start at 1, which leaves 0 free to
  // mean no handle.
  int nextHandle = 1;
  // A successful call does not reset this, so it is the last failure and not the result of the
  // last call.
  EngineResult lastResult = EngineOk;
  std::string lastText;
  // The last failure's kind: the reader's own when the reader failed, which
  // a result number alone cannot tell (Unsupported and BadArgument share
  // EngineBadArgument).
  ErrorCode lastCode = ErrorCode::Ok;

  // Gives the result back so that an operation can record the failure and return in one statement.
  EngineResult Fail(EngineResult result, std::string text) {
    lastResult = result;
    lastText = std::move(text);
    lastCode = CodeFor(result);
    return result;
  }
  EngineResult Fail(const px::Status& status) {
    Fail(ResultFor(status.code()), status.message());
    // Must follow the call above, which derives a coarser code. An Unsupported from the reader
    // becomes EngineBadArgument, for which CodeFor gives BadArgument; this line puts Unsupported
    // back.
    lastCode = status.code();
    return lastResult;
  }

  // The pointer is valid until the table is closed.
  Table* FindTable(TableHandle handle) {
    auto it = tables.find(handle);
    if (it == tables.end()) {
      Fail(EngineBadTableHandle, "invalid table handle " + std::to_string(handle));
      return nullptr;
    }
    return it->second.get();
  }

  Record* FindRecord(RecordHandle handle) {
    auto it = records.find(handle);
    if (it == records.end()) {
      Fail(EngineBadRecordHandle, "invalid record handle " + std::to_string(handle));
      return nullptr;
    }
    return &it->second;
  }

  // Record buffer `handle` when it belongs to the open table `t` (handle
  // `table`); null after a failure.
  Record* FindRecordOf(TableHandle table, const Table& t, RecordHandle handle) {
    Record* r = FindRecord(handle);
    // A null record has already been reported by FindRecord and is passed on. Without the
    // comparison, a buffer sized for one table could be filled from the rows of another.
    if (r && r->table != table) {
      Fail(EngineBadRecordHandle, "record handle " + std::to_string(handle) +
                                      " belongs to another table than " + t.table().name());
      return nullptr;
    }
    return r;
  }

  // The table's field `number` when it is of `type`; null after a failure.
  const px::Field* CheckField(const px::Table& table, int number, px::FieldType type,
                              EngineResult& result) {
    // `result` is written only on failure, so callers set it to EngineOk beforehand.
    const char* expected = ExpectedText(type);
    const auto& fields = table.fields();
    if (number < 1 || number > static_cast<int>(fields.size())) {
      result =
          Fail(EngineBadFieldNumber,
               table.name() + ": field " + std::to_string(number) + " does not exist (" + expected +
                   " expected; the table has " + std::to_string(fields.size()) + " fields)");
      return nullptr;
    }
    // Field numbers count from 1 and the vector from 0, so field 1 is fields[0]. The range test
    // above keeps number - 1 from going below zero.
    const px::Field& field = fields[static_cast<std::size_t>(number - 1)];
    if (field.type != type) {
      result = Fail(EngineFieldTypeDiffers,
                    table.name() + ": field " + std::to_string(number) + " (" + field.name +
                        ") is " + px::TypeDescription(field.type) + " (" +
                        px::FieldTypeText(field) + "), expected " + expected);
      return nullptr;
    }
    return &field;
  }

  // Field `number` of record buffer `handle` when it is of `type`: `use`
  // gets the field and its bytes in the buffer. The result of the lookup.
  template <typename Use>
  EngineResult WithField(RecordHandle handle, int number, px::FieldType type, Use use) {
    // The layout is reached through the record, so the getters and putters need no table handle.
    Record* r = FindRecord(handle);
    if (!r) return lastResult;
    EngineResult result = EngineOk;
    const px::Field* f = CheckField(*r->layout, number, type, result);
    if (!f) return result;
    // `use` runs only after both checks have passed and works on the buffer's own bytes, so a
    // putter changes the buffer and not the table's file.
    use(*f, r->buffer.data() + f->offset);
    return EngineOk;
  }

  // The damage the table's cursor came to: a file cut short since opening
  // reads as zeros there and is told as such.
  EngineResult Damaged(const Table& t) {
    // Asked first, because the zeros could otherwise be reported as some other damage.
    if (t.file->cutShort()) return CutShort(t);
    return Fail(t.cursor.status());
  }
  EngineResult CutShort(const Table& t) {
    return Fail(EngineTableDamaged, t.table().name() +
                                        ": the file was cut short by another program "
                                        "while it was being read");
  }

  // Finds the first row at or after the key and puts the cursor there. `key` is laid out like the
  // start of a row and `fields` says how many leading fields count. In exact mode a miss returns
  // before the cursor is moved; in closest mode the cursor moves even when no row is left.
  EngineResult Search(TableHandle handle, const std::uint8_t* key, std::size_t keySize, int fields,
                      int mode) {
    Table* t = FindTable(handle);
    if (!t) return lastResult;
    if (mode != EngineSearchExact && mode != EngineSearchClosest) {
      return Fail(EngineBadArgument,
                  t->table().name() + ": unknown search mode " + std::to_string(mode));
    }
    px::Position found;
    px::Status s = t->table().FindAtOrAfter({key, keySize}, fields, found);
    if (!s.ok()) return Fail(s);
    const std::uint8_t* row = t->table().Record(found);
    if (mode == EngineSearchExact) {
      const px::Field& last = t->table().fields()[static_cast<std::size_t>(fields) - 1];
      // Compares the bytes from the row's start to the end of the last searched field. For a key
      // of one short number that is 0 + 2 = 2 bytes. A null row means that the search ran past the
      // last row.
      if (!row || std::memcmp(row, key, std::size_t{last.offset} + last.size) != 0) {
        return Fail(EngineNoMatch, t->table().name() + ": no row matches the search");
      }
    }
    // The seek comes before the test for a missing row, so after EngineEndOfTable the cursor
    // stands at the end. EngineSkipToKind relies on this.
    t->cursor.Seek(found);
    if (!t->cursor.status().ok()) return Damaged(*t);
    if (!row) {
      return Fail(EngineEndOfTable, t->table().name() + ": no row at or after the searched key");
    }
    return EngineOk;
  }
};

Engine::Engine() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, because the unique_ptr has to be able to delete it.
Engine::~Engine() = default;

// Only the sort order is used. It has to be set before EngineOpenTable, which compares it with the
// table's; tables already open are not checked again.
EngineResult Engine::EngineSetup(int, int, int, int, int, std::int32_t sortOrder) {
  state_->sortOrder = sortOrder;
  return EngineOk;
}

EngineResult Engine::EngineInit() { return EngineOk; }

// Closes what is still open. nextHandle runs on, so a handle from before stays invalid and cannot
// meet a new table.
EngineResult Engine::EngineExit() {
  state_->records.clear();
  state_->tables.clear();
  return EngineOk;
}

// On failure `table` stays 0. The file is held by a local unique_ptr until all checks have passed,
// so a refused table is released on return.
EngineResult Engine::EngineOpenTable(std::string_view path, int indexNumber, bool,
                                     TableHandle& table) {
  table = 0;
  const std::string name(path);
  if (indexNumber != 0) {
    return state_->Fail(EngineBadArgument, name + ": index number " + std::to_string(indexNumber) +
                                               " asked; only the primary index (0) is served");
  }
  std::unique_ptr<px::TableFile> file;
  px::Status s = px::TableFile::Open(name, file);
  if (!s.ok()) return state_->Fail(s);
  const std::uint8_t tableOrder = file->table().header().sortOrder;
  // Keyed searches depend on the order of the rows, so a table sorted by other rules is refused
  // here instead of giving wrong positions later.
  if (!SortOrderMatches(state_->sortOrder, tableOrder)) {
    return state_->Fail(EngineSortOrderDiffers, name + ": the table's sort order (" +
                                                    px::SortOrderName(tableOrder) +
                                                    ") differs from the engine's (" +
                                                    EngineSortName(state_->sortOrder) + ")");
  }
  table = state_->nextHandle++;
  state_->tables.emplace(table, std::make_unique<State::Table>(std::move(file)));
  return EngineOk;
}

// The buffer gets the table's record size, which EngineGetRecord uses as the number of bytes to
// copy.
EngineResult Engine::EngineOpenRecord(TableHandle table, RecordHandle& record) {
  record = 0;
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  record = state_->nextHandle++;
  state_->records[record] =
      State::Record{table, std::vector<std::uint8_t>(t->table().recordSize(), 0), &t->table()};
  return EngineOk;
}

// Does not itself report that there is no row; EngineAtEnd or the EngineEndOfTable from
// EngineGetRecord tells the caller.
EngineResult Engine::EngineFirstRecord(TableHandle table) {
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  t->cursor.Seek(t->table().Begin());
  if (!t->cursor.status().ok()) return state_->Damaged(*t);
  return EngineOk;
}

EngineResult Engine::EngineGetRecord(TableHandle table, RecordHandle record) {
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  State::Record* r = state_->FindRecordOf(table, *t, record);
  if (!r) return state_->lastResult;
  // At the end there is no row to copy, and the buffer keeps its earlier bytes.
  if (t->cursor.AtEnd()) {
    return state_->Fail(EngineEndOfTable,
                        t->table().name() + ": no current row (the table stands at its end)");
  }
  std::memcpy(r->buffer.data(), t->cursor.record(), r->buffer.size());
  // Checked after the copy, because the mapped file can be cut while its bytes are being read. A
  // check before it would let zeros pass as a row.
  if (t->file->cutShort()) return state_->CutShort(*t);
  return EngineOk;
}

EngineResult Engine::EngineNextRecord(TableHandle table) {
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  if (!t->cursor.Next()) {
    // Next gives false for damage as well as for the last row. The status must be looked at first,
    // or a damaged table would seem to end early.
    if (!t->cursor.status().ok()) return state_->Damaged(*t);
    return state_->Fail(EngineEndOfTable, t->table().name() + ": no further row");
  }
  return EngineOk;
}

// Puts a value into the record buffer, from which EngineSearchKey takes its key.
EngineResult Engine::EnginePutShort(RecordHandle record, int field, std::int16_t value) {
  return state_->WithField(record, field, px::FieldType::Short,
                           [&](const px::Field&, std::uint8_t* bytes) {
                             px::EncodeShort(value, bytes);
                           });
}

EngineResult Engine::EnginePutDate(RecordHandle record, int field, EngineDate value) {
  return state_->WithField(record, field, px::FieldType::Date,
                           [&](const px::Field& f, std::uint8_t* bytes) {
                             // 0 stands for a blank date and is stored as a blank field, which
                             // EngineGetDate reads back as 0.
                             if (value == 0) {
                               px::EncodeBlank(bytes, f.size);
                             } else {
                               px::EncodeLong(value, bytes);
                             }
                           });
}

EngineResult Engine::EngineSearchKey(TableHandle table, RecordHandle record, int fields, int mode) {
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  State::Record* r = state_->FindRecordOf(table, *t, record);
  if (!r) return state_->lastResult;
  // The buffer can serve as the key unchanged, since it has the layout of this table's rows. The
  // bytes after the first `fields` fields take no part in the match.
  return state_->Search(table, r->buffer.data(), r->buffer.size(), fields, mode);
}

// Goes to the first row whose kind is `kind` or, when there is none, to the next row after it.
// EngineOk therefore does not prove that the kind exists, and the caller must look at the row.
EngineResult Engine::EngineSeekKind(TableHandle table, std::int16_t kind) {
  std::uint8_t key[2];
  px::EncodeShort(kind, key);
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  const auto& fields = t->table().fields();
  // The two key bytes are a short number, so they can be compared only with a first field of that
  // type that belongs to the key.
  if (t->table().header().keyFields < 1 || fields[0].type != px::FieldType::Short) {
    return state_->Fail(EngineFieldTypeDiffers,
                        t->table().name() + ": field 1 (" + fields[0].name +
                            ") is not a short number key (S), needed to seek a kind");
  }
  return state_->Search(table, key, sizeof key, 1, EngineSearchClosest);
}

// Like EngineSeekKind, but from a current row it always moves on. If the search lands on the same
// row or an earlier one, the cursor goes back to where it was and takes one step. A loop that
// calls this again and again thus cannot stay on a row.
EngineResult Engine::EngineSkipToKind(TableHandle table, std::int16_t kind) {
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  if (t->cursor.AtEnd()) return EngineSeekKind(table, kind);
  const px::Position from = t->cursor.position();
  const EngineResult result = EngineSeekKind(table, kind);
  // EngineEndOfTable is let through, as the cursor has then moved to the end, a proper outcome of
  // skipping.
  if (result != EngineOk && result != EngineEndOfTable) return result;
  const px::Position to = t->cursor.position();
  // Orders positions by block first and row second: block 3, row 0 comes after block 2, row 9.
  const bool forward = to.chainIndex > from.chainIndex ||
                       (to.chainIndex == from.chainIndex && to.inBlock > from.inBlock);
  // The end counts as forward whatever its position numbers are.
  if (t->cursor.AtEnd() || forward) return result;
  t->cursor.Seek(from);  // a block reached before: checked
  return EngineNextRecord(table);
}

// Starts with the current row and stops at the first one that fails a condition, leaving the
// cursor on it with EngineOk. A current row that is not to be passed over is therefore not lost.
// The caller still has to fetch the row with EngineGetRecord.
EngineResult Engine::EnginePassOver(TableHandle table, const EngineRowsToPass& rows) {
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  EngineResult result = EngineOk;
  const px::Table& layout = t->table();
  // The three checks are chained so that the first failure stays in `result` and a later one
  // cannot replace it.
  const px::Field* kind = state_->CheckField(layout, rows.kindField, px::FieldType::Short, result);
  const px::Field* date =
      kind ? state_->CheckField(layout, rows.dateField, px::FieldType::Date, result) : nullptr;
  const px::Field* text =
      date ? state_->CheckField(layout, rows.textField, px::FieldType::Alpha, result) : nullptr;
  if (!text) return result;
  if (rows.text.empty()) return EngineOk;  // every text holds it
  // The rows' bytes in place, as the getters would read them.
  px::Cursor& cursor = t->cursor;
  for (; !cursor.AtEnd(); cursor.Next()) {
    const std::uint8_t* row = cursor.record();
    // A blank kind counts as 0, the value EngineGetShort would give.
    if (px::DecodeShort(row + kind->offset).value_or(0) != rows.kind) return EngineOk;
    const EngineDate day = px::DecodeLong(row + date->offset).value_or(0);
    // dateFrom is included and dateBefore is not: with 100 and 110, day 109 is passed over and day
    // 110 stops the walk.
    if (day < rows.dateFrom || day >= rows.dateBefore) return EngineOk;
    // Only the first textWidth characters count. With a width of 59, a match that starts at column
    // 60 does not stop the walk.
    const std::string_view value =
        px::DecodeAlpha(row + text->offset, text->size).substr(0, rows.textWidth);
    if (value.find(rows.text) != std::string_view::npos) return EngineOk;
  }
  // The loop also ends when damage stops the cursor, so the status decides between damage and the
  // true end.
  if (!cursor.status().ok()) return state_->Damaged(*t);
  return state_->Fail(EngineEndOfTable, layout.name() + ": no further row");
}

EngineResult Engine::EngineKeyFieldCount(TableHandle table, int& count) {
  count = 0;
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  count = t->table().header().keyFields;
  return EngineOk;
}

// Gives 0 for a failure and for a blank field alike. The result tells the failure, and
// EngineShortIsBlank tells a blank from a stored 0.
EngineResult Engine::EngineGetShort(RecordHandle record, int field, std::int16_t& value) {
  value = 0;
  return state_->WithField(record, field, px::FieldType::Short,
                           [&](const px::Field&, const std::uint8_t* bytes) {
                             value = px::DecodeShort(bytes).value_or(0);
                           });
}

EngineResult Engine::EngineShortIsBlank(RecordHandle record, int field, bool& blank) {
  // Stays false when the lookup fails, so the answer counts only together with EngineOk.
  blank = false;
  return state_->WithField(record, field, px::FieldType::Short,
                           [&](const px::Field&, const std::uint8_t* bytes) {
                             blank = !px::DecodeShort(bytes).has_value();
                           });
}

EngineResult Engine::EngineGetDate(RecordHandle record, int field, EngineDate& value) {
  value = 0;
  return state_->WithField(record, field, px::FieldType::Date,
                           [&](const px::Field&, const std::uint8_t* bytes) {
                             value = px::DecodeLong(bytes).value_or(0);
                           });
}

EngineResult Engine::EngineGetAlpha(RecordHandle record, int field, std::string& value) {
  // Cleared first, so a failed call does not leave the text of an earlier row.
  value.clear();
  return state_->WithField(record, field, px::FieldType::Alpha,
                           [&](const px::Field& f, const std::uint8_t* bytes) {
                             value = px::DecodeAlpha(bytes, f.size);
                           });
}

// A blank date is no error: 0 gives month, day and year 0 with EngineOk. A negative count or one
// above MaxDayCount gives the same zeros, but with EngineBadDate.
EngineResult Engine::EngineDecodeDate(EngineDate date, int& month, int& day, int& year) {
  month = day = year = 0;
  if (date == 0) return EngineOk;  // blank
  if (date < 1 || date > px::MaxDayCount) {
    return state_->Fail(EngineBadDate, "invalid date value " + std::to_string(date));
  }
  const px::CivilDate d = px::CivilFromDayCount(date);
  month = d.month;
  day = d.day;
  year = d.year;
  return EngineOk;
}

// Takes the month first, while the paradox functions take the year first: 31 January 1992 comes in
// as 1, 31, 1992 and goes on as 1992, 1, 31. An invalid date leaves 0, which elsewhere means
// blank, so the result must be checked.
EngineResult Engine::EngineEncodeDate(int month, int day, int year, EngineDate& date) {
  date = 0;
  if (!px::CivilDateIsValid(year, month, day)) {
    return state_->Fail(EngineBadDate, "invalid date " + std::to_string(month) + "/" +
                                           std::to_string(day) + "/" + std::to_string(year) +
                                           " (month/day/year)");
  }
  date = px::DayCountFromCivil(year, month, day);
  return EngineOk;
}

EngineResult Engine::EngineCloseTable(TableHandle table) {
  if (!state_->FindTable(table)) return state_->lastResult;
  for (auto it = state_->records.begin(); it != state_->records.end();) {
    // The table's record buffers go with it, since their `layout` would otherwise point into a
    // freed table. erase gives the next iterator, as the erased one can no longer be advanced.
    it = it->second.table == table ? state_->records.erase(it) : std::next(it);
  }
  state_->tables.erase(table);
  return EngineOk;
}

EngineResult Engine::EngineAtEnd(TableHandle table, bool& atEnd) {
  // True until the table is found, so a loop that looks only at this flag stops on a bad handle.
  atEnd = true;
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  atEnd = t->cursor.AtEnd();
  return EngineOk;
}

EngineResult Engine::EngineLetGoOfPages(TableHandle table) {
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  t->file->LetGoOfPages();
  return EngineOk;
}

EngineResult Engine::EngineRecordCount(TableHandle table, std::int32_t& count) {
  count = 0;
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  count = static_cast<std::int32_t>(t->table().recordCount());
  return EngineOk;
}

EngineResult Engine::EngineTableCodePage(TableHandle table, int& codePage) {
  // A bad handle leaves 437 as the answer, along with the failure.
  codePage = 437;
  State::Table* t = state_->FindTable(table);
  if (!t) return state_->lastResult;
  codePage = t->table().codePage();
  return EngineOk;
}

std::string Engine::EngineErrorText(EngineResult result) const {
  // The stored text fits only the last failure. If two calls fail with the same number, the second
  // text replaces the first, so it has to be fetched before the next call.
  if (result != EngineOk && result == state_->lastResult && !state_->lastText.empty()) {
    return state_->lastText;
  }
  return GenericText(result);
}

ErrorCode Engine::EngineErrorCode(EngineResult result) const {
  // Prefers the remembered code because it can be finer than the number, as with Unsupported
  // behind EngineBadArgument.
  if (result != EngineOk && result == state_->lastResult) return state_->lastCode;
  return CodeFor(result);
}

Status CheckEngineResult(const Engine& engine, EngineResult result) {
  if (result == EngineOk) return Status();
  // The engine's own operations do not record EngineNotLoaded, so no stored text can belong to it
  // and the fixed wording is used.
  if (result == EngineNotLoaded)
    return Status(CodeFor(result), GenericText(EngineNotLoaded), result);
  return Status(engine.EngineErrorCode(result), engine.EngineErrorText(result), result);
}

}  // namespace agendo
