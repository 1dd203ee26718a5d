// Damaged tables and indexes, made from sound byte-built ones: every one is
// refused with an error (never a crash, a hang or a read out of bounds),
// from opening (the header, the index) or from the reading that comes to
// the damaged block; an index refused at opening only makes searches follow
// the chain.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "paradox/header.h"
#include "paradox/table.h"
#include "paradox/table_file.h"
#include "paradox/values.h"
#include "testing/paradox_tables.h"
#include "testing/temp_dir.h"

namespace agendo::paradox {
namespace {

using testing::BlockStart;
using testing::BuildIndex;
using testing::BuildTable;
using testing::Bytes;
using testing::PutLe16;
using testing::PutLe32;
using testing::RecordBuilder;
using testing::TableLayout;

// 40 rows in 8 blocks chained out of physical order; the file ends right
// after the last block's records.
TableLayout Sound(std::uint8_t version = 0x09) {
  // A record is 26 bytes (2 + 4 + 20), so 5 of them take 130 bytes of a block. Following the
  // chain, rows 0 to 4 are in block 1, 5 to 9 in block 2, 10 to 14 in block 4, 15 to 19 in block
  // 3, 20 to 24 in block 5, 25 to 29 in block 7, 30 to 34 in block 6 and 35 to 39 in block 8. The
  // block numbers and row counts the tests expect rest on this.
  TableLayout layout;
  layout.version = version;
  layout.keyFields = 2;
  layout.fields = {{FieldType::Short, 0, "Kind"},
                   {FieldType::Date, 0, "Date"},
                   {FieldType::Alpha, 20, "Text"}};
  layout.recordsPerBlock = 5;
  layout.blockOrder = {1, 2, 4, 3, 5, 7, 6, 8};
  // The truncation test needs this: with unused room left after the last record, a file cut inside
  // that room would still hold every row and would not be an error.
  layout.cutLastBlock = true;
  for (int i = 0; i < 40; ++i) {
    RecordBuilder r(layout);
    r.Short(1, static_cast<std::int16_t>(i / 20)).Date(2, 2001, 1 + i % 12, 1 + i).Alpha(3, "x");
    layout.records.push_back(r.Build());
  }
  // Keys must ascend along the chain: days ascend within each kind.
  for (int i = 0; i < 40; ++i) {
    // These records take the place of those of the first loop, which gave the vector its 40 slots.
    // Row i gets the key (i / 20, 730000 + i): row 19 is (0, 730019) and row 20 is (1, 730020).
    // Keys are unique, and the day part alone tells the row number.
    RecordBuilder r(layout);
    r.Short(1, static_cast<std::int16_t>(i / 20)).Long(2, 730000 + i).Alpha(3, "row");
    layout.records[static_cast<std::size_t>(i)] = r.Build();
  }
  return layout;
}

// Opening, then a walk over every block.
Status ParseBytes(const Bytes& bytes) {
  // Parse can accept a table whose later blocks are damaged, because blocks are checked only when
  // they are reached. ReachAll brings those errors out too, so one status covers the header and
  // the whole chain.
  Table table;
  Status s = Table::Parse(bytes, "APP.DB", table);
  return s.ok() ? table.ReachAll() : s;
}

TEST(DamagedTables, SoundTablesParse) {
  // One version for each header form the tests build. If this test fails, the refusals below say
  // little, as they all start from these bytes.
  for (std::uint8_t version : {0x03, 0x09, 0x0C}) {
    const Bytes bytes = BuildTable(Sound(version));
    Status s = ParseBytes(bytes);
    EXPECT_TRUE(s.ok()) << s.message();
  }
}

TEST(DamagedTables, EveryTruncationIsAnError) {
  for (std::uint8_t version : {0x03, 0x09, 0x0C}) {
    const Bytes bytes = BuildTable(Sound(version));
    // The full length is left out, since that table is sound. ASSERT ends the test at the first
    // length that is wrongly accepted instead of reporting thousands of them.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      Status s = ParseBytes(cut);
      ASSERT_FALSE(s.ok()) << "version " << int{version} << ", length " << length;
      ASSERT_NE(s.message().find("APP.DB: "), std::string::npos) << s.message();
    }
  }
}

// One change to a sound header and the refusal it must cause. The error code separates a file that
// is no table at all (NotATable) from a table whose numbers contradict each other or the file
// (Damaged) and from an encrypted one.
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
  // Taken from the layout, so that the cases one above and one below (27 and 25 for these fields)
  // stay next to the true size if the fields change.
  const unsigned recordSize = static_cast<unsigned>(testing::RecordSize(layout));
  const HeaderCase cases[] = {
      {"record size 0", kRecordSizeAt, 2, 0, ErrorCode::NotATable, "record size 0"},
      {"record size one more", kRecordSizeAt, 2, recordSize + 1, ErrorCode::Damaged, "record size"},
      {"record size one less", kRecordSizeAt, 2, recordSize - 1, ErrorCode::Damaged, "record size"},
      {"header size past the file", kHeaderSizeAt, 2, 0xFFFF, ErrorCode::Damaged, "cut short"},
      {"header size inside the field list", kHeaderSizeAt, 2, 0x79, ErrorCode::Damaged,
       "too small"},
      {"header size cuts the names", kHeaderSizeAt, 2, 0xE0, ErrorCode::Damaged,
       "runs past the header"},
      {"block size code 0", kBlockSizeAt, 1, 0, ErrorCode::NotATable, "block size"},
      {"block size code 33", kBlockSizeAt, 1, 33, ErrorCode::NotATable, "block size"},
      {"block size 2K", kBlockSizeAt, 1, 2, ErrorCode::Damaged, ""},
      {"record count one more", kRecordCountAt, 4, 41, ErrorCode::Damaged, "40 records"},
      {"record count one less", kRecordCountAt, 4, 39, ErrorCode::Damaged, "more than"},
      {"record count 0", kRecordCountAt, 4, 0, ErrorCode::Damaged, ""},
      {"record count huge", kRecordCountAt, 4, 0xFFFFFFFF, ErrorCode::Damaged, "does not fit"},
      {"blocks in use one more", kBlocksInUseAt, 2, 9, ErrorCode::Damaged, "in use"},
      {"blocks in use one less", kBlocksInUseAt, 2, 7, ErrorCode::Damaged, ""},
      {"blocks in use 0", kBlocksInUseAt, 2, 0, ErrorCode::Damaged, ""},
      {"blocks in file past the file", kBlocksInFileAt, 2, 9, ErrorCode::Damaged, "cut short"},
      {"blocks in file huge", kBlocksInFileAt, 2, 0xFFFF, ErrorCode::Damaged, "cut short"},
      {"blocks in file below blocks in use", kBlocksInFileAt, 2, 7, ErrorCode::Damaged, "in use"},
      {"first block 0", kFirstBlockAt, 2, 0, ErrorCode::Damaged, "first block"},
      {"first block past the file", kFirstBlockAt, 2, 9, ErrorCode::Damaged, "past"},
      {"first block in the middle", kFirstBlockAt, 2, 4, ErrorCode::Damaged, "links back"},
      {"first block huge", kFirstBlockAt, 2, 0xFFFF, ErrorCode::Damaged, "past"},
      {"last block 0", kLastBlockAt, 2, 0, ErrorCode::Damaged, "last block"},
      {"last block wrong", kLastBlockAt, 2, 6, ErrorCode::Damaged, "ends at block 8"},
      {"last block past the file", kLastBlockAt, 2, 9, ErrorCode::Damaged, "past"},
      {"no fields", kFieldCountAt, 2, 0, ErrorCode::NotATable, "0 fields"},
      {"negative field count", kFieldCountAt, 2, 0xFFFF, ErrorCode::NotATable, "fields"},
      {"one field more", kFieldCountAt, 2, 4, ErrorCode::Damaged, ""},
      {"one field less", kFieldCountAt, 2, 2, ErrorCode::Damaged, "record size"},
      {"no key in a keyed table", kKeyFieldsAt, 2, 0, ErrorCode::Damaged, "key fields"},
      {"more key fields than fields", kKeyFieldsAt, 2, 4, ErrorCode::Damaged, "key fields"},
      {"negative key fields", kKeyFieldsAt, 2, 0xFFFF, ErrorCode::Damaged, "key fields"},
      {"key in a table without key", kFileTypeAt, 1, 2, ErrorCode::Damaged, "key fields"},
      {"primary index", kFileTypeAt, 1, 1, ErrorCode::NotATable, "primary index"},
      {"secondary index", kFileTypeAt, 1, 3, ErrorCode::NotATable, "secondary index"},
      {"unknown file type", kFileTypeAt, 1, 9, ErrorCode::NotATable, "file type"},
      {"version 2", kVersionAt, 1, 2, ErrorCode::NotATable, "version"},
      {"version 13", kVersionAt, 1, 13, ErrorCode::NotATable, "version"},
      {"unknown field type", kFieldList4xAt, 1, 0x07, ErrorCode::Damaged,
       "field 1 has the unknown type"},
      {"short of 3 bytes", kFieldList4xAt + 1, 1, 3, ErrorCode::Damaged, "field 1 (short number)"},
      {"alpha of 0 bytes", kFieldList4xAt + 5, 1, 0, ErrorCode::Damaged, "field 3 (alpha)"},
      {"encrypted", kEncryption4xAt, 4, 0x12345678, ErrorCode::Encrypted, "encrypted"},
      {"encrypted, no marker", kEncryptionAt, 4, 0x00000001, ErrorCode::Encrypted, "encrypted"},
  };
  // Each case changes its own copy of the sound table, so exactly one value is wrong at a time.
  // Some of them can be contradicted only by walking the chain: a record count of 41 passes until
  // the last block has been reached and 40 rows were counted.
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
  ::agendo::testing::TempDir dir;
  const std::string path = dir.File("huge.db");
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // The shift is done in off_t because 3 << 30 is 3221225472, more than a 32-bit int can hold. The
  // same number appears in the message expected below.
  ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);  // a hole: no disk taken
  ::close(fd);
  std::vector<std::uint8_t> bytes;
  Status s = ReadFileBytes(path, bytes);
  EXPECT_EQ(s.code(), ErrorCode::NotATable);
  EXPECT_EQ(s.message(), path +
                             ": not a Paradox file (3221225472 bytes, more than a table or "
                             "index can hold)");
  // The caller's buffer must stay empty, and opening through TableFile must end in the same
  // refusal as reading the bytes directly.
  EXPECT_TRUE(bytes.empty());
  std::unique_ptr<TableFile> file;
  EXPECT_EQ(TableFile::Open(path, file).code(), ErrorCode::NotATable);
}

