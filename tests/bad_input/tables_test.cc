// The built agendo given a calendar table it cannot read: every such run
// ends with one clear message (the engine's reason, or the not-found error
// with the usage screen) and status 2, writes nothing on standard output and
// leaves the folder as it was (an existing report file included).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "testing/paradox_tables.h"
#include "testing/sample_tables.h"
#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

namespace fs = std::filesystem;
namespace px = agendo::paradox;
using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kOldReport = "the report of an earlier run\n";

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
    WriteWholeFile(f.File("OLD.RPT"), kOldReport);
  }
  std::string AppDb() const { return ReadWholeFile(f.File("APP.DB")); }
  AgendoFixture f;
};

// APP.DB with bytes of its header changed.
std::string Patched(std::string bytes, std::size_t offset, std::string_view with) {
  bytes.replace(offset, with.size(), with);
  return bytes;
}

std::string Bytes(const px::testing::Bytes& b) { return std::string(b.begin(), b.end()); }

// A keyed table of kind and date with one row for today: a table of another
// program whose first fields look like the appointment table's.
std::string TwoFieldTable() {
  px::testing::TableLayout layout;
  layout.keyFields = 2;
  layout.fields = {{px::FieldType::Short, 0, "Kind"}, {px::FieldType::Date, 0, "Date"}};
  layout.records.push_back(
      px::testing::RecordBuilder(layout).Short(1, 0).Date(2, 1995, 1, 5).Build());
  return Bytes(px::testing::BuildTable(layout));
}

struct TableCase {
  const char* name;
  // The bytes of BAD.DB, made from the good APP.DB.
  std::function<std::string(const std::string& appDb)> bytes;
  const char* reason;  // after "Engine error: BAD.DB: "
  // Found when the rows are read: the banner and the first progress line
  // come before it.
  bool whileReading = false;
};

TEST_F(TablesTest, ATableTheEngineCannotReadEndsWithItsReason) {
  const TableCase cases[] = {
      {"text file", [](auto&) { return std::string("Dentist 9:00\r\n"); },
       "not a Paradox table (only 14 bytes)"},
      {"empty file", [](auto&) { return std::string(); }, "not a Paradox table (only 0 bytes)"},
      {"version byte", [](auto& db) { return Patched(db, 0x39, "\x20"); },
       "not a Paradox table (version byte 0x20)"},
      {"header only", [](auto& db) { return db.substr(0, 2048); },
       "file is cut short: the header counts 1 blocks of 2048 bytes, file length 2048"},
      {"cut in a record", [](auto& db) { return db.substr(0, 2100); },
       "block 1 is cut short: its 1 records need 2150 bytes, the file has 2100", true},
      {"encrypted", [](auto& db) { return Patched(db, 0x25, "\x01\x02\x03\x04"); },
       "the table is encrypted (password-protected) and cannot be read"},
      {"secondary index", [](auto& db) { return Patched(db, 0x04, "\x03"); },
       "is a secondary index, not a table"},
      {"incremental secondary index", [](auto& db) { return Patched(db, 0x04, "\x08"); },
       "is a secondary index, not a table"},
      {"fewer fields", [](auto&) { return TwoFieldTable(); },
       "field 7 does not exist (a short number (S) expected; the table has 2 fields)", true},
      // Field 12, the text, as 60 bytes of another type.
      {"other field type", [](auto& db) { return Patched(db, 0x78 + 2 * 11, "\x0D"); },
       "field 12 (Text) is binary (B60), expected alpha (A)", true},
  };
  const std::string appDb = AppDb();
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = c.bytes(appDb);
    WriteWholeFile(f.File("BAD.DB"), bad);
    const auto before = DirNames(f.Dir());
    ProgramRun run = RunAgendo(f.Dir(), "/C BAD.DB /F OLD.RPT");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              (c.whileReading ? kBannerLine : "") + "Engine error: BAD.DB: " + c.reason + "\n");
    EXPECT_EQ(ReadWholeFile(f.File("BAD.DB")), bad);
    EXPECT_EQ(ReadWholeFile(f.File("OLD.RPT")), kOldReport);
    EXPECT_EQ(DirNames(f.Dir()), before);
  }
}

// A file of 3 GiB (a hole: no disk taken), such as a disk image given by
// mistake: refused at once, never read into memory.
TEST_F(TablesTest, AFileLargerThanAnyTable) {
  WriteWholeFile(f.File("HUGE.DB"), AppDb());
  ASSERT_EQ(::truncate(f.File("HUGE.DB").c_str(), off_t{3} << 30), 0);
  ProgramRun run = RunAgendo(f.Dir(), "/C HUGE.DB");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Engine error: HUGE.DB: not a Paradox file (3221225472 bytes, more than a "
            "table or index can hold)\n");
}

TEST_F(TablesTest, ThePrimaryIndexGivenAsTheTable) {
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.PX");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Engine error: APP.PX: is a primary index (.PX), not a table\n");
}

TEST_F(TablesTest, AnotherSortOrderEndsWithTheSortOrderError) {
  f.WriteData("table | sort=0xB7\nappt | today | 9:00 | 60 | - | Dentist\n", "NORDIC");
  ProgramRun run = RunAgendo(f.Dir(), "/C NORDIC/APP.DB");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err,
              StartsWith("  *** ERROR! - NORDIC/APP.DB's Sort Order Not = AGENDO Defaults\n"
                         "      Change Sort Order in AGENSET\n\n" +
                         kBannerLine + "Usage: AGENDO [Options]\n"));
}

