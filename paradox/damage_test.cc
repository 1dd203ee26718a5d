// Damaged tables and indexes, made from sound byte-built ones: every one is
// refused with an error (never a crash, a hang or a read out of bounds), and
// a damaged index only makes searches follow the chain.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "paradox/table.h"
#include "paradox/table_file.h"
#include "testing/paradox_tables.h"
#include "paradox/values.h"

namespace agendo::paradox {
namespace {

using testing::Bytes;
using testing::BlockStart;
using testing::BuildIndex;
using testing::BuildTable;
using testing::PutLe16;
using testing::PutLe32;
using testing::RecordBuilder;
using testing::TableLayout;

// 40 rows in 8 blocks chained out of physical order; the file ends right
// after the last block's records.
TableLayout Sound(std::uint8_t version = 0x09) {
  TableLayout layout;
  layout.version = version;
  layout.keyFields = 2;
  layout.fields = {{FieldType::Short, 0, "Kind"}, {FieldType::Date, 0, "Date"},
                 {FieldType::Alpha, 20, "Text"}};
  layout.recordsPerBlock = 5;
  layout.blockOrder = {1, 2, 4, 3, 5, 7, 6, 8};
  layout.cutLastBlock = true;
  for (int i = 0; i < 40; ++i) {
    RecordBuilder r(layout);
    r.Short(1, static_cast<std::int16_t>(i / 20)).Date(2, 2001, 1 + i % 12, 1 + i).Alpha(3, "x");
    layout.records.push_back(r.Build());
  }
  // Keys must ascend along the chain: days ascend within each kind.
  for (int i = 0; i < 40; ++i) {
    RecordBuilder r(layout);
    r.Short(1, static_cast<std::int16_t>(i / 20)).Long(2, 730000 + i).Alpha(3, "row");
    layout.records[static_cast<std::size_t>(i)] = r.Build();
  }
  return layout;
}

Status ParseBytes(const Bytes& bytes) {
  Table table;
  return Table::Parse(bytes, "APP.DB", table);
}

TEST(DamagedTables, SoundTablesParse) {
  for (std::uint8_t version : {0x03, 0x09, 0x0C}) {
    const Bytes bytes = BuildTable(Sound(version));
    Status s = ParseBytes(bytes);
    EXPECT_TRUE(s.ok()) << s.message();
  }
}

TEST(DamagedTables, EveryTruncationIsAnError) {
  for (std::uint8_t version : {0x03, 0x09, 0x0C}) {
    const Bytes bytes = BuildTable(Sound(version));
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      Status s = ParseBytes(cut);
      ASSERT_FALSE(s.ok()) << "version " << int{version} << ", length " << length;
      ASSERT_NE(s.message().find("APP.DB: "), std::string::npos) << s.message();
    }
  }
}

struct HeaderCase {
  const char* what;
  std::size_t offset;
  int width;  // 1, 2 or 4 bytes
  std::uint32_t value;
  ErrorCode code;
  const char* text;  // part of the message
};

TEST(DamagedTables, HeaderValuesOutOfRange) {
  const TableLayout layout = Sound();
  const Bytes sound = BuildTable(layout);
  const unsigned recordSize = static_cast<unsigned>(testing::RecordSize(layout));
  const HeaderCase cases[] = {
      {"record size 0", 0x00, 2, 0, ErrorCode::NotATable, "record size 0"},
      {"record size one more", 0x00, 2, recordSize + 1, ErrorCode::Damaged, "record size"},
      {"record size one less", 0x00, 2, recordSize - 1, ErrorCode::Damaged, "record size"},
      {"header size past the file", 0x02, 2, 0xFFFF, ErrorCode::Damaged, "cut short"},
      {"header size inside the field list", 0x02, 2, 0x79, ErrorCode::Damaged, "too small"},
      {"header size cuts the names", 0x02, 2, 0xE0, ErrorCode::Damaged, "runs past the header"},
      {"block size code 0", 0x05, 1, 0, ErrorCode::NotATable, "block size"},
      {"block size code 33", 0x05, 1, 33, ErrorCode::NotATable, "block size"},
      {"block size 2K", 0x05, 1, 2, ErrorCode::Damaged, ""},
      {"record count one more", 0x06, 4, 41, ErrorCode::Damaged, "40 records"},
      {"record count one less", 0x06, 4, 39, ErrorCode::Damaged, "more than"},
      {"record count 0", 0x06, 4, 0, ErrorCode::Damaged, ""},
      {"record count huge", 0x06, 4, 0xFFFFFFFF, ErrorCode::Damaged, "does not fit"},
      {"blocks in use one more", 0x0A, 2, 9, ErrorCode::Damaged, "in use"},
      {"blocks in use one less", 0x0A, 2, 7, ErrorCode::Damaged, ""},
      {"blocks in use 0", 0x0A, 2, 0, ErrorCode::Damaged, ""},
      {"blocks in file past the file", 0x0C, 2, 9, ErrorCode::Damaged, "cut short"},
      {"blocks in file huge", 0x0C, 2, 0xFFFF, ErrorCode::Damaged, "cut short"},
      {"blocks in file below blocks in use", 0x0C, 2, 7, ErrorCode::Damaged, "in use"},
      {"first block 0", 0x0E, 2, 0, ErrorCode::Damaged, "first block"},
      {"first block past the file", 0x0E, 2, 9, ErrorCode::Damaged, "past"},
      {"first block in the middle", 0x0E, 2, 4, ErrorCode::Damaged, "links back"},
      {"first block huge", 0x0E, 2, 0xFFFF, ErrorCode::Damaged, "past"},
      {"last block 0", 0x10, 2, 0, ErrorCode::Damaged, "last block"},
      {"last block wrong", 0x10, 2, 6, ErrorCode::Damaged, "ends at block 8"},
      {"last block past the file", 0x10, 2, 9, ErrorCode::Damaged, "past"},
      {"no fields", 0x21, 2, 0, ErrorCode::NotATable, "0 fields"},
      {"negative field count", 0x21, 2, 0xFFFF, ErrorCode::NotATable, "fields"},
      {"one field more", 0x21, 2, 4, ErrorCode::Damaged, ""},
      {"one field less", 0x21, 2, 2, ErrorCode::Damaged, "record size"},
      {"no key in a keyed table", 0x23, 2, 0, ErrorCode::Damaged, "key fields"},
      {"more key fields than fields", 0x23, 2, 4, ErrorCode::Damaged, "key fields"},
      {"negative key fields", 0x23, 2, 0xFFFF, ErrorCode::Damaged, "key fields"},
      {"key in a table without key", 0x04, 1, 2, ErrorCode::Damaged, "key fields"},
      {"primary index", 0x04, 1, 1, ErrorCode::NotATable, "primary index"},
      {"secondary index", 0x04, 1, 3, ErrorCode::NotATable, "secondary index"},
      {"unknown file type", 0x04, 1, 9, ErrorCode::NotATable, "file type"},
      {"version 2", 0x39, 1, 2, ErrorCode::NotATable, "version"},
      {"version 13", 0x39, 1, 13, ErrorCode::NotATable, "version"},
      {"unknown field type", 0x78, 1, 0x07, ErrorCode::Damaged, "field 1 has the unknown type"},
      {"short of 3 bytes", 0x79, 1, 3, ErrorCode::Damaged, "field 1 (short number)"},
      {"alpha of 0 bytes", 0x7D, 1, 0, ErrorCode::Damaged, "field 3 (alpha)"},
      {"encrypted", 0x5C, 4, 0x12345678, ErrorCode::Encrypted, "encrypted"},
      {"encrypted, no marker", 0x25, 4, 0x00000001, ErrorCode::Encrypted, "encrypted"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = sound;
    if (c.width == 1) bytes[c.offset] = static_cast<std::uint8_t>(c.value);
    if (c.width == 2) PutLe16(bytes, c.offset, c.value);
    if (c.width == 4) PutLe32(bytes, c.offset, c.value);
    Status s = ParseBytes(bytes);
    EXPECT_EQ(s.code(), c.code) << s.message();
    EXPECT_NE(s.message().find(c.text), std::string::npos) << s.message();
  }
}

// A file larger than any table (a disk image, say) is refused unread: no
// attempt to hold gigabytes in memory.
TEST(DamagedTables, AFileLargerThanAnyTable) {
  std::string path = ::testing::TempDir() + "paradox-huge-XXXXXX";
  const int fd = ::mkstemp(path.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);  // a hole: no disk taken
  ::close(fd);
  std::vector<std::uint8_t> bytes;
  Status s = ReadFileBytes(path, bytes);
  EXPECT_EQ(s.code(), ErrorCode::NotATable);
  EXPECT_EQ(s.message(), path + ": not a Paradox file (3221225472 bytes, more than a table or "
                                "index can hold)");
  EXPECT_TRUE(bytes.empty());
  std::unique_ptr<TableFile> file;
  EXPECT_EQ(TableFile::Open(path, file).code(), ErrorCode::NotATable);
  ::unlink(path.c_str());
}

TEST(DamagedTables, Version3Encryption) {
  Bytes bytes = BuildTable(Sound(0x03));
  PutLe32(bytes, 0x25, 0x0A25E09A);
  EXPECT_EQ(ParseBytes(bytes).code(), ErrorCode::Encrypted);
}

struct BlockCase {
  const char* what;
  int block;       // block number to change
  int field;       // 0 next, 2 previous, 4 last record offset
  unsigned value;
  const char* text;
};

TEST(DamagedTables, BrokenChains) {
  const TableLayout layout = Sound();  // chain 1 2 4 3 5 7 6 8
  const Bytes sound = BuildTable(layout);
  const unsigned rs = static_cast<unsigned>(testing::RecordSize(layout));
  const BlockCase cases[] = {
      {"last block loops to the first", 8, 0, 1, "loops"},
      {"a block points to itself", 4, 0, 4, "loops"},
      {"a block points back", 7, 0, 2, "loops"},
      {"next block past the end", 3, 0, 9, "past the 8 blocks"},
      {"next block huge", 3, 0, 0xFFFF, "past the 8 blocks"},
      {"chain ends early", 3, 0, 0, "holds 20 records"},
      {"previous link wrong", 5, 2, 4, "links back"},
      {"a free block in the chain", 5, 4, static_cast<std::uint16_t>(-static_cast<int>(rs)), "free block"},
      {"offset not a multiple of the record size", 5, 4, rs + 1, "impossible last record offset"},
      {"offset past the block", 5, 4, 0x7FFF, "impossible last record offset"},
      {"offset below a free block", 5, 4, static_cast<std::uint16_t>(-static_cast<int>(rs) - 1),
       "impossible last record offset"},
      {"more records than the header counts", 5, 4, 5 * rs, "more than the header's"},
      {"last block longer than the file", 8, 4, 5 * rs, "cut short"},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = sound;
    PutLe16(bytes, BlockStart(layout, c.block) + static_cast<std::size_t>(c.field), c.value);
    Status s = ParseBytes(bytes);
    EXPECT_EQ(s.code(), ErrorCode::Damaged);
    EXPECT_NE(s.message().find(c.text), std::string::npos) << s.message();
  }
}

// Each damaged index is refused; the table keeps working without it.
TEST(DamagedIndexes, RefusedAndSearchesFollowTheChain) {
  const TableLayout layout = Sound();
  const Bytes bytes = BuildTable(layout);
  // Three entries per index block: 8 data blocks give 3 + 1 blocks on two
  // levels; the root is block 4.
  const Bytes sound = BuildIndex(layout, 3);
  const std::size_t entry = 6 + 6;  // key bytes + three shorts
  const std::size_t block1 = 0x800 + 6, root = 0x800 + 3 * 1024 + 6;
  auto shortAt = [](Bytes& b, std::size_t at, int v) {
    EncodeShort(static_cast<std::int16_t>(v), b.data() + at);
  };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* text;
  };
  const Case cases[] = {
      {"root past the file", [](Bytes& b) { PutLe16(b, 0x1E, 9); }, "outside"},
      {"root 0", [](Bytes& b) { PutLe16(b, 0x1E, 0); }, "outside"},
      {"no levels", [](Bytes& b) { b[0x20] = 0; }, "levels"},
      {"one level too many", [](Bytes& b) { b[0x20] = 3; }, ""},
      {"one level too few", [](Bytes& b) { b[0x20] = 1; }, "counts 15 records"},
      {"child repeated", [&](Bytes& b) { shortAt(b, root + entry + 6, 1); }, "reached twice"},
      {"child past the file", [&](Bytes& b) { shortAt(b, root + 6, 99); }, "outside"},
      {"wrong data block", [&](Bytes& b) { shortAt(b, block1 + entry + 6, 4); }, "not the next block"},
      {"wrong count", [&](Bytes& b) { shortAt(b, block1 + 6 + 2, 4); }, "counts 4 records"},
      {"wrong upper count", [&](Bytes& b) { shortAt(b, root + 6 + 2, 14); }, "counts 14 records"},
      {"wrong key", [&](Bytes& b) { b[block1 + entry + 5] ^= 1; }, "first key"},
      {"wrong upper key", [&](Bytes& b) { b[root + entry + 5] ^= 1; }, "parent's key"},
      {"bad entry offset", [](Bytes& b) { PutLe16(b, 0x800 + 4, 0x7FFF); }, "impossible"},
      {"empty index block", [](Bytes& b) { PutLe16(b, 0x800 + 4, 0xFFF4); }, "impossible"},
      {"key type differs", [](Bytes& b) { b[0x5A] = 0x04; }, "key field 2"},
      {"key fields differ", [](Bytes& b) { PutLe16(b, 0x21, 1); }, ""},
      {"not an index", [](Bytes& b) { b[0x04] = 0; }, "not a primary index"},
      {"cut short", [](Bytes& b) { b.resize(0x800 + 2 * 1024); }, ""},
  };
  Table table;
  ASSERT_TRUE(Table::Parse(bytes, "APP.DB", table).ok());
  Status s = table.AttachIndex(sound, "APP.PX");
  ASSERT_TRUE(s.ok()) << s.message();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes px = sound;
    c.damage(px);
    s = table.AttachIndex(px, "APP.PX");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("APP.PX: "), std::string::npos) << s.message();
    EXPECT_NE(s.message().find(c.text), std::string::npos) << s.message();
    EXPECT_FALSE(table.hasIndex());
    Bytes key(6);
    EncodeShort(1, key.data());
    Position p;
    ASSERT_TRUE(table.FindAtOrAfter(key, 1, p).ok());
    EXPECT_EQ(table.RecordNumber(p), 20u);
  }
}

