// The built-in engine on small appointment tables written by the test
// (byte by byte, or with pxlib when an index is wanted).
#include "collect/engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "collect/testing/appointment_table_layout.h"
#include "paradox/testing/pxlib_tables.h"
#include "paradox/table_file.h"
#include "paradox/values.h"
#include "testing/paradox_tables.h"
#include "testing/temp_dir.h"

namespace agendo {
namespace {

namespace fs = std::filesystem;
namespace px = agendo::paradox;
using px::FieldType;
using px::testing::Bytes;
using px::testing::RecordBuilder;
using px::testing::TableLayout;
using testing::AppointmentTableLayout;

// One appointment row in the terms the tests care about. WithRows turns it into record bytes; the
// fields it does not carry stay blank, apart from field 11, which WithRows sets to 1.
struct Row {
  int kind;
  int year, month, day;
  const char* start;  // null: blank
  int duration;       // 0: blank
  const char* text;
  const char* note;  // null: blank
};

// Works on its own copy of the layout and appends one record per row, in the order given. Nothing
// is sorted here, so a test that relies on key order must list its rows by kind and then date,
// while one that wants a disordered table just lists them that way.
TableLayout WithRows(TableLayout layout, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    RecordBuilder b(layout);
    b.Short(1, static_cast<std::int16_t>(r.kind)).Date(2, r.year, r.month, r.day);
    // A field the builder is not told about stays blank in the record, which is how a null start,
    // a 0 duration and a null note reach the table as blanks.
    if (r.start) b.Alpha(3, r.start);
    if (r.duration) b.Short(4, static_cast<std::int16_t>(r.duration));
    b.Short(11, 1).Alpha(12, r.text);
    if (r.note) b.Alpha(13, r.note);
    layout.records.push_back(b.Build());
  }
  return layout;
}

// Sorted by kind, then date, as the searches need. The first four rows are kind 0, and
// SearchPastEveryRowStandsAtTheEnd cuts the list there. Two rows share 4 May 1996, so a search on
// that date also shows that the first of equal keys is taken. The kind 1 rows start in January,
// before the kind 0 dates, which shows that kind is compared before date.
const std::vector<Row> kRows = {
    {0, 1996, 5, 4, "09:00", 90, "dentist", "DENT"},
    {0, 1996, 5, 4, "14:00", 30, "call", nullptr},
    {0, 1996, 5, 10, "   -1", 0, "all day", nullptr},
    {0, 1996, 6, 1, "08:00", 60, "meeting", nullptr},
    {1, 1996, 1, 1, "07:00", 15, "weekly", nullptr},
    {1, 1996, 7, 1, "07:30", 15, "monthly", nullptr},
    {2, 1996, 5, 5, nullptr, 0, "todo", nullptr},
};

// Holds one engine with one open table and record buffer. A test writes a table file, passes its
// path to Open, positions the table and usually collects the rest with ReadToEnd. The buffer
// `record_` serves both for search values and for rows read, so reading a row replaces values put
// there earlier.
class EngineTest : public ::testing::Test {
 protected:
  // Writes the bytes unchanged and returns the full path, which the failure tests look for in the
  // error text.
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the engine opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The name is the same on each call, so a second call in one test replaces the first table.
  std::string WriteApp(const std::vector<Row>& rows, std::uint8_t sortOrder = 0x00) {
    return Write("APP.DB",
                 px::testing::BuildTable(WithRows(AppointmentTableLayout(sortOrder), rows)));
  }

  // Opens with the engine set up for the settings' sort order.
  void Open(const std::string& path, int sortOrder = 0) {
    // The table's sort-order byte is compared with this setting when it is opened, so the setup
    // has to come before EngineOpenTable. An ASSERT that fails in this helper leaves only the
    // helper, not the test that called it.
    ASSERT_EQ(engine_.EngineSetup(64, 2, 2, 1, 2, EngineSortOrder(sortOrder)), EngineOk);
    ASSERT_EQ(engine_.EngineInit(), EngineOk);
    // Calling Open again in one test stores new handles in `table_` and `record_`; the earlier
    // table is not closed by it.
    ASSERT_EQ(engine_.EngineOpenTable(path, 0, false, table_), EngineOk)
        << engine_.EngineErrorText(EngineTableDamaged);
    ASSERT_EQ(engine_.EngineOpenRecord(table_, record_), EngineOk);
  }

  // Takes year, month, day, while EngineEncodeDate takes month, day, year. Date(1996, 5, 4) gives
  // 728783. EXPECT is used because ASSERT cannot be used in a function that returns a value.
  EngineDate Date(int year, int month, int day) {
    EngineDate d = 0;
    EXPECT_EQ(engine_.EngineEncodeDate(month, day, year, d), EngineOk);
    return d;
  }

  // The rows from the current one to the end as "kind date text" lines, read
  // the way the collector reads them.
  std::vector<std::string> ReadToEnd() {
    std::vector<std::string> rows;
    // Starting as true means that a failing EngineAtEnd gives an empty list instead of reads
    // without a position.
    bool atEnd = true;
    EXPECT_EQ(engine_.EngineAtEnd(table_, atEnd), EngineOk);
    while (!atEnd) {
      // Overwrites the record buffer with the row. After ReadToEnd it holds the last row read, so
      // a later search must put its key values again.
      EXPECT_EQ(engine_.EngineGetRecord(table_, record_), EngineOk);
      std::int16_t kind = -1;
      EngineDate date = -1;
      std::string text;
      EXPECT_EQ(engine_.EngineGetShort(record_, 1, kind), EngineOk);
      EXPECT_EQ(engine_.EngineGetDate(record_, 2, date), EngineOk);
      EXPECT_EQ(engine_.EngineGetAlpha(record_, 12, text), EngineOk);
      int m, d, y;
      EXPECT_EQ(engine_.EngineDecodeDate(date, m, d, y), EngineOk);
      // Month and day have no leading zeros: 4 May 1996 of kind 0 reads "0 1996-5-4 dentist".
      rows.push_back(std::to_string(kind) + " " + std::to_string(y) + "-" + std::to_string(m) +
                     "-" + std::to_string(d) + " " + text);
      // Any result but EngineOk stops the loop, so a damaged block ends it just as the end of the
      // table does. Afterwards the table has to be positioned again before more rows can be read.
      atEnd = engine_.EngineNextRecord(table_) != EngineOk;
    }
    return rows;
  }

