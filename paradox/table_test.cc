// The reader on tables built byte by byte: every layout version, values and
// blanks of each type, and searches on partial keys through the index, the
// chain and a plain walk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "paradox/table.h"
#include "paradox/values.h"
#include "testing/paradox_tables.h"

namespace agendo::paradox {
namespace {

using testing::BuildIndex;
using testing::BuildTable;
using testing::Bytes;
using testing::RecordBuilder;
using testing::TableLayout;

// The layout has no records yet. Name and Small sit at indexes 1 and 2 in both field lists, but
// Day moves from 4 to 3 and Real from 5 to 4 in the short one, so whoever reads the fields back
// must choose the index by version.
TableLayout AllTypes(std::uint8_t version, int blockSizeCode) {
  TableLayout layout;
  layout.version = version;
  layout.blockSizeCode = blockSizeCode;
  layout.keyFields = 1;
  layout.fields = {{FieldType::AutoIncrement, 0, "Id"}, {FieldType::Alpha, 12, "Name"},
                   {FieldType::Short, 0, "Small"},      {FieldType::Long, 0, "Big"},
                   {FieldType::Date, 0, "Day"},         {FieldType::Number, 0, "Real"},
                   {FieldType::Money, 0, "Cash"},       {FieldType::Logical, 0, "Flag"},
                   {FieldType::Time, 0, "Clock"},       {FieldType::Timestamp, 0, "Stamp"},
                   {FieldType::Bcd, 2, "Packed"},       {FieldType::Bytes, 3, "Raw"}};
  if (version <= 0x04) {  // 3.x tables know only A N $ D S
    layout.fields = {{FieldType::Short, 0, "Id"},    {FieldType::Alpha, 12, "Name"},
                     {FieldType::Short, 0, "Small"}, {FieldType::Date, 0, "Day"},
                     {FieldType::Number, 0, "Real"}, {FieldType::Money, 0, "Cash"}};
  }
  return layout;
}

TEST(BuiltTables, EveryVersionRoundTrips) {
  for (std::uint8_t version : {0x03, 0x04, 0x09, 0x0B, 0x0C}) {
    for (int blockSizeCode : {1, 4, 32}) {
      SCOPED_TRACE("version " + std::to_string(version) + ", block code " +
                   std::to_string(blockSizeCode));
      TableLayout layout = AllTypes(version, blockSizeCode);
      const bool v3 = version <= 0x04;
      const int n = 300;
      // Expected values are computed from i again when reading, so nothing else is kept. Rows with
      // i divisible by 3 or by 5 leave a group of fields unset, which must come back blank; row 15
      // leaves out both groups. RecordBuilder numbers fields from 1, table.fields() from 0:
      // Short(3, ...) is read as f[2].
      for (int i = 0; i < n; ++i) {
        RecordBuilder r(layout);
        if (v3) {
          // The keys run from -150 to 149, so they cross zero and still ascend as raw bytes: -1 is
          // stored as 7F FF and 0 as 80 00.
          r.Short(1, static_cast<std::int16_t>(i - 150)).Alpha(2, "row " + std::to_string(i));
          if (i % 3)
            r.Short(3, static_cast<std::int16_t>(-i))
                .Date(4, 1990 + i % 50, 1 + i % 12, 1 + i % 28);
          // Multiples of 1.5 and 2.25 this small are exact in binary, so the doubles can be
          // compared with EXPECT_EQ.
          if (i % 5) r.Double(5, -1.5 * i).Double(6, 2.25 * i);
        } else {
          r.Long(1, i + 1).Alpha(2, "row " + std::to_string(i));
          if (i % 3) {
            r.Short(3, static_cast<std::int16_t>(-i)).Long(4, -100000 * i);
            // Days stop at 28, so that every month and year paired with them gives a valid date.
            r.Date(5, 1990 + i % 50, 1 + i % 12, 1 + i % 28).Logical(8, i % 2 == 0);
            r.Long(9, 1000 * i).Double(10, 63000000000000.0 + i);
          }
          if (i % 5) r.Double(6, -1.5 * i).Double(7, 2.25 * i);
        }
        layout.records.push_back(r.Build());
      }
      const Bytes bytes = BuildTable(layout);
      Table table;
      Status s = Table::Parse(bytes, "ALL.DB", table);
      ASSERT_TRUE(s.ok()) << s.message();
      ASSERT_EQ(table.fields().size(), layout.fields.size());
      EXPECT_EQ(table.fields()[1].name, "Name");
      EXPECT_EQ(table.fields()[1].size, 12);
      const Bytes px = BuildIndex(layout);
      s = table.AttachIndex(px, "ALL.PX");
      EXPECT_TRUE(s.ok()) << s.message();

      int i = 0;
      // The cursor and i advance together; the check of i against n after the loop catches rows
      // lost or visited twice at block borders.
      for (Cursor c(table); !c.AtEnd(); c.Next(), ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const auto& f = table.fields();
        const std::uint8_t* rec = c.record();
        EXPECT_EQ(DecodeField(f[1], rec).text, "row " + std::to_string(i));
        const Value small = DecodeField(f[2], rec);
        EXPECT_EQ(small.blank, i % 3 == 0);
        if (!small.blank) {
          EXPECT_EQ(small.integer, -i);
        }
        const Value day = DecodeField(f[v3 ? 3 : 4], rec);
        EXPECT_EQ(day.blank, i % 3 == 0);
        if (!day.blank) {
          const CivilDate d = CivilFromDayCount(static_cast<std::int32_t>(day.integer));
          EXPECT_EQ(d.year, 1990 + i % 50);
          EXPECT_EQ(d.month, 1 + i % 12);
          EXPECT_EQ(d.day, 1 + i % 28);
        }
        const Value real = DecodeField(f[v3 ? 4 : 5], rec);
        EXPECT_EQ(real.blank, i % 5 == 0);
        if (!real.blank) {
          EXPECT_EQ(real.real, -1.5 * i);
        }
        if (!v3) {
          EXPECT_EQ(DecodeField(f[0], rec).integer, i + 1);
          const Value big = DecodeField(f[3], rec);
          if (i % 3) {
            EXPECT_EQ(big.integer, -100000 * i);
            // A logical arrives in Value::integer as 0 or 1. False is a value of its own (0x80),
            // distinct from the blank expected when i is divisible by 3.
            EXPECT_EQ(DecodeField(f[7], rec).integer, i % 2 == 0 ? 1 : 0);
            EXPECT_EQ(DecodeField(f[8], rec).integer, 1000 * i);
            EXPECT_EQ(DecodeField(f[9], rec).real, 63000000000000.0 + i);
          } else {
            EXPECT_TRUE(big.blank);
            EXPECT_TRUE(DecodeField(f[7], rec).blank);
          }
          // A Bcd field takes 17 bytes in the record, although its layout gives the size 2.
          EXPECT_EQ(DecodeField(f[10], rec).raw.size(), 17u);
          EXPECT_TRUE(DecodeField(f[11], rec).blank);
        }
      }
      EXPECT_EQ(i, n);
    }
  }
}

TEST(Values, EncodingsOrderAsNumbers) {
  // -32768 is left out because flipping its sign bit gives 00 00, the blank value. Comparing
  // neighbours is enough, since the list ascends.
  const std::int16_t shorts[] = {-32767, -5, -1, 0, 1, 2, 255, 256, 32767};
  for (std::size_t i = 0; i + 1 < std::size(shorts); ++i) {
    std::uint8_t a[2], b[2];
    EncodeShort(shorts[i], a);
    EncodeShort(shorts[i + 1], b);
    EXPECT_LT(std::memcmp(a, b, 2), 0) << shorts[i];
    EXPECT_EQ(DecodeShort(a), shorts[i]);
  }
  // Worked bytes: 1 is 0x0001 and becomes 0x8001; -5 is 0xFFFB and becomes 0x7FFB.
  std::uint8_t one[2], minus5[2];
  EncodeShort(1, one);
  EncodeShort(-5, minus5);
  EXPECT_EQ(one[0], 0x80);
  EXPECT_EQ(one[1], 0x01);
  EXPECT_EQ(minus5[0], 0x7F);
  EXPECT_EQ(minus5[1], 0xFB);
  // The list crosses zero because the two signs are encoded differently: complementing the
  // negatives reverses their order, so that -1e300 sorts before -2.5.
  const double doubles[] = {-1e300, -2.5, -0.25, 0.0, 1e-300, 0.5, 3.0, 1e300};
  for (std::size_t i = 0; i + 1 < std::size(doubles); ++i) {
    std::uint8_t a[8], b[8];
    EncodeDouble(doubles[i], a);
    EncodeDouble(doubles[i + 1], b);
    EXPECT_LT(std::memcmp(a, b, 8), 0) << doubles[i];
    EXPECT_EQ(DecodeDouble(a), doubles[i]);
  }
  const std::uint8_t zero[8] = {};
  // These test whether the optional holds anything. An encoded 0 or false would be present and
  // pass as true here; only zero bytes give nullopt.
  EXPECT_FALSE(DecodeShort(zero));
  EXPECT_FALSE(DecodeLong(zero));
  EXPECT_FALSE(DecodeDouble(zero));
  EXPECT_FALSE(DecodeLogical(zero));
}

TEST(Values, DayCounts) {
  struct Case {
    int year, month, day;
    std::int32_t count;
  };
  const Case cases[] = {{1, 1, 1, 1},          {1900, 1, 1, 693596}, {1996, 5, 4, 728783},
                        {2000, 2, 29, 730179}, {2018, 1, 1, 736695}, {9999, 12, 31, MaxDayCount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    EXPECT_EQ(DayCountFromCivil(c.year, c.month, c.day), c.count);
    const CivilDate d = CivilFromDayCount(c.count);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
  }
  // A step of 997 days samples the whole range in about 3,660 dates and drifts through months and
  // days of the month. ASSERT stops at the first bad count instead of reporting thousands.
  for (std::int32_t n = 1; n < MaxDayCount; n += 997) {
    const CivilDate d = CivilFromDayCount(n);
    ASSERT_TRUE(CivilDateIsValid(d.year, d.month, d.day)) << n;
    ASSERT_EQ(DayCountFromCivil(d.year, d.month, d.day), n);
  }
  // 1900 divides by 100 but not by 400, so it has no 29 February; 2000 divides by 400 and has one.
  EXPECT_FALSE(CivilDateIsValid(1900, 2, 29));
  EXPECT_TRUE(CivilDateIsValid(2000, 2, 29));
  EXPECT_FALSE(CivilDateIsValid(0, 1, 1));
  EXPECT_FALSE(CivilDateIsValid(2024, 13, 1));
}

// An appointment-like table: key kind (S) and date (D), many rows per kind,
// small blocks and a three-level index, so that rows of one kind span many
// blocks and index entries.
TableLayout KindDateTable(int perKind) {
  TableLayout layout;
  layout.keyFields = 2;
  layout.fields = {{FieldType::Short, 0, "Kind"},
                   {FieldType::Date, 0, "Date"},
                   {FieldType::Alpha, 10, "Text"}};
  // With 40 rows per kind, 13 blocks hold 39 of them and the last shares a block with the next
  // kind, so a kind may begin in the middle of a block.
  layout.recordsPerBlock = 3;
  for (int kind = 0; kind < 3; ++kind) {
    for (int i = 0; i < perKind; ++i) {
      // Days go up in steps of two, leaving odd offsets for searches that fall between two rows.
      const std::int32_t day = DayCountFromCivil(2000, 1, 1) + 2 * i;
      RecordBuilder r(layout);
      // The date is written with Long because a D field holds its day count in the same four-byte
      // encoding.
      r.Short(1, static_cast<std::int16_t>(kind)).Long(2, day).Alpha(3, std::to_string(i));
      layout.records.push_back(r.Build());
    }
  }
  return layout;
}

Bytes Key(std::int16_t kind, std::int32_t day) {
  // Two bytes of kind and four of date, in key order and in the encoding of the records, so that
  // key and record compare byte by byte.
  Bytes key(6, 0);
  EncodeShort(kind, key.data());
  EncodeLong(day, key.data() + 2);
  return key;
}

TEST(BuiltTables, PartialKeySearchesAgreeOnEveryPath) {
  const TableLayout layout = KindDateTable(40);
  const Bytes bytes = BuildTable(layout);
  const Bytes px = BuildIndex(layout, 3);
  Table table;
  ASSERT_TRUE(Table::Parse(bytes, "APP.DB", table).ok());
  Status s = table.AttachIndex(px, "APP.PX");
  ASSERT_TRUE(s.ok()) << s.message();

  const std::int32_t base = DayCountFromCivil(2000, 1, 1);
  // Kinds -1 and 3 lie outside the stored 0 to 2, and the days run from before the first row to
  // past the last (base + 78), so searches also land before, between and after the rows.
  for (int kind = -1; kind <= 3; ++kind) {
    for (int day = base - 2; day <= base + 82; ++day) {
      const Bytes key = Key(static_cast<std::int16_t>(kind), day);
      for (int fields : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind) + ", day +" + std::to_string(day - base) +
                     ", fields " + std::to_string(fields));
        Position walk, chain, index;
        ASSERT_TRUE(table.FindAtOrAfter(key, fields, walk, SearchPath::Walk).ok());
        ASSERT_TRUE(table.FindAtOrAfter(key, fields, chain, SearchPath::Chain).ok());
        ASSERT_TRUE(table.FindAtOrAfter(key, fields, index, SearchPath::Index).ok());
        // Whole positions must match, not just row numbers, so the paths also have to agree on how
        // a block border or the end is expressed.
        ASSERT_EQ(walk, chain);
        ASSERT_EQ(walk, index);
        // Where the answer must be, counted in rows.
        const int clampedKind = std::clamp(kind, 0, 3);
        // Kind -1 gives row 0; kind 3 gives 120, the number of the end position.
        int expected = clampedKind * 40;
        if (fields == 2 && kind >= 0 && kind <= 2) {
          const int offset = day - base;
          // Row i has day offset 2 * i, so the offset is halved, rounding up: 5 gives (5 + 1) / 2
          // = 3, the row at +6. Offsets past 78 are held at 40, the first row of the next kind.
          expected += offset <= 0 ? 0 : std::min(40, (offset + 1) / 2);
        }
        ASSERT_EQ(table.RecordNumber(walk), static_cast<std::uint32_t>(expected));
      }
    }
  }
}

TEST(BuiltTables, SearchArgumentsAreChecked) {
  const TableLayout layout = KindDateTable(5);
  const Bytes bytes = BuildTable(layout);
  Table table;
  ASSERT_TRUE(Table::Parse(bytes, "APP.DB", table).ok());
  Position p;
  const Bytes key = Key(0, 1);
  // The key has two fields, so 3 and 0 are both out of range.
  EXPECT_EQ(table.FindAtOrAfter(key, 3, p).code(), ErrorCode::BadArgument);
  EXPECT_EQ(table.FindAtOrAfter(key, 0, p).code(), ErrorCode::BadArgument);
  // Four bytes are too few for the six that two fields need, while the first two bytes are enough
  // for a search on one field.
  EXPECT_EQ(table.FindAtOrAfter(std::span(key).first(4), 2, p).code(), ErrorCode::BadArgument);
  // No index has been attached, so asking for the index path is an error; the default path in the
  // last check works without one.
  EXPECT_EQ(table.FindAtOrAfter(key, 2, p, SearchPath::Index).code(), ErrorCode::BadArgument);
  EXPECT_TRUE(table.FindAtOrAfter(std::span(key).first(2), 1, p).ok());
}

TEST(BuiltTables, EmptyTables) {
  TableLayout layout = KindDateTable(0);
  const Bytes bytes = BuildTable(layout);
  Table table;
  Status s = Table::Parse(bytes, "EMPTY.DB", table);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(table.recordCount(), 0u);
  Cursor c(table);
  EXPECT_TRUE(c.AtEnd());
  EXPECT_FALSE(c.Next());
  Position p;
  // Finding nothing is not a failure: the status is ok and the position is the end.
  EXPECT_TRUE(table.FindAtOrAfter(Key(0, 0), 2, p).ok());
  EXPECT_EQ(p, table.End());

  // An emptied table may keep one empty block in its chain.
  Bytes emptied = BuildTable(KindDateTable(1));
  // The record count and the block must both say empty. The word at offset 4 of a block gives its
  // last record relative to the first, so with records of 2 + 4 + 10 bytes an empty block has -16
  // there, stored as 0xFFF0.
  testing::PutLe32(emptied, kRecordCountAt, 0);
  testing::PutLe16(emptied, testing::BlockStart(KindDateTable(1), 1) + 4,
                   static_cast<std::uint16_t>(-testing::RecordSize(layout)));
  s = Table::Parse(emptied, "EMPTIED.DB", table);
  ASSERT_TRUE(s.ok()) << s.message();
  // The cursor has to pass over the empty block and start at the end.
  EXPECT_TRUE(Cursor(table).AtEnd());
}

TEST(BuiltTables, ChainOrderIsNotBlockOrder) {
  TableLayout layout = KindDateTable(4);  // 12 rows in 4 blocks
  // Rows 0 to 2 go into block 3, rows 3 to 5 into block 1, and so on. Blocks 4 and 5 are the two
  // free ones, which makes six in the file.
  layout.blockOrder = {3, 1, 6, 2};
  layout.freeBlocks = 2;
  const Bytes bytes = BuildTable(layout);
  Table table;
  Status s = Table::Parse(bytes, "APP.DB", table);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(table.header().blocksInFile, 6);
  // Called before chain() is read, so that the comparison sees the chain to its end.
  ASSERT_TRUE(table.ReachAll().ok());
  std::vector<int> blocks;
  for (const ChainBlock& b : table.chain()) blocks.push_back(b.block);
  EXPECT_EQ(blocks, layout.blockOrder);
  int n = 0;
  for (Cursor c(table); !c.AtEnd(); c.Next(), ++n) {
    ASSERT_TRUE(std::equal(c.record(), c.record() + layout.records[0].size(),
                           layout.records[static_cast<std::size_t>(n)].begin()));
  }
  EXPECT_EQ(n, 12);
  const Bytes px = BuildIndex(layout, 2);
  s = table.AttachIndex(px, "APP.PX");
  EXPECT_TRUE(s.ok()) << s.message();
  Position p;
  // One field is searched, so the day 0 in the key has no effect. Kind 2 starts after two kinds of
  // four rows, at row 8.
  ASSERT_TRUE(table.FindAtOrAfter(Key(2, 0), 1, p).ok());
  EXPECT_EQ(table.RecordNumber(p), 8u);
}

TEST(BuiltTables, CursorSeeksAndReportsPositions) {
  const TableLayout layout = KindDateTable(4);
  const Bytes bytes = BuildTable(layout);
  Table table;
  ASSERT_TRUE(Table::Parse(bytes, "APP.DB", table).ok());
  Cursor c(table);
  // A position counts blocks along the chain and records inside the block, both from 0: {1, 2} is
  // 1 * 3 + 2 = row 5, the last of its block, so Next moves to {2, 0}.
  c.Seek({1, 2});
  EXPECT_EQ(table.RecordNumber(c.position()), 5u);
  EXPECT_TRUE(c.Next());
  EXPECT_EQ((c.position()), (Position{2, 0}));
  // A block past the chain's four and a record past the block's three both end up at the end,
  // whose row number is the record count, 12.
  c.Seek({7, 0});
  EXPECT_TRUE(c.AtEnd());
  c.Seek({0, 9});
  EXPECT_TRUE(c.AtEnd());
  EXPECT_EQ(c.position(), table.End());
  EXPECT_EQ(table.RecordNumber(table.End()), 12u);
}

}  // namespace
}  // namespace agendo::paradox
