// Print queues: the choice of printer, the job's format, and against a
// private cupsd: readiness, jobs arriving byte for byte with their title, and
// jobs that cannot be submitted.
#include "output/cups_printer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "console/prompts.h"
#include "output/report_layout.h"
#include "output/report_output.h"
#include "output/testing/cups_server.h"
#include "output/testing/report_fixture.h"

namespace agendo::output {
namespace {

using testing::CupsServer;
using testing::ReadWholeFile;
using testing::ScopedVariable;

// Half a second to connect and one second per wait, with the library left at its default. It
// serves the tests where no answer is expected; the tests with a live cupsd use the longer default
// limits.
const CupsSettings Quick{500, 1};

// Unset and empty both choose the default queue and leave the name empty. Only a leading slash
// makes a device, so "LPT1" is taken as a queue of that name and not as a port.
TEST(CupsPrinter, ChoiceFollowsTheVariable) {
  using Kind = PrinterChoice::Kind;
  struct Case {
    std::optional<std::string> value;
    Kind kind;
    std::string name;
  } cases[] = {
      {std::nullopt, Kind::DefaultQueue, ""},
      {"", Kind::DefaultQueue, ""},
      {"/dev/lp0", Kind::Device, "/dev/lp0"},
      {"/tmp/printer.out", Kind::Device, "/tmp/printer.out"},
      {"office", Kind::Queue, "office"},
      {"dev/lp0", Kind::Queue, "dev/lp0"},  // not a path: a (bad) queue name
      {"LPT1", Kind::Queue, "LPT1"},
  };
  for (const Case& c : cases) {
    ScopedVariable variable("AGENDO_PRINTER", c.value);
    PrinterChoice choice = ChoosePrinter();
    EXPECT_EQ(choice.kind, c.kind) << c.value.value_or("(unset)");
    EXPECT_EQ(choice.name, c.name) << c.value.value_or("(unset)");
  }
}

// The last two cases sit on either side of the length limit, 127 bytes passing and 128 failing.
// "q@host" passes because '@' is not among the refused characters.
TEST(CupsPrinter, QueueNames) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"office", true},
      {"HP_LaserJet-4.2", true},
      {"q@host", true},
      {"", false},
      {"two words", false},
      {"a/b", false},
      {"../admin", false},
      {"a\\b", false},
      {"what?", false},
      {"a#b", false},
      {"it's", false},
      {"\"q\"", false},
      {"tab\there", false},
      {"del\x7f", false},
      {std::string(127, 'q'), true},
      {std::string(128, 'q'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsQueueName(c.name), c.valid) << c.name;
}

// One forbidden byte anywhere is enough for Raw. The literals ending in E are split because a hex
// escape takes every hex digit after it, so "\x1bE" would be one number; the string with a NUL
// needs its explicit length of 3, or it would end after "a".
TEST(CupsPrinter, JobFormat) {
  struct Case {
    std::string report;
    JobFormat format;
  } cases[] = {
      {"", JobFormat::Text},
      {"Heading\r\n\tItem\r\n\f\r\n\f", JobFormat::Text},  // shipped PrinterReset
      {"M\x81nchen \x82t\xE9 \xC4\xC4\xFF\r\n", JobFormat::Text},
      {"\x1b(s12H\r\nHeading\r\n", JobFormat::Raw},  // escape in PrinterSetup
      {"Heading\r\n\x1b"
       "E",
       JobFormat::Raw},  // escape in PrinterReset
      {std::string("a\0b", 3), JobFormat::Raw},
      {"\x0e"
       "wide",
       JobFormat::Raw},
      {"\x7f", JobFormat::Raw},
  };
  // PrintToString shows control codes as escapes, so a failing case stays readable on a terminal.
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseJobFormat(c.report), c.format) << ::testing::PrintToString(c.report);
  }
}

// Byte 0xE9 tells the code pages apart: in code page 437 it is U+0398, while Latin-1 would make it
// U+00E9, which here has to come from 0x82. CR, LF, tab and form feed pass through between them.
TEST(CupsPrinter, TextDocumentIsUtf8) {
  EXPECT_EQ(TextJobDocument("M\x81nchen\r\n\x82t\xE9\tA\f\xC4\xFF"),
            "M\u00FCnchen\r\n\u00E9t\u0398\tA\f\u2500\u00A0");
  EXPECT_EQ(TextJobDocument("plain\r\n"), "plain\r\n");
}

