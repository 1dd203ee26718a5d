// The built agendo with a report file (/F) it cannot write: a file that
// cannot be created ends the run at start-up with the error and the usage
// screen, a report that cannot be written out (a full disk) ends it with the
// error after the report; both give status 2. An existing report file is
// replaced only by a report written in full: a run that ends early, or
// whose report does not fit on the disk, leaves it as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

namespace fs = std::filesystem;
using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kOldReport = "the report of an earlier run\n";
const std::string kUsageStart = kBannerLine + "Usage: AGENDO [Options]\n";

std::string CannotBeCreated(const std::string& name, const std::string& reason) {
  return "  *** ERROR! - " + name + " Cannot Be Created: " + reason + "\n\n" + kUsageStart;
}

int Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
  }
  AgendoFixture f;
};

TEST_F(OutputTest, AFileThatCannotBeCreatedEndsAtStartUp) {
  fs::create_directory(f.File("A.DIR"));
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"NO/SUCH/DIR/A.RPT", "No such file or directory"},
      {"A.DIR", "Is a directory"},
      {"APP.DB/A.RPT", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = DirNames(f.Dir());
    ProgramRun run = RunAgendo(f.Dir(), std::string("/C APP.DB /F ") + c.name);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, StartsWith(CannotBeCreated(c.name, c.reason)));
    EXPECT_EQ(DirNames(f.Dir()), before);
  }
}

// As user nobody: a report file of root's, and a folder nobody cannot add to.
TEST_F(OutputTest, AFileThatMayNotBeWritten) {
  if (std::string why = NobodyRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  OpenToAll(f.Dir());
  WriteWholeFile(f.File("ROOTS.RPT"), kOldReport);
  ASSERT_EQ(::chmod(f.File("ROOTS.RPT").c_str(), 0644), 0);
  fs::create_directory(f.File("CLOSED"));
  OpenToAll(f.File("CLOSED"));
  // The folder itself is open to nobody: only the file's rights stop it.
  ASSERT_EQ(::chmod(f.Dir().c_str(), 0777), 0);
  for (const char* name : {"ROOTS.RPT", "CLOSED/NEW.RPT"}) {
    SCOPED_TRACE(name);
    ProgramRun run = RunAgendoAsNobody(f.Dir(), std::string("/C APP.DB /F ") + name);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, StartsWith(CannotBeCreated(name, "Permission denied")));
  }
  EXPECT_EQ(ReadWholeFile(f.File("ROOTS.RPT")), kOldReport);
  EXPECT_EQ(DirNames(f.File("CLOSED")), std::vector<std::string>{});
  ASSERT_EQ(::chmod(f.Dir().c_str(), 0700), 0);
}

