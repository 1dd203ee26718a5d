/*
 * Writes tables into temporary folders with WriteTable and compares the bytes of the resulting .DB
 * and .PX with values worked out by hand. LoadTable parses the header and follows the block chain,
 * so record checks see rows in the order a reader would meet them, and CheckPrimaryIndex ties the
 * index to the data blocks. The last test reads the table through pxlib instead, which keeps the
 * check apart from the project's own parser. Much of the arithmetic rests on a 96-byte record and
 * a 6-byte block header: a 1 KiB block holds 1018 / 96 = 10 records.
 */
#include "tools/table_writer.h"

#include <gtest/gtest.h>

#include "tools/test_support.h"

extern "C" {
#include <paradox.h>
}

namespace mkappdb {
namespace {

using testing::FieldBytes;
using testing::Hex;
using testing::LoadTable;
using testing::ReadWholeFile;
using testing::Succeeded;
using testing::TableBytes;
using testing::TempDir;

// Zero in kind and the other short fields is a real value, stored as 80 00, and differs from a
// blank, which is stored as 00 00. The fields not set here, such as spare5 and note, stay blank.
Row Appointment(std::int32_t date, std::string text) {
  Row r;
  r.kind = 0;
  r.date = r.last_date = date;
  r.start = " 9:30";
  r.duration = 60;
  r.mark = r.type = r.spare9 = r.holiday = 0;
  r.confirmed = 1;
  r.text = std::move(text);
  return r;
}

// Builds the expected bytes apart from the writer. Flipping the top bit makes unsigned byte order
// agree with signed order; day 728783 (0x000B1ECF) becomes 80 0B 1E CF.
std::string DateBytes(std::int32_t day) {
  std::uint32_t v = static_cast<std::uint32_t>(day) ^ 0x80000000u;
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Kind is constant and the date grows by one day per row, so the rows are already in key order,
// have no equal keys, and row i can be recognised by its date alone. Tests that check positions or
// block counts depend on this.
std::vector<Row> SomeRows(int n) {
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) rows.push_back(Appointment(ParadoxDay(1995, 1, 1) + i, "row"));
  return rows;
}

TEST(TableWriter, HeaderCarriesTheOptions) {
  struct Case {
    int sort, code_page, block, version;
    bool index;
  };
  const Case cases[] = {
      {0x00, 437, 2, 7, true},  {0xB7, 437, 1, 7, true},   {0x82, 865, 4, 4, true},
      {0xE6, 865, 2, 4, false}, {0xF0, 437, 16, 7, false}, {0x4C, 1252, 32, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sort " << c.sort << " cp " << c.code_page << " block "
                                      << c.block << " version " << c.version);
    // A new folder for each case matters: with a shared one, the APP.PX of an earlier case would
    // still be there when a case without an index expects none.
    TempDir dir;
    TableOptions o;
    o.sort_order = c.sort;
    o.code_page = c.code_page;
    o.block_kib = c.block;
    o.version = c.version;
    o.write_index = c.index;
    ASSERT_TRUE(Succeeded(WriteTable(o, SomeRows(50), dir.path())));
    std::string db = ReadWholeFile(dir.File("APP.DB"));
    ASSERT_GE(db.size(), 0x800u);
    // Bytes from 0x80 up would turn negative where char is signed, and a sort order such as 0xB7
    // would then never compare equal.
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(db[at]); };
    EXPECT_EQ(Word(db, 0x00), 96);
    EXPECT_EQ(byte(0x04), 0);
    EXPECT_EQ(byte(0x05), c.block);
    EXPECT_EQ(Long(db, 0x06), 50u);
    EXPECT_EQ(Word(db, 0x21), 13);
    EXPECT_EQ(Word(db, 0x23), 2);
    EXPECT_EQ(byte(0x29), c.sort);
    EXPECT_EQ(byte(0x39), c.version == 4 ? 0x09 : 0x0C);
    EXPECT_EQ(Word(db, 0x6A), c.code_page);
    EXPECT_EQ(Word(db, 0x58), c.version == 4 ? 0x0109 : 0x010C);
    // Field names follow the field list, 13 + 1 pointers and the table name
    // area: 0x78 + 26 + 4 + 52 + 79 (4.x) or 261 (7.x).
    std::size_t names = 0x78 + 26 + 4 + 52 + (c.version == 4 ? 79 : 261);
    EXPECT_EQ(db.substr(names, 10), std::string("Kind\0Date\0", 10));
    EXPECT_EQ(db.substr(names - (c.version == 4 ? 79 : 261), 7), std::string("APP.DB\0", 7));
    RawHeader h;
    ASSERT_TRUE(Succeeded(ParseHeader(db, h)));
    ASSERT_EQ(h.field_names.size(), 13u);
    EXPECT_EQ(h.field_names[12], "Note");
    EXPECT_EQ(h.field_numbers.back(), 13);
    // For 0x4C the expected name is spelled out, so that case does not lean on SortOrderName as
    // the others do.
    EXPECT_EQ(h.sort_order_name, c.sort == 0x4C ? "ANSIINTL" : SortOrderName(c.sort));
    // The header area is 0x800 bytes for both versions and whole blocks follow it. With 1 KiB
    // blocks, 50 rows take 5 blocks, which gives 2048 + 5120 = 7168 bytes.
    EXPECT_EQ(db.size(), 0x800u + static_cast<std::size_t>(h.blocks_in_file) * c.block * 1024);

    std::string px = ReadWholeFile(dir.File("APP.PX"));
    EXPECT_EQ(px.empty(), !c.index);
    if (c.index) {
      ASSERT_GE(px.size(), 0x800u);
      EXPECT_EQ(px[0x04], 1);
      EXPECT_EQ(Word(px, 0x00), 12);  // the key (2 + 4 bytes) and three shorts
      EXPECT_EQ(static_cast<unsigned char>(px[0x29]), c.sort);
      EXPECT_EQ(static_cast<unsigned char>(px[0x39]), c.version == 4 ? 0x09 : 0x0C);
      EXPECT_TRUE(Succeeded(CheckPrimaryIndex(db, px)));
    }
  }
}

TEST(TableWriter, ValuesAreStoredBigEndianWithTheTopBitFlipped) {
  Row r;
  r.kind = 2;
  r.date = ParadoxDay(1996, 5, 4);  // 728783
  r.start = " 9:30";
  r.duration = -5;
  r.spare5 = "Z";
  r.last_date = ParadoxDay(1900, 1, 1);  // 693596
  r.mark = 1;
  r.type = 32767;
  r.holiday = -32768;
  r.confirmed = 0;
  r.text = std::string("Caf\x82 \x01\xFF", 7);
  r.note = "DENT";  // spare9 stays blank
  TempDir dir;
  ASSERT_TRUE(Succeeded(WriteTable(TableOptions{}, std::vector<Row>{r}, dir.path())));
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir.File("APP.DB"), t));
  ASSERT_EQ(t.records.size(), 1u);
  const std::string& rec = t.records[0];
  // Worked examples: -5 is FFFB, and with the top bit flipped 7FFB; 32767 becomes FF FF. The
  // smallest short, -32768, becomes 00 00, the same bytes as the blank in field 9, while the plain
  // zero in field 11 is 80 00.
  const std::pair<int, const char*> expected[] = {
      {1, "80 02"}, {2, "80 0B 1E CF"}, {3, "20 39 3A 33 30"}, {4, "7F FB"},
      {5, "5A"},    {6, "80 0A 95 5C"}, {7, "80 01"},          {8, "FF FF"},
      {9, "00 00"}, {10, "00 00"},      {11, "80 00"},
  };
  for (auto [field, hex] : expected)
    EXPECT_EQ(Hex(FieldBytes(rec, field)), hex) << "field " << field;
  // The text goes in byte for byte, control and high bytes included, and 53 NULs fill its 7 bytes
  // up to the field's 60.
  EXPECT_EQ(FieldBytes(rec, 12), r.text + std::string(53, '\0'));
  EXPECT_EQ(FieldBytes(rec, 13), std::string("DENT\0\0\0\0", 8));
}