TEST(DamagedTables, Version3Encryption) {
  // The header cases above run on version 0x09 only. Here the value goes straight to kEncryptionAt
  // of a version 0x03 header, with nothing written at kEncryption4xAt.
  Bytes bytes = BuildTable(Sound(0x03));
  PutLe32(bytes, kEncryptionAt, 0x0A25E09A);
  EXPECT_EQ(ParseBytes(bytes).code(), ErrorCode::Encrypted);
}

// One 16-bit number changed in the 6-byte header of one block. The last record offset counts bytes
// from the first record, so n records give (n - 1) * 26: 104 for a full block of 5, 0 for a single
// record, and -26 for a free block.
struct BlockCase {
  const char* what;
  int block;  // block number to change
  int field;  // 0 next, 2 previous, 4 last record offset
  unsigned value;
  const char* text;
};

TEST(DamagedTables, BrokenChains) {
  const TableLayout layout = Sound();  // chain 1 2 4 3 5 7 6 8
  const Bytes sound = BuildTable(layout);
  const unsigned rs = static_cast<unsigned>(testing::RecordSize(layout));
  // A next link of 0 ends the chain, so clearing it in block 3 leaves blocks 1, 2, 4 and 3 with 20
  // records. An offset of 5 * rs (130) claims 6 records: in block 5 that makes 41 rows against the
  // header's 40, while in block 8 the sixth would lie past the end of the file. An offset of rs +
  // 1 falls between two records, and -rs - 1 is one below the value of a free block.
  const BlockCase cases[] = {
      {"last block loops to the first", 8, 0, 1, "loops"},
      {"a block points to itself", 4, 0, 4, "loops"},
      {"a block points back", 7, 0, 2, "loops"},
      {"next block past the end", 3, 0, 9, "past the 8 blocks"},
      {"next block huge", 3, 0, 0xFFFF, "past the 8 blocks"},
      {"chain ends early", 3, 0, 0, "holds 20 records"},
      {"previous link wrong", 5, 2, 4, "links back"},
      {"a free block in the chain", 5, 4, static_cast<std::uint16_t>(-static_cast<int>(rs)),
       "free block"},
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
    // Block numbers count from 1 and name the place in the file, not in the chain: block 3 is the
    // fourth one reached.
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
  // An entry is 12 bytes: the key at 0, the number of the block it names at 6, that block's record
  // count at 8 and one more short at 10. So root + entry + 6 is the block number in the root's
  // second entry.
  const std::size_t entry = 6 + 6;  // key bytes + three shorts
  // Both point at the first entry, past the 6-byte block header. Index blocks are 1024 bytes and
  // start at 0x800, which puts the root, block 4, three blocks further on.
  const std::size_t block1 = 0x800 + 6, root = 0x800 + 3 * 1024 + 6;
  // The shorts in an entry are stored in the encoding of table values, not as the little-endian
  // words of the file and block headers, so PutLe16 would put a different number there.
  auto shortAt = [](Bytes& b, std::size_t at, int v) {
    EncodeShort(static_cast<std::int16_t>(v), b.data() + at);
  };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* text;
  };
  // The sound index names table blocks 1, 2, 4 in its block 1, then 3, 5, 7 in block 2 and 6, 8 in
  // block 3; the root names 1, 2, 3 with the counts 15, 15 and 10. Lowering the first count to 4
  // gives 4 + 5 + 5 = 14 where the root says 15. With one level, the root's 3 entries are taken
  // for table blocks, hence 3 of 8. The offset 0xFFF4 is -12, one entry below zero, which is a
  // block without entries.
  const Case cases[] = {
      {"root past the file", [](Bytes& b) { PutLe16(b, kIndexRootAt, 9); }, "outside"},
      {"root 0", [](Bytes& b) { PutLe16(b, kIndexRootAt, 0); }, "outside"},
      {"no levels", [](Bytes& b) { b[kIndexLevelsAt] = 0; }, "levels"},
      {"one level too many", [](Bytes& b) { b[kIndexLevelsAt] = 3; }, ""},
      {"one level too few", [](Bytes& b) { b[kIndexLevelsAt] = 1; },
       "names 3 of the table's 8 blocks"},
      {"child repeated", [&](Bytes& b) { shortAt(b, root + entry + 6, 1); }, "reached twice"},
      {"child past the file", [&](Bytes& b) { shortAt(b, root + 6, 99); }, "outside"},
      {"wrong data block", [&](Bytes& b) { shortAt(b, block1 + entry + 6, 4); },
       "data block 4 a second time"},
      {"wrong count", [&](Bytes& b) { shortAt(b, block1 + 6 + 2, 4); },
       "counts 15 records, found 14"},
      {"wrong upper count", [&](Bytes& b) { shortAt(b, root + 6 + 2, 14); }, "counts 14 records"},
      {"wrong upper key", [&](Bytes& b) { b[root + entry + 5] ^= 1; }, "parent's key"},
      {"bad entry offset", [](Bytes& b) { PutLe16(b, 0x800 + 4, 0x7FFF); }, "impossible"},
      {"empty index block", [](Bytes& b) { PutLe16(b, 0x800 + 4, 0xFFF4); }, "impossible"},
      {"key type differs", [](Bytes& b) { b[kFieldList3xAt + 2] = 0x04; }, "key field 2"},
      {"key fields differ", [](Bytes& b) { PutLe16(b, kFieldCountAt, 1); }, ""},
      {"not an index", [](Bytes& b) { b[kFileTypeAt] = 0; }, "not a primary index"},
      {"cut short", [](Bytes& b) { b.resize(0x800 + 2 * 1024); }, ""},
  };
  Table table;
  ASSERT_TRUE(Table::Parse(bytes, "APP.DB", table).ok());
  // The sound index must attach first: it shows that the refusals below come from the damage, and
  // it gives the first damaged index an attached one to displace.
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
    // A refused index also takes away the one attached before it, so a table never goes on with an
    // index that its last AttachIndex did not accept.
    EXPECT_FALSE(table.hasIndex());
    // Only the first key field takes part in this search, so the four day bytes may stay zero. The
    // first row of kind 1 is row 20, and finding it without an index means following the chain
    // through blocks 1, 2, 4 and 3.
    Bytes key(6);
    EncodeShort(1, key.data());
    Position p;
    ASSERT_TRUE(table.FindAtOrAfter(key, 1, p).ok());
    EXPECT_EQ(table.RecordNumber(p), 20u);
  }
}

