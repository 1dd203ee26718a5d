// Golden report files: for each case a data folder is written from
// tests/golden/NAME.txt, agendo writes its report with /F, and the file is
// compared byte for byte with tests/golden/NAME.rpt. With the environment
// variable AGENDO_UPDATE_GOLDEN set the files are written instead (see
// tests/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/agendo_fixture.h"

namespace agendo::testing {
namespace {

using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;

struct GoldenCase {
  std::string name;               // the report file: tests/golden/NAME.rpt
  std::string fixture;            // the description: tests/golden/FIXTURE.txt
  std::vector<std::string> args;  // after /C APP.DB /F APP.RPT
  // The default does nothing, so a case that leaves it out can still be called without a check; an
  // empty std::function would throw.
  std::function<void(ConfigBlock&)> configure = [](ConfigBlock&) {};
};

// A case shows as its name (in the test's name and in failures).
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

void ReminderChar(ConfigBlock& c) { c.ReminderChar.Set("!"); }

const GoldenCase kCases[] = {
    {"day_lines", "day_lines", {}},
    {"flags", "flags", {}},
    {"tasks", "tasks", {"/T", "TASKS.RTM", "/N"}},
    {"marked", "marked", {"/L"}, ReminderChar},
    {"week_separators", "week_separators", {"/W", "/D", "21"}},
    {"notes_limit", "notes_limit", {"/N", "2"}},
    {"note_page_break",
     "note_page_break",
     {"/P", "/N"},
     [](ConfigBlock& c) {
       c.PageLength.Set(16);
       c.PrinterSetup.Set(
           "\x1b"
           "E");
     }},
    {"search", "search", {"/S", "meet", "/D", "30"}},
    {"reminders_only", "reminders_only", {"/R", "/L"}, ReminderChar},
    {"times_24h", "times_24h", {}, [](ConfigBlock& c) { c.AmPmTime = 0; }},
    {"cp437", "cp437", {"/N", "/T", "TASKS.RTM"}},
    {"repeats_tasks_before",
     "repeats_tasks",
     {"/D", "14", "/T", "TASKS.RTM"},
     [](ConfigBlock& c) { c.TasksBeforeAppointments = 1; }},
    {"repeats_tasks_after",
     "repeats_tasks",
     {"/D", "14", "/T", "TASKS.RTM"},
     [](ConfigBlock& c) { c.TasksBeforeAppointments = 0; }},
};

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, ReportFile) {
  const GoldenCase& c = GetParam();
  const std::string golden = SourceDir() + "/tests/golden/";
  AgendoFixture f;
  c.configure(f.config);
  f.WriteDataFile(golden + c.fixture + ".txt");
  std::vector<std::string> args = {"/C", "APP.DB", "/F", "APP.RPT"};
  // The case's own arguments come last: week_separators runs as /C APP.DB /F APP.RPT /W /D 21.
  args.insert(args.end(), c.args.begin(), c.args.end());
  RunResult r = f.Run(args);
  ASSERT_EQ(r.status, 0) << r.messages;
  const std::string report = ReadWholeFile(f.File("APP.RPT"));
  const std::string expectedPath = golden + c.name + ".rpt";
  // Reached only after a run with status 0, so a failed run never replaces a golden file. A
  // variable set to nothing counts as unset. The skip ends the test before the comparison.
  if (const char* update = std::getenv("AGENDO_UPDATE_GOLDEN"); update && *update) {
    WriteWholeFile(expectedPath, report);
    GTEST_SKIP() << "wrote " << expectedPath;
  }
  const std::string expected = ReadWholeFile(expectedPath);
  // An empty golden file fails here too, even if the report is just as empty.
  ASSERT_FALSE(expected.empty()) << expectedPath << " is missing; see tests/README.md";
  EXPECT_EQ(report, expected) << "report differs from " << expectedPath;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           // The name becomes the test's suffix, as in
                           // Cases/GoldenTest.ReportFile/day_lines, so it must be unique and hold
                           // only letters, digits and underscores.
                           return info.param.name;
                         });

}  // namespace
}  // namespace agendo::testing