// No server on the socket: never ready, and a job reports that it could not
// be sent.
TEST(CupsPrinter, AbsentServer) {
  testing::TempDir dir;
  ScopedVariable server("CUPS_SERVER", dir.File("no-cupsd.sock"));
  auto queue = MakeQueuePrinter("office", Quick);
  const std::string noServer = "no print server answers at " + dir.File("no-cupsd.sock");
  EXPECT_EQ(queue->Ready().message(), "Print Queue office: " + noServer);
  // Open succeeds although nothing listens on the socket. The failure surfaces only in Close,
  // where the job is sent, so a caller that ignores the status of Close loses the report
  // unnoticed.
  ASSERT_TRUE(queue->Open().ok());
  queue->Write("report\r\n");
  Status error = queue->Close();
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.message(), "Print Queue office Cannot Be Reached: no print server answers at " +
                                 dir.File("no-cupsd.sock"));

  // The default destination falls back to the device.
  auto fallback = MakeDefaultPrinter(dir.File("lp.out"), Quick);
  // lp.out does not exist yet but its directory does, which is enough for the device to be ready.
  // In the case below the directory is missing too, so the message gives both reasons, the
  // server's first and the device's after the semicolon.
  EXPECT_TRUE(fallback->Ready().ok());
  EXPECT_EQ(fallback->Name(), dir.File("lp.out"));
  EXPECT_EQ(MakeDefaultPrinter(dir.File("missing/lp"), Quick)->Ready().message(),
            "the default CUPS destination: " + noServer + "; " + dir.File("missing/lp") +
                ": No such file or directory");
}

// Without libcups a queue is not ready and the default destination is the
// device, as with no server.
TEST(CupsPrinter, WithoutTheLibrary) {
  testing::TempDir dir;
  CupsSettings none = Quick;
  none.library = dir.File("libcups.so.2");
  // The end of this message is the loader's own wording and varies between systems. It is
  // therefore fetched once here, checked only for its beginning, and reused in the expectations
  // below.
  const std::string why = LoadCups(none.library).status.message();
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // same idiom is used for prefixes in the later tests.
  EXPECT_EQ(why.rfind("CUPS library cannot be loaded: " + none.library, 0), 0u) << why;
  EXPECT_EQ(MakeQueuePrinter("office", none)->Ready().message(), "Print Queue office: " + why);
  auto queue = MakeQueuePrinter("office", none);
  ASSERT_TRUE(queue->Open().ok());
  queue->Write("report\r\n");
  EXPECT_EQ(queue->Close().message(), "Print Queue office Cannot Be Reached: " + why);

  auto fallback = MakeDefaultPrinter(dir.File("lp.out"), none);
  EXPECT_TRUE(fallback->Ready().ok());
  EXPECT_EQ(fallback->QueueName(), "");
  EXPECT_EQ(MakeDefaultPrinter(dir.File("missing/lp"), none)->Ready().message(),
            "the default CUPS destination: " + why + "; " + dir.File("missing/lp") +
                ": No such file or directory");
  // A library that is there but lacks a function.
  EXPECT_EQ(LoadCups("libc.so.6").status.message(),
            "CUPS library libc.so.6 has no cupsSetPasswordCB2");
  // This needs a real libcups on the machine. Unlike the tests on the private cupsd, which skip
  // themselves when it cannot run, this one fails without it.
  EXPECT_TRUE(LoadCups().api != nullptr) << LoadCups().status.message();
}