// User nobody may write the report file but add nothing to its folder: the
// report is written over the old one, which was longer.
TEST_F(OutputTest, AReportRewrittenInPlace) {
  if (std::string why = NobodyRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  OpenToAll(f.Dir());
  fs::create_directory(f.File("CLOSED"));
  OpenToAll(f.File("CLOSED"));
  const std::string path = f.File("CLOSED/OLD.RPT");
  WriteWholeFile(path, std::string(100000, 'x'));
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ProgramRun run = RunAgendoAsNobody(f.Dir(), "/C APP.DB /F CLOSED/OLD.RPT");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string report = ReadWholeFile(path);
  EXPECT_THAT(report, StartsWith(kBannerLine.substr(0, 43)));
  EXPECT_THAT(report, EndsWith("***** End of Selected Appointment Data *****            \n"));
  EXPECT_EQ(report.find('x'), std::string::npos);
  EXPECT_EQ(DirNames(f.File("CLOSED")), std::vector<std::string>{"OLD.RPT"});
}

// The report file never takes the place of a file the run reads, under
// whatever name it is given.
TEST_F(OutputTest, TheReportNeverReplacesTheDataItIsMadeFrom) {
  f.WriteData(
      "appt | today | 9:00 | 60 | - | Dentist | N1\nnote | N1 | Bring the card\n"
      "task | Call | +1 | OFFICE | A\n");
  fs::create_symlink("APP.DB", f.File("LINK.DB"));
  fs::create_hard_link(f.File("APP.PX"), f.File("HARD.PX"));
  fs::create_symlink("N1.TPN", f.File("NOTE.LNK"));
  fs::create_directory(f.File("SUB"));
  // A table in lower case: a new APP.DB beside it would be found first.
  f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n", "lc");
  fs::rename(f.File("lc/APP.DB"), f.File("lc/app.db"));
  const std::string table = ReadWholeFile(f.File("APP.DB"));
  const std::string index = ReadWholeFile(f.File("APP.PX"));
  const std::string tasks = ReadWholeFile(f.File("TASKS.RTM"));
  const std::string note = ReadWholeFile(f.File("N1.TPN"));
  struct Case {
    const char* args;
    const char* name;
    const char* what;
  } cases[] = {
      {"/C APP.DB /F APP.DB", "APP.DB", "calendar table"},
      {"/C APP.DB /F ./APP.DB", "./APP.DB", "calendar table"},
      {"/C app.db /F LINK.DB", "LINK.DB", "calendar table"},
      {"/C LINK.DB /F APP.PX", "APP.PX", "calendar table's index"},
      {"/C APP.DB /F HARD.PX", "HARD.PX", "calendar table's index"},
      {"/C APP.DB /T TASKS.RTM /F TASKS.RTM", "TASKS.RTM", "task file"},
      {"/C APP.DB /F N1.TPN", "N1.TPN", "note file"},
      {"/C APP.DB /F SUB/../n1.tpn", "SUB/../n1.tpn", "note file"},
      {"/C APP.DB /F NOTE.LNK", "NOTE.LNK", "note file"},
      {"/C lc/app.db /F lc/APP.DB", "lc/APP.DB", "calendar table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ProgramRun run = RunAgendo(f.Dir(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err,
                StartsWith("  *** ERROR! - " + std::string(c.name) +
                           " Cannot Be Created: it is the " + c.what + "\n\n" + kUsageStart));
  }
  EXPECT_EQ(ReadWholeFile(f.File("APP.DB")), table);
  EXPECT_EQ(ReadWholeFile(f.File("APP.PX")), index);
  EXPECT_EQ(ReadWholeFile(f.File("TASKS.RTM")), tasks);
  EXPECT_EQ(ReadWholeFile(f.File("N1.TPN")), note);
  EXPECT_EQ(DirNames(f.File("lc")), (std::vector<std::string>{"APP.PX", "app.db"}));
  // Without /T the task file is a file like any other.
  EXPECT_EQ(RunAgendo(f.Dir(), "/C APP.DB /F TASKS.RTM").status, 0);
}

// Runs that end before the report leave an existing report file alone; a
// run that writes its report replaces it and keeps its rights.
TEST_F(OutputTest, TheOldReportStaysUntilANewOneIsWritten) {
  WriteWholeFile(f.File("OLD.RPT"), kOldReport);
  ASSERT_EQ(::chmod(f.File("OLD.RPT").c_str(), 0640), 0);
  struct Case {
    const char* args;
    int status;
  } early[] = {
      {"/C MISSING.DB /F OLD.RPT", 2},
      {"/C APP.DB /F OLD.RPT /B 13/45/95", 2},
      {"/C APP.DB /F OLD.RPT /S nowhere", 1},
  };
  const auto before = DirNames(f.Dir());
  for (const Case& c : early) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunAgendo(f.Dir(), c.args).status, c.status);
    EXPECT_EQ(ReadWholeFile(f.File("OLD.RPT")), kOldReport);
    EXPECT_EQ(DirNames(f.Dir()), before);  // no part-written file left
  }
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /F OLD.RPT");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, kBannerLine);  // no routing line off a terminal
  EXPECT_THAT(ReadWholeFile(f.File("OLD.RPT")), HasSubstr("Dentist"));
  EXPECT_EQ(Mode(f.File("OLD.RPT")), 0640);
  EXPECT_EQ(DirNames(f.Dir()), before);
}

// A device that is always full (no tmpfs needed): the error after the
// report.
TEST_F(OutputTest, AReportFileOnAFullDevice) {
  fs::create_symlink("/dev/full", f.File("FULL.RPT"));
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /F FULL.RPT");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, EndsWith(kBannerLine + "  *** ERROR! - FULL.RPT Cannot Be Written: "
                                              "No space left on device\n"));
}

// The report file is a pipe whose reader takes 100 bytes and leaves.
TEST_F(OutputTest, APipeWhoseReaderGoesAway) {
  f.WriteData(
      "repeat | -10 | +400 | daily | 10:30 | 60 | | Every day, the first\n"
      "repeat | -10 | +400 | daily | 11:30 | 60 | | Every day, the second\n");
  LeavingReader reader(f.File("PIPE.RPT"), 100);
  ASSERT_TRUE(reader.Ready());
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /D 365 /F PIPE.RPT");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err,
              EndsWith(kBannerLine + "  *** ERROR! - PIPE.RPT Cannot Be Written: Broken pipe\n"));
  EXPECT_THAT(reader.Got(), StartsWith("AGENDO 1.03: AGENDO preview report for SK2"));
}