  ::agendo::testing::TempDir tmp_;
  // Initialised from `tmp_`, so it must be declared after it.
  fs::path dir_ = tmp_.path();
  // Declared after `tmp_`, so it is destroyed first, while the temporary directory object still
  // exists.
  Engine engine_;
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
};

TEST_F(EngineTest, SortOrderMustMatchTheSettings) {
  struct Case {
    int setting;
    std::uint8_t tableByte;
    EngineResult result;
  };
  // Setting 2 accepts two table bytes, 0x82 and 0xE6. Setting 7 is outside 1 to 3 and so counts as
  // ASCII, which matches byte 0x00. Byte 0x4C belongs to none of the four orders and is refused.
  const Case cases[] = {
      {0, 0x00, EngineOk},
      {0, 0xB7, EngineSortOrderDiffers},
      {1, 0xB7, EngineOk},
      {1, 0x00, EngineSortOrderDiffers},
      {2, 0x82, EngineOk},
      {2, 0xE6, EngineOk},
      {2, 0xF0, EngineSortOrderDiffers},
      {3, 0xF0, EngineOk},
      {3, 0x82, EngineSortOrderDiffers},
      {7, 0x00, EngineOk},
      {0, 0x4C, EngineSortOrderDiffers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("setting " + std::to_string(c.setting) + ", table byte " +
                 std::to_string(c.tableByte));
    const std::string path = WriteApp(kRows, c.tableByte);
    // A new engine for each case: it goes out of scope before WriteApp writes APP.DB again, and no
    // setting carries over from the case before.
    Engine engine;
    ASSERT_EQ(engine.EngineSetup(64, 2, 2, 1, 2, EngineSortOrder(c.setting)), EngineOk);
    TableHandle table = 0;
    EXPECT_EQ(engine.EngineOpenTable(path, 0, false, table), c.result);
    if (c.result == EngineSortOrderDiffers) {
      EXPECT_EQ(CheckEngineResult(engine, c.result).code(), ErrorCode::Unsupported);
      // Has to be asked before another call fails, because the file name is given only for the
      // last failure.
      const std::string text = engine.EngineErrorText(c.result);
      EXPECT_NE(text.find(path), std::string::npos) << text;
      EXPECT_NE(text.find("sort order"), std::string::npos) << text;
    }
  }
  EXPECT_EQ(EngineSortOrder(1), EngineSortInternational);
  EXPECT_EQ(EngineSortOrder(2), EngineSortNorDan);
  EXPECT_EQ(EngineSortOrder(3), EngineSortSwedFin);
  EXPECT_EQ(EngineSortOrder(0), EngineSortAscii);
  EXPECT_EQ(EngineSortOrder(-4), EngineSortAscii);
}

// Each case spoils one thing in a file and checks the result number, the status code, the path and
// the wording. Faults in the file as a whole are found on opening, faults in a block only when the
// reading comes to it. These engines run without EngineSetup, so the tables open under the default
// sort order.
TEST_F(EngineTest, OpenFailuresNameTheFile) {
  Bytes sound = px::testing::BuildTable(WithRows(AppointmentTableLayout(), kRows));
  Bytes encrypted = sound;
  // A nonzero value at header offset 0x5C makes the reader take the table as encrypted; the rest
  // of the file is the same as `sound`.
  px::testing::PutLe32(encrypted, 0x5C, 0x1234);
  TableLayout cutLayout = WithRows(AppointmentTableLayout(), kRows);
  cutLayout.cutLastBlock = true;
  Bytes truncated = px::testing::BuildTable(cutLayout);
  // One byte less than the file already ending early with cutLastBlock, so the last block is
  // incomplete. The header is untouched and the table still opens.
  truncated.pop_back();
  Bytes loop = sound;
  // A block begins with the number of the next block. Writing 1 there in block 4 sends the chain
  // back to block 1, so a reader that only followed the links would never finish.
  px::testing::PutLe16(loop, px::testing::BlockStart(AppointmentTableLayout(), 4), 1);
  const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
  // 3000 bytes of one value, so this file is refused for its content; the 6-byte text file covers
  // one that is very short.
  Bytes noise(3000, 0x41);
  fs::create_directories(dir_ / "DIR.DB");
  // A plain blocking open of a FIFO for reading waits until a writer appears, and none does here.
  // The engine has to recognise the file type without waiting, or the test would hang.
  ASSERT_EQ(::mkfifo((dir_ / "FIFO.DB").c_str(), 0600), 0);
  struct Case {
    std::string path;
    EngineResult result;
    ErrorCode code;  // the status the driver gets
    const char* words;
    bool whileReading = false;  // a damaged block: found by the reading that comes to it
  };
  const Case cases[] = {
      {(dir_ / "MISSING.DB").string(), EngineTableNotFound, ErrorCode::NotFound, "no such file"},
      {(dir_ / "DIR.DB").string(), EngineTableUnreadable, ErrorCode::Unreadable, "directory"},
      {(dir_ / "FIFO.DB").string(), EngineTableUnreadable, ErrorCode::Unreadable,
       "not a regular file"},
      {Write("TEXT.DB", text), EngineNotATable, ErrorCode::NotATable, "not a Paradox table"},
      {Write("NOISE.DB", noise), EngineNotATable, ErrorCode::NotATable, "not a Paradox"},
      {Write("LOCKED.DB", encrypted), EngineTableEncrypted, ErrorCode::Encrypted, "encrypted"},
      {Write("CUT.DB", truncated), EngineTableDamaged, ErrorCode::Damaged, "cut short", true},
      {Write("LOOP.DB", loop), EngineTableDamaged, ErrorCode::Damaged, "loops", true},
      {Write("APP.PX", px::testing::BuildIndex(WithRows(AppointmentTableLayout(), kRows))),
       EngineNotATable, ErrorCode::NotATable, "primary index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Engine engine;
    // A nonzero start value, so that the check for 0 further down shows that a failed open resets
    // the handle.
    TableHandle table = 7;
    EngineResult result = engine.EngineOpenTable(c.path, 0, false, table);
    if (c.whileReading) {
      ASSERT_EQ(result, EngineOk);
      RecordHandle record = 0;
      ASSERT_EQ(engine.EngineOpenRecord(table, record), EngineOk);
      // The rows ahead of the damage must still read well; the loop ends with the first result
      // that is not EngineOk, which is then compared with the expected one.
      for (result = engine.EngineFirstRecord(table); result == EngineOk;
           result = engine.EngineNextRecord(table)) {
        ASSERT_EQ(engine.EngineGetRecord(table, record), EngineOk);
      }
      // Starts as false so that the check proves the engine set it: after damage the table stands
      // at its end.
      bool atEnd = false;
      ASSERT_EQ(engine.EngineAtEnd(table, atEnd), EngineOk);
      EXPECT_TRUE(atEnd);
    } else {
      EXPECT_EQ(table, 0);
    }
    EXPECT_EQ(result, c.result);
    const Status status = CheckEngineResult(engine, result);
    EXPECT_EQ(status.code(), c.code);
    // The result number travels as the status detail and must come back unchanged.
    EXPECT_EQ(EngineResultOf(status), c.result);
    const std::string& message = status.message();
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
  }
}

// Covers closest searches before, on, between and after the dates of kind 0. The previous case
// leaves the table at its end, so these searches also show that the position before a search does
// not matter.
TEST_F(EngineTest, SearchOnKindAndDate) {
  Open(WriteApp(kRows));
  struct Case {
    int year, month, day;
    const char* first;  // the row made current; null: the end
  };
  // There is no kind 0 row on 5 May 1996, so the search goes on to 10 May. From 2 June no kind 0
  // row is left, and the first row of kind 1 is taken although its date, 1 January, is earlier:
  // the kind decides first.
  const Case cases[] = {
      {1990, 1, 1, "0 1996-5-4 dentist"},   // before every date
      {1996, 5, 4, "0 1996-5-4 dentist"},   // on a date: its first row
      {1996, 5, 5, "0 1996-5-10 all day"},  // between dates
      {1996, 6, 1, "0 1996-6-1 meeting"},   // on the last one-time date
      {1996, 6, 2, "1 1996-1-1 weekly"},    // after it: the repeats follow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    // Both key fields are put for each case, since ReadToEnd has left the kind 2 row in the
    // buffer.
    ASSERT_EQ(engine_.EnginePutShort(record_, 1, 0), EngineOk);
    ASSERT_EQ(engine_.EnginePutDate(record_, 2, Date(c.year, c.month, c.day)), EngineOk);
    EXPECT_EQ(engine_.EngineSearchKey(table_, record_, 2, EngineSearchClosest), EngineOk);
    const auto rows = ReadToEnd();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), c.first);
    EXPECT_EQ(rows.back(), "2 1996-5-5 todo");
  }
}

TEST_F(EngineTest, SearchPastEveryRowStandsAtTheEnd) {
  // Only the four kind 0 rows, so that nothing follows 1 June 1996. With all of kRows the same
  // search would land on the first repeat.
  const std::vector<Row> oneTime(kRows.begin(), kRows.begin() + 4);
  Open(WriteApp(oneTime));
  ASSERT_EQ(engine_.EnginePutShort(record_, 1, 0), EngineOk);
  ASSERT_EQ(engine_.EnginePutDate(record_, 2, Date(1996, 6, 2)), EngineOk);
  EXPECT_EQ(engine_.EngineSearchKey(table_, record_, 2, EngineSearchClosest), EngineEndOfTable);
  bool atEnd = false;
  EXPECT_EQ(engine_.EngineAtEnd(table_, atEnd), EngineOk);
  EXPECT_TRUE(atEnd);
  // This failure must be the latest one when the text is read, for the words "no current row"
  // belong to it.
  EXPECT_EQ(engine_.EngineGetRecord(table_, record_), EngineEndOfTable);
  EXPECT_NE(engine_.EngineErrorText(EngineEndOfTable).find("no current row"), std::string::npos);
  EXPECT_EQ(engine_.EngineNextRecord(table_), EngineEndOfTable);
  // The table can be positioned again.
  EXPECT_EQ(engine_.EngineFirstRecord(table_), EngineOk);
  EXPECT_EQ(ReadToEnd().size(), 4u);
}

TEST_F(EngineTest, ExactSearch) {
  Open(WriteApp(kRows));
  ASSERT_EQ(engine_.EnginePutShort(record_, 1, 0), EngineOk);
  ASSERT_EQ(engine_.EnginePutDate(record_, 2, Date(1996, 5, 10)), EngineOk);
  EXPECT_EQ(engine_.EngineSearchKey(table_, record_, 2, EngineSearchExact), EngineOk);
  EXPECT_EQ(ReadToEnd().front(), "0 1996-5-10 all day");
  // Only the date is put again. The kind in the buffer is now 2, from the last row ReadToEnd read,
  // so the key is kind 2 on 11 May 1996, a pair no row has.
  ASSERT_EQ(engine_.EnginePutDate(record_, 2, Date(1996, 5, 11)), EngineOk);
  EXPECT_EQ(engine_.EngineSearchKey(table_, record_, 2, EngineSearchExact), EngineNoMatch);
  // Mode 9 is neither exact nor closest, and four fields are more than the key has; both are
  // refused as bad arguments.
  EXPECT_EQ(engine_.EngineSearchKey(table_, record_, 2, 9), EngineBadArgument);
  EXPECT_EQ(engine_.EngineSearchKey(table_, record_, 4, EngineSearchClosest), EngineBadArgument);
}

TEST_F(EngineTest, SeekKind) {
  Open(WriteApp(kRows));
  struct Case {
    int kind;
    const char* first;
  };
  // Kind -1 comes before every row and so gives the first one. Kind 3 comes after the last and
  // leaves the table at its end, where ReadToEnd returns nothing.
  const Case cases[] = {{-1, "0 1996-5-4 dentist"},
                        {0, "0 1996-5-4 dentist"},
                        {1, "1 1996-1-1 weekly"},
                        {2, "2 1996-5-5 todo"},
                        {3, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const EngineResult result = engine_.EngineSeekKind(table_, static_cast<std::int16_t>(c.kind));
    const auto rows = ReadToEnd();
    if (c.first) {
      EXPECT_EQ(result, EngineOk);
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(rows.front(), c.first);
    } else {
      EXPECT_EQ(result, EngineEndOfTable);
      EXPECT_TRUE(rows.empty());
    }
  }
}

// Skipping to a kind never goes back, even in a table out of key order.
TEST_F(EngineTest, SkipToKindOnlyMovesOn) {
  Open(WriteApp(kRows));
  // From the first row the kind 1 rows lie ahead, so this gives the same row as EngineSeekKind
  // would.
  ASSERT_EQ(engine_.EngineSkipToKind(table_, 1), EngineOk);
  EXPECT_EQ(ReadToEnd().front(), "1 1996-1-1 weekly");
  // ReadToEnd left the table at its end, and skipping starts from the current row, so the table
  // goes back to the first row beforehand.
  ASSERT_EQ(engine_.EngineFirstRecord(table_), EngineOk);
  ASSERT_EQ(engine_.EngineSkipToKind(table_, 3), EngineEndOfTable);
  EXPECT_TRUE(ReadToEnd().empty());

  // A repeat stored among the appointments, first in its block: the search
  // finds it behind the row the reader is on (d).
  const std::vector<Row> disordered = {
      {0, 1996, 5, 4, "09:00", 90, "a", nullptr},      {0, 1996, 5, 5, "09:00", 90, "b", nullptr},
      {1, 1996, 1, 1, "07:00", 15, "repeat", nullptr}, {0, 1996, 5, 6, "09:00", 90, "c", nullptr},
      {0, 1996, 5, 7, "09:00", 90, "d", nullptr},      {0, 1996, 5, 8, "09:00", 90, "e", nullptr},
  };
  // Another file name, because the first table is still open in the engine. From here on `table_`
  // is the disordered table.
  Open(Write("DISORDER.DB",
             px::testing::BuildTable(WithRows(AppointmentTableLayout(), disordered))));
  // Four steps from a: b, repeat, c, d. The reader now stands on d, two rows behind the repeat.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(engine_.EngineNextRecord(table_), EngineOk);
  ASSERT_EQ(engine_.EngineSeekKind(table_, 1), EngineOk);
  EXPECT_EQ(ReadToEnd().front(), "1 1996-1-1 repeat");  // a search goes back to it
  ASSERT_EQ(engine_.EngineFirstRecord(table_), EngineOk);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(engine_.EngineNextRecord(table_), EngineOk);
  // The search finds the repeat, the third row, which lies before d, the fifth. Going there would
  // make a reader loop over c and d for ever, so the engine moves one row on, to e.
  ASSERT_EQ(engine_.EngineSkipToKind(table_, 1), EngineOk);
  EXPECT_EQ(ReadToEnd(), (std::vector<std::string>{"0 1996-5-8 e"}));  // the row after d
}

// The rows passed over and the first one kept, from the first row, for
// rows of kind 0 dated in [1 May 1996, 1 June 1996) without "!" in the
// first 4 bytes of their text.
TEST_F(EngineTest, PassOverLooksAtTheRowBytes) {
  // All rows but the last have kind 0, the default of EngineRowsToPass. Each one kept fails a
  // single condition: 30 April lies before the range, 1 June is its excluded end, "now!" has the
  // mark within 4 bytes, and the last has another kind.
  const std::vector<Row> rows = {
      {0, 1996, 4, 30, "09:00", 0, "before the dates", nullptr},
      {0, 1996, 5, 1, "09:00", 0, "first day", nullptr},
      {0, 1996, 5, 2, "09:00", 0, "", nullptr},
      {0, 1996, 5, 3, "09:00", 0, "late!", nullptr},
      {0, 1996, 5, 4, "09:00", 0, "now!", nullptr},
      {0, 1996, 6, 1, "09:00", 0, "at the end of the dates", nullptr},
      {1, 1996, 5, 5, "09:00", 0, "a repeat", nullptr},
  };
  Open(WriteApp(rows));
  EngineRowsToPass pass;
  pass.kindField = 1;
  pass.dateField = 2;
  pass.textField = 12;
  pass.dateFrom = Date(1996, 5, 1);
  pass.dateBefore = Date(1996, 6, 1);
  pass.textWidth = 4;
  pass.text = "!";
  struct Case {
    int from;           // rows moved on from the first before passing over
    const char* first;  // the row made current; null: the end
  };
  // From row 1 the engine passes "first day", the blank text and "late!", which cut to 4 bytes is
  // "late" and holds no "!". It stops at "now!", whose fourth byte is the mark. From row 4 it
  // starts on that row and stays there.
  const Case cases[] = {
      {0, "0 1996-4-30 before the dates"},  // the current row is kept
      {1, "0 1996-5-4 now!"},               // "!" past the width, a blank text passed
      {4, "0 1996-5-4 now!"},
      {5, "0 1996-6-1 at the end of the dates"},
      {6, "1 1996-5-5 a repeat"},  // another kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ASSERT_EQ(engine_.EngineFirstRecord(table_), EngineOk);
    for (int i = 0; i < c.from; ++i) ASSERT_EQ(engine_.EngineNextRecord(table_), EngineOk);
    ASSERT_EQ(engine_.EnginePassOver(table_, pass), EngineOk);
    EXPECT_EQ(ReadToEnd().front(), c.first);
  }
  // Passing over the last rows stands at the end.
  pass.kind = 1;
  // With kind 1 the only repeat meets all three conditions: 5 May 1996 is in the range and its
  // text, cut to "a re", holds no "!".
  ASSERT_EQ(engine_.EngineSeekKind(table_, 1), EngineOk);
  EXPECT_EQ(engine_.EnginePassOver(table_, pass), EngineEndOfTable);
  EXPECT_TRUE(ReadToEnd().empty());
  // Fields of other types fail as the getters do.
  for (int* field : {&pass.kindField, &pass.dateField, &pass.textField}) {
    // The right number is put back after each try, so only one field is wrong at a time.
    const int kept = *field;
    *field = 13 - (field == &pass.textField ? 12 : 0);  // the note name, or the kind
    // The table stands at its end here, yet the type failure is reported and not EngineEndOfTable:
    // the fields are checked before the position.
    EXPECT_EQ(engine_.EnginePassOver(table_, pass), EngineFieldTypeDiffers);
    *field = kept;
  }
}

TEST_F(EngineTest, FieldNumbersAndTypesAreChecked) {
  Open(WriteApp(kRows));
  ASSERT_EQ(engine_.EngineFirstRecord(table_), EngineOk);
  ASSERT_EQ(engine_.EngineGetRecord(table_, record_), EngineOk);
  // These only receive values; in this test the calls that use them are all refused.
  std::int16_t s;
  EngineDate d;
  std::string a;
  struct Case {
    const char* what;
    // A function and not a stored result, because the error text belongs to the last failure. Each
    // call has to run in the loop, just before its text is checked.
    std::function<EngineResult()> call;
    EngineResult result;
    const char* text;
  };
  // The table has 13 fields, so 0 and 14 are the numbers just outside the range on either side.
  // The expected words name the field and both types, or the handle that was refused.
  const Case cases[] = {
      {"short of alpha", [&] { return engine_.EngineGetShort(record_, 12, s); },
       EngineFieldTypeDiffers,
       "APP.DB: field 12 (Text) is alpha (A60), expected a short number (S)"},
      {"date of short", [&] { return engine_.EngineGetDate(record_, 1, d); },
       EngineFieldTypeDiffers, "field 1 (Kind) is short number (S), expected a date (D)"},
      {"alpha of date", [&] { return engine_.EngineGetAlpha(record_, 6, a); },
       EngineFieldTypeDiffers, "field 6 (LastDate) is date (D), expected alpha (A)"},
      {"put short in a date", [&] { return engine_.EnginePutShort(record_, 2, 0); },
       EngineFieldTypeDiffers, "field 2 (Date) is date (D), expected a short number (S)"},
      {"put date in a short", [&] { return engine_.EnginePutDate(record_, 1, 5); },
       EngineFieldTypeDiffers, "field 1 (Kind)"},
      {"field 0", [&] { return engine_.EngineGetShort(record_, 0, s); }, EngineBadFieldNumber,
       "field 0 does not exist (a short number (S) expected; the table has 13 fields)"},
      {"field 14", [&] { return engine_.EngineGetAlpha(record_, 14, a); }, EngineBadFieldNumber,
       "field 14 does not exist"},
      {"bad record", [&] { return engine_.EngineGetShort(99, 1, s); }, EngineBadRecordHandle,
       "invalid record handle 99"},
      {"bad table", [&] { return engine_.EngineNextRecord(98); }, EngineBadTableHandle,
       "invalid table handle 98"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.result);
    const Status failure = CheckEngineResult(engine_, c.result);
    ASSERT_FALSE(failure.ok());
    // The four result numbers in the table above share one status code; the detail keeps them
    // apart.
    EXPECT_EQ(failure.code(), ErrorCode::BadArgument);
    EXPECT_EQ(EngineResultOf(failure), c.result);
    EXPECT_NE(failure.message().find(c.text), std::string::npos) << failure.message();
  }
  // The engine still remembers the last failure, but EngineOk gives an ok status with detail 0.
  const Status ok = CheckEngineResult(engine_, EngineOk);
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(EngineResultOf(ok), EngineOk);
}

// The reader's kind of failure survives the engine's result number: a search
// it cannot serve is Unsupported, a search on more fields than the key has is
// BadArgument, though both are EngineBadArgument.
TEST_F(EngineTest, TheReadersKindOfFailureIsCarriedThrough) {
  // Byte 0xB7 is the International order, which is why the table is opened with setting 1.
  TableLayout layout = WithRows(AppointmentTableLayout(0xB7), kRows);
  layout.keyFields = 3;  // kind, date and the alpha start time
  Open(Write("APP.DB", px::testing::BuildTable(layout)), 1);
  ASSERT_EQ(engine_.EnginePutShort(record_, 1, 0), EngineOk);
  ASSERT_EQ(engine_.EnginePutDate(record_, 2, Date(1996, 5, 4)), EngineOk);
  struct Case {
    int fields;
    ErrorCode code;
    const char* words;
  };
  // Three fields include the alpha start time, and comparing it would need the table's own order,
  // which the reader does not serve for a search. Four fields exceed the key of three. The result
  // number is the same for both, so the code can come only from the reader.
  const Case cases[] = {{3, ErrorCode::Unsupported, "is not byte order"},
                        {4, ErrorCode::BadArgument, "a search on 4 key fields"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fields) + " fields");
    const EngineResult result =
        engine_.EngineSearchKey(table_, record_, c.fields, EngineSearchClosest);
    EXPECT_EQ(result, EngineBadArgument);
    const Status status = CheckEngineResult(engine_, result);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(EngineResultOf(status), EngineBadArgument);
    EXPECT_NE(status.message().find(c.words), std::string::npos) << status.message();
  }
}

// Opening does not check that a table has the fields of an appointment table. A wrong table opens
// and reads, and fails at the first use of a field, with a text naming the file and the field.
TEST_F(EngineTest, ATableOfOtherFieldsEndsClearly) {
  TableLayout layout;
  layout.keyFields = 1;
  layout.fields = {{FieldType::Alpha, 5, "Zip"}, {FieldType::Alpha, 25, "City"}};
  layout.records.push_back(
      RecordBuilder(layout).Alpha(1, "00401").Alpha(2, "Pleasantville").Build());
  Open(Write("ZIPS.DB", px::testing::BuildTable(layout)));
  ASSERT_EQ(engine_.EngineGetRecord(table_, record_), EngineOk);
  std::int16_t kind;
  const EngineResult result = engine_.EngineGetShort(record_, 1, kind);
  EXPECT_EQ(result, EngineFieldTypeDiffers);
  EXPECT_NE(engine_.EngineErrorText(result).find("ZIPS.DB: field 1 (Zip) is alpha (A5)"),
            std::string::npos);
  // The kind is sought in the first key field, which is alpha here, so the search is refused
  // before any row is compared.
  EXPECT_EQ(engine_.EngineSeekKind(table_, 0), EngineFieldTypeDiffers);
  EXPECT_EQ(engine_.EnginePutShort(record_, 1, 0), EngineFieldTypeDiffers);
  EngineDate d;
  // The table has two fields, so field 3 fails for its number; there is no type to compare.
  EXPECT_EQ(engine_.EngineGetDate(record_, 3, d), EngineBadFieldNumber);
}

TEST_F(EngineTest, BlankValues) {
  Open(WriteApp(kRows));
  ASSERT_EQ(engine_.EngineSeekKind(table_, 2), EngineOk);  // the ToDo: no start, duration, note
  ASSERT_EQ(engine_.EngineGetRecord(table_, record_), EngineOk);
  std::int16_t duration = -1;
  // The start values here are ones no blank field would give, so the checks show that the getters
  // really write the blanks.
  std::string start = "x", note = "x", text;
  EngineDate last = -1;
  EXPECT_EQ(engine_.EngineGetShort(record_, 4, duration), EngineOk);
  EXPECT_EQ(engine_.EngineGetAlpha(record_, 3, start), EngineOk);
  EXPECT_EQ(engine_.EngineGetAlpha(record_, 13, note), EngineOk);
  // WithRows never sets field 6, so it is blank in each row.
  EXPECT_EQ(engine_.EngineGetDate(record_, 6, last), EngineOk);
  EXPECT_EQ(engine_.EngineGetAlpha(record_, 12, text), EngineOk);
  EXPECT_EQ(duration, 0);
  EXPECT_EQ(start, "");
  EXPECT_EQ(note, "");
  EXPECT_EQ(last, 0);
  EXPECT_EQ(text, "todo");
  // Date 0 is a valid input that stands for blank and decodes to zeros with EngineOk, unlike the
  // negative day in the Dates test.
  int m = 9, d = 9, y = 9;
  EXPECT_EQ(engine_.EngineDecodeDate(last, m, d, y), EngineOk);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(y, 0);

  // The first row has them all.
  ASSERT_EQ(engine_.EngineFirstRecord(table_), EngineOk);
  ASSERT_EQ(engine_.EngineGetRecord(table_, record_), EngineOk);
  EXPECT_EQ(engine_.EngineGetShort(record_, 4, duration), EngineOk);
  EXPECT_EQ(engine_.EngineGetAlpha(record_, 3, start), EngineOk);
  EXPECT_EQ(engine_.EngineGetAlpha(record_, 13, note), EngineOk);
  EXPECT_EQ(duration, 90);
  EXPECT_EQ(start, "09:00");
  EXPECT_EQ(note, "DENT");
}

TEST_F(EngineTest, Dates) {
  EngineDate d = 0;
  // 1 January 1996 is day 728659; 4 May is 31 + 29 + 31 + 30 + 3 = 124 days later, which gives
  // 728783.
  EXPECT_EQ(engine_.EngineEncodeDate(5, 4, 1996, d), EngineOk);
  EXPECT_EQ(d, 728783);
  EXPECT_EQ(engine_.EngineEncodeDate(1, 1, 1900, d), EngineOk);
  EXPECT_EQ(d, 693596);
  int m, day, y;
  // 1 January 2000 is day 730120, and 59 days later is 29 February: 2000 is a leap year, as
  // centuries divisible by 400 are.
  EXPECT_EQ(engine_.EngineDecodeDate(730179, m, day, y), EngineOk);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(day, 29);
  EXPECT_EQ(y, 2000);
  // A day the month does not have is refused and not carried over into March. The text gives the
  // date as month/day/year.
  EXPECT_EQ(engine_.EngineEncodeDate(2, 30, 1995, d), EngineBadDate);
  EXPECT_NE(engine_.EngineErrorText(EngineBadDate).find("2/30/1995"), std::string::npos);
  EXPECT_EQ(engine_.EngineEncodeDate(13, 1, 1995, d), EngineBadDate);
  // Day 0 is the blank date, so negative days are out of range, and day 4000000 would fall near
  // the year 10952, past the accepted end.
  EXPECT_EQ(engine_.EngineDecodeDate(-3, m, day, y), EngineBadDate);
  EXPECT_EQ(engine_.EngineDecodeDate(4000000, m, day, y), EngineBadDate);
}

TEST_F(EngineTest, EmptyTableAndHandles) {
  Open(WriteApp({}));
  std::int32_t count = -1;
  EXPECT_EQ(engine_.EngineRecordCount(table_, count), EngineOk);
  EXPECT_EQ(count, 0);
  // Positioning on an empty table succeeds, so the result alone does not say that there is a row;
  // a reader has to ask EngineAtEnd first.
  EXPECT_EQ(engine_.EngineFirstRecord(table_), EngineOk);
  bool atEnd = false;
  EXPECT_EQ(engine_.EngineAtEnd(table_, atEnd), EngineOk);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(engine_.EngineGetRecord(table_, record_), EngineEndOfTable);
  EXPECT_EQ(engine_.EngineNextRecord(table_), EngineEndOfTable);
  EXPECT_EQ(engine_.EngineCloseTable(table_), EngineOk);
  // A closed handle is no longer valid, neither for closing again nor for positioning.
  EXPECT_EQ(engine_.EngineCloseTable(table_), EngineBadTableHandle);
  EXPECT_EQ(engine_.EngineFirstRecord(table_), EngineBadTableHandle);
  std::int16_t s;
  // The record buffer goes with its table: after the close its handle is refused too.
  EXPECT_EQ(engine_.EngineGetShort(record_, 1, s), EngineBadRecordHandle);
  EXPECT_EQ(engine_.EngineExit(), EngineOk);
}

TEST_F(EngineTest, CodePageOfTheTable) {
  TableLayout layout = WithRows(AppointmentTableLayout(0x82), kRows);
  layout.codePage = 865;
  // Setting 2 is needed here, since a table with byte 0x82 opens only under the Norwegian/Danish
  // order.
  Open(Write("APP.DB", px::testing::BuildTable(layout)), 2);
  int codePage = 0;
  EXPECT_EQ(engine_.EngineTableCodePage(table_, codePage), EngineOk);
  EXPECT_EQ(codePage, 865);
}

// The same rows with a primary index written by pxlib: searches through the
// index give what the chain gives.
// Another program cuts the table and its index short while they are open:
// the rows read after it are refused, the searches end, nothing crashes.
TEST_F(EngineTest, ATableCutShortWhileOpenIsDamaged) {
  std::vector<Row> rows;
  for (int i = 0; i < 600; ++i) {
    // 336 is 12 months of 28 days, so each i gets its own date and the dates rise: i = 335 is 28
    // December 1990, i = 336 is 1 January 1991. Kind 1 starts at i = 400, on 9 March 1991. The
    // rows are thus in key order without duplicates, as a primary index needs.
    rows.push_back({i < 400 ? 0 : 1, 1990 + i / 336, 1 + (i / 28) % 12, 1 + i % 28, "10:00", 5,
                    "row", nullptr});
  }
  TableLayout layout = WithRows(AppointmentTableLayout(), rows);
  const std::string path = (dir_ / "APP.DB").string();
  const std::string index = (dir_ / "APP.PX").string();
  // The helper returns an error text; an empty one means that both files were written.
  ASSERT_EQ(px::testing::WriteWithPxlib(layout, path, index), "");
  Open(path);
  ASSERT_EQ(engine_.EngineGetRecord(table_, record_), EngineOk);
  // Makes sure the table is long enough for the cut to 4096 bytes to take away blocks that still
  // have to be read.
  ASSERT_GT(fs::file_size(path), 16384u);
  // On POSIX systems, touching a mapped page that lies past the new end of the file raises SIGBUS.
  // The engine has to turn this into a result, or the test process would die.
  fs::resize_file(path, 4096);
  fs::resize_file(index, 0);

  // Found by the step to a block read after the cut, or by the reading of
  // a row from a mapped page.
  EngineResult last = EngineOk;
  int rowsRead = 0;
  // The second call runs only when the first succeeds, so `last` holds the result of whichever
  // call failed.
  while ((last = engine_.EngineNextRecord(table_)) == EngineOk &&
         (last = engine_.EngineGetRecord(table_, record_)) == EngineOk) {
    ++rowsRead;
  }
  EXPECT_EQ(last, EngineTableDamaged);
  // The first row was read before the cut, which leaves 599. Fewer than that shows that the
  // reading stopped early.
  EXPECT_LT(rowsRead, 599);
  EXPECT_NE(engine_.EngineErrorText(last).find("APP.DB: the file was cut short by another program"),
            std::string::npos)
      << engine_.EngineErrorText(last);

  ASSERT_EQ(engine_.EnginePutShort(record_, 1, 1), EngineOk);
  ASSERT_EQ(engine_.EnginePutDate(record_, 2, Date(1991, 3, 1)), EngineOk);
  // The result is not checked, because the search may end in a failure or still find a row. What
  // counts is that it returns, and that a row it finds cannot be read, as checked below.
  engine_.EngineSearchKey(table_, record_, 2, EngineSearchClosest);
  bool atEnd = true;
  ASSERT_EQ(engine_.EngineAtEnd(table_, atEnd), EngineOk);
  if (!atEnd) {
    EXPECT_EQ(engine_.EngineGetRecord(table_, record_), EngineTableDamaged);
  }
  // Closing works even after the files have shrunk.
  EXPECT_EQ(engine_.EngineCloseTable(table_), EngineOk);
}

// Stores the same rows twice, once with a primary index and once without, and runs the same
// searches on both. The index is only a faster way to the row, so results, dates and texts must
// agree.
TEST_F(EngineTest, IndexedTableFromPxlib) {
  std::vector<Row> rows;
  static const char* texts[] = {"a", "b", "c"};
  for (int kind = 0; kind < 3; ++kind) {
    for (int i = 0; i < 400; ++i) {
      // Some dates occur twice within a kind: the month starts over at i = 336 but the year only
      // at i = 365, so i = 336 gives 1 January 1995 again, like i = 0. The 29 values from 336 to
      // 364 repeat earlier dates.
      rows.push_back(
          {kind, 1995 + i / 365, 1 + (i / 28) % 12, 1 + i % 28, "10:00", 5, texts[kind], nullptr});
    }
  }
  // Key order: date ascending within a kind.
  std::vector<Row> sorted;
  for (int kind = 0; kind < 3; ++kind) {
    std::vector<Row> part;
    for (const Row& r : rows) {
      if (r.kind == kind) part.push_back(r);
    }
    // Must come before std::unique, which removes only neighbouring equals. Of the 400 rows per
    // kind 371 are left, and each key occurs once.
    std::sort(part.begin(), part.end(), [](const Row& a, const Row& b) {
      return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
    });
    part.erase(std::unique(part.begin(), part.end(),
                           [](const Row& a, const Row& b) {
                             return std::tie(a.year, a.month, a.day) ==
                                    std::tie(b.year, b.month, b.day);
                           }),
               part.end());
    // The kinds are appended in the order 0, 1, 2, which completes the key order.
    sorted.insert(sorted.end(), part.begin(), part.end());
  }
  TableLayout layout = WithRows(AppointmentTableLayout(), sorted);
  const std::string indexed = (dir_ / "APP.DB").string();
  ASSERT_EQ(px::testing::WriteWithPxlib(layout, indexed, (dir_ / "APP.PX").string()), "");
  const std::string plain = Write("PLAIN.DB", px::testing::BuildTable(layout));
  std::unique_ptr<px::TableFile> check;
  ASSERT_TRUE(px::TableFile::Open(indexed, check).ok());
  // Confirms that the reader accepted the index. Without this, a table opened without its index
  // would let the loop below compare two searches along the chain.
  ASSERT_TRUE(check->table().hasIndex()) << check->indexStatus().message();

  // A second engine with its own handles; the loop pairs each handle with the engine that gave it.
  Engine other;
  TableHandle otherTable;
  RecordHandle otherRecord;
  ASSERT_EQ(other.EngineOpenTable(plain, 0, false, otherTable), EngineOk);
  ASSERT_EQ(other.EngineOpenRecord(otherTable, otherRecord), EngineOk);
  Open(indexed);
  for (int month = 1; month <= 12; ++month) {
    // Days 1, 15 and 28 exist in each month of the test data for 1995, so each of the 36 searches
    // has a row on its very date.
    for (int day : {1, 15, 28}) {
      const EngineDate date = Date(1995, month, day);
      EngineResult results[2];
      std::string texts2[2];
      EngineDate dates[2] = {};
      Engine* engines[2] = {&engine_, &other};
      TableHandle tables[2] = {table_, otherTable};
      RecordHandle records[2] = {record_, otherRecord};
      for (int e = 0; e < 2; ++e) {
        // Put again for each search, since EngineGetRecord below overwrites the buffer.
        ASSERT_EQ(engines[e]->EnginePutShort(records[e], 1, 1), EngineOk);
        ASSERT_EQ(engines[e]->EnginePutDate(records[e], 2, date), EngineOk);
        results[e] = engines[e]->EngineSearchKey(tables[e], records[e], 2, EngineSearchClosest);
        ASSERT_EQ(engines[e]->EngineGetRecord(tables[e], records[e]), EngineOk);
        ASSERT_EQ(engines[e]->EngineGetDate(records[e], 2, dates[e]), EngineOk);
        ASSERT_EQ(engines[e]->EngineGetAlpha(records[e], 12, texts2[e]), EngineOk);
      }
      EXPECT_EQ(results[0], results[1]);
      EXPECT_EQ(dates[0], dates[1]);
      EXPECT_GE(dates[0], date);
      // The three kinds hold the same dates and differ in their text. "b" belongs to kind 1, so
      // this shows that the search did not land on the same date of another kind.
      EXPECT_EQ(texts2[0], "b");
      EXPECT_EQ(texts2[0], texts2[1]);
    }
  }
}

}  // namespace
}  // namespace agendo
