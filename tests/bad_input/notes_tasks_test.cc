// The built agendo with note files and task files it cannot use: a note
// file that is missing, no regular file, unreadable or named so that it
// would lie outside the table's folder gives the notes warning once and a
// report without notes; a task file of that kind gives the task file
// warning with its name and a report without its tasks. Huge files and
// binary garbage are read as far as the program reads them. No run crashes
// or hangs; the status stays 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

namespace fs = std::filesystem;
using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kNotesWarning =
    "  *** Warning: Note File(s) are missing! Note Processing Discontinued\n";

std::string TaskWarning(const std::string& name) {
  return "  *** Warning: - Error Reading Resident TaskManager File!\n"
         "      File Name: " +
         name + "\n";
}

// All byte values but the line ends and 0, twice, in lines of 70.
std::string Garbage() {
  std::string bytes;
  for (int round = 0; round < 2; ++round) {
    for (int b = 1; b < 256; ++b) {
      if (b == '\r' || b == '\n') continue;
      bytes += static_cast<char>(b);
      if (bytes.size() % 72 == 70) bytes += "\r\n";
    }
  }
  return bytes;
}

// A file of `size` bytes that begins with `start` (the rest a hole).
void WriteHuge(const std::string& path, const std::string& start, off_t size) {
  WriteWholeFile(path, start);
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

class NotesTasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  AgendoFixture f;
};

struct BadFile {
  const char* name;
  std::function<void(const std::string& path)> make;  // at the file's path
  bool asNobody = false;
};

const BadFile kBadFiles[] = {
    {"missing", [](const std::string&) {}},
    {"a directory", [](const std::string& p) { fs::create_directory(p); }},
    {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    {"a dangling link", [](const std::string& p) { fs::create_symlink("nowhere", p); }},
    {"unreadable",
     [](const std::string& p) {
       WriteWholeFile(p, "secret\r\n");
       ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
     },
     true},
};

// The first note cannot be read: one warning, and no note after it, not
// even the one that is there.
TEST_F(NotesTasksTest, ANoteFileThatCannotBeReadStopsTheNotes) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    if (bad.asNobody && !NobodyRunsUnavailable().empty()) continue;
    AgendoFixture g;
    g.WriteData(
        "appt | today | 9:00 | 60 | - | First item | ONE\n"
        "appt | +1 | 9:00 | 60 | - | Second item | TWO\n"
        "note | TWO | The second note\n");
    OpenToAll(g.Dir());
    bad.make(g.File("ONE.TPN"));
    const auto before = DirNames(g.Dir());
    ProgramRun run = bad.asNobody ? RunAgendoAsNobody(g.Dir(), "/C APP.DB /N")
                                  : RunAgendo(g.Dir(), "/C APP.DB /N");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kBannerLine + kNotesWarning);
    EXPECT_THAT(run.out, HasSubstr("First item"));
    EXPECT_THAT(run.out, HasSubstr("Second item"));
    EXPECT_THAT(run.out, Not(HasSubstr("note")));
    EXPECT_THAT(run.out, Not(HasSubstr("secret")));
    EXPECT_EQ(DirNames(g.Dir()), before);
  }
}

// A note name is a name in the table's folder: one that would lead out of
// it is a note that is missing, and the file it names is never read.
TEST_F(NotesTasksTest, NoteNamesThatLeaveTheFolder) {
  WriteWholeFile(f.File("x.TPN"), "outside the folder\r\n");
  for (const char* name : {"../x", "..\\\\x", "/etc/x", ".."}) {
    SCOPED_TRACE(name);
    fs::remove_all(f.File("DATA"));
    f.WriteData(std::string("appt | today | 9:00 | 60 | - | Item | \"") + name +
                    "\"\n"
                    "appt | +1 | 9:00 | 60 | - | Next | NEXT\n"
                    "note | NEXT | next note\n",
                "DATA");
    ProgramRun run = RunAgendo(f.Dir(), "/C DATA/APP.DB /N");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kBannerLine + kNotesWarning);
    EXPECT_THAT(run.out, HasSubstr("Item"));
    EXPECT_THAT(run.out, Not(HasSubstr("outside")));
  }
}