// Only a regular file is a table: a directory, a FIFO (which would never
// answer) or a device is not found.
TEST_F(TablesTest, WhatIsNoFileIsNotFound) {
  fs::create_directory(f.File("DIR.DB"));
  ASSERT_EQ(::mkfifo(f.File("FIFO.DB").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", f.File("ZERO.DB"));
  fs::create_symlink("NOWHERE.DB", f.File("DANGLING.DB"));
  for (const char* name : {"DIR.DB", "FIFO.DB", "ZERO.DB", "DANGLING.DB"}) {
    SCOPED_TRACE(name);
    ProgramRun run = RunAgendo(f.Dir(), std::string("/C ") + name + " /F OLD.RPT");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, StartsWith("  *** ERROR! - " + std::string(name) +
                                    " Not Found or Invalid Calendar File Specified.\n"
                                    "      Searched: as named, "));
    EXPECT_THAT(run.err, HasSubstr("or set it with agenset\n\n" + kBannerLine +
                                   "Usage: AGENDO [Options]\n"));
    EXPECT_EQ(ReadWholeFile(f.File("OLD.RPT")), kOldReport);
  }
}

// The index beside the table is not needed: one that cannot be used is
// passed over and the rows are read all the same.
TEST_F(TablesTest, AnIndexThatCannotBeUsedIsNotNeeded) {
  if (std::string why = NobodyRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string index = ReadWholeFile(f.File("APP.PX"));
  f.WriteData(
      "table | fill=1\nappt | +5 | 9:00 | 60 | - | Other index\n"
      "appt | +6 | 9:00 | 60 | - | Other index\n",
      "MORE");
  const std::string otherIndex = ReadWholeFile(f.File("MORE/APP.PX"));
  // Garbage, empty, cut short, the index of another table, a directory, a
  // FIFO, unreadable.
  const std::function<void(const std::string&)> cases[] = {
      [](const std::string& p) { WriteWholeFile(p, "garbage"); },
      [](const std::string& p) { WriteWholeFile(p, ""); },
      [&](const std::string& p) { WriteWholeFile(p, index.substr(0, 2100)); },
      [&](const std::string& p) { WriteWholeFile(p, otherIndex); },
      [](const std::string& p) { fs::create_directory(p); },
      [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
      [](const std::string& p) {
        WriteWholeFile(p, "");
        ASSERT_EQ(::chmod(p.c_str(), 0), 0);
      },
  };
  int n = 0;
  for (const auto& make : cases) {
    SCOPED_TRACE(n++);
    fs::remove_all(f.File("APP.PX"));
    make(f.File("APP.PX"));
    OpenToAll(f.Dir());
    ProgramRun run = RunAgendoAsNobody(f.Dir(), "/C APP.DB");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kBannerLine);
    EXPECT_THAT(run.out, HasSubstr("Dentist"));
  }
}

TEST_F(TablesTest, AnUnreadableTable) {
  if (std::string why = NobodyRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  OpenToAll(f.Dir());
  ASSERT_EQ(::chmod(f.File("APP.DB").c_str(), 0600), 0);
  ProgramRun run = RunAgendoAsNobody(f.Dir(), "/C APP.DB");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Engine error: APP.DB: cannot be opened: Permission denied\n");
}

// Rows whose dates lie outside what the program reads (before 1900, after
// 2078, negative day numbers) are no items of the span; the rest is
// reported.
TEST_F(TablesTest, DatesOutOfRangeAreLeftOut) {
  f.WriteData(
      "appt | #2000000000 | 9:00 | 60 | - | Far future\n"
      "appt | #-3 | 9:00 | 60 | - | Negative day\n"
      "appt | #1 | 9:00 | 60 | - | Year one\n"
      "appt | today | 10:00 | 60 | - | Today\n"
      "repeat | #1 | #2000000000 | daily | 10:30 | 60 | | Daily since year one\n"
      "repeat | #2000000000 | #-5 | daily | 11:30 | 60 | | Backwards\n"
      "todo | #-100000 | M | | Old todo\n");
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /L 365");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Today"));
  for (const char* left : {"Far future", "Negative day", "Year one", "Backwards", "Old todo"})
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr(left)));
}

// Tables written by other programs (testing/sample_tables.h): each run ends
// in time with a report or one clear message.
TEST_F(TablesTest, TablesOfOtherPrograms) {
  if (const std::string missing = NoSampleTables(); !missing.empty()) GTEST_SKIP() << missing;
  const fs::path samples = SampleTablesDir();
  int runs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(samples)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().string());
    ProgramRun run = RunAgendo(f.Dir(), "/C " + Quoted(entry.path().string()));
    ++runs;
    ASSERT_NE(run.status, kTimedOut);
    if (run.status == 0) continue;  // a report
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    // The engine's reason as the last line (after the progress lines when
    // the rows are read), or the sort order error with the usage screen.
    const std::string path = entry.path().string();
    const std::size_t last = run.err.rfind('\n', run.err.size() - 2);
    const std::string lastLine = run.err.substr(last == std::string::npos ? 0 : last + 1);
    const bool engine = lastLine.rfind("Engine error: " + path + ": ", 0) == 0;
    const bool sortOrder =
        run.err.rfind("  *** ERROR! - " + path + "'s Sort Order Not = AGENDO Defaults\n", 0) == 0;
    EXPECT_TRUE(engine || sortOrder) << run.err;
  }
  EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace agendo::testing