TEST(TableWriter, BlankValuesAreAllZeroAndTextsMayHoldNul) {
  Row r;  // every field blank
  r.text = std::string("ab\0cd", 5);
  TempDir dir;
  ASSERT_TRUE(Succeeded(WriteTable(TableOptions{}, std::vector<Row>{r}, dir.path())));
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir.File("APP.DB"), t));
  ASSERT_EQ(t.records.size(), 1u);
  std::string expected(96, '\0');
  // Offset 28 is where the text field starts. The explicit length of 5 carries the bytes after the
  // inner NUL into both the row and the expectation.
  expected.replace(28, 5, r.text);
  EXPECT_EQ(Hex(t.records[0]), Hex(expected));
}

TEST(TableWriter, RowsGoInKeyOrderAndEqualKeysKeepTheirOrder) {
  const std::int32_t d = ParadoxDay(1995, 3, 1);
  auto row = [](Short kind, Date date, std::string text) {
    Row r;
    r.kind = kind;
    r.date = date;
    r.text = std::move(text);
    return r;
  };
  // Keys compare as stored bytes, so a blank kind (00 00) comes before -1 (7F FF), which comes
  // before 0 (80 00). Within kind 0 the blank date leads for the same reason. The "rep" row has an
  // earlier date than the dated kind 0 rows but still follows them, because kind is compared
  // first.
  std::vector<Row> rows = {
      row(2, d, "todo"),      row(0, d + 1, "b1"), row(1, d - 900, "rep"),
      row(0, d + 1, "b2"),    row(0, d, "a"),      row(0, std::nullopt, "blank date"),
      row(-1, d, "negative"), row(0, d + 1, "b3"), row(std::nullopt, d, "blank kind")};
  TempDir dir;
  TableOptions o;
  o.block_kib = 1;
  // Two records per block spread the nine rows over five blocks, so the order is also checked
  // across block borders.
  o.fill = {2};
  ASSERT_TRUE(Succeeded(WriteTable(o, rows, dir.path())));
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir.File("APP.DB"), t));
  std::vector<std::string> texts;
  // Going through c_str() drops the NUL padding of the 60-byte field.
  for (const std::string& rec : t.records) texts.push_back(FieldBytes(rec, 12).c_str());
  EXPECT_EQ(texts, (std::vector<std::string>{"blank kind", "negative", "blank date", "a", "b1",
                                             "b2", "b3", "rep", "todo"}));
}

