// The built program: its command line, exit status and quiet output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "tools/folder.h"
#include "tools/raw_table.h"
#include "tools/test_support.h"

namespace mkappdb {
namespace {

using testing::FieldBytes;
using testing::LoadTable;
using testing::ReadFile;
using testing::Succeeded;
using testing::TableBytes;
using testing::TempDir;

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs mkappdb with the arguments (each quoted) in a shell, input from `in`.
Outcome Mkappdb(const TempDir& dir, const std::vector<std::string>& args, const std::string& in = "") {
  std::string command = Quote(std::string(AGENDO_BIN_DIR) + "/mkappdb");
  for (const std::string& a : args) command += " " + Quote(a);
  std::ofstream(dir / "stdin") << in;
  command += " <" + Quote(dir / "stdin") + " >" + Quote(dir / "stdout") + " 2>" +
             Quote(dir / "stderr");
  Outcome run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(dir / "stdout");
  run.err = ReadFile(dir / "stderr");
  return run;
}

std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name, std::ios::binary) << text;
  return dir / name;
}

TEST(MkappdbProgram, HelpDescribesTheFormat) {
  TempDir dir;
  Outcome run = Mkappdb(dir, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: mkappdb"), std::string::npos);
  EXPECT_NE(run.out.find("repeat   | FIRST | LAST | TYPE"), std::string::npos);
  EXPECT_NE(run.out.find("--large N"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

TEST(MkappdbProgram, WritesQuietlyWithDatesFromToday) {
  TempDir dir;
  std::string desc = Write(dir, "d.txt",
                           "table | sort=0xB7 | codepage=865\n"
                           "appt | +3 | 9:00 | 30 | | in three days\n"
                           "appt | -1 | - | | | yesterday\n"
                           "task | t | +1\n");
  Outcome run = Mkappdb(dir, {"--today", "1996-05-04", "--set", "sort=0xF0", desc, dir / "out"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir / "out/APP.DB", t));
  ASSERT_EQ(t.records.size(), 2u);
  EXPECT_EQ(testing::Hex(FieldBytes(t.records[0], 2)), "80 0B 1E CE");  // 3 May 1996
  EXPECT_EQ(testing::Hex(FieldBytes(t.records[1], 2)), "80 0B 1E D2");  // 7 May 1996
  EXPECT_EQ(t.header.sort_order, 0xF0);  // --set wins over the table line
  EXPECT_EQ(t.header.code_page, 865);
  std::string tasks = ReadFile(dir / "out/TASKS.RTM");
  ASSERT_EQ(tasks.size(), 430u);
  EXPECT_EQ(Word(tasks, 51), 35188);
}

TEST(MkappdbProgram, ReadsStandardInput) {
  TempDir dir;
  Outcome run = Mkappdb(dir, {"--today", "2000-01-01", "-", dir / "out"}, "todo | 0 | H | | x\n");
  EXPECT_EQ(run.status, 0) << run.err;
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir / "out/APP.DB", t));
  EXPECT_EQ(t.records.size(), 1u);
}

TEST(MkappdbProgram, ErrorsEndWithStatus2AndAMessage) {
  TempDir dir;
  std::string good = Write(dir, "good.txt", "appt | 0 | -\n");
  std::string bad = Write(dir, "bad.txt", "appt | 0 | -\nappt | +1 | 25\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--colour", good, dir / "o"}, "unknown option --colour"},
      {{good}, "wrong number of operands"},
      {{"--today"}, "--today needs a value"},
      {{"--today", "+3", good, dir / "o"}, "--today +3"},
      {{"--today", "1996-02-30", good, dir / "o"}, "--today 1996-02-30"},
      {{dir / "missing.txt", dir / "o"}, "cannot read the file"},
      {{bad, dir / "o"}, "bad.txt:2: appt: start '25'"},
      {{"--set", "block=0", good, dir / "o"}, "--set: bad setting 'block=0'"},
      {{"--large", "9999", dir / "o"}, "10000 to 2000000"},
      {{"--large", "12x", dir / "o"}, "--large 12x"},
  };
  for (const Case& c : cases) {
    Outcome run = Mkappdb(dir, c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err.rfind("mkappdb: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(MkappdbProgram, LargeTableWithSeed) {
  TempDir dir;
  Outcome a = Mkappdb(dir, {"--today", "1996-05-04", "--large", "10000", "--seed", "5",
                        "--set", "index=no", dir / "a"});
  Outcome b = Mkappdb(dir, {"--today", "1996-05-04", "--large", "10000", "--seed", "5", dir / "b"});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.err + b.err, "");
  TableBytes ta, tb;
  ASSERT_TRUE(LoadTable(dir / "a/APP.DB", ta));
  ASSERT_TRUE(LoadTable(dir / "b/APP.DB", tb));
  EXPECT_EQ(ta.records.size(), 10000u);
  EXPECT_TRUE(ta.records == tb.records);
  EXPECT_FALSE(std::filesystem::exists(dir / "a/APP.PX"));
  EXPECT_TRUE(Succeeded(CheckPrimaryIndex(tb.file, ReadFile(dir / "b/APP.PX"))));
}

TEST(MkappdbProgram, TheDemoDescriptionBuilds) {
  TempDir dir;
  Outcome run = Mkappdb(dir, {"--today", "1996-05-04",
                          std::string(AGENDO_SOURCE_DIR) + "/tools/demo/demo.txt", dir / "demo"});
  ASSERT_EQ(run.status, 0) << run.err;
  TableBytes t;
  ASSERT_TRUE(LoadTable(dir / "demo/APP.DB", t));
  EXPECT_GT(t.records.size(), 20u);
  for (const char* note : {"DENT.TPN", "COURSE.TPN", "TEAM.TPN"})
    EXPECT_FALSE(ReadFile(dir / ("demo/" + std::string(note))).empty()) << note;
  EXPECT_EQ(ReadFile(dir / "demo/TASKS.RTM").size(), 4 * 430u);
}

}  // namespace
}  // namespace mkappdb