// A job the queue does not get is a warning at the end of the run, not an
// error.
TEST(CupsPrinter, LostJobIsAWarning) {
  testing::ReportFixture f;
  ScopedVariable server("CUPS_SERVER", f.dir.File("no-cupsd.sock"));
  f.options.ToPrinter = true;
  ReportChannel channel;
  ASSERT_TRUE(channel.OpenPrinter(MakeQueuePrinter("office", Quick)).ok());
  channel.Write("report");
  channel.LineEnd();
  // The failed Close comes back in the warning while error stays ok, which keeps a lost print from
  // failing the run. The channel must still end up Closed.
  ChannelEnd end = EndReportChannel(f.run, channel);
  EXPECT_TRUE(end.error.ok());
  ASSERT_FALSE(end.warning.ok());
  EXPECT_EQ(end.warning.message().rfind("Print Queue office Cannot Be Reached: ", 0), 0u)
      << end.warning.message();
  EXPECT_EQ(channel.Kind(), ChannelKind::Closed);
}

// A server that takes the connection and never answers.
TEST(CupsPrinter, SilentServerIsNotReady) {
  testing::TempDir dir;
  const std::string path = dir.File("silent.sock");
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because strcpy also writes the terminating NUL into sun_path.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The socket listens but accept is never called. The kernel completes connections from the
  // backlog, so the client connects and then waits, which puts answerSeconds to the test and not
  // the connect limit.
  ASSERT_EQ(::listen(fd, 8), 0);
  ScopedVariable server("CUPS_SERVER", path);
  auto queue = MakeQueuePrinter("office", Quick);
  EXPECT_FALSE(queue->Ready().ok());
  ASSERT_TRUE(queue->Open().ok());
  queue->Write("report\r\n");
  Status error = queue->Close();
  ASSERT_FALSE(error.ok());
  // "Did Not Take the Report" is the wording once a connection was made; "Cannot Be Reached" in
  // the tests above is for when none was possible.
  EXPECT_EQ(error.message().rfind("Print Queue office Did Not Take the Report: ", 0), 0u)
      << error.message();
  ::close(fd);
}

TEST(CupsPrinter, BadQueueNameIsNeitherReadyNorOpened) {
  auto queue = MakeQueuePrinter("../admin", Quick);
  EXPECT_EQ(queue->Ready().message(), "Print Queue ../admin: not a valid queue name");
  // A bad name is refused by Open itself, whereas an unreachable server is reported only by Close.
  Status error = queue->Open();
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.message(), "Print Queue ../admin Is Not a Valid Queue Name");
}

// Each test gets a new fixture object and with it a new server, so a queue that one test disables
// or rejects does not affect the next.
class CupsQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before AddQueue: a skip in SetUp returns from it and keeps the test body from
    // running. AddQueue and Command give a false value on success, hence ASSERT_FALSE around them.
    if (!server.Running()) GTEST_SKIP() << server.WhyNot();
    ASSERT_FALSE(server.AddQueue("q"));
  }

  // Opens, writes and closes; the error of Close.
  static Status Print(PrinterTarget& printer, std::string_view title, std::string_view bytes) {
    printer.SetJobTitle(title);
    // A failure of Open is returned as well, so a caller sees one status whichever step failed.
    if (Status opened = printer.Open(); !opened.ok()) return opened;
    printer.Write(bytes);
    return printer.Close();
  }

  CupsServer server;
};

// One printer object is asked throughout, which shows that Ready asks the server anew each time
// and keeps no earlier answer.
TEST_F(CupsQueue, ReadyFollowsTheQueueState) {
  auto queue = MakeQueuePrinter("q");
  EXPECT_TRUE(queue->Ready().ok());
  EXPECT_EQ(queue->QueueName(), "q");
  EXPECT_EQ(MakeQueuePrinter("nosuch")->Ready().message(), "Print Queue nosuch: no such queue");

  ASSERT_FALSE(server.Command("cupsdisable", {"q"}));
  EXPECT_EQ(queue->Ready().message(), "Print Queue q: stopped");
  // Started again before the reject, so that the last message can come only from the queue not
  // accepting jobs.
  ASSERT_FALSE(server.Command("cupsenable", {"q"}));
  EXPECT_TRUE(queue->Ready().ok());
  ASSERT_FALSE(server.Command("cupsreject", {"q"}));
  EXPECT_EQ(queue->Ready().message(), "Print Queue q: not accepting jobs");
}

