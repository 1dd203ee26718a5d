// The reader on real tables written by several Paradox versions (the
// samples folder of testing/sample_tables.h). Skipped when it is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "paradox/table_file.h"
#include "paradox/values.h"
#include "testing/sample_tables.h"

namespace agendo::paradox {
namespace {

namespace fs = std::filesystem;

fs::path SamplesDir() { return ::agendo::testing::SampleTablesDir(); }

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test's body,
// before anything touches the samples. The caller's semicolon ends the statement.
#define REQUIRE_SAMPLES()                                                                \
  if (const std::string missing = ::agendo::testing::NoSampleTables(); !missing.empty()) \
  GTEST_SKIP() << missing

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 0x7F can be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every table file (.db) of the samples outside encrypted/.
std::vector<fs::path> SampleTables() {
  std::vector<fs::path> tables;
  for (const auto& entry : fs::recursive_directory_iterator(SamplesDir())) {
    if (entry.is_regular_file() && Lower(entry.path().extension().string()) == ".db" &&
        entry.path().parent_path().filename() != "encrypted") {
      tables.push_back(entry.path());
    }
  }
  // Directory iteration has no set order; sorting makes runs visit the tables alike.
  std::sort(tables.begin(), tables.end());
  return tables;
}

// Uses EXPECT because the fatal ASSERT macros only work in functions returning void. The test goes
// on after a failure here, so callers check the pointer before they use it.
std::unique_ptr<TableFile> OpenSample(const std::string& relative) {
  std::unique_ptr<TableFile> file;
  Status s = TableFile::Open((SamplesDir() / relative).string(), file);
  EXPECT_TRUE(s.ok()) << s.message();
  return file;
}

// Walks each table from end to end and decodes each field of each record. The minimum of 25 tables
// keeps an incomplete samples folder from passing with little tested.
TEST(SampleTables, EveryTableOpensWalksAndDecodes) {
  REQUIRE_SAMPLES();
  const auto tables = SampleTables();
  ASSERT_GE(tables.size(), 25u);
  for (const fs::path& path : tables) {
    SCOPED_TRACE(path.string());
    std::unique_ptr<TableFile> file;
    Status s = TableFile::Open(path.string(), file);
    ASSERT_TRUE(s.ok()) << s.message();
    const Table& table = file->table();
    std::uint32_t rows = 0;
    for (Cursor c(table); !c.AtEnd(); c.Next()) {
      // Record numbers count from 0 along the chain, so the number of the cursor's record equals
      // the rows already passed.
      ASSERT_EQ(table.RecordNumber(c.position()), rows);
      for (const Field& field : table.fields()) {
        const Value v = DecodeField(field, c.record());
        // The decoded text may be shorter than the field but not longer, while the raw bytes cover
        // it exactly.
        EXPECT_LE(v.text.size(), field.size);
        EXPECT_EQ(v.raw.size(), field.size);
        // A blank date has no day to check; any other has to lie from 1 to MaxDayCount.
        if (!v.blank && field.type == FieldType::Date) {
          EXPECT_GE(v.integer, 1);
          EXPECT_LE(v.integer, MaxDayCount);
        }
      }
      ++rows;
    }
    EXPECT_EQ(rows, table.recordCount());
    // Every keyed sample with an index beside it has a sound one.
    if (!FindIndexFile(path.string()).empty()) {
      EXPECT_TRUE(table.hasIndex()) << file->indexStatus().message();
    }
  }
}

// Cut short anywhere before the end of the last record it needs, a sample is
// refused; from there on it opens.
TEST(SampleTables, TruncatedSamplesAreRefused) {
  REQUIRE_SAMPLES();
  for (const fs::path& path : SampleTables()) {
    SCOPED_TRACE(path.string());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(path.string(), bytes).ok());
    Table table;
    ASSERT_TRUE(Table::Parse(bytes, "T", table).ok());
    // The chain is read further down for the end of each block's records, so all blocks have to be
    // reached first.
    ASSERT_TRUE(table.ReachAll().ok());
    const Header& h = table.header();
    // The shortest length that should still open is the largest of three ends: the header, the
    // first 6 bytes of the last block in the file, and the last record of each chained block. A
    // block with 10 records of 20 bytes at offset 3000 needs 3200 bytes; unused space after its
    // records may be cut away.
    std::size_t needed = h.headerSize;
    if (h.blocksInFile > 0)
      needed = std::max<std::size_t>(needed, BlockOffset(h, h.blocksInFile) + 6);
    for (const ChainBlock& b : table.chain()) {
      needed = std::max<std::size_t>(needed, b.offset + std::size_t{b.count} * h.recordSize);
    }
    // Trying each length of a big file would take too long. A file of 1,000,000 bytes gets 245
    // cuts, and the odd step makes them fall at shifting places within the blocks.
    const std::size_t step = bytes.size() > 100000 ? 4093 : 1;
    // Opened and walked: the cut is found by the header's check or the walk.
    auto opens = [](std::span<const std::uint8_t> cut) {
      Table t;
      return Table::Parse(cut, "T", t).ok() && t.ReachAll().ok();
    };
    for (std::size_t length = 0; length < bytes.size(); length += step) {
      ASSERT_EQ(opens({bytes.data(), length}), length >= needed) << length;
    }
    // The large step can jump over the boundary, so the last length refused and the first one
    // accepted are tried by themselves.
    for (std::size_t length = needed - 1; length <= needed; ++length) {
      ASSERT_EQ(opens({bytes.data(), length}), length >= needed);
    }
  }
}

TEST(SampleTables, HeadersAsWritten) {
  REQUIRE_SAMPLES();
  struct Case {
    const char* file;
    std::uint8_t version;
    std::uint32_t records;
    int keyFields;
    int codePage;
    std::uint8_t sortOrder;
    const char* firstField;
  };
  // The folder's number is not the version byte: the v4 tables carry 0x09 and date35.db in v3
  // carries 0x04. One table has no records, so its header has to parse without data.
  const Case cases[] = {
      {"v3/AMOUNT.DB", 0x03, 50, 2, 437, 0x00, "Date"},
      {"v3/date35.db", 0x04, 3, 0, 437, 0x00, "DATE"},
      {"v4/ZIPCODES.DB", 0x09, 43185, 1, 437, 0x00, "Zip"},
      {"v4/ROMAN8.db", 0x09, 1, 0, 437, 0x14, "A"},
      {"v4/paradox-ascii.db", 0x09, 0, 0, 850, 0x00, "A"},
      {"v5/logical.db", 0x0B, 4, 0, 1252, 0x11, "BOOL"},
      {"v7/ORDERS.DB", 0x0C, 224, 1, 437, 0x00, "Order No"},
      {"v7/AREACODES.DB", 0x0C, 370, 1, 1252, 0x4C, "AC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto file = OpenSample(c.file);
    ASSERT_TRUE(file);
    const Header& h = file->table().header();
    EXPECT_EQ(h.version, c.version);
    EXPECT_EQ(h.recordCount, c.records);
    EXPECT_EQ(h.keyFields, c.keyFields);
    EXPECT_EQ(h.codePage, c.codePage);
    EXPECT_EQ(h.sortOrder, c.sortOrder);
    EXPECT_EQ(h.fields.at(0).name, c.firstField);
  }
}

TEST(SampleTables, ValuesDecode) {
  REQUIRE_SAMPLES();
  auto date4 = OpenSample("v4/date4.db");
  ASSERT_TRUE(date4);
  Cursor c(date4->table());
  const Value first = DecodeField(date4->table().fields()[0], c.record());
  const CivilDate d = CivilFromDayCount(static_cast<std::int32_t>(first.integer));
  // Day 1 is 1 January of year 1. The 2017 years before 2018 hold 2017 * 365 + 489 leap days =
  // 736694 days, which makes 1 January 2018 day 736695.
  EXPECT_EQ(first.integer, 736695);
  EXPECT_EQ(d.year, 2018);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);

  auto logical = OpenSample("v5/logical.db");
  ASSERT_TRUE(logical);
  std::vector<int> bools;
  for (Cursor l(logical->table()); !l.AtEnd(); l.Next()) {
    const Value v = DecodeField(logical->table().fields()[0], l.record());
    // A blank becomes -1 so that it cannot pass for false.
    bools.push_back(v.blank ? -1 : static_cast<int>(v.integer));
  }
  EXPECT_EQ(bools, (std::vector<int>{1, 0, 1, 1}));

  auto orders = OpenSample("v7/ORDERS.DB");
  ASSERT_TRUE(orders);
  Cursor o(orders->table());
  EXPECT_EQ(DecodeField(orders->table().fields()[0], o.record()).real, 1001.0);
  EXPECT_EQ(DecodeField(orders->table().fields()[4], o.record()).text, "UPS");

  auto amount = OpenSample("v3/AMOUNT.DB");
  ASSERT_TRUE(amount);
  Cursor a(amount->table());
  const Value customer = DecodeField(amount->table().fields()[1], a.record());
  EXPECT_EQ(customer.text, "1332");
  const Value date = DecodeField(amount->table().fields()[0], a.record());
  const CivilDate ad = CivilFromDayCount(static_cast<std::int32_t>(date.integer));
  EXPECT_EQ(ad.year, 1989);
  EXPECT_EQ(ad.month, 1);
  EXPECT_EQ(ad.day, 1);

  // Blank values: the timestamp sample's first row, the time sample's second.
  auto stamp = OpenSample("v5/timestamp.db");
  ASSERT_TRUE(stamp);
  Cursor s(stamp->table());
  EXPECT_TRUE(DecodeField(stamp->table().fields()[0], s.record()).blank);
  s.Next();
  EXPECT_FALSE(DecodeField(stamp->table().fields()[0], s.record()).blank);
}

TEST(SampleTables, EncryptedTablesAreRefused) {
  REQUIRE_SAMPLES();
  for (const char* name : {"encrypted/encrypted.db", "encrypted/encrypted35.db"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<TableFile> file;
    Status s = TableFile::Open((SamplesDir() / name).string(), file);
    EXPECT_EQ(s.code(), ErrorCode::Encrypted);
    EXPECT_NE(s.message().find("encrypted"), std::string::npos) << s.message();
    // `name` includes its folder, so the message has to carry the path and not just the file's
    // base name.
    EXPECT_NE(s.message().find(name), std::string::npos) << s.message();
    EXPECT_FALSE(file);
  }
}

// Index and memo files have to be refused by their content as NotATable, even when named directly.
TEST(SampleTables, IndexFilesAreNotTables) {
  REQUIRE_SAMPLES();
  for (const char* name : {"v3/AMOUNT.PX", "v4/ZIPCODES.PX", "v7/ORDERS.PX", "v5/memo.mb"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<TableFile> file;
    Status s = TableFile::Open((SamplesDir() / name).string(), file);
    EXPECT_EQ(s.code(), ErrorCode::NotATable) << s.message();
  }
}

// Builds a key of 5 bytes, the width that the ZIPCODES test compares in each record. Shorter text
// leaves the rest to EncodeAlpha over a zeroed buffer.
std::vector<std::uint8_t> KeyOf(const std::string& zip) {
  std::vector<std::uint8_t> key(5, 0);
  EncodeAlpha(zip, key.data(), key.size());
  return key;
}

TEST(SampleTables, ZipcodesIndexAndChainAgree) {
  REQUIRE_SAMPLES();
  auto file = OpenSample("v4/ZIPCODES.DB");
  ASSERT_TRUE(file);
  const Table& table = file->table();
  ASSERT_TRUE(table.hasIndex()) << file->indexStatus().message();
  EXPECT_EQ(file->table().chain().size(), 686u);

  std::vector<std::vector<std::uint8_t>> keys = {KeyOf(""),  KeyOf("0"),     KeyOf("00401"),
                                                 KeyOf("5"), KeyOf("99999"), KeyOf("\xFF")};
  // The fixed seed gives the same keys on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uint32_t n = 0;
  for (Cursor c(table); !c.AtEnd(); c.Next(), ++n) {
    // One record in 97 is enough: 43185 records give 446 samples with three keys each, 1344 keys
    // with the six fixed ones.
    if (n % 97 != 0) continue;
    std::vector<std::uint8_t> key(c.record(), c.record() + 5);
    keys.push_back(key);
    // Just below and just above this record's key.
    for (int i = 4; i >= 0; --i) {
      // Lowers the last byte that is not zero, so 00401 becomes 00400. A zero byte is passed over,
      // as it would wrap to 255 and lift the key above the record's.
      if (key[i] > 0) {
        --key[i];
        break;
      }
    }
    keys.push_back(key);
    // One to five random digits, which may match a record, only begin like one, or fall between
    // two.
    std::string digits(1 + random() % 5, '0');
    for (char& ch : digits) ch = static_cast<char>('0' + random() % 10);
    keys.push_back(KeyOf(digits));
  }
  ASSERT_GT(keys.size(), 1000u);

  for (const auto& key : keys) {
    SCOPED_TRACE(std::string(key.begin(), key.end()));
    Position walk, chain, index;
    // The plain walk is the reference; the searches by chain and by index have to give the same
    // position.
    ASSERT_TRUE(table.FindAtOrAfter(key, 1, walk, SearchPath::Walk).ok());
    ASSERT_TRUE(table.FindAtOrAfter(key, 1, chain, SearchPath::Chain).ok());
    ASSERT_TRUE(table.FindAtOrAfter(key, 1, index, SearchPath::Index).ok());
    EXPECT_EQ(walk, chain);
    EXPECT_EQ(walk, index);
    // The answer is at or after the key and the record before it is below.
    if (const std::uint8_t* r = table.Record(walk)) {
      EXPECT_GE(std::memcmp(r, key.data(), 5), 0);
    }
    const std::uint32_t number = table.RecordNumber(walk);
    // Record 0 has nothing before it. For any other answer, finding the record before it strictly
    // below the key proves that the answer is the first match and not a later one.
    if (number > 0) {
      Cursor before(table);
      Position p = walk;
      if (p == table.End()) {
        // End() lies past the records, so the one before it is the last record of the last block:
        // with 686 blocks, chain index 685.
        p = {static_cast<std::uint32_t>(table.chain().size() - 1), table.chain().back().count - 1u};
      } else if (p.inBlock > 0) {
        --p.inBlock;
      } else {
        // The answer is the first in its block, so step back to the last record of the block
        // before. There is one, since the record number is above 0.
        --p.chainIndex;
        p.inBlock = table.chain()[p.chainIndex].count - 1u;
      }
      EXPECT_LT(std::memcmp(table.Record(p), key.data(), 5), 0);
    }
  }
  Position first;
  ASSERT_TRUE(table.FindAtOrAfter(KeyOf(""), 1, first).ok());
  EXPECT_EQ(first, table.Begin());
  Position none;
  ASSERT_TRUE(table.FindAtOrAfter(KeyOf("\xFF"), 1, none).ok());
  EXPECT_EQ(none, table.End());
}

TEST(SampleTables, MultiFieldKeysOfVersion3) {
  REQUIRE_SAMPLES();
  // KRENTAL: key Date, Customer #, Line #; search on the date alone.
  auto file = OpenSample("v3/KRENTAL.DB");
  ASSERT_TRUE(file);
  const Table& table = file->table();
  ASSERT_TRUE(table.hasIndex()) << file->indexStatus().message();
  for (Cursor c(table); !c.AtEnd(); c.Next()) {
    // The key fields lead the record, so its first keySize bytes are its full key. Searches on
    // fewer fields get the same bytes and use only the leading part.
    std::vector<std::uint8_t> key(c.record(), c.record() + table.header().keySize);
    for (int fields = 1; fields <= 3; ++fields) {
      Position walk, index;
      ASSERT_TRUE(table.FindAtOrAfter(key, fields, walk, SearchPath::Walk).ok());
      ASSERT_TRUE(table.FindAtOrAfter(key, fields, index).ok());
      EXPECT_EQ(walk, index) << "record " << table.RecordNumber(c.position()) << ", " << fields
                             << " fields";
      // The full key belongs to one record, so the search has to return to it. With one or two
      // fields the answer may be an earlier record that shares them.
      if (fields == 3) {
        EXPECT_EQ(walk, c.position());
      }
    }
  }
}

// The table's sort order is 0x4C, not the 0x00 of ZIPCODES, and its alpha key is refused instead
// of searched. The position has to be End() as well, so that it names no record.
TEST(SampleTables, AlphaKeysUnderOtherSortOrdersAreNotSearched) {
  REQUIRE_SAMPLES();
  auto file = OpenSample("v7/AREACODES.DB");
  ASSERT_TRUE(file);
  Position p;
  Status s = file->table().FindAtOrAfter(KeyOf("212"), 1, p);
  EXPECT_EQ(s.code(), ErrorCode::Unsupported);
  EXPECT_EQ(p, file->table().End());
}

}  // namespace
}  // namespace agendo::paradox