// A link as the report file is followed as the kernel's protected-symlinks
// rule allows: in a sticky folder open to all, only a link of the user's own
// (root here) or of the folder's owner.
TEST_F(OutputTest, ALinkInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the link to another user";
  struct Case {
    const char* name;
    int folderMode;
    uid_t folderOwner, linkOwner;
    bool refused;
  } cases[] = {
      {"another user's link, sticky folder", 01777, 0, 65534, true},
      {"root's own link", 01777, 0, 0, false},
      {"the folder owner's link", 01777, 65534, 65534, false},
      {"a folder that is not sticky", 0777, 0, 65534, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(f.File("SHARED"));
    fs::create_directory(f.File("SHARED"));
    ASSERT_EQ(::chown(f.File("SHARED").c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(f.File("SHARED").c_str(), c.folderMode), 0);
    WriteWholeFile(f.File("VICTIM"), kOldReport);
    fs::create_symlink("../VICTIM", f.File("SHARED/LINK.RPT"));
    ASSERT_EQ(::lchown(f.File("SHARED/LINK.RPT").c_str(), c.linkOwner, 0), 0);
    ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /F SHARED/LINK.RPT");
    if (c.refused) {
      EXPECT_EQ(run.status, 2);
      EXPECT_THAT(run.err,
                  StartsWith("  *** ERROR! - SHARED/LINK.RPT Cannot Be Created: it is a link of "
                             "another user in a folder open to all\n"));
      EXPECT_EQ(ReadWholeFile(f.File("VICTIM")), kOldReport);
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_THAT(ReadWholeFile(f.File("VICTIM")), HasSubstr("Dentist"));
    }
    EXPECT_EQ(DirNames(f.File("SHARED")), std::vector<std::string>{"LINK.RPT"});
  }
}

// A report replaced keeps its owner, group and other names; neither a new
// file nor one rewritten in place (it has another name; root keeps set-ID
// bits through a write) carries set-ID or sticky bits.
TEST_F(OutputTest, AReplacedReportKeepsOwnerGroupAndLinks) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the report to another user";
  WriteWholeFile(f.File("THEIRS.RPT"), kOldReport);
  ASSERT_EQ(::chown(f.File("THEIRS.RPT").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(f.File("THEIRS.RPT").c_str(), 0640), 0);
  WriteWholeFile(f.File("LINKED.RPT"), kOldReport);
  ASSERT_EQ(::chmod(f.File("LINKED.RPT").c_str(), 06775), 0);
  fs::create_hard_link(f.File("LINKED.RPT"), f.File("OTHER.RPT"));
  WriteWholeFile(f.File("SETID.RPT"), kOldReport);
  ASSERT_EQ(::chmod(f.File("SETID.RPT").c_str(), 07755), 0);
  const auto before = DirNames(f.Dir());
  for (const char* name : {"THEIRS.RPT", "LINKED.RPT", "SETID.RPT"}) {
    SCOPED_TRACE(name);
    ProgramRun run = RunAgendo(f.Dir(), std::string("/C APP.DB /F ") + name);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(ReadWholeFile(f.File(name)), HasSubstr("Dentist"));
  }
  struct stat st {};
  ASSERT_EQ(::stat(f.File("THEIRS.RPT").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile(f.File("OTHER.RPT")), ReadWholeFile(f.File("LINKED.RPT")));
  EXPECT_EQ(Mode(f.File("LINKED.RPT")), 0775);
  EXPECT_EQ(Mode(f.File("SETID.RPT")), 0755);
  EXPECT_EQ(DirNames(f.Dir()), before);
}

// A report rewritten in place (it has a second name) waits for the lock of
// another writer and goes in whole after it.
TEST_F(OutputTest, AnInPlaceRewriteWaitsForTheLock) {
  WriteWholeFile(f.File("LOCKED.RPT"), kOldReport);
  fs::create_hard_link(f.File("LOCKED.RPT"), f.File("OTHER.RPT"));
  const int held = ::open(f.File("LOCKED.RPT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ProgramRun run;
  std::thread runner([&] { run = RunAgendo(f.Dir(), "/C APP.DB /F LOCKED.RPT"); });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(ReadWholeFile(f.File("LOCKED.RPT")), kOldReport);
  ::flock(held, LOCK_UN);
  ::close(held);
  runner.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(ReadWholeFile(f.File("OTHER.RPT")),
              EndsWith("***** End of Selected Appointment Data *****            \n"));
}

// Report files the old code could not take: a pipe nobody reads (an error
// at once, not a hang) and a name as long as the folder allows.
TEST_F(OutputTest, APipeWithoutReaderAndALongName) {
  ASSERT_EQ(::mkfifo(f.File("NOBODY.RPT").c_str(), 0600), 0);
  AgendoRun pipe;
  pipe.args = "/C APP.DB /F NOBODY.RPT";
  pipe.seconds = 5;
  ProgramRun run = RunAgendo(f.Dir(), pipe);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, StartsWith("  *** ERROR! - NOBODY.RPT Cannot Be Created: "
                                  "a pipe that nobody reads\n\n" +
                                  kUsageStart));

  const std::string longName(NAME_MAX, 'R');
  run = RunAgendo(f.Dir(), "/C APP.DB /F " + longName);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(ReadWholeFile(f.File(longName)), HasSubstr("Dentist"));
  EXPECT_EQ(DirNames(f.Dir()).size(), 4u);  // APP.DB, APP.PX, NOBODY.RPT and the report
}

// Started with a standard descriptor closed: the report is the same as
// with all three open, and no message goes into a file the run opens. (Not
// under faketime, whose library takes the free descriptor first.)
TEST_F(OutputTest, AClosedStandardDescriptorStaysOutOfTheReport) {
  auto run = [&](const std::string& closing) {
    return RunProgram("/bin/sh",
                      {"-c", "cd " + Quoted(f.Dir()) + " && exec timeout -k 5 20 " +
                                 Quoted(kAgendoBin) + " /C APP.DB /F OUT.RPT " + closing});
  };
  // The report without its "As Of" line, which holds the clock's minute.
  auto report = [&] {
    std::string text = ReadWholeFile(f.File("OUT.RPT"));
    const std::size_t asOf = text.find("Calendar: APP.DB   As Of:");
    if (asOf != std::string::npos) text.erase(asOf, text.find('\n', asOf) - asOf);
    return text;
  };
  ASSERT_EQ(run("").status, 0);
  const std::string expected = report();
  ASSERT_THAT(expected, HasSubstr("End of Selected Appointment Data"));
  for (const char* closing : {"<&-", ">&-", "2>&-"}) {
    SCOPED_TRACE(closing);
    ::unlink(f.File("OUT.RPT").c_str());
    EXPECT_EQ(run(closing).status, 0);
    EXPECT_EQ(report(), expected);
  }
}

// The report on standard output that does not get there: the error in the
// report file's words and status 2.
TEST_F(OutputTest, AReportOnStandardOutputThatCannotBeWritten) {
  f.WriteData(
      "repeat | -10 | +400 | daily | 10:30 | 60 | | Every day, the first\n"
      "repeat | -10 | +400 | daily | 11:30 | 60 | | Every day, the second\n");
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB >/dev/full");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, EndsWith("  *** ERROR! - Standard Output Cannot Be Written: "
                                "No space left on device\n"));
  LeavingReader reader(f.File("PIPE.OUT"), 100);
  ASSERT_TRUE(reader.Ready());
  run = RunAgendo(f.Dir(), "/C APP.DB /D 365 >PIPE.OUT");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, EndsWith("  *** ERROR! - Standard Output Cannot Be Written: "
                                "Broken pipe\n"));
  EXPECT_THAT(reader.Got(), StartsWith("AGENDO 1.03"));
}

class FullDiskTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    if (IsSkipped()) return;
    fs::create_directory(f.File("DISK"));
    disk_ = std::make_unique<SmallDisk>(f.File("DISK"), 64);
    if (!disk_->Failure().empty()) GTEST_SKIP() << "no small disk: " << disk_->Failure();
  }
  void TearDown() override { disk_.reset(); }
  std::unique_ptr<SmallDisk> disk_;
};