TEST_F(CupsQueue, RawJobArrivesByteForByte) {
  std::string report = "\x1b(s12H\r\n";
  // Every byte value, NUL included, goes through once. The counter is an int because an 8-bit one
  // could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) report.push_back(static_cast<char>(b));
  report +=
      "\r\nLast line\r\n\f\r\n\x1b"
      "E";
  auto queue = MakeQueuePrinter("q");
  ASSERT_TRUE(Print(*queue, "AGENDO 1.03", report).ok());
  std::vector<std::string> jobs = server.WaitForJobs("q", 1);
  ASSERT_EQ(jobs.size(), 1u);
  // An entry from WaitForJobs is the job title, a tab and the document format.
  EXPECT_EQ(jobs[0], "AGENDO 1.03\tapplication/vnd.cups-raw");
  EXPECT_EQ(ReadWholeFile(server.JobFile("q")), report);
}

TEST_F(CupsQueue, TextJobArrivesAsUtf8) {
  const std::string report = "Caf\x82 \xC4\xC4\r\nSecond line\r\n\f";
  auto queue = MakeQueuePrinter("q");
  // The title is code page 437 as well: its 0x81 has to arrive as U+00FC, just as the text's 0x82
  // arrives as U+00E9.
  ASSERT_TRUE(Print(*queue, "Agenda \x81", report).ok());
  std::vector<std::string> jobs = server.WaitForJobs("q", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], "Agenda \u00FC\ttext/plain");
  // A raw queue hands a text job on as it came.
  EXPECT_EQ(ReadWholeFile(server.JobFile("q")), "Caf\u00E9 \u2500\u2500\r\nSecond line\r\n\f");
}

TEST_F(CupsQueue, NothingWrittenSendsNoJob) {
  auto queue = MakeQueuePrinter("q");
  ASSERT_TRUE(Print(*queue, "AGENDO 1.03", "").ok());
  // The second, real job gives WaitForJobs something to wait for. With the empty one alone, "no
  // job" could not be told from "no job yet".
  ASSERT_TRUE(Print(*queue, "AGENDO 1.03", "one\r\n").ok());
  std::vector<std::string> jobs = server.WaitForJobs("q", 1);
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_EQ(ReadWholeFile(server.JobFile("q")), "one\r\n");
}

TEST_F(CupsQueue, RefusedJobIsReported) {
  ASSERT_FALSE(server.Command("cupsreject", {"q"}));
  auto queue = MakeQueuePrinter("q");
  Status error = Print(*queue, "AGENDO 1.03", "report\r\n");
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.message().rfind("Print Queue q Did Not Take the Report: ", 0), 0u)
      << error.message();
  // The server's own reason has to be passed on, since the fixed prefix does not say why the job
  // was refused.
  EXPECT_NE(error.message().find("not accepting jobs"), std::string::npos) << "the server's reason";

  error = Print(*MakeQueuePrinter("nosuch"), "AGENDO 1.03", "report\r\n");
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.message().rfind("Print Queue nosuch Did Not Take the Report: ", 0), 0u)
      << error.message();
}

TEST_F(CupsQueue, DefaultDestination) {
  testing::TempDir dir;
  auto printer = MakeDefaultPrinter(dir.File("lp.out"));
  EXPECT_TRUE(printer->Ready().ok());
  EXPECT_EQ(printer->Name(), dir.File("lp.out")) << "no default yet: the device";
  EXPECT_EQ(MakeDefaultPrinter(dir.File("missing/lp"))->Ready().message(),
            "the default CUPS destination: no default destination; " + dir.File("missing/lp") +
                ": No such file or directory");

  // The second argument makes the new queue the server's default. The existing printer object must
  // pick it up at its next Ready, and Name follows what that check found.
  ASSERT_FALSE(server.AddQueue("office", true));
  EXPECT_TRUE(printer->Ready().ok()) << "looked up again";
  EXPECT_EQ(printer->Name(), "Print Queue office");
  ASSERT_TRUE(Print(*printer, "AGENDO 1.03", "to the default\r\n").ok());
  ASSERT_EQ(server.WaitForJobs("office", 1).size(), 1u);
  EXPECT_EQ(ReadWholeFile(server.JobFile("office")), "to the default\r\n");
  EXPECT_EQ(ReadWholeFile(dir.File("lp.out")), "");

  // A stopped default queue is an error and does not fall back to the device, although lp.out was
  // usable above. The fallback is only for no server or no default.
  ASSERT_FALSE(server.Command("cupsdisable", {"office"}));
  EXPECT_EQ(printer->Ready().message(),
            "the default CUPS destination, Print Queue office: stopped");
  {
    // "office" is still stopped here, so a ready printer proves that LPDEST took precedence over
    // the server's default.
    ScopedVariable variable("LPDEST", "q");
    EXPECT_TRUE(printer->Ready().ok()) << "LPDEST names the user's default";
    EXPECT_EQ(printer->Name(), "Print Queue q");
  }
}

