// The database engine the report program reads the appointment table
// through: the operations it calls, each giving a 16-bit result (0 =
// success). The engine is built in; tables are read by paradox/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/status.h"

namespace agendo {

using EngineResult = std::uint16_t;
using EngineDate = std::int32_t;
using TableHandle = int;
using RecordHandle = int;

inline constexpr EngineResult EngineOk = 0;
inline constexpr EngineResult EngineTableNotFound = 2;
inline constexpr EngineResult EngineTableUnreadable = 3;  // a directory, no permission, ...
inline constexpr EngineResult EngineNotATable = 4;        // also an index file given as a table
inline constexpr EngineResult EngineTableEncrypted = 5;
inline constexpr EngineResult EngineTableDamaged = 6;
inline constexpr EngineResult EngineBadArgument = 7;  // index number, search mode, key fields
inline constexpr EngineResult EngineBadTableHandle = 10;
inline constexpr EngineResult EngineBadRecordHandle = 11;
inline constexpr EngineResult EngineBadFieldNumber = 12;
inline constexpr EngineResult EngineSortOrderDiffers = 13;
inline constexpr EngineResult EngineFieldTypeDiffers = 14;
inline constexpr EngineResult EngineEndOfTable = 101;  // no current row / no further row
inline constexpr EngineResult EngineBadDate = 102;
inline constexpr EngineResult EngineNoMatch = 103;  // an exact search found no row
inline constexpr EngineResult EngineNotLoaded = 108;

// Modes of EngineSearchKey.
inline constexpr int EngineSearchExact = 0;  // the first row whose leading fields equal the values
inline constexpr int EngineSearchClosest =
    1;  // the first row whose leading fields are at or after them

// Sort-order values: what EngineSortOrder gives and EngineSetup takes. A
// table opens only when its sort-order byte (header 0x29) is the one of the
// configured value: ASCII 0x00, International 0xB7, Norwegian/Danish 0x82 or
// 0xE6, Swedish/Finnish 0xF0.
inline constexpr std::int32_t EngineSortAscii = 0;
inline constexpr std::int32_t EngineSortInternational = 1;
inline constexpr std::int32_t EngineSortNorDan = 2;
inline constexpr std::int32_t EngineSortSwedFin = 3;

// The settings' SortOrder 1, 2, 3 give International, Norwegian/Danish,
// Swedish/Finnish; any other value ASCII.
std::int32_t EngineSortOrder(int sortOrder);

// Rows that EnginePassOver passes over: their short field `kindField` reads
// as `kind`, their date field `dateField` reads in [dateFrom, dateBefore)
// and their alpha field `textField`, cut to `textWidth` bytes, does not
// hold `text`.
struct EngineRowsToPass {
  int kindField = 1;
  std::int16_t kind = 0;
  int dateField = 2;
  EngineDate dateFrom = 0, dateBefore = 0;
  int textField = 1;
  std::size_t textWidth = 0;
  std::string text;
};

// The engine is built in: EngineSetup, EngineInit and EngineExit always
// succeed and no overlay is searched (EngineNotLoaded never occurs).
//
// Positioning. A table has a current row or stands at its end. After
// EngineOpenTable and EngineFirstRecord the current row is the first row (an
// empty table stands at its end). EngineSearchKey in closest mode makes the
// first row whose leading key fields are at or after the record buffer's
// values current and gives EngineOk; when no row is, the table stands at its
// end and the result is EngineEndOfTable. At the end, EngineGetRecord fails
// with EngineEndOfTable (a text saying there is no current row) and
// EngineNextRecord gives EngineEndOfTable; EngineAtEnd tells beforehand.
// EngineNextRecord moves to the following row and gives EngineEndOfTable,
// standing at the end, when there is none: the row read before it is still
// good. So a reader positions, and while EngineAtEnd is false calls
// EngineGetRecord, reads the fields and calls EngineNextRecord. A table file
// that another program cuts short while it is open makes EngineGetRecord fail
// with EngineTableDamaged from then on. A table's blocks are checked when the
// reading first comes to them: a damaged one gives EngineTableDamaged from
// the operation that came to it (EngineFirstRecord, EngineNextRecord,
// EngineSearchKey, EngineSeekKind, EngineSkipToKind), and the table stands
// at its end.
//
// Record buffers start blank. The getters and putters check the field's
// number (1..N) and type (S for shorts, D for dates, A for alpha) and fail
// with EngineBadFieldNumber or EngineFieldTypeDiffers, whose text names the
// table, the field's number and name and what was expected. Blank values
// read as 0 (short), "" (alpha) and date 0, which EngineDecodeDate gives as
// month, day and year 0; EnginePutDate of 0 stores a blank date. Dates are
// day counts: day 1 = 1 January of year 1. Alpha values are the table's
// bytes (see EngineTableCodePage).
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  EngineResult EngineSetup(int a, int b, int c, int d, int e, std::int32_t sortOrder);
  EngineResult EngineInit();
  EngineResult EngineExit();
  EngineResult EngineOpenTable(std::string_view path, int indexNumber, bool flag,
                               TableHandle& table);
  EngineResult EngineOpenRecord(TableHandle table, RecordHandle& record);
  EngineResult EngineFirstRecord(TableHandle table);
  EngineResult EngineGetRecord(TableHandle table, RecordHandle record);
  EngineResult EngineNextRecord(TableHandle table);
  EngineResult EnginePutShort(RecordHandle record, int field, std::int16_t value);
  EngineResult EnginePutDate(RecordHandle record, int field, EngineDate value);
  // Positions on the first `fields` key fields of the record buffer. Mode
  // EngineSearchClosest: see Positioning above. EngineSearchExact: the first
  // row whose fields equal them, or EngineNoMatch with the position kept.
  EngineResult EngineSearchKey(TableHandle table, RecordHandle record, int fields, int mode);
  EngineResult EngineGetShort(RecordHandle record, int field, std::int16_t& value);
  EngineResult EngineGetDate(RecordHandle record, int field, EngineDate& value);
  EngineResult EngineGetAlpha(RecordHandle record, int field, std::string& value);
  EngineResult EngineDecodeDate(EngineDate date, int& month, int& day, int& year);
  EngineResult EngineEncodeDate(int month, int day, int year, EngineDate& date);
  EngineResult EngineCloseTable(TableHandle table);

