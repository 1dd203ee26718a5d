// Set-user-ID root copies of both programs run by user nobody: they read and
// write with nobody's rights alone. A note that links to a root-only file is
// not shown, a report file cannot be made in a root-only folder, and agenset
// cannot rewrite an agendo that only root may change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/bad_input/support.h"

namespace agendo::testing {
namespace {

namespace fs = std::filesystem;
using output::testing::ReadWholeFile;
using output::testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;

class SetIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = ProgramRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (std::string why = NobodyRunsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    f.WriteData(
        "appt | today | 9:00 | 60 | - | First item | ONE\n"
        "appt | today | 10:00 | 60 | - | Second item | TWO\n"
        "note | TWO | the second note\n");
    fs::create_directory(f.File("sbin"));
    for (const char* program : {"agendo", "agenset"}) {
      const std::string copy = f.File(std::string("sbin/") + program);
      fs::copy_file(std::string(AGENDO_BIN_DIR) + "/" + program, copy);
      EXPECT_EQ(::chmod(copy.c_str(), 04755), 0);
    }
    OpenToAll(f.Dir());
    OpenToAll(f.File("sbin"));
    WriteWholeFile(f.File("secret.txt"), "root only secret\r\n");
    EXPECT_EQ(::chmod(f.File("secret.txt").c_str(), 0600), 0);
    fs::create_directory(f.File("rootonly"));
    EXPECT_EQ(::chmod(f.File("rootonly").c_str(), 0700), 0);
  }
  // The set-user-ID agendo as nobody. Its dates are given: a set-ID
  // program ignores faketime's preloaded library.
  ProgramRun Agendo(const std::string& args) {
    AgendoRun run;
    run.args = "/C APP.DB /B 1/5/95 /D 1 " + args;
    run.asNobody = true;
    run.program = f.File("sbin/agendo");
    return RunAgendo(f.Dir(), run);
  }
  AgendoFixture f;
};

TEST_F(SetIdTest, ANoteLinkedToARootOnlyFileIsNotShown) {
  fs::create_symlink(f.File("secret.txt"), f.File("ONE.TPN"));
  ProgramRun run = Agendo("/N");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("First item"));
  EXPECT_THAT(run.out, Not(HasSubstr("secret")));
  EXPECT_THAT(run.err, HasSubstr("Note File(s) are missing!"));
}

TEST_F(SetIdTest, NoReportFileInARootOnlyFolder) {
  const std::string file = f.File("rootonly/X.RPT");
  ProgramRun run = Agendo("/F " + Quoted(file));
  EXPECT_NE(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("Permission denied"));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(SetIdTest, AgensetCannotRewriteARootOnlyAgendo) {
  const std::string target = f.File("sbin/agendo"), before = ReadWholeFile(target);
  ProgramRun run =
      RunProgram("/bin/sh", {"-c", "exec setpriv --reuid=65534 --regid=65534 --clear-groups " +
                                       Quoted(f.File("sbin/agenset")) + " --set DefaultDays=14 " +
                                       Quoted(target) + " </dev/null"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_THAT(run.err, HasSubstr("Permission denied"));
  EXPECT_EQ(ReadWholeFile(target), before);
}

}  // namespace
}  // namespace agendo::testing
