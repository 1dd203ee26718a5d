// The built agendo with paths longer than the settings block's fields (79)
// and the design's texts (255): each is used whole, or refused at start-up
// with the system's reason and nothing written; never cut into another name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

namespace fs = std::filesystem;
using output::testing::ReadWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kNoteMissing = "Note File(s) are missing!";

class LongPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  AgendoFixture f;
};

// A folder of 301 characters: the table, its note and the task file found
// there by paths of more than 255 characters (the folder's more than 79),
// absolute and relative; a report file of 325 bytes written under that
// very name.
TEST_F(LongPathsTest, ALongPathIsUsedWhole) {
  const std::string folder = std::string(100, 'd') + "/" + std::string(200, 'e');
  fs::create_directories(f.File(folder));
  f.WriteData(
      "appt | today | 9:00 | 60 | - | Dentist | N1\nnote | N1 | Bring the card\n"
      "task | Call the office | +1 | OFFICE | A\n",
      folder);
  for (const std::string& table : {f.File(folder + "/APP.DB"), folder + "/APP.DB"}) {
    SCOPED_TRACE(table.size());
    ProgramRun run =
        RunAgendo(f.Dir(), "/C " + Quoted(table) + " /N /T " + Quoted(folder + "/TASKS.RTM"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr(kNoteMissing)));
    EXPECT_THAT(run.out, HasSubstr("Bring the card"));
    EXPECT_THAT(run.out, HasSubstr("Call the office"));
  }

  const std::string report = folder + "/" + std::string(325 - folder.size() - 1, 'r');
  ASSERT_EQ(report.size(), 325u);
  ProgramRun run = RunAgendo(f.Dir(), "/C " + Quoted(folder + "/APP.DB") + " /F " + Quoted(report));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(ReadWholeFile(f.File(report)), HasSubstr("Dentist"));
  EXPECT_THAT(DirNames(f.File(folder)), ::testing::Contains(report.substr(folder.size() + 1)));
  EXPECT_EQ(DirNames(f.File(folder)).size(), 5u);  // the four data files and the report alone
}

// A name the system cannot take (a part longer than 255 bytes, a path
// longer than 4095) ends the run at start-up: no file of a shorter name.
TEST_F(LongPathsTest, ANameTheSystemCannotTakeIsRefused) {
  f.WriteData("appt | today | 9:00 | 60 | - | Dentist\n");
  const std::string part(300, 'n');
  std::string deep;
  while (deep.size() < 4200) deep += std::string(200, 'p') + "/";
  fs::create_directory(f.File("sub"));
  for (const std::string& name : {part, "sub/" + part + ".RPT", deep + "A.RPT"}) {
    SCOPED_TRACE(name.size());
    const auto before = DirNames(f.Dir());
    for (const std::string& option : {std::string("/F "), std::string("--json ")}) {
      ProgramRun run = RunAgendo(f.Dir(), "/C APP.DB " + option + Quoted(name));
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_THAT(run.err, StartsWith("  *** ERROR! - " + name + " Cannot Be Created: "));
      EXPECT_THAT(run.err, HasSubstr("Usage: AGENDO [Options]\n"));
      EXPECT_EQ(DirNames(f.Dir()), before);
      EXPECT_EQ(DirNames(f.File("sub")), std::vector<std::string>{});
    }
  }
  // A table of such a name is not found, whatever its first 255 bytes.
  fs::copy_file(f.File("APP.DB"), f.File(std::string(255, 't')));
  ProgramRun run = RunAgendo(f.Dir(), "/C " + std::string(300, 't'));
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("Not Found or Invalid Calendar File Specified."));
}

}  // namespace
}  // namespace agendo::testing