// The report is written out at the end; when the disk has no room for it
// the run ends with the error, the old report whole and no part-written
// file left behind.
TEST_F(FullDiskTest, AReportThatDoesNotFitKeepsTheOldOne) {
  WriteWholeFile(f.File("DISK/OLD.RPT"), kOldReport);
  ASSERT_TRUE(disk_->Fill());
  const auto before = DirNames(f.File("DISK"));
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /F DISK/OLD.RPT");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, EndsWith(kBannerLine + "  *** ERROR! - DISK/OLD.RPT Cannot Be Written: "
                                              "No space left on device\n"));
  EXPECT_EQ(ReadWholeFile(f.File("DISK/OLD.RPT")), kOldReport);
  EXPECT_EQ(DirNames(f.File("DISK")), before);
}

// The same where the report is rewritten in place (user nobody may write
// the report file but add nothing to its folder).
TEST_F(FullDiskTest, AReportRewrittenInPlaceThatDoesNotFitKeepsTheOldOne) {
  if (std::string why = NobodyRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  // A report of some pages: more than the old file's room on the disk.
  f.WriteData("repeat | -10 | +400 | daily | 10:30 | 60 | | Every day\n");
  OpenToAll(f.Dir());
  WriteWholeFile(f.File("DISK/OLD.RPT"), kOldReport);
  ASSERT_EQ(::chown(f.File("DISK/OLD.RPT").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(f.File("DISK").c_str(), 0755), 0);
  ASSERT_TRUE(disk_->Fill());
  ProgramRun run = RunAgendoAsNobody(f.Dir(), "/C APP.DB /D 365 /F DISK/OLD.RPT");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, EndsWith("  *** ERROR! - DISK/OLD.RPT Cannot Be Written: "
                                "No space left on device\n"));
  EXPECT_EQ(ReadWholeFile(f.File("DISK/OLD.RPT")), kOldReport);
}

// A file system without fallocate (ext2): the report rewritten in place (it
// has another name) gets its room written out first, so a report that fits
// goes in whole and one that does not leaves the old one as it was.
TEST_F(OutputTest, AnInPlaceRewriteWithoutFallocateKeepsTheOldReportOnAFullDisk) {
  fs::create_directory(f.File("EXT2"));
  SmallDisk disk(f.File("EXT2"), 512, DiskKind::Ext2);
  if (!disk.Failure().empty()) GTEST_SKIP() << "no ext2 disk: " << disk.Failure();
  f.WriteData("repeat | -10 | +400 | daily | 10:30 | 60 | | Every day\n");
  const std::string path = f.File("EXT2/OLD.RPT");
  WriteWholeFile(path, kOldReport);
  fs::create_hard_link(path, f.File("EXT2/OTHER.RPT"));
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /D 120 /F EXT2/OLD.RPT");
  EXPECT_EQ(run.status, 0) << run.err;
  // Pages of it: a write over the old report would go in part (the report
  // with week separators differs from the first week on).
  const std::string earlier = ReadWholeFile(path);
  EXPECT_THAT(earlier, EndsWith("***** End of Selected Appointment Data *****            \n"));
  EXPECT_GT(earlier.size(), 8192u);
  ASSERT_TRUE(disk.Fill());
  const auto before = DirNames(f.File("EXT2"));
  run = RunAgendo(f.Dir(), "/C APP.DB /D 365 /W /F EXT2/OLD.RPT");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, EndsWith("  *** ERROR! - EXT2/OLD.RPT Cannot Be Written: "
                                "No space left on device\n"));
  for (const char* name : {"EXT2/OLD.RPT", "EXT2/OTHER.RPT"})
    EXPECT_TRUE(ReadWholeFile(f.File(name)) == earlier) << name << " is not the earlier report";
  EXPECT_EQ(DirNames(f.File("EXT2")), before);

  // A report file its writer may not read: no room can be set aside there,
  // and it is left as it was.
  if (std::string why = NobodyRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  OpenToAll(f.Dir());
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0222), 0);
  run = RunAgendoAsNobody(f.Dir(), "/C APP.DB /D 7 /F EXT2/OLD.RPT");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, EndsWith("  *** ERROR! - EXT2/OLD.RPT Cannot Be Written: no room can be set "
                                "aside for it on this file system: the file cannot be read\n"));
  EXPECT_TRUE(ReadWholeFile(path) == earlier) << "the earlier report was written over";
}

// A new report file on a full disk: the error, and no file.
TEST_F(FullDiskTest, ANewReportThatDoesNotFit) {
  ASSERT_TRUE(disk_->Fill());
  ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB /F DISK/NEW.RPT");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, EndsWith("  *** ERROR! - DISK/NEW.RPT Cannot Be Written: "
                                "No space left on device\n"));
  EXPECT_FALSE(fs::exists(f.File("DISK/NEW.RPT")));
}

}  // namespace
}  // namespace agendo::testing