TEST(TableWriter, FillLeavesBlocksPartlyFilled) {
  struct Case {
    int block;
    std::vector<int> fill;
    int rows;
    std::vector<int> counts;
  };
  // The fill list is repeated until the rows run out, and the last block takes what is left: nine
  // rows with {3, 1} give 3, 1, 3, 1 and then 1 where 3 would fit. An empty list fills blocks to
  // capacity, so 25 rows give 10, 10, 5.
  const Case cases[] = {
      {1, {3, 1}, 9, {3, 1, 3, 1, 1}},
      {2, {21}, 42, {21, 21}},  // 21 is what a 2 KiB block holds
      {1, {}, 25, {10, 10, 5}},
      {4, {40, 2, 7}, 50, {40, 2, 7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "block " << c.block << " rows " << c.rows);
    TempDir dir;
    TableOptions o;
    o.block_kib = c.block;
    o.fill = c.fill;
    ASSERT_TRUE(Succeeded(WriteTable(o, SomeRows(c.rows), dir.path())));
    TableBytes t;
    ASSERT_TRUE(LoadTable(dir.File("APP.DB"), t));
    std::vector<int> counts;
    for (const RawBlock& b : t.chain) counts.push_back(b.count);
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(t.header.records, static_cast<std::uint32_t>(c.rows));
    ASSERT_EQ(t.records.size(), static_cast<std::size_t>(c.rows));
    for (int i = 0; i < c.rows; ++i)
      EXPECT_EQ(Hex(FieldBytes(t.records[i], 2)), Hex(DateBytes(ParadoxDay(1995, 1, 1) + i)))
          << "row " << i;
    EXPECT_TRUE(Succeeded(CheckPrimaryIndex(t.file, ReadWholeFile(dir.File("APP.PX")))));
  }
}

TEST(TableWriter, IndexReachesEveryBlockOfALargeTable) {
  TempDir dir;
  TableOptions o;
  o.block_kib = 1;  // 3,001 blocks: more than one 1 KiB index block level reaches
  ASSERT_TRUE(Succeeded(WriteTable(o, SomeRows(30005), dir.path())));
  std::string db = ReadWholeFile(dir.File("APP.DB")), px = ReadWholeFile(dir.File("APP.PX"));
  EXPECT_TRUE(Succeeded(CheckPrimaryIndex(db, px)));
  EXPECT_EQ(px[0x20], 2);  // two levels

  // With 1 KiB index blocks pxlib's two levels reach 84 x 84 blocks only.
  o.index_block_kib = 1;
  // An index entry takes 12 bytes, so a 1 KiB index block holds 1018 / 12 = 84 and two levels
  // reach 7,056 data blocks. 71,000 rows at 10 per block need 7,100, and the write must report
  // that instead of leaving blocks out of the index.
  const Status failed = WriteTable(o, SomeRows(71000), dir.path());
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.message().find("index"), std::string::npos) << failed.message();
}

