// The built program: its command line, exit status and quiet output.
#include <gtest/gtest.h>

#include <fstream>

#include "testing/program_run.h"
#include "tools/folder.h"
#include "tools/raw_table.h"
#include "tools/test_support.h"

namespace mkappdb {
namespace {

using testing::FieldBytes;
using testing::LoadTable;
using testing::ReadWholeFile;
using testing::Succeeded;
using testing::TableBytes;
using testing::TempDir;

using Outcome = ::agendo::testing::ProgramRun;

// Runs mkappdb with the arguments, standard input from `in`.
Outcome Mkappdb(const std::vector<std::string>& args, const std::string& in = "") {
  // The binary is taken from the build directory, so these tests need mkappdb to be built first.
  // Output, error text and exit status come back together in the result.
  return ::agendo::testing::RunProgram(std::string(AGENDO_BIN_DIR) + "/mkappdb", args, in);
}

TEST(MkappdbProgram, HelpDescribesTheFormat) {
  TempDir dir;
  Outcome run = Mkappdb({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: mkappdb"), std::string::npos);
  // This line is not in the program's own usage text but in the description help printed behind
  // it, so finding both shows that both parts were written.
  EXPECT_NE(run.out.find("repeat   | FIRST | LAST | TYPE"), std::string::npos);
  EXPECT_NE(run.out.find("--large N"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

TEST(MkappdbProgram, WritesQuietlyWithDatesFromToday) {
  TempDir dir;
  // The rows are given out of date order on purpose: +3 stands before -1, yet the table must hold
  // yesterday's row first.
  std::string desc = dir.Write("d.txt",
                               "table | sort=0xB7 | codepage=865\n"
                               "appt | +3 | 9:00 | 30 | | in three days\n"
                               "appt | -1 | - | | | yesterday\n"
                               "task | t | +1\n");
  Outcome run = Mkappdb({"--today", "1996-05-04", "--set", "sort=0xF0", desc, dir.File("out")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir.File("out/APP.DB"), t));
  ASSERT_EQ(t.records.size(), 2u);
  // The two dates differ by 4 in the last byte, CE to D2, which is the step from one day before
  // the given today to three days after it.
  EXPECT_EQ(testing::Hex(FieldBytes(t.records[0], 2)), "80 0B 1E CE");  // 3 May 1996
  EXPECT_EQ(testing::Hex(FieldBytes(t.records[1], 2)), "80 0B 1E D2");  // 7 May 1996
  EXPECT_EQ(t.header.sort_order, 0xF0);  // --set wins over the table line
  EXPECT_EQ(t.header.code_page, 865);
  std::string tasks = ReadWholeFile(dir.File("out/TASKS.RTM"));
  ASSERT_EQ(tasks.size(), 430u);
  // The task is due at +1, 5 May 1996, in the task file's own day count, low byte first.
  EXPECT_EQ(Word(tasks, 51), 35188);
}

TEST(MkappdbProgram, ReadsStandardInput) {
  TempDir dir;
  // A single dash as the description operand makes the program read the text passed here as its
  // input.
  Outcome run = Mkappdb({"--today", "2000-01-01", "-", dir.File("out")}, "todo | 0 | H | | x\n");
  EXPECT_EQ(run.status, 0) << run.err;
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir.File("out/APP.DB"), t));
  EXPECT_EQ(t.records.size(), 1u);
}

TEST(MkappdbProgram, ErrorsEndWithStatus2AndAMessage) {
  TempDir dir;
  std::string good = dir.Write("good.txt", "appt | 0 | -\n");
  std::string bad = dir.Write("bad.txt", "appt | 0 | -\nappt | +1 | 25\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The cases fail at different stages: while options are read, when operands are counted, in the
  // date check, in the description, in a setting and in the generator. 9999 is a proper number and
  // is refused by the range check there, whereas 12x fails earlier, when the number is read.
  const Case cases[] = {
      {{"--colour", good, dir.File("o")}, "unknown option --colour"},
      {{good}, "wrong number of operands"},
      {{"--today"}, "--today needs a value"},
      {{"--today", "+3", good, dir.File("o")}, "--today +3"},
      {{"--today", "1996-02-30", good, dir.File("o")}, "--today 1996-02-30"},
      {{dir.File("missing.txt"), dir.File("o")}, "cannot read the file"},
      {{bad, dir.File("o")}, "bad.txt:2: appt: start '25'"},
      {{"--set", "block=0", good, dir.File("o")}, "--set: bad setting 'block=0'"},
      {{"--large", "9999", dir.File("o")}, "10000 to 2000000"},
      {{"--large", "12x", dir.File("o")}, "--large 12x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome run = Mkappdb(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix.
    EXPECT_EQ(run.err.rfind("mkappdb: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(MkappdbProgram, LargeTableWithSeed) {
  TempDir dir;
  // The runs share today and seed and differ in the index setting, which must change the files
  // written but not the rows.
  Outcome a = Mkappdb({"--today", "1996-05-04", "--large", "10000", "--seed", "5", "--set",
                       "index=no", dir.File("a")});
  Outcome b = Mkappdb({"--today", "1996-05-04", "--large", "10000", "--seed", "5", dir.File("b")});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.err + b.err, "");
  TableBytes ta, tb;
  ASSERT_TRUE(LoadTable(dir.File("a/APP.DB"), ta));
  ASSERT_TRUE(LoadTable(dir.File("b/APP.DB"), tb));
  EXPECT_EQ(ta.records.size(), 10000u);
  EXPECT_TRUE(ta.records == tb.records);
  EXPECT_FALSE(std::filesystem::exists(dir.File("a/APP.PX")));
  // The index is checked against the table it was written with, so a wrong block or key in it
  // would show here.
  EXPECT_TRUE(Succeeded(CheckPrimaryIndex(tb.file, ReadWholeFile(dir.File("b/APP.PX")))));
}

TEST(MkappdbProgram, TheDemoDescriptionBuilds) {
  TempDir dir;
  Outcome run =
      Mkappdb({"--today", "1996-05-04", std::string(AGENDO_SOURCE_DIR) + "/tools/demo/demo.txt",
               dir.File("demo")});
  ASSERT_EQ(run.status, 0) << run.err;
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir.File("demo/APP.DB"), t));
  // A lower bound lets the demo gain rows without a change here, while the task file below must
  // hold exactly four records of 430 bytes.
  EXPECT_GT(t.records.size(), 20u);
  for (const char* note : {"DENT.TPN", "COURSE.TPN", "TEAM.TPN"})
    EXPECT_FALSE(ReadWholeFile(dir.File("demo/" + std::string(note))).empty()) << note;
  EXPECT_EQ(ReadWholeFile(dir.File("demo/TASKS.RTM")).size(), 4 * 430u);
}

}  // namespace
}  // namespace mkappdb
