// The test kit itself: what a failing table case prints, and that the
// temporary folder, program runs and the fixed clock leave nothing behind.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/fixed_clock.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace agendo::testing {
namespace {

namespace fs = std::filesystem;

TEST(TempDir, GoesWithEverythingTheTestLeftInIt) {
  std::string path;
  {
    // The inner scope ends the folder's life, so the path can be checked once the destructor has
    // run.
    TempDir dir;
    path = dir.path();
    const std::string file = dir.Write("kept.txt", "x");
    fs::create_directory(dir.File("sub2"));
    const std::string locked = dir.Write("sub2/locked", "y");
    ASSERT_TRUE(dir.MakeReadOnly(locked));
    ::chmod(path.c_str(), 0500);  // the folder itself unwritable
    EXPECT_EQ(ReadWholeFile(file), "x");
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(TempDir, WritesReplaceAndRemove) {
  TempDir dir;
  dir.Write("a", "first");
  // Shorter than the first text, so bytes left over from it would show in the comparison.
  const std::string a = dir.Write("a", "2nd");
  EXPECT_EQ(ReadWholeFile(a), "2nd");
  dir.Remove("a");
  dir.Remove("a");  // gone already: no harm
  EXPECT_FALSE(fs::exists(a));
}

TEST(RunProgram, GivesInputAndCollectsOutputAndStatus) {
  // One command covers every channel: tr turns the input abc into ABC on standard output, echo
  // sends the quoted word to standard error, and exit sets the status.
  const ProgramRun run =
      RunProgram("/bin/sh", {"-c", "tr a-z A-Z; echo " + Quoted("it's") + " >&2; exit 3"}, "abc\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "ABC\n");
  EXPECT_EQ(run.err, "it's\n");
  EXPECT_EQ(RunProgram("/bin/cat", {}).out, "");  // standard input is /dev/null
  // The spawn call itself has to fail here; a child that started and exited with 127 would give
  // 127, not -1.
  EXPECT_EQ(RunProgram("/no/such/program", {}).status, -1);
}

TEST(FixedClock, HoldsTheMomentWhileItLives) {
  {
    FixedClock clock;
    const LocalDateTime now = ReadClock();
    EXPECT_EQ(now.year, 1995);
    EXPECT_EQ(now.hour, 9);
    EXPECT_EQ(now.minute, 30);
  }
  // A clock still held at 1995 after the scope ends would fail this.
  EXPECT_GT(ReadClock().year, 2000);
}

}  // namespace
}  // namespace agendo::testing
