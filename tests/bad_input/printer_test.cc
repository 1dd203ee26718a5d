// The built agendo with /P and a printer (AGENDO_PRINTER a path) that is
// not ready, or that goes away while the report is printed: a pipe whose
// reader stops, a printer file on a disk that fills. Not ready ends the run
// as Esc at the printer prompt does (nothing waits off a terminal); a
// printer that stops taking the report gives a warning at the end of a run
// that ends in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <dlfcn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <string>

#include "output/testing/cups_server.h"
#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

namespace fs = std::filesystem;
using output::testing::CupsServer;
using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kWarning = "  *** Warning: Printer Not Ready - Please Turn On Printer!\n";
const std::string kQuit = "  *** Press <ESC> to Quit or " + kAnyKey + "\n";
// The warning, which printer and why, and the prompt.
std::string NotReady(const std::string& reason) {
  return kWarning + "      " + reason + "\n" + kQuit;
}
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
  const std::string noServer = f.File("no-cupsd.sock");
  struct Case {
    std::string printer;
    std::string reason;
    bool asNobody = false;
    std::string env;
  } cases[] = {
      {f.File("NO/SUCH/lp0"), ": No such file or directory", false, ""},
      {f.File("A.DIR"), ": Is a directory", false, ""},
      {f.File("NO.READER"), ": No such device or address", false, ""},
      {missingDevice, ": No such file or directory", false, ""},
      {f.File("ROOTS.LP"), ": Permission denied", true, ""},
      // A print queue of a print server that does not answer.
      {"office", ": no print server answers at " + noServer, false,
       "CUPS_SERVER=" + Quoted(noServer)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    if (c.asNobody && !NobodyRunsUnavailable().empty()) continue;
    ProgramRun run = Print(c.printer, "/C APP.DB /P", c.asNobody, c.env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::string which = c.printer[0] == '/' ? c.printer : "Print Queue " + c.printer;
    EXPECT_EQ(run.err, NotReady(which + c.reason));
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
  EXPECT_THAT(run.err,
              EndsWith(kRouted + "  *** Warning: " + fifo + " Write Failed: Broken pipe\n"));
  EXPECT_THAT(reader.Got(), ::testing::StartsWith("AGENDO 1.03: AGENDO preview report for SK2"));
}

// A printer device that takes nothing (no tmpfs needed).
TEST_F(PrinterTest, APrinterDeviceThatIsFull) {
  f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
  ProgramRun run = Print("/dev/full");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err,
              EndsWith(kRouted +
                       "  *** Warning: /dev/full Write Failed: No space left on device\n"));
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

// Print queues of a private cupsd: each reason the queue, or the default
// destination, is not ready; a ready queue is named under the routing
// message.
class PrinterQueueTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    if (IsSkipped()) return;
    if (!server.Running()) GTEST_SKIP() << server.WhyNot();
    ASSERT_FALSE(server.AddQueue("q"));
    f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
  }
  CupsServer server;
};

TEST_F(PrinterQueueTest, WhyAQueueIsNotReady) {
  if (fs::exists("/dev/lp0")) GTEST_SKIP() << "a printer at /dev/lp0";
  const std::string noServer = f.File("no-cupsd.sock");
  const std::string fallback = "; /dev/lp0: No such file or directory";
  struct Case {
    std::string printer;  // empty: the default destination
    std::string reason;
    const char* stop = nullptr;   // a command on q before the run
    const char* start = nullptr;  // and after it
    std::string env;
  } cases[] = {
      {"nosuch", "Print Queue nosuch: no such queue", nullptr, nullptr, ""},
      {"q", "Print Queue q: stopped", "cupsdisable", "cupsenable", ""},
      {"q", "Print Queue q: not accepting jobs", "cupsreject", "cupsaccept", ""},
      {"", "the default CUPS destination: no default destination" + fallback, nullptr, nullptr, ""},
      {"", "the default CUPS destination: no print server answers at " + noServer + fallback,
       nullptr, nullptr, "CUPS_SERVER=" + Quoted(noServer)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    if (c.stop != nullptr) {
      ASSERT_FALSE(server.Command(c.stop, {"q"}));
    }
    ProgramRun run = Print(c.printer, "/C APP.DB /P", false, c.env);
    if (c.start != nullptr) {
      ASSERT_FALSE(server.Command(c.start, {"q"}));
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, NotReady(c.reason));
  }
}

// The queue's line belongs to the routing line, a progress line: off a
// terminal neither is written (printer_run_test shows both on the screen).
TEST_F(PrinterQueueTest, ANamedOrDefaultQueueTakesTheReport) {
  ProgramRun run = Print("q");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, EndsWith(kRouted));
  ASSERT_EQ(server.WaitForJobs("q", 1).size(), 1u);

  ASSERT_FALSE(server.AddQueue("office", true));
  run = Print("");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, EndsWith(kRouted));
  ASSERT_EQ(server.WaitForJobs("office", 1).size(), 1u);
  EXPECT_THAT(ReadWholeFile(server.JobFile("office")), HasSubstr("09:00a - 10:00a Dentist"));
}

// --month on a queue: one text job, the months' box lines as UTF-8 (CUPS
// reads text so), a form feed between the months.
TEST_F(PrinterQueueTest, MonthGridsReachAQueueAsText) {
  ProgramRun run = Print("q", "/C APP.DB /P --month /D 40");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> jobs = server.WaitForJobs("q", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_THAT(jobs[0], EndsWith("text/plain"));
  const std::string job = ReadWholeFile(server.JobFile("q"));
  const std::size_t feed = job.find('\f');
  ASSERT_NE(feed, std::string::npos);
  EXPECT_THAT(job.substr(0, feed), HasSubstr("January 1995"));
  EXPECT_THAT(job.substr(0, feed), HasSubstr("\u25029:00a Dent\u2502"));
  EXPECT_THAT(job.substr(feed), HasSubstr("February 1995"));
}

// libcups made unreadable for this test process and the runs it starts (a
// mount namespace of its own): a device prints as before, a queue is not
// ready and says why.
TEST_F(PrinterTest, WithoutLibcups) {
  if (::geteuid() != 0) GTEST_SKIP() << "hiding libcups needs root";
  Dl_info info{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&cupsServer), &info), 0);
  // A chroot's / is no mount point, and a container may forbid the change.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "libcups cannot be hidden: / cannot be made private in a mount namespace "
                    "of this test's own: "
                 << std::strerror(errno);
  ASSERT_EQ(::mount("/dev/null", info.dli_fname, nullptr, MS_BIND, nullptr), 0)
      << info.dli_fname << ": " << std::strerror(errno);

  f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
  ProgramRun run = Print(f.File("LPT1.OUT"));
  ::umount2(info.dli_fname, MNT_DETACH);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, EndsWith(kRouted));
  EXPECT_THAT(ReadWholeFile(f.File("LPT1.OUT")), HasSubstr("09:00a - 10:00a Dentist"));

  ASSERT_EQ(::mount("/dev/null", info.dli_fname, nullptr, MS_BIND, nullptr), 0);
  run = Print("office");
  ::umount2(info.dli_fname, MNT_DETACH);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr(kWarning +
                                 "      Print Queue office: CUPS library cannot be "
                                 "loaded: " +
                                 info.dli_fname + ": file too short\n"));
}

}  // namespace
}  // namespace agendo::testing
