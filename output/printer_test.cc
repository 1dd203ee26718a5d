// The printer path: readiness, the start-up prompt, printed pages with CR LF
// line ends and form feeds, PrinterReset, the printed copy's single warning.
#include "output/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "console/prompts.h"
#include "output/report_layout.h"
#include "output/report_output.h"
#include "output/testing/report_fixture.h"

namespace agendo::output {
namespace {

using testing::Day;
using testing::ReportFixture;
using testing::SplitLines;

// Each row is one status byte, with or without a busy bit. 0x18 has bits 4 and 3 set and bit 7
// clear: "busy" on a parallel port, ready on a USB printer. 0x08 lacks bit 4 as well, yet gives
// "busy" where that bit counts, because the busy test runs first.
TEST(Printer, StatusByte) {
  struct Case {
    std::uint8_t status;
    bool busyBit;
    const char* reason;  // empty: ready
  } cases[] = {
      {0xD8, true, ""},                                 // not busy, acknowledge, selected, no error
      {0x98, true, ""},          {0xB8, true, ""},      // out of paper is not consulted
      {0x18, true, "busy"},      {0x08, true, "busy"},  // busy comes first
      {0x88, true, "off line"},                         // not selected
      {0x90, true, "in error"},  {0x18, false, ""},     // USB: no busy bit
      {0x10, false, "in error"}, {0x08, false, "off line"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LpStatusReason(c.status, c.busyBit), c.reason)
        << std::hex << int(c.status) << " busy bit " << c.busyBit;
    // The two functions must agree: ready exactly when the reason is empty.
    EXPECT_EQ(LpStatusIsReady(c.status, c.busyBit), *c.reason == '\0');
  }
}

// Ready really opens the path, so the first check also creates lp.out. The failures cover a
// missing folder, a folder given as the printer, and a missing name under /dev, which is opened
// without O_CREAT.
TEST(Printer, ReadyWhenTheTargetCanBeOpened) {
  testing::TempDir dir;
  EXPECT_TRUE(MakeDevicePrinter(dir.File("lp.out"))->Ready().ok());
  // Not ready: the path and the error of opening it.
  const std::string missing = dir.File("missing/lp.out");
  EXPECT_EQ(MakeDevicePrinter(missing)->Ready().message(), missing + ": No such file or directory");
  EXPECT_EQ(MakeDevicePrinter(dir.path())->Ready().message(), dir.path() + ": Is a directory");
  EXPECT_EQ(MakeDevicePrinter("/dev/agendo-no-such-printer")->Ready().message(),
            "/dev/agendo-no-such-printer: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists("/dev/agendo-no-such-printer")) << "no file under /dev";

  ::setenv("AGENDO_PRINTER", dir.File("missing/lp.out").c_str(), 1);
  // PrinterReady reads the variable anew on each call, so setting it just before is enough.
  EXPECT_FALSE(PrinterReady().ok());
  ::setenv("AGENDO_PRINTER", "", 1);
  EXPECT_EQ(PrinterPath(), "/dev/lp0");
  ::unsetenv("AGENDO_PRINTER");
  EXPECT_EQ(PrinterPath(), "/dev/lp0");
}

// A pipe whose reader went away: the writes fail with EPIPE and Close
// tells it; the program lives on, and no SIGPIPE is left pending.
TEST(Printer, APipeWithoutItsReaderFailsTheWrite) {
  testing::TempDir dir;
  const std::string fifo = dir.File("lp.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened without blocking, since a plain open for reading would wait for a writer. The printer's
  // own open needs this reader in place, or it would fail with ENXIO.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  auto printer = MakeDevicePrinter(fifo);
  ASSERT_TRUE(printer->Open().ok());
  ::close(reader);
  // 10000 bytes exceed the 4096 of FlushSize, so the pipe is written to, and fails, inside Write.
  // Close then has nothing left to send and returns the failure kept from there.
  printer->Write(std::string(10000, 'x'));
  Status error = printer->Close();
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.message(), fifo + " Write Failed: Broken pipe");
  // Looked at after Close, when the flush that raised the error is over: a SIGPIPE still pending
  // here would have been left behind by it.
  sigset_t pending;
  sigemptyset(&pending);
  ASSERT_EQ(sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

// A pipe without a reader: opening it does not wait for one.
TEST(Printer, APipeWithoutAReaderCannotBeOpened) {
  ::alarm(10);  // a wait that never ends fails the test
  testing::TempDir dir;
  const std::string fifo = dir.File("lp.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto printer = MakeDevicePrinter(fifo);
  // Ready and Open both open the pipe with O_NONBLOCK, and without a reader the kernel answers
  // ENXIO, whose text is the one expected below.
  EXPECT_FALSE(printer->Ready().ok());
  Status error = printer->Open();
  ::alarm(0);
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.message(), fifo + " Cannot Be Opened: No such device or address");
}

// Prints 70 items on pages of 60 body lines, so that one page break falls inside a day, and checks
// the bytes around it: setup, headings, form feed, continued day and reset.
TEST(Printer, PagesLineEndsAndReset) {
  ReportFixture f;
  f.config.PageLength.Set(66);  // 60 body lines a page
  f.config.PrinterSetup.Set("\x1b(s12H");
  // Two literals, because E is a hex digit and would otherwise be read as part of the \x1b escape.
  f.config.PrinterReset.Set(
      "\x1b"
      "E");
  // Written before the run, to show that the printer file keeps what it held.
  testing::WriteWholeFile(f.dir.File("printer.out"), "earlier job\r\n");
  for (int i = 0; i < 70; ++i) f.Timed(Day(5), 8, 0, "Item");
  f.EndMarker();
  std::string out = f.RunToPrinter();

  const std::string earlier = "earlier job\r\n";
  ASSERT_EQ(out.substr(0, earlier.size()), earlier) << "a printer file is appended to";
  out.erase(0, earlier.size());
  // Six bytes of setup, CR LF, then the first letter of the heading: the setup stands on a line of
  // its own.
  EXPECT_EQ(out.substr(0, 9), "\x1b(s12H\r\nA");
  ASSERT_EQ(out.substr(out.size() - 3),
            "\n\x1b"
            "E")
      << "PrinterReset without line end";
  // The two bytes of the reset have no line end and are cut off first, so that every remaining
  // line must end in CR.
  std::vector<std::string> lines = SplitLines(out.substr(0, out.size() - 2));
  for (const std::string& line : lines) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
  }
  // Setup, heading, 60 body lines, the form feed's line, heading of page 2.
  ASSERT_EQ(lines.size(), 1u + 5 + 60 + 1 + 5 + 1 + 11 + 2);
  EXPECT_EQ(lines[6], " 5-Jan-95 Thu     \r");
  EXPECT_EQ(lines[66], "\f\r");
  EXPECT_EQ(lines[68].substr(70), "  Page: 2\r");
  EXPECT_EQ(lines[72], " 5-Jan-95 Thu  <Continued>\r");
  EXPECT_EQ(lines.back().substr(0, 13), "11-Jan-95 Wed");
  EXPECT_NE(f.console.Messages().find("AGENDO 1.03: AGENDO being routed to: Printer (LPT1)"),
            std::string::npos);
}

TEST(Printer, UnbrokenByDefault) {
  ReportFixture f;  // PageLength 0
  for (int i = 0; i < 200; ++i) f.Timed(Day(5), 8, 0, "Item");
  f.EndMarker();
  std::string out = f.RunToPrinter();
  // The first form feed found is also the last byte, so none breaks the 200 items into pages.
  EXPECT_EQ(out.find('\f'), out.size() - 1) << "only the shipped PrinterReset";
}

// A printer whose readiness follows a script.
class ScriptedPrinter final : public PrinterTarget {
 public:
  // Each Ready call uses up one entry of the script, and once it is empty the printer is ready.
  // The sink belongs to the test and must outlive the printer.
  ScriptedPrinter(std::deque<bool> ready, std::string* sink) : ready_(ready), sink_(sink) {}
  std::string Name() const override { return "scripted"; }
  Status Ready() override {
    // The counter has to be set before the first Ready call, as it is used without a null test.
    ++*readyCalls;
    bool r = ready_.empty() ? true : ready_.front();
    if (!ready_.empty()) ready_.pop_front();
    return r ? Status() : NotReady("scripted: off");
  }
  Status Open() override { return {}; }
  void Write(std::string_view bytes) override { sink_->append(bytes); }
  Status Close() override { return {}; }
  int* readyCalls = nullptr;

 private:
  std::deque<bool> ready_;
  std::string* sink_;
};

// The printer is off twice and then ready. Two Spaces lead to the third try and an open printer
// channel; Esc at the second prompt quits with the channel closed. Both runs show the warning and
// prompt twice.
TEST(Printer, StartUpWaitsForThePrinter) {
  const std::string warning = std::string(PrinterNotReadyWarning) + "\n" +
                              std::string(PrinterReasonIndent) + "scripted: off\n";
  const std::string prompt = std::string(PrinterQuitPrompt) + console::AnyKeyPrompt();
  struct Case {
    std::vector<console::KeyCode> keys;
    bool quit;
    int warnings;
  } cases[] = {
      {{console::keys::Space, console::keys::Space}, false, 2},
      {{console::keys::Space, console::keys::Esc}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quit ? "Esc" : "Space");
    ReportFixture f;
    std::string printed;
    int readyCalls = 0;
    f.run.MakePrinter = [&] {
      // The script lives in the printer object, so reaching the third answer needs the same object
      // to be asked again; a new one would start over with false.
      auto p = std::make_unique<ScriptedPrinter>(std::deque<bool>{false, false, true}, &printed);
      p->readyCalls = &readyCalls;
      return p;
    };
    f.options.ToPrinter = true;
    for (console::KeyCode key : c.keys) f.console.QueueKey(key);
    ReportChannel channel;
    ChannelOpening opening = OpenReportChannel(f.run, channel);
    EXPECT_EQ(opening.quit, c.quit);
    // Quitting at the prompt is not an error.
    EXPECT_TRUE(opening.error.ok());
    EXPECT_EQ(channel.Kind(), c.quit ? ChannelKind::Closed : ChannelKind::Printer);
    EXPECT_EQ(f.console.Messages(), warning + prompt + "\n" + warning + prompt + "\n");
  }
}

TEST(Printer, PrintedCopyWarnsOnceAndPrints) {
  ReportFixture f;
  std::string printed;
  int readyCalls = 0;
  f.run.MakePrinter = [&] {
    // The second false is there to be left unused: another readiness test would fail too and raise
    // readyCalls to 2.
    auto p = std::make_unique<ScriptedPrinter>(std::deque<bool>{false, false}, &printed);
    p->readyCalls = &readyCalls;
    return p;
  };
  f.Timed(Day(5), 9, 0, "Dentist");
  f.EndMarker();
  f.console.BeginScreen(false);
  BuildWeekEnds(f.run);
  ReportChannel channel;
  // The copy starts from a channel open on the screen, and PrintCopy has to turn it into a printer
  // channel.
  channel.OpenScreen(f.console);
  f.run.AlsoPrint = true;
  f.console.QueueKey(console::keys::Space);
  EXPECT_TRUE(PrintCopy(f.run, channel).ok());
  EXPECT_EQ(readyCalls, 1);
  const std::string warning = std::string(PrinterNotReadyWarning) + "\n" +
                              std::string(PrinterReasonIndent) + "scripted: off\n";
  EXPECT_EQ(f.console.Messages().substr(0, warning.size() + 79), warning + console::AnyKeyPrompt());
  EXPECT_EQ(f.console.KeysRead(), 1);
  EXPECT_EQ(channel.Kind(), ChannelKind::Printer);
  // Finishing comes before the look at the last byte, which is expected to be the reset's form
  // feed.
  EXPECT_TRUE(FinishReportChannel(f.run, channel).ok());
  EXPECT_NE(printed.find("   09:00a Dentist"), std::string::npos);
  EXPECT_EQ(printed.back(), '\f') << "PrinterReset after the printed copy";
}

// The reset text must stay out of the file for both values of RunToFile's argument.
TEST(Printer, NoResetIntoDiskFiles) {
  for (bool asPrinter : {false, true}) {
    ReportFixture f;
    f.config.PrinterReset.Set("RESET");
    f.Timed(Day(5), 9, 0, "Dentist");
    std::string file = f.RunToFile(asPrinter);
    EXPECT_EQ(file.find("RESET"), std::string::npos) << asPrinter;
  }
}

}  // namespace
}  // namespace agendo::output
