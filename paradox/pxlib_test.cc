// The reader against tables and indexes written by pxlib, an independent
// Paradox implementation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

extern "C" {
#include <paradox.h>
}

#include "paradox/testing/pxlib_tables.h"
#include "paradox/table_file.h"
#include "paradox/values.h"
#include "testing/temp_dir.h"

namespace agendo::paradox {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::RecordBuilder;
using testing::TableLayout;

class PxlibTables : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  ::agendo::testing::TempDir tmp_;
  // Built from tmp_, so it has to stay declared after it: members are initialized in declaration
  // order.
  fs::path dir_ = tmp_.path();
};

// Each value is encoded by pxlib and by our encoder and the bytes are compared. `ours` starts
// uninitialized, so a match also needs the encoder to write the field's whole width.
TEST_F(PxlibTables, ValueEncodingsMatch) {
  PX_boot();
  pxdoc_t* doc = PX_new();
  for (int v : {-32767, -300, -5, -1, 1, 2, 255, 256, 32767}) {
    char theirs[2] = {};
    std::uint8_t ours[2];
    PX_put_data_short(doc, theirs, 2, static_cast<short>(v));
    EncodeShort(static_cast<std::int16_t>(v), ours);
    EXPECT_EQ(std::memcmp(theirs, ours, 2), 0) << v;
  }
  for (int v : {-2000000000, -70000, -1, 1, 728783, 2000000000}) {
    char theirs[4] = {};
    std::uint8_t ours[4];
    PX_put_data_long(doc, theirs, 4, v);
    EncodeLong(v, ours);
    EXPECT_EQ(std::memcmp(theirs, ours, 4), 0) << v;
  }
  for (double v : {-1e10, -2.5, 0.125, 1001.0, 1e300}) {
    char theirs[8] = {};
    std::uint8_t ours[8];
    PX_put_data_double(doc, theirs, 8, v);
    EncodeDouble(v, ours);
    EXPECT_EQ(std::memcmp(theirs, ours, 8), 0) << v;
  }
  PX_delete(doc);
}

TEST_F(PxlibTables, KeyedTableWithIndexReadsAndSearches) {
  TableLayout layout;
  layout.keyFields = 2;
  layout.fields = {{FieldType::Short, 0, "Kind"},
                   {FieldType::Date, 0, "Date"},
                   {FieldType::Alpha, 60, "Description"}};
  layout.sortOrder = 0xB7;
  layout.codePage = 850;
  // Records are built in key order: by kind, then by dates three days apart. The dates of a kind
  // run from base to base + 8997, with gaps of two days for the searches to land in.
  const std::int32_t base = DayCountFromCivil(1996, 5, 4);
  for (int kind = 0; kind < 3; ++kind) {
    for (int i = 0; i < 3000; ++i) {
      RecordBuilder r(layout);
      r.Short(1, static_cast<std::int16_t>(kind)).Long(2, base + 3 * i);
      // Items 0, 4, 8 and so on leave the description unset.
      if (i % 4) r.Alpha(3, "item " + std::to_string(i));
      layout.records.push_back(r.Build());
    }
  }
  const std::string error = testing::WriteWithPxlib(layout, Path("APP.DB"), Path("APP.PX"));
  ASSERT_EQ(error, "");

  std::unique_ptr<TableFile> file;
  // Open gets only the table's path, so hasIndex() also shows that APP.PX was found beside it and
  // accepted.
  Status s = TableFile::Open(Path("APP.DB"), file);
  ASSERT_TRUE(s.ok()) << s.message();
  const Table& table = file->table();
  EXPECT_TRUE(table.hasIndex()) << file->indexStatus().message();
  EXPECT_EQ(table.header().version, 0x0C);
  EXPECT_EQ(table.header().sortOrder, 0xB7);
  EXPECT_EQ(table.codePage(), 850);
  EXPECT_EQ(table.fields()[2].name, "Description");
  ASSERT_EQ(table.recordCount(), layout.records.size());
  std::size_t n = 0;
  for (Cursor c(table); !c.AtEnd(); c.Next(), ++n) {
    ASSERT_EQ(std::memcmp(c.record(), layout.records[n].data(), layout.records[n].size()), 0) << n;
  }
  EXPECT_EQ(n, layout.records.size());

  // Kinds -1 and 3 lie outside the table, and the days start before the first date and end after
  // the last. Steps of 17 against dates 3 apart give both hits and gaps: base + 12 is item 4's
  // date, while base + 29 falls between items 9 and 10.
  for (int kind = -1; kind <= 3; ++kind) {
    for (int day = base - 5; day < base + 3 * 3000 + 5; day += 17) {
      Bytes key(6);
      EncodeShort(static_cast<std::int16_t>(kind), key.data());
      EncodeLong(day, key.data() + 2);
      // With one field only the kind takes part in the search, though the key still carries the
      // date bytes.
      for (int fields : {1, 2}) {
        Position walk, index;
        ASSERT_TRUE(table.FindAtOrAfter(key, fields, walk, SearchPath::Walk).ok());
        ASSERT_TRUE(table.FindAtOrAfter(key, fields, index).ok());
        ASSERT_EQ(walk, index) << "kind " << kind << " day " << day << " fields " << fields;
      }
    }
  }
}

}  // namespace
}  // namespace agendo::paradox
