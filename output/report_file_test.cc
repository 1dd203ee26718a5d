// The report file is replaced only when its report is complete.
#include "output/report_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "output/report_channel.h"
#include "output/testing/report_fixture.h"

namespace agendo::output {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

// Counts the directory's own entries without going into subdirectories; a count of 1 shows that no
// temporary file stands beside the report.
int FilesIn(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(ReportFile, ExistingReportReplacedOnlyAtClose) {
  TempDir dir;
  std::string path = dir.File("APP.RPT");
  WriteWholeFile(path, "old report\n");
  ::chmod(path.c_str(), 0640);
  {
    // This channel is destroyed without Close, so its line must be dropped and the old report
    // kept.
    ReportChannel channel;
    ASSERT_TRUE(channel.OpenFile(path).ok());
    channel.Write("new");
    channel.LineEnd();
    // A complete line has been written by now, yet the name still leads to the old contents.
    EXPECT_EQ(ReadWholeFile(path), "old report\n");
  }  // the run ended before closing the channel
  EXPECT_EQ(ReadWholeFile(path), "old report\n");
  EXPECT_EQ(FilesIn(dir.path()), 1);

  ReportChannel channel;
  ASSERT_TRUE(channel.OpenFile(path).ok());
  channel.Write("new");
  channel.LineEnd();
  EXPECT_TRUE(channel.Close().ok());
  EXPECT_EQ(ReadWholeFile(path), "new\n");
  EXPECT_EQ(FilesIn(dir.path()), 1);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The replacement takes over the 0640 that chmod gave the old report.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReportFile, ThroughLinksAndBackslashes) {
  TempDir dir;
  std::string real = dir.File("real.rpt");
  WriteWholeFile(real, "old");
  std::filesystem::create_symlink(real, dir.File("link.rpt"));
  ReportChannel channel;
  ASSERT_TRUE(channel.OpenFile(dir.File("link.rpt")).ok());
  channel.Write("x");
  ASSERT_TRUE(channel.Close().ok());
  // The link must stay a link: a rename onto its own name would put a regular file there and leave
  // real.rpt with its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.rpt")));
  EXPECT_EQ(ReadWholeFile(real), "x");

  std::filesystem::create_directory(dir.File("sub"));
  // The backslashes must act as separators; taken literally they would be part of one long file
  // name, and sub/NEW.RPT would not exist.
  std::string dos = dir.path() + "\\sub\\NEW.RPT";
  ASSERT_TRUE(channel.OpenFile(dos).ok());
  channel.Write("y");
  ASSERT_TRUE(channel.Close().ok());
  EXPECT_EQ(ReadWholeFile(dir.File("sub/NEW.RPT")), "y");

  ASSERT_TRUE(channel.OpenFile("/dev/null").ok()) << "not a regular file: written directly";
  channel.Write("z");
  EXPECT_TRUE(channel.Close().ok());
}

TEST(ReportFile, CannotBeCreated) {
  TempDir dir;
  // The message begins with the name as it was given, so the empty name gives one that starts with
  // a blank.
  struct Case {
    std::string name;
    std::string message;
    ErrorCode code;
  } cases[] = {
      {dir.File("missing/APP.RPT"),
       dir.File("missing/APP.RPT") + " Cannot Be Created: No such file or directory",
       ErrorCode::NotFound},
      {dir.path(), dir.path() + " Cannot Be Created: Is a directory", ErrorCode::Unwritable},
      {"", " Cannot Be Created: No such file or directory", ErrorCode::NotFound},
  };
  for (const Case& c : cases) {
    ReportChannel channel;
    Status error = channel.OpenFile(c.name);
    ASSERT_FALSE(error.ok()) << c.name;
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.code(), c.code) << c.name;
    // A failed open must not leave the channel half open.
    EXPECT_EQ(channel.Kind(), ChannelKind::Closed);
  }
}

}  // namespace
}  // namespace agendo::output