// Huge note files give their first 4092 bytes; garbage is reported as it
// stands (a report file receives its bytes unchanged).
TEST_F(NotesTasksTest, HugeAndGarbageNotes) {
  f.WriteData(
      "appt | today | 9:00 | 60 | - | Huge note | HUGE\n"
      "appt | +1 | 9:00 | 60 | - | Garbage note | JUNK\n"
      "appt | +2 | 9:00 | 60 | - | Long note | LONG\n");
  WriteHuge(f.File("HUGE.TPN"), "begins here\r\n", off_t{1} << 32);
  const std::string junk = Garbage();
  WriteWholeFile(f.File("JUNK.TPN"), junk);
  std::string longNote;
  for (int i = 0; i < 200000; ++i) longNote += "line " + std::to_string(i) + "\r\n";
  WriteWholeFile(f.File("LONG.TPN"), longNote);
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /N 99 /F NOTES.RPT");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("Warning")));
  const std::string report = ReadWholeFile(f.File("NOTES.RPT"));
  EXPECT_THAT(report, HasSubstr("\n     begins here\n"));
  EXPECT_THAT(report, HasSubstr("\n     " + junk.substr(0, 70) + "\n"));
  EXPECT_THAT(report, HasSubstr("\n     line 0\n"));
  EXPECT_THAT(report, Not(HasSubstr("line 1000\n")));
  EXPECT_THAT(report, HasSubstr("***** End of Selected Appointment Data *****"));
}

TEST_F(NotesTasksTest, ATaskFileThatCannotBeReadIsLeftOut) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    if (bad.asNobody && !NobodyRunsUnavailable().empty()) continue;
    AgendoFixture g;
    g.WriteData("appt | today | 9:00 | 60 | - | Item\n");
    OpenToAll(g.Dir());
    bad.make(g.File("TASKS.RTM"));
    const std::string args = "/C APP.DB /T TASKS.RTM";
    ProgramRun run = bad.asNobody ? RunAgendoAsNobody(g.Dir(), args) : RunAgendo(g.Dir(), args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kBannerLine + TaskWarning("TASKS.RTM"));
    EXPECT_THAT(run.out, HasSubstr("Item"));
  }
}

TEST_F(NotesTasksTest, ATaskFileWithoutAWholeRecordIsLeftOut) {
  f.WriteData("appt | today | 9:00 | 60 | - | Item\n");
  WriteWholeFile(f.File("SHORT.RTM"), std::string(429, 'x'));
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /T SHORT.RTM");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, kBannerLine + TaskWarning("SHORT.RTM"));
}

// A task file of 4 GiB: its first 150 records are read; garbage records are
// tasks with whatever texts and dates they hold.
TEST_F(NotesTasksTest, HugeAndGarbageTaskFiles) {
  f.WriteData("task | Real task | +1 | OFFICE | A\n");
  const std::string real = ReadWholeFile(f.File("TASKS.RTM"));
  ASSERT_EQ(real.size(), 430u);
  WriteHuge(f.File("HUGE.RTM"), real, off_t{1} << 32);
  std::string junk;
  while (junk.size() < 430 * 20) junk += Garbage();
  WriteWholeFile(f.File("JUNK.RTM"), junk);
  for (const char* file : {"HUGE.RTM", "JUNK.RTM"}) {
    SCOPED_TRACE(file);
    ProgramRun run = RunAgendo(f.Dir(), std::string("/C APP.DB /N /T ") + file);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kBannerLine);
    EXPECT_THAT(run.out, HasSubstr("***** End of Selected Appointment Data *****"));
  }
  EXPECT_THAT(RunAgendo(f.Dir(), "/C APP.DB /T HUGE.RTM").out, HasSubstr("Real task"));
}

}  // namespace
}  // namespace agendo::testing