// Blocks are checked when the reading comes to them: damage where a run
// reads is found by the search or the cursor step that comes to it; rows
// read before it, and runs that stay clear of it, are served.
TEST(DamagedBlocks, FoundWhenReachedAndOnlyThen) {
  const TableLayout layout = Sound();  // chain 1 2 4 3 5 7 6 8, 5 rows a block
  const Bytes soundTable = BuildTable(layout);
  const Bytes soundIndex = BuildIndex(layout, 3);
  const std::size_t level1 = 0x800 + 6, entry = 6 + 6;
  // The near search and its rows must stay clear of the damage, and the far search must run into
  // it. Days are row numbers: near day 3 with 10 steps ends at row 13 in block 4, while far day 26
  // lies in block 7. A case without index leaves px unused.
  struct Case {
    const char* what;
    bool index;
    std::function<void(Bytes& db, Bytes& px)> damage;
    int nearKind, nearDay, nearRows;  // a search and the rows read from it
    int farKind, farDay;              // a search that comes to the damage
    const char* text;
  };
  // In the block count case the offset 3 * 26 stands for 4 records where the index says 5. In the
  // last case the second entry of index block 1 belongs to table block 2, so rows 1 to 4 in block
  // 1 are still served and the search for row 7 is refused.
  const Case cases[] = {
      {"damage past the span", false,
       [&](Bytes& db, Bytes&) { PutLe16(db, BlockStart(layout, 8) + 4, 0x7FFF); }, 0, 3, 6, 1, 38,
       "block 8 has the impossible last record offset 32767"},
      {"damage past the span, with the index", true,
       [&](Bytes& db, Bytes&) { PutLe16(db, BlockStart(layout, 8) + 4, 0x7FFF); }, 0, 3, 6, 1, 38,
       "block 8 has the impossible last record offset 32767"},
      {"a chain that loops back through the index", true,
       [&](Bytes& db, Bytes&) { PutLe16(db, BlockStart(layout, 7), 2); }, 0, 3, 10, 1, 26,
       "the block chain loops: block 7 points back to block 2"},
      {"a chain that leaves the index's order", true,
       [&](Bytes& db, Bytes&) { PutLe16(db, BlockStart(layout, 7), 8); }, 0, 3, 10, 1, 26,
       "block 7 points to block 8, the index names block 6 after it"},
      {"a block holding other rows than the index counts", true,
       [&](Bytes& db, Bytes&) {
         PutLe16(db, BlockStart(layout, 3) + 4,
                 3 * static_cast<unsigned>(testing::RecordSize(layout)));
       },
       0, 3, 8, 0, 17, "block 3 holds 4 records, the index counts 5"},
      {"an index entry off its block's first key", true,
       [&](Bytes&, Bytes& px) { px[level1 + entry + 5] ^= 1; }, 0, 1, 3, 0, 7,
       "block 2 does not start with the key the index gives it"},
  };
  // Builds the 6-byte key of a row as Sound stores it: the kind in 2 bytes, then 730000 plus the
  // day in 4.
  auto key = [](int kind, int day) {
    Bytes k(6);
    EncodeShort(static_cast<std::int16_t>(kind), k.data());
    EncodeLong(730000 + day, k.data() + 2);
    return k;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes db = soundTable, px = soundIndex;
    c.damage(db, px);
    Table table;
    ASSERT_TRUE(Table::Parse(db, "APP.DB", table).ok());
    // Attaching must succeed even where the index and the table disagree, because the index is
    // checked in itself here and each table block only when it is reached.
    if (c.index) {
      ASSERT_TRUE(table.AttachIndex(px, "APP.PX").ok());
    }
    Position p;
    ASSERT_TRUE(table.FindAtOrAfter(key(c.nearKind, c.nearDay), 2, p).ok());
    // The searches name rows that exist, so the position must be that very row and not the next
    // one after it.
    EXPECT_EQ(table.RecordNumber(p), static_cast<std::uint32_t>(c.nearKind * 20 + c.nearDay));
    Cursor near(table);
    near.Seek(p);
    // Seek already stands on the found row, so nearRows counts the steps after it: 6 steps from
    // row 3 end at row 9, the last one of block 2.
    for (int i = 0; i < c.nearRows; ++i) ASSERT_TRUE(near.Next()) << near.status().message();
    EXPECT_TRUE(near.status().ok());

    Status s = table.FindAtOrAfter(key(c.farKind, c.farDay), 2, p);
    EXPECT_EQ(s.code(), ErrorCode::Damaged);
    EXPECT_EQ(s.message(), std::string("APP.DB: ") + c.text);
    // A cursor that starts at the first row must stop at the same damage with the same message,
    // whichever way the search came to it.
    Cursor all(table);
    while (!all.AtEnd()) all.Next();
    EXPECT_EQ(all.status().message(), s.message());
  }
}

