// The built agendo with /P and a printer (AGENDO_PRINTER a path) that is
// not ready, or that goes away while the report is printed: a pipe whose
// reader stops, a printer file on a disk that fills. Not ready ends the run
// as Esc at the printer prompt does (nothing waits off a terminal); a
// printer that stops taking the report gives a warning at the end of a run
// that ends in order.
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
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;

const std::string kNotReady =
    "  *** Warning: Printer Not Ready - Please Turn On Printer!\n"
    "  *** Press <ESC> to Quit or " +
    kAnyKey + "\n";
// The routing line is a progress line: not written off a terminal.
const std::string kRouted = kBannerLine;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  ProgramRun Print(const std::string& printer, const std::string& args = "/C APP.DB /P",
                   bool asNobody = false, const std::string& env = "") {
    AgendoRun run;
    run.args = args;
    run.env = "AGENDO_PRINTER=" + Quoted(printer) + " " + env;
    run.asNobody = asNobody;
    return RunAgendo(f.Dir(), run);
  }
  // A report of about 120 KiB: more than a pipe holds.
  void WriteLongReportData() {
    f.WriteData(
        "repeat | -10 | +400 | daily | 10:30 | 60 | | Every day, the first\n"
        "repeat | -10 | +400 | daily | 11:30 | 60 | | Every day, the second\n");
  }
  AgendoFixture f;
};

TEST_F(PrinterTest, APrinterThatCannotBeOpenedIsNotReady) {
  f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
  fs::create_directory(f.File("A.DIR"));
  ASSERT_EQ(::mkfifo(f.File("NO.READER").c_str(), 0666), 0);
  OpenToAll(f.Dir());
  WriteWholeFile(f.File("ROOTS.LP"), "");
  ASSERT_EQ(::chmod(f.File("ROOTS.LP").c_str(), 0644), 0);
  const std::string missingDevice = "/dev/agendo-no-printer-" + std::to_string(::getpid());
  struct Case {
    std::string printer;
    bool asNobody = false;
    std::string env;
  } cases[] = {
      {f.File("NO/SUCH/lp0"), false, ""},
      {f.File("A.DIR"), false, ""},
      {f.File("NO.READER"), false, ""},
      {missingDevice, false, ""},
      {f.File("ROOTS.LP"), true, ""},
      // A print queue of a print server that does not answer.
      {"office", false, "CUPS_SERVER=" + Quoted(f.File("no-cupsd.sock"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    if (c.asNobody && !NobodyRunsUnavailable().empty()) continue;
    ProgramRun run = Print(c.printer, "/C APP.DB /P", c.asNobody, c.env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kNotReady);
  }
  EXPECT_FALSE(fs::exists(missingDevice));  // never made a file under /dev
}

// The printer is a pipe whose reader takes 100 bytes and leaves.
TEST_F(PrinterTest, APipeWhoseReaderGoesAway) {
  WriteLongReportData();
  const std::string fifo = f.File("LP.FIFO");
  LeavingReader reader(fifo, 100);
  ASSERT_TRUE(reader.Ready());
  ProgramRun run = Print(fifo, "/C APP.DB /P /D 365");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, EndsWith(kRouted + "  *** Warning: " + fifo + " Write Failed: Broken pipe\n"));
  EXPECT_THAT(reader.Got(), ::testing::StartsWith("AGENDO 1.03: AGENDO preview report for SK2"));
}

// A printer device that takes nothing (no tmpfs needed).
TEST_F(PrinterTest, APrinterDeviceThatIsFull) {
  f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
  ProgramRun run = Print("/dev/full");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err,
              EndsWith(kRouted + "  *** Warning: /dev/full Write Failed: No space left on device\n"));
}

// The printer is a file on a disk that fills while the report is printed:
// what fitted stays, the warning tells the rest was lost.
TEST_F(PrinterTest, APrinterFileOnADiskThatFills) {
  WriteLongReportData();
  fs::create_directory(f.File("DISK"));
  SmallDisk disk(f.File("DISK"), 64);
  if (!disk.Failure().empty()) GTEST_SKIP() << "no small disk: " << disk.Failure();
  const std::string printer = f.File("DISK/LPT1.OUT");
  ProgramRun run = Print(printer, "/C APP.DB /P /D 365");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, EndsWith(kRouted + "  *** Warning: " + printer +
                                " Write Failed: No space left on device\n"));
  const std::string printed = ReadWholeFile(printer);
  EXPECT_THAT(printed, ::testing::StartsWith("AGENDO 1.03: AGENDO preview report for SK2"));
  EXPECT_GT(printed.size(), 32u * 1024);
}

}  // namespace
}  // namespace agendo::testing