  // The first row whose first key field (the kind) is at or after `kind`,
  // whatever its date: EngineSearchKey on one field. Results as there.
  EngineResult EngineSeekKind(TableHandle table, std::int16_t kind);
  // The same, but never back: in a table out of key order, where that row
  // lies at or before the current one, it moves to the next row instead. So
  // a reader that passes over rows this way reaches the end.
  EngineResult EngineSkipToKind(TableHandle table, std::int16_t kind);
  // Moves from the current row on to the first row that is not of `rows`,
  // looking at each row's bytes without decoding its fields. EngineOk with
  // that row current (also when it is the current one), EngineEndOfTable at
  // the end; a field of another type as the getters fail.
  EngineResult EnginePassOver(TableHandle table, const EngineRowsToPass& rows);
  // Whether a short field of the record buffer is blank (it reads as 0, but
  // sorts before every number).
  EngineResult EngineShortIsBlank(RecordHandle record, int field, bool& blank);
  // How many leading fields form the table's key (0 for a table without a
  // key, whose rows are in no order).
  EngineResult EngineKeyFieldCount(TableHandle table, int& count);
  // Whether the table stands at its end (no current row).
  EngineResult EngineAtEnd(TableHandle table, bool& atEnd);
  // The pages of the table (and its index) read so far leave the process's
  // memory; they are read from the files again when the reading comes back
  // to them. What is read stays the same.
  EngineResult EngineLetGoOfPages(TableHandle table);
  EngineResult EngineRecordCount(TableHandle table, std::int32_t& count);
  // The code page of the table's alpha bytes: as its header names it (437,
  // 850, 865, 1252, ...); 437 when it names none; for 3.x tables 865 under
  // a Norwegian/Danish sort order, else 437.
  EngineResult EngineTableCodePage(TableHandle table, int& codePage);
  // The text for a result; for the last failure it names the file, record
  // and field where that helps.
  std::string EngineErrorText(EngineResult result) const;
  // The kind of failure a result stands for; for the last failure the one
  // the reader gave, when it came from the reader.
  ErrorCode EngineErrorCode(EngineResult result) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The status of an engine call: ok for EngineOk; otherwise the failure's
// code (EngineErrorCode: the reader's own kind carried through), the
// engine's text as the message and the result as the detail
// (EngineResultOf). The driver shows the text after "Engine error: " and
// ends the run.
Status CheckEngineResult(const Engine& engine, EngineResult result);

// The engine result a status from CheckEngineResult carries (EngineOk for ok).
inline EngineResult EngineResultOf(const Status& status) {
  return static_cast<EngineResult>(status.detail());
}

}  // namespace agendo