TEST(TableWriter, IndexCheckFindsAWrongEntry) {
  TempDir dir;
  TableOptions o;
  o.block_kib = 1;
  ASSERT_TRUE(Succeeded(WriteTable(o, SomeRows(35), dir.path())));
  std::string db = ReadWholeFile(dir.File("APP.DB")), px = ReadWholeFile(dir.File("APP.PX"));
  ASSERT_TRUE(Succeeded(CheckPrimaryIndex(db, px)));
  // Skips the file header, the 6-byte block header and the first entry. The 35 rows fill four
  // blocks, so the second entry describes block 2.
  const std::size_t second_entry = 0x800 + 6 + 12;
  std::string wrong_key = px, wrong_count = px, wrong_child = px;
  // Each change hits the low byte of a big-endian number: the date that ends the key, the record
  // count, and the block number. Block 3 exists, so the check has to notice a wrong target, not
  // just one out of range.
  wrong_key[second_entry + 5] ^= 1;
  wrong_count[second_entry + 9] ^= 1;
  wrong_child[second_entry + 7] = 3;  // names block 3 where block 2 belongs
  for (const std::string* bad : {&wrong_key, &wrong_count, &wrong_child})
    EXPECT_FALSE(CheckPrimaryIndex(db, *bad).ok());
}

// pxlib writes a header when a value is set and again on closing only once
// records exist: an empty table must still carry every option.
TEST(TableWriter, EmptyTableCarriesTheOptions) {
  TempDir dir;
  TableOptions o;
  o.sort_order = 0xB7;
  o.block_kib = 4;
  o.code_page = 865;
  o.version = 4;
  // The vector type is written out because a bare {} could also mean an empty RowSource.
  ASSERT_TRUE(Succeeded(WriteTable(o, std::vector<Row>{}, dir.path())));
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir.File("APP.DB"), t));
  EXPECT_EQ(t.header.records, 0u);
  EXPECT_EQ(t.header.first_block, 0);
  EXPECT_TRUE(t.records.empty());
  EXPECT_EQ(t.header.block_size, 4096);
  EXPECT_EQ(t.header.sort_order, 0xB7);
  EXPECT_EQ(t.header.code_page, 865);
  EXPECT_EQ(t.header.version, 0x09);
  std::string px = ReadWholeFile(dir.File("APP.PX"));
  ASSERT_GE(px.size(), 0x58u);
  EXPECT_EQ(px[0x05], 4);
  EXPECT_EQ(static_cast<unsigned char>(px[0x29]), 0xB7);
  EXPECT_EQ(px[0x39], 0x09);
  EXPECT_EQ(Word(px, 0x1E), 0);  // no root block
}

