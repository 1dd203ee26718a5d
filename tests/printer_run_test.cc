// The printer path of whole runs: /P to the printer AGENDO_PRINTER names (a
// file here), the printer that is not ready at start-up, and the printed
// copy ordered with Alt-P during screen paging.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <algorithm>

#include <string>

#include "console/console.h"
#include "console/prompts.h"
#include "output/testing/cups_server.h"
#include "tests/support/agendo_fixture.h"

namespace agendo::testing {
namespace {

using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
namespace keys = console::keys;

const std::string kWarning = "  *** Warning: Printer Not Ready - Please Turn On Printer!\n";
const std::string kQuitPrompt = "  *** Press <ESC> to Quit or " + console::AnyKeyPrompt();

std::string ToCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class PrinterRunTest : public ::testing::Test {
 protected:
  void SetUp() override { UsePrinter(f.File("printer.out")); }
  void TearDown() override { unsetenv("AGENDO_PRINTER"); }
  void UsePrinter(const std::string& path) {
    printer = path;
    setenv("AGENDO_PRINTER", path.c_str(), 1);
  }
  AgendoFixture f;
  std::string printer;
};

// A print queue is named on the line after the routing line.
TEST_F(PrinterRunTest, TheQueueIsNamedUnderTheRoutingLine) {
  output::testing::CupsServer server;
  if (!server.Running()) GTEST_SKIP() << server.WhyNot();
  ASSERT_FALSE(server.AddQueue("q"));
  UsePrinter("q");
  f.WriteDataFile(SourceDir() + "/tests/golden/note_page_break.txt");
  RunResult r = f.Run({"/C", "APP.DB", "/P"});
  ASSERT_EQ(r.status, 0) << r.messages;
  EXPECT_THAT(r.messages, HasSubstr("AGENDO 1.03: AGENDO being routed to: Printer (LPT1)\n"
                                    "      Print Queue q\n"));
  EXPECT_EQ(server.WaitForJobs("q", 1).size(), 1u);
}

TEST_F(PrinterRunTest, PrinterOutputHasTheSetupStringFormFeedsCrLfAndTheResetString) {
  f.config.PageLength.Set(16);
  f.config.PrinterSetup.Set(
      "\x1b"
      "E");
  f.WriteDataFile(SourceDir() + "/tests/golden/note_page_break.txt");
  RunResult r = f.Run({"/C", "APP.DB", "/P", "/N"});
  ASSERT_EQ(r.status, 0) << r.messages;
  EXPECT_THAT(r.messages, HasSubstr("AGENDO 1.03: AGENDO being routed to: Printer (LPT1)\n"));
  // The same pages as the /F /P file of the golden case, with CR LF line
  // ends and PrinterReset (a form feed by default) at the end.
  const std::string file = ReadWholeFile(SourceDir() + "/tests/golden/note_page_break.rpt");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(ReadWholeFile(printer), ToCrLf(file) + "\f");
}

TEST_F(PrinterRunTest, NoResetStringWhenItIsEmpty) {
  f.config.PrinterReset.Set("");
  f.WriteData("appt | today | - | 0 | - | Item\n");
  ASSERT_EQ(f.Run({"/C", "APP.DB", "/P"}).status, 0);
  EXPECT_THAT(ReadWholeFile(printer), EndsWith("*****            \r\n"));
}

TEST_F(PrinterRunTest, NotReadyAtStartAsksAgainUntilEsc) {
  f.WriteData("appt | today | - | 0 | - | Item\n");
  UsePrinter(f.File("no/such/dir/lp0"));
  f.console.QueueKeys({console::KeyCode{0x1E61}, keys::Enter, keys::Esc});
  RunResult r = f.Run({"/C", "APP.DB", "/P"});
  EXPECT_EQ(r.status, 2);
  const std::string once =
      kWarning + "      " + printer + ": No such file or directory\n" + kQuitPrompt + "\n";
  EXPECT_EQ(r.messages, once + once + once);
  EXPECT_EQ(f.console.KeysLeft(), 0u);
  EXPECT_EQ(f.console.BeginScreenCalls(), 0);
}

TEST_F(PrinterRunTest, NotReadyWithoutATerminalEndsAtOnce) {
  f.WriteData("appt | today | - | 0 | - | Item\n");
  UsePrinter(f.File("no/such/dir/lp0"));
  f.console.SetInteractive(false);
  RunResult r = f.Run({"/C", "APP.DB", "/P"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.messages,
            kWarning + "      " + printer + ": No such file or directory\n" + kQuitPrompt + "\n");
}

TEST_F(PrinterRunTest, AltPAtAScreenPausePrintsACopyAfterTheScreenPass) {
  f.WriteData(
      "appt | today | 9:00 | 60 | - | Printed as well\n"
      "appt | +1 | - | 0 | - | Second day\n");
  // Alt-P at the pause that ends the listing, a key for its confirmation,
  // then the pass is over.
  f.console.QueueKeys({keys::AltP, keys::Enter});
  RunResult r = f.Run({"/C", "APP.DB"});
  ASSERT_EQ(r.status, 0) << r.messages;
  EXPECT_EQ(f.console.KeysLeft(), 0u);
  ASSERT_EQ(f.console.Beeps().size(), 1u);
  EXPECT_EQ(f.console.Beeps()[0], (console::RecordingConsole::BeepCall{800, 100}));
  const std::string copy = ReadWholeFile(printer);
  EXPECT_THAT(copy, StartsWith("AGENDO 1.03: AGENDO preview report for SK2"));
  EXPECT_THAT(copy, HasSubstr("\r\n   09:00a - 10:00a Printed as well"));
  EXPECT_THAT(copy, HasSubstr("\r\n 6-Jan-95 Fri Second day"));
  EXPECT_THAT(copy, EndsWith("*****            \r\n\f"));
  EXPECT_THAT(r.messages, HasSubstr("AGENDO being routed to: Printer (LPT1)"));
  EXPECT_EQ(f.console.EndScreenCalls(), 1);
}

TEST_F(PrinterRunTest, APrintedCopyThatCannotBeMadeIsAnError) {
  f.WriteData("appt | today | - | 0 | - | Item\n");
  UsePrinter(f.File("no/such/dir/lp0"));
  f.console.QueueKeys({keys::AltP, keys::Enter, keys::Enter});
  RunResult r = f.Run({"/C", "APP.DB"});
  EXPECT_EQ(r.status, 2);
  // Not ready: the warning and one key wait, then the printer cannot be
  // opened; the error stands after the screen has been given back.
  EXPECT_THAT(r.messages, HasSubstr(kWarning + "      " + printer +
                                    ": No such file or directory\nPress any key to continue..."));
  EXPECT_THAT(r.messages, HasSubstr("  *** ERROR! - "));
  const auto& events = f.console.Events();
  auto end = std::find(events.begin(), events.end(), "end");
  ASSERT_NE(end, events.end());
  EXPECT_TRUE(std::any_of(end, events.end(), [](const std::string& e) {
    return e.rfind("message:  *** ERROR! - ", 0) == 0;
  }));
}

TEST_F(PrinterRunTest, APrinterThatDoesNotTakeTheReportIsAWarning) {
  // /dev/full opens and takes no byte: the report is lost on the printer,
  // which the run says, and it still ends as a report run does.
  f.WriteData("appt | today | - | 0 | - | Item\n");
  UsePrinter("/dev/full");
  RunResult r = f.Run({"/C", "APP.DB", "/P"});
  EXPECT_EQ(r.status, 0) << r.messages;
  EXPECT_THAT(r.messages, HasSubstr("\n  *** Warning: "));
  EXPECT_THAT(r.messages, Not(HasSubstr("*** ERROR!")));
}

TEST_F(PrinterRunTest, AFileReportNeverGetsTheResetString) {
  f.WriteData("appt | today | - | 0 | - | Item\n");
  for (auto args : {std::vector<std::string>{"/C", "APP.DB", "/F", "A.RPT"},
                    std::vector<std::string>{"/C", "APP.DB", "/F", "A.RPT", "/P"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ASSERT_EQ(f.Run(args).status, 0);
    EXPECT_THAT(ReadWholeFile(f.File("A.RPT")), EndsWith("*****            \n"));
  }
  EXPECT_EQ(ReadWholeFile(printer), "");
}

}  // namespace
}  // namespace agendo::testing
