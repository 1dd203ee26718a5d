#include "tools/large_table.h"

#include <gtest/gtest.h>

#include <set>

#include "tools/table_writer.h"
#include "tools/test_support.h"

namespace mkappdb {
namespace {

using testing::FieldBytes;
using testing::LoadTable;
using testing::ReadWholeFile;
using testing::Succeeded;
using testing::TableBytes;
using testing::TempDir;

// Shorts are stored high byte first with the sign bit flipped: 80 05 reads as 5 and 7F FF as -1.
int DecodeShort(const std::string& b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(
      (static_cast<unsigned char>(b[0]) << 8 | static_cast<unsigned char>(b[1])) ^ 0x8000));
}
// The same scheme in four bytes: 80 0B 1E CE becomes 0x0B1ECE, day 728782.
std::int32_t DecodeDate(const std::string& b) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[i]);
  return static_cast<std::int32_t>(v ^ 0x80000000u);
}

TEST(LargeTable, RealisticMixInKeyOrder) {
  TempDir dir;
  LargeOptions large;
  large.rows = 10000;
  large.seed = 7;
  large.today = ParadoxDay(1996, 5, 4);
  ASSERT_TRUE(Succeeded(WriteLargeFolder(large, TableOptions{}, dir.path())));
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir.File("APP.DB"), t));
  ASSERT_EQ(t.records.size(), 10000u);
  EXPECT_TRUE(Succeeded(CheckPrimaryIndex(t.file, ReadWholeFile(dir.File("APP.PX")))));

  int kinds[3] = {0, 0, 0}, timed = 0, marked = 0, look_ahead = 0;
  std::int32_t first = 0, last = 0;
  std::set<std::string> notes;
  std::string previous;
  for (const std::string& rec : t.records) {
    // Kind (2 bytes) and date (4 bytes). The flipped sign bit makes plain byte order agree with
    // number order, so strings can be compared; equal keys are allowed.
    std::string key = rec.substr(0, 6);
    EXPECT_LE(previous, key);
    previous = key;
    int kind = DecodeShort(FieldBytes(rec, 1));
    ASSERT_TRUE(kind >= 0 && kind <= 2);
    ++kinds[kind];
    std::string text = FieldBytes(rec, 12).c_str();
    EXPECT_FALSE(text.empty());
    if (text.find('@') != std::string::npos) ++look_ahead;
    std::string note = FieldBytes(rec, 13).c_str();
    if (!note.empty()) notes.insert(note);
    if (kind != 0) continue;
    std::int32_t date = DecodeDate(FieldBytes(rec, 2));
    if (first == 0) first = date;
    last = date;
    if (FieldBytes(rec, 3) != "   -1") ++timed;
    if (DecodeShort(FieldBytes(rec, 7)) != 0) ++marked;
  }
  EXPECT_EQ(kinds[1], 250);
  EXPECT_EQ(kinds[2], 200);
  EXPECT_GT(first, large.today - 25 * 365 - 10);
  EXPECT_LT(first, large.today - 25 * 365 + 30);
  EXPECT_GT(last, large.today + 5 * 365 - 30);
  // 75% of 9550 one-time rows is about 7160, so both bounds leave ample room for chance.
  EXPECT_GT(timed, 6500);
  EXPECT_LT(timed, 8000);
  EXPECT_GT(marked, 100);
  EXPECT_GT(look_ahead, 50);
  EXPECT_FALSE(notes.empty());
  for (const std::string& note : notes)
    EXPECT_FALSE(ReadWholeFile(dir.File(note + ".TPN")).empty()) << note;
}

TEST(LargeTable, SameSeedSameRows) {
  auto records = [](std::uint64_t seed) {
    TempDir dir;
    LargeOptions large;
    large.rows = 10000;
    large.seed = seed;
    large.today = ParadoxDay(2001, 1, 1);
    EXPECT_TRUE(Succeeded(WriteLargeFolder(large, TableOptions{}, dir.path())));
    TableBytes t;
    EXPECT_TRUE(LoadTable(dir.File("APP.DB"), t));
    return t.records;
  };
  std::vector<std::string> a = records(1);
  EXPECT_EQ(a, records(1));
  EXPECT_NE(a, records(2));
}

TEST(LargeTable, BlocksGrowSoThatTheRowsFit) {
  TableOptions o;
  o.block_kib = 1;  // 10 records a block
  // 655350 rows fill 65535 blocks of 10 exactly; one more row would need block 65536.
  EXPECT_EQ(LargeBlockKib(655350, o), 1);
  EXPECT_EQ(LargeBlockKib(655351, o), 2);
  o.block_kib = 2;  // 21 records a block
  // 2000000 rows in blocks of 21 need 95239 blocks, so the size is doubled once.
  EXPECT_EQ(LargeBlockKib(2000000, o), 4);
  LargeOptions large;
  // One row below the smallest and, further on, one above the largest count allowed.
  large.rows = 9999;
  TempDir dir;
  EXPECT_FALSE(WriteLargeFolder(large, o, dir.path()).ok());
  large.rows = 2000001;
  EXPECT_FALSE(WriteLargeFolder(large, o, dir.path()).ok());
}

}  // namespace
}  // namespace mkappdb