// A whole report through the channel: one job, the same bytes a printer
// device gets, titled with IdString.
TEST_F(CupsQueue, ReportIsOneJob) {
  testing::ReportFixture device;
  testing::ReportFixture f;
  // Both fixtures get the same 30 entries, 8:00 to 8:29 on one day, so the device run can supply
  // the expected bytes for the queue run.
  for (testing::ReportFixture* r : {&device, &f}) {
    r->config.PageLength.Set(20);
    for (int i = 0; i < 30; ++i) r->Timed(testing::Day(5), 8, i, "Item");
    r->EndMarker();
  }
  const std::string expected = device.RunToPrinter();
  // Guards the test itself: with 20-line pages the report must contain a form feed, or page breaks
  // would go unchecked.
  ASSERT_NE(expected.find('\f'), std::string::npos);

  f.run.MakePrinter = [] { return MakeQueuePrinter("q"); };
  f.options.ToPrinter = true;
  BuildWeekEnds(f.run);
  ReportChannel channel;
  ASSERT_TRUE(OpenReportChannel(f.run, channel).Opened());
  WriteReport(f.run, channel);
  ASSERT_TRUE(FinishReportChannel(f.run, channel).ok());
  std::vector<std::string> jobs = server.WaitForJobs("q", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], "AGENDO 1.03\ttext/plain");
  // Equal bytes need a report without characters from 0x80 up, as a text job would turn those into
  // UTF-8.
  EXPECT_EQ(ReadWholeFile(server.JobFile("q")), expected);
}

// The start-up prompt comes back for a stopped queue until it is started.
TEST_F(CupsQueue, StartUpWaitsForAStoppedQueue) {
  ASSERT_FALSE(server.Command("cupsdisable", {"q"}));
  testing::ReportFixture f;
  f.run.MakePrinter = [] { return MakeQueuePrinter("q"); };
  f.options.ToPrinter = true;
  // Queued before the channel is opened, since the prompt takes its keys from this console. Esc at
  // the prompt ends the opening with quit set.
  f.console.QueueKey(console::keys::Esc);
  ReportChannel channel;
  ChannelOpening opening = OpenReportChannel(f.run, channel);
  EXPECT_TRUE(opening.quit);
  EXPECT_EQ(f.console.Messages().rfind(PrinterNotReadyWarning, 0), 0u) << f.console.Messages();
}

// Alt-P: the copy after the screen pass goes to the queue with PrinterReset.
TEST_F(CupsQueue, PrintedCopy) {
  testing::ReportFixture f;
  // The escape code makes the whole copy a raw job, which the format checked below confirms.
  f.config.PrinterReset.Set(
      "\x1b"
      "E");
  f.run.MakePrinter = [] { return MakeQueuePrinter("q"); };
  f.Timed(testing::Day(5), 9, 0, "Dentist");
  f.EndMarker();
  f.console.QueueKey(console::keys::AltP);
  f.console.QueueKey(console::keys::Space);
  f.console.QueueKey(console::keys::Space);
  f.RunOnScreen();
  std::vector<std::string> jobs = server.WaitForJobs("q", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], "AGENDO 1.03\tapplication/vnd.cups-raw");
  std::string printed = ReadWholeFile(server.JobFile("q"));
  EXPECT_NE(printed.find("   09:00a Dentist"), std::string::npos) << printed;
  // The last four bytes are CR, LF, ESC and E, so the reset string is the very end of the job.
  EXPECT_EQ(printed.substr(printed.size() - 4),
            "\r\n\x1b"
            "E");
}

}  // namespace
}  // namespace agendo::output
