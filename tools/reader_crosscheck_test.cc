// Our Paradox reader (paradox/) and pxlib's read mkappdb's tables back the
// same: header facts, every field of every record, and searches through the
// .PX pxlib wrote. Blank 4-byte values are judged from the raw bytes, as
// pxlib misreads them on 64-bit machines.
#include <gtest/gtest.h>

#include <span>

extern "C" {
#include <paradox.h>
}

#include "collect/appointment_table.h"
#include "collect/testing/appointment_table_layout.h"
#include "paradox/table.h"
#include "paradox/values.h"
#include "tools/description.h"
#include "tools/large_table.h"
#include "tools/table_writer.h"
#include "testing/paradox_tables.h"
#include "tools/test_support.h"

namespace mkappdb {
namespace {

namespace px = agendo::paradox;
using testing::ReadWholeFile;
using testing::Succeeded;
using testing::TempDir;

// The span only points into `s`, so the string has to outlive whatever still reads through it.
std::span<const std::uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The doubled backslashes leave \x82 and the like for ParseDescription to read. The lines mix
// filled and blank values so that CrossCheck takes both of its paths, blank and decoded.
const char kDescription[] =
    "appt | 0 | 9:30 | 90 | A | Dentist | DENT\n"
    "appt | 0 | - | | H? | Holiday \\x82\\x94\\x01 bytes\n"
    "appt | -400 | \"xx\" | ~ | | odd start, blank duration\n"
    "appt | +2 | 23:30 | -15\n"
    "repeat | -100 | +100 | weekday | 14:00 | 60 | | Board | BOARD\n"
    "repeat | -5 | ~ | 9 | ~ | | | blank last date\n"
    "todo | +1 | L | ?X | Order paper @\n"
    "todo | -3 | 7\n"
    "row | 3 | ~ | ~ | ~ | Z | ~ | ~ | ~ | 9 | ~ | ~ | | \n"
    "row | ~ | +1 | 8:00 | 1 | | +2 | 1 | 2 | 3 | 4 | 5 | blank kind | N\n";

// Every record through both readers; the index must attach and lead where
// a walk along the chain does.
void CrossCheck(const std::string& dir, const TableOptions& o, std::size_t rows) {
  std::string db = ReadWholeFile(dir + "/" + o.name);
  std::string pxfile = ReadWholeFile(dir + "/" + IndexFileName(o.name));
  px::Table table;
  px::Status s = px::Table::Parse(Span(db), o.name, table);
  ASSERT_TRUE(s.ok()) << s.message();
  // A failed ASSERT leaves CrossCheck only; the calling test goes on with its next case.
  ASSERT_EQ(table.recordCount(), rows);
  EXPECT_EQ(table.header().sortOrder, o.sort_order);
  EXPECT_EQ(table.codePage(), o.code_page);
  EXPECT_EQ(table.header().version, o.version == 4 ? 0x09 : 0x0C);
  EXPECT_EQ(table.header().keyFields, 2);
  if (o.write_index && rows > 0) {  // the reader attaches no index to an empty table
    s = table.AttachIndex(Span(pxfile), IndexFileName(o.name));
    ASSERT_TRUE(s.ok()) << s.message();
  }

  // pxlib opens the file by itself, so the two readers share nothing but the bytes on disk.
  pxdoc_t* doc = PX_new();
  ASSERT_EQ(PX_open_file(doc, (dir + "/" + o.name).c_str()), 0);
  ASSERT_EQ(PX_get_num_records(doc), static_cast<int>(rows));
  ASSERT_EQ(PX_get_num_fields(doc), 13);
  ASSERT_EQ(table.fields().size(), 13u);
  for (int f = 0; f < 13; ++f) {
    pxfield_t* theirs = PX_get_field(doc, f);
    EXPECT_EQ(table.fields()[f].name, theirs->px_fname) << f;
    // Our type enum is expected to have pxlib's codes as its values, so the numbers are compared
    // as they are.
    EXPECT_EQ(static_cast<int>(table.fields()[f].type), theirs->px_ftype) << f;
    EXPECT_EQ(table.fields()[f].size, theirs->px_flen) << f;
  }
  std::vector<char> buf(table.recordSize());
  std::size_t n = 0;
  // Our cursor steps from record to record while pxlib is asked for record n, so equal bytes also
  // show that both count the records in the same order.
  for (px::Cursor c(table); !c.AtEnd(); c.Next(), ++n) {
    ASSERT_NE(PX_get_record(doc, static_cast<int>(n), buf.data()), nullptr) << n;
    // With the raw bytes equal, a difference further down can only come from decoding.
    ASSERT_EQ(std::memcmp(c.record(), buf.data(), buf.size()), 0) << "record " << n;
    for (const px::Field& field : table.fields()) {
      SCOPED_TRACE(::testing::Message() << "record " << n << " field " << field.name);
      px::Value ours = px::DecodeField(field, c.record());
      char* at = buf.data() + field.offset;
      // A blank value must be zero in each byte; the continue keeps it away from the calls below,
      // which have to return more than 0.
      if (ours.blank) {
        EXPECT_TRUE(px::AllZero(c.record() + field.offset, field.size));
        continue;
      }
      if (field.type == px::FieldType::Short) {
        short v = 0;
        ASSERT_GT(PX_get_data_short(doc, at, 2, &v), 0);
        EXPECT_EQ(v, ours.integer);
      } else if (field.type == px::FieldType::Date) {
        long v = 0;
        ASSERT_GT(PX_get_data_long(doc, at, 4, &v), 0);
        EXPECT_EQ(v, ours.integer);
      } else {
        char* v = nullptr;
        ASSERT_GT(PX_get_data_alpha(doc, at, field.size, &v), 0);
        EXPECT_EQ(std::string(v), ours.text);
        // pxlib allocated the text through the document, so the document's own function has to
        // release it, before PX_delete.
        doc->free(doc, v);
      }
    }
  }
  // Catches a walk that ends early, which the loop itself would not notice.
  EXPECT_EQ(n, rows);
  PX_close(doc);
  PX_delete(doc);

  if (!o.write_index || rows == 0) return;
  const px::Header& h = table.header();
  std::vector<std::uint8_t> key(h.keySize);
  for (int kind = -1; kind <= 3; ++kind) {
    // Five kinds by four days make 20 searches. Days 1 and 3000000 lie far outside the years
    // around 1996, so the searches are not limited to keys close to the records.
    for (std::int32_t day : {1, ParadoxDay(1996, 5, 1), ParadoxDay(1996, 5, 5), 3000000}) {
      px::EncodeShort(static_cast<std::int16_t>(kind), key.data());
      px::EncodeLong(day, key.data() + 2);
      px::Position by_index, by_walk;
      // Each search runs twice and the results are compared by record number. Where several
      // records share a key, both paths must therefore pick the same one.
      ASSERT_TRUE(table.FindAtOrAfter(key, 2, by_index, px::SearchPath::Index).ok());
      ASSERT_TRUE(table.FindAtOrAfter(key, 2, by_walk, px::SearchPath::Walk).ok());
      EXPECT_EQ(table.RecordNumber(by_index), table.RecordNumber(by_walk))
          << "kind " << kind << " day " << day;
    }
  }
}

TEST(ReaderCrossCheck, DescribedTables) {
  struct Case {
    int version, sort, code_page, block;
    std::vector<int> fill;
    bool index;
  };
  // Each sort order that SortOrderName knows appears once. A fill of {3, 1} puts 3 records in the
  // first block, 1 in the second and so on in turn, so the counts in the index entries differ.
  const Case cases[] = {
      {7, 0x00, 437, 2, {}, true},  {4, 0xB7, 437, 1, {3, 1}, true}, {4, 0x82, 865, 4, {}, false},
      {7, 0xF0, 850, 1, {1}, true}, {4, 0xE6, 865, 2, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "version " << c.version << " sort " << c.sort << " block " << c.block);
    // A new folder and directory for each case, so no file of an earlier one can be read.
    Folder folder;
    ASSERT_TRUE(Succeeded(
        ParseDescription(kDescription, ParseContext{ParadoxDay(1996, 5, 4), "d"}, folder)));
    folder.table.version = c.version;
    folder.table.sort_order = c.sort;
    folder.table.code_page = c.code_page;
    folder.table.block_kib = c.block;
    folder.table.fill = c.fill;
    folder.table.write_index = c.index;
    TempDir dir;
    ASSERT_TRUE(Succeeded(WriteTable(folder.table, folder.rows, dir.path())));
    CrossCheck(dir.path(), folder.table, folder.rows.size());
  }
}

// The appointment table has one layout: the table mkappdb writes and the
// tables the tests build byte by byte both have the fields and the key of
// collect/appointment_table.h, where the table reader takes its field
// numbers from.
TEST(ReaderCrossCheck, OneLayoutOfTheAppointmentTable) {
  Folder folder;
  ASSERT_TRUE(
      Succeeded(ParseDescription(kDescription, ParseContext{ParadoxDay(1996, 5, 4), "d"}, folder)));
  TempDir dir;
  ASSERT_TRUE(Succeeded(WriteTable(folder.table, folder.rows, dir.path())));
  const std::string db = ReadWholeFile(dir.path() + "/" + folder.table.name);
  px::Table written;
  ASSERT_TRUE(px::Table::Parse(Span(db), folder.table.name, written).ok());
  const px::testing::Bytes built =
      px::testing::BuildTable(agendo::testing::AppointmentTableLayout());
  px::Table byteBuilt;
  ASSERT_TRUE(px::Table::Parse(built, "APP.DB", byteBuilt).ok());
  // Each table is held against the shared layout instead of the other table, so a failure tells
  // which of the two departs from it.
  for (const px::Table* table : {&written, &byteBuilt}) {
    SCOPED_TRACE(table == &written ? "mkappdb" : "byte-built");
    EXPECT_EQ(table->header().keyFields, agendo::kAppointmentKeyFields);
    EXPECT_EQ(table->recordSize(), static_cast<std::size_t>(agendo::kAppointmentRecordSize));
    ASSERT_EQ(table->fields().size(), agendo::kAppointmentFields.size());
    for (std::size_t i = 0; i < agendo::kAppointmentFields.size(); ++i) {
      const agendo::AppointmentField& want = agendo::kAppointmentFields[i];
      const px::Field& got = table->fields()[i];
      SCOPED_TRACE(::testing::Message() << "field " << i + 1);
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(got.type, want.type);
      EXPECT_EQ(static_cast<int>(got.size), want.size);
      EXPECT_EQ(static_cast<int>(got.offset), want.offset);
    }
  }
}

TEST(ReaderCrossCheck, LargeTables) {
  for (int version : {7, 4}) {
    SCOPED_TRACE(version);
    TempDir dir;
    LargeOptions large;
    // An index block of 1 KiB takes (1024 - 6) / 12 = 84 entries, so a single level ends at 84
    // data blocks, and 20000 rows need more than that.
    large.rows = 20000;
    large.today = ParadoxDay(1996, 5, 4);
    TableOptions o;
    o.version = version;
    o.block_kib = 1;  // a two-level index
    ASSERT_TRUE(Succeeded(WriteLargeFolder(large, o, dir.path())));
    CrossCheck(dir.path(), o, 20000);
  }
}

// With no rows the loop over the records does not run and CrossCheck returns before the searches,
// which leaves the header facts, the field list and the zero counts to be tested. The typed empty
// vector picks the WriteTable that takes rows.
TEST(ReaderCrossCheck, EmptyTable) {
  TempDir dir;
  TableOptions o;
  ASSERT_TRUE(Succeeded(WriteTable(o, std::vector<Row>{}, dir.path())));
  CrossCheck(dir.path(), o, 0);
}

}  // namespace
}  // namespace mkappdb