TEST(DamagedIndexes, EveryTruncationShortOfTheRootIsRefused) {
  const TableLayout layout = Sound();
  const Bytes bytes = BuildTable(layout);
  const Bytes px = BuildIndex(layout, 3);
  Table table;
  ASSERT_TRUE(Table::Parse(bytes, "APP.DB", table).ok());
  // The root (block 4, written last) needs 6 bytes and its 3 entries.
  const std::size_t needed = 0x800 + 3 * 1024 + 6 + 3 * 12;
  for (std::size_t length = 0; length < px.size(); ++length) {
    const Bytes cut(px.begin(), px.begin() + static_cast<std::ptrdiff_t>(length));
    Status s = table.AttachIndex(cut, "APP.PX");
    ASSERT_EQ(s.ok(), length >= needed) << length << ": " << s.message();
  }
}

// Random damage to header, block headers and records: whatever is accepted
// can be walked, decoded and searched.
TEST(DamagedTables, RandomDamageNeverBreaksTheReader) {
  const TableLayout layout = Sound();
  const Bytes soundTable = BuildTable(layout);
  const Bytes soundIndex = BuildIndex(layout, 3);
  std::mt19937 random(1);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    Bytes bytes = soundTable;
    Bytes px = soundIndex;
    Bytes& target = round % 2 ? bytes : px;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      // Mostly the header and the block headers, where the numbers are.
      std::size_t at = random() % target.size();
      if (random() % 4 != 0) {
        at = random() % 3 ? random() % 0x100 : 0x800 + (random() % 8) * 1024 + random() % 6;
        at %= target.size();
      }
      target[at] = static_cast<std::uint8_t>(random());
    }
    if (random() % 8 == 0) target.resize(random() % target.size());
    Table table;
    if (!Table::Parse(bytes, "APP.DB", table).ok()) continue;
    ++accepted;
    (void)table.AttachIndex(px, "APP.PX");
    std::uint32_t rows = 0;
    for (Cursor c(table); !c.AtEnd(); c.Next(), ++rows) {
      for (const Field& f : table.fields()) (void)DecodeField(f, c.record());
    }
    ASSERT_EQ(rows, table.recordCount());
    Bytes key(table.recordSize());
    for (int k = 0; k < 4 && table.header().keyFields > 0; ++k) {
      for (auto& b : key) b = static_cast<std::uint8_t>(random());
      Position p;
      (void)table.FindAtOrAfter(key, 1 + static_cast<int>(random() % table.header().keyFields), p);
    }
  }
  EXPECT_GT(accepted, 100);
}

}  // namespace
}  // namespace agendo::paradox