// An index refused after one was attached leaves the chain to be followed
// and checked from the first block again.
TEST(DamagedIndexes, ARefusedIndexLeavesNoBlockUnchecked) {
  const TableLayout layout = Sound();
  Bytes db = BuildTable(layout);
  // Only block 8 is damaged, the last in the chain, so the error below can appear only if the walk
  // really gets there and checks it.
  PutLe16(db, BlockStart(layout, 8) + 4, 0x7FFF);
  const Bytes px = BuildIndex(layout, 3);
  Table table;
  ASSERT_TRUE(Table::Parse(db, "APP.DB", table).ok());
  ASSERT_TRUE(table.AttachIndex(px, "APP.PX").ok());
  // 0x800 bytes are the index header alone, without a single index block, so this second index
  // must be refused.
  EXPECT_FALSE(table.AttachIndex(Bytes(px.begin(), px.begin() + 0x800), "APP.PX").ok());
  // The block order taken from the first index has to go with it. ReachAll must then follow the
  // links from block 1 and check each block on the way.
  EXPECT_TRUE(table.chain().empty());
  Status s = table.ReachAll();
  EXPECT_EQ(s.message(), "APP.DB: block 8 has the impossible last record offset 32767");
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
    // The same table serves for every length, so each attempt also replaces or drops what the one
    // before it left attached.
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
  // The fixed seed gives the same sequence of damage on every run, so a failing round can be
  // repeated.
  std::mt19937 random(1);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    Bytes bytes = soundTable;
    Bytes px = soundIndex;
    // Odd rounds damage the table and even rounds the index, never both, so an even round always
    // meets its damaged index with a sound table.
    Bytes& target = round % 2 ? bytes : px;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      // Mostly the header and the block headers, where the numbers are.
      std::size_t at = random() % target.size();
      if (random() % 4 != 0) {
        // About half of all changes fall into the first 256 bytes, a quarter into the 6-byte
        // header of one of 8 blocks, and a quarter anywhere.
        at = random() % 3 ? random() % 0x100 : 0x800 + (random() % 8) * 1024 + random() % 6;
        // The index has only 4 blocks, so an offset such as 0x800 + 7 * 1024 lies past its end;
        // the remainder brings it back into range.
        at %= target.size();
      }
      target[at] = static_cast<std::uint8_t>(random());
    }
    // One round in eight also cuts the file. The new size is below the old one and may be 0.
    if (random() % 8 == 0) target.resize(random() % target.size());
    Table table;
    if (!Table::Parse(bytes, "APP.DB", table).ok()) continue;
    ++accepted;
    (void)table.AttachIndex(px, "APP.PX");
    std::uint32_t rows = 0;
    Cursor c(table);
    for (; !c.AtEnd(); c.Next(), ++rows) {
      // The decoded values are dropped: damaged bytes may decode to anything or to an error, as
      // long as decoding returns.
      for (const Field& f : table.fields()) (void)DecodeField(f, c.record());
    }
    // A walk that ends without an error must have met exactly the rows the header counts. One that
    // stops at damage may have served fewer, but never more.
    if (c.status().ok()) {
      ASSERT_EQ(rows, table.recordCount());
    } else {
      ASSERT_EQ(c.status().code(), ErrorCode::Damaged);
      ASSERT_LE(rows, table.recordCount());
    }
    // A whole record's length is enough for any number of key fields the damaged header may claim.
    Bytes key(table.recordSize());
    // A table without key fields is not searched; the remainder by keyFields below would also
    // divide by zero.
    for (int k = 0; k < 4 && table.header().keyFields > 0; ++k) {
      for (auto& b : key) b = static_cast<std::uint8_t>(random());
      Position p;
      (void)table.FindAtOrAfter(key, 1 + static_cast<int>(random() % table.header().keyFields), p);
    }
  }
  // The walk and the searches run only for accepted tables, so this shows that the loop did not
  // skip nearly every round.
  EXPECT_GT(accepted, 100);
}

}  // namespace
}  // namespace agendo::paradox