TEST(TableWriter, RefusesWhatCannotBeWritten) {
  struct Case {
    TableOptions options;
    int rows;
    const char* message;
  };
  TableOptions small_blocks;
  small_blocks.block_kib = 1;
  TableOptions bad_fill;
  bad_fill.block_kib = 1;
  // One more than the 10 records a 1 KiB block holds.
  bad_fill.fill = {11};
  TableOptions bad_name;
  bad_name.name = "../APP.DB";
  TableOptions bad_version;
  bad_version.version = 5;
  const Case cases[] = {{bad_fill, 1, "fill 11"},
                        {bad_name, 1, "plain file name"},
                        {bad_version, 1, "version"}};
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<Row> rows(static_cast<std::size_t>(c.rows));
    const Status failed = WriteTable(c.options, rows, dir.path());
    EXPECT_FALSE(failed.ok()) << c.message;
    EXPECT_NE(failed.message().find(c.message), std::string::npos) << failed.message();
  }
  TempDir dir;
  // 655,351 is 65,535 × 10 + 1, so the rows need 65,536 blocks, one more than a 16-bit block
  // number can name. The getter fails the test when called: the refusal has to come from the count
  // alone, before a row is fetched.
  RowSource many{655351, [](std::size_t, Row&) { FAIL() << "no row is read"; }};
  const Status failed = WriteTable(small_blocks, many, dir.path());
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.message().find("65536 blocks"), std::string::npos) << failed.message();
}

TEST(TableWriter, IndexFileNameFollowsTheTableName) {
  EXPECT_EQ(IndexFileName("APP.DB"), "APP.PX");
  EXPECT_EQ(IndexFileName("app.db"), "app.px");
  // A name without an extension gets .PX added to it.
  EXPECT_EQ(IndexFileName("TABLE"), "TABLE.PX");
}

// pxlib's own reader, an independent one, reads what we wrote (7.x as pxlib
// wrote it, 4.x as we reworked it). Blank values are left out: pxlib
// misreads blank 4-byte values on 64-bit machines.
TEST(TableWriter, PxlibReadsTheTableBack) {
  for (int version : {7, 4}) {
    SCOPED_TRACE(version);
    std::vector<Row> rows;
    for (int i = 0; i < 30; ++i) {
      Row r = Appointment(ParadoxDay(2001, 2, 3) + i * 7, "text " + std::to_string(i));
      // Kinds cycle while dates rise, so the rows are not in key order and WriteTable has to sort
      // them: record 1 is row 3, and row 1 only comes at record 10. KeyOrder gives the same
      // mapping for the comparison below.
      r.kind = i % 3;
      // Runs from -100 to 190, so negative, zero and positive values are read back.
      r.duration = i * 10 - 100;
      r.note = i % 4 == 0 ? "N" + std::to_string(i) : "";
      rows.push_back(r);
    }
    TempDir dir;
    TableOptions o;
    o.version = version;
    o.block_kib = 1;
    o.fill = {4, 7};
    ASSERT_TRUE(Succeeded(WriteTable(o, rows, dir.path())));
    std::vector<std::size_t> order = KeyOrder(rows);

    pxdoc_t* doc = PX_new();
    ASSERT_EQ(PX_open_file(doc, (dir.File("APP.DB")).c_str()), 0);
    ASSERT_EQ(PX_get_num_records(doc), 30);
    ASSERT_EQ(PX_get_num_fields(doc), 13);
    // pxlib counts fields from 0, so 11 is the field that FieldBytes calls 12.
    EXPECT_STREQ(PX_get_field(doc, 11)->px_fname, "Text");
    char buf[96];
    for (int i = 0; i < 30; ++i) {
      const Row& want = rows[order[i]];
      ASSERT_NE(PX_get_record(doc, i, buf), nullptr);
      short kind = 0, duration = 0;
      long date = 0;
      char* text = nullptr;
      // The offsets 0, 2, 11 and 28 are those of kind, date, duration and text in the record. A
      // result above 0 means a value was present, so a kind of 0 must not come back as blank.
      ASSERT_GT(PX_get_data_short(doc, buf + 0, 2, &kind), 0);
      ASSERT_GT(PX_get_data_long(doc, buf + 2, 4, &date), 0);
      ASSERT_GT(PX_get_data_short(doc, buf + 11, 2, &duration), 0);
      ASSERT_GT(PX_get_data_alpha(doc, buf + 28, 60, &text), 0);
      EXPECT_EQ(kind, *want.kind) << i;
      EXPECT_EQ(date, *want.date) << i;
      EXPECT_EQ(duration, *want.duration) << i;
      EXPECT_EQ(std::string(text), want.text) << i;
      // pxlib allocates the text with the document's own allocator, so it goes back through the
      // same document, before that is deleted.
      doc->free(doc, text);
    }
    PX_close(doc);
    PX_delete(doc);
  }
}

}  // namespace
}  // namespace mkappdb
