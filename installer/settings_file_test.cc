/*
 * Tests where the settings files are looked for, how a text is applied to a block, and how a file
 * is replaced. The places come from a table of variable values, so the real environment plays no
 * part. The block tests start from the shipped settings, and the write test works in a temporary
 * folder.
 */
#include "installer/settings_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "common/config_block_values.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace agendo::installer {
namespace {

using agendo::testing::ReadWholeFile;
using agendo::testing::TempDir;

TEST(SettingsFileTest, PlacesFollowAgendoSettingsThenXdgThenHome) {
  struct Case {
    const char *agendo, *xdg, *home;
    std::string system, user;
  };
  // A trailing slash is not doubled, and an empty or relative XDG value falls back to HOME. The
  // last two rows turn the system file off; the very last leaves no user's file either.
  const Case cases[] = {
      {nullptr, nullptr, "/home/ann", "/etc/agendo/settings", "/home/ann/.config/agendo/settings"},
      {nullptr, "/x/cfg", "/home/ann", "/etc/agendo/settings", "/x/cfg/agendo/settings"},
      {nullptr, "/x/cfg/", "/home/ann", "/etc/agendo/settings", "/x/cfg/agendo/settings"},
      {nullptr, "", "/home/ann", "/etc/agendo/settings", "/home/ann/.config/agendo/settings"},
      {nullptr, "cfg", "/home/ann", "/etc/agendo/settings", "/home/ann/.config/agendo/settings"},
      {nullptr, nullptr, "", "/etc/agendo/settings", ""},
      {nullptr, nullptr, nullptr, "/etc/agendo/settings", ""},
      {"/my/file", "/x/cfg", "/home/ann", "", "/my/file"},
      {"", "/x/cfg", "/home/ann", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system + " " + c.user);
    const SettingsPlaces places = SettingsPlacesFrom(c.agendo, c.xdg, c.home, "/etc");
    EXPECT_EQ(places.system, c.system);
    EXPECT_EQ(places.user, c.user);
    // Tells an empty variable from an unset one, which the two paths alone could not.
    EXPECT_EQ(places.named, c.agendo != nullptr);
  }
}

TEST(SettingsFileTest, ARefusedLineLeavesTheBlockAsItWasAndSaysWhere) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  ConfigBlock block = detail::MakeShippedConfigBlock();
  const ConfigBlock shipped = block;
  const Status status = ApplySettingsText(
      "# comment\n\n  # indented\nDefaultDays=14\nPageLength=66\nDefaultDays=999\n", "f", block);
  EXPECT_EQ(status.code(), ErrorCode::BadArgument);
  EXPECT_EQ(status.detail(), 6);
  EXPECT_EQ(status.message(),
            "f:6: Number is out of range.\nf:6: DefaultDays takes a number from 1 to 365");
  EXPECT_EQ(std::memcmp(&block, &shipped, ConfigBlockSize), 0);

  // The last line has no line end and must still be applied.
  EXPECT_TRUE(ApplySettingsText("DefaultDays=14\nPageLength=66", "f", block).ok());
  EXPECT_EQ(DifferingSettings(shipped, block), "DefaultDays=14\nPageLength=66\n");
}

TEST(SettingsFileTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  TempDir dir;
  const std::string file = dir.Write("cfg/settings", "DefaultDays=3\n");
  ASSERT_TRUE(WriteSettingsFile(file, "DefaultDays=9\n").ok());
  EXPECT_EQ(ReadWholeFile(file), "DefaultDays=9\n");
  // New folders are made on the way.
  EXPECT_TRUE(WriteSettingsFile(dir.File("a/b/settings"), "x\n").ok());
  EXPECT_EQ(ReadWholeFile(dir.File("a/b/settings")), "x\n");

  if (!dir.MakeReadOnly(dir.File("cfg"))) GTEST_SKIP() << "cannot make a folder unwritable here";
  // The temporary file cannot be created in a read-only folder, so the write fails before it
  // touches the old file.
  const Status failed = WriteSettingsFile(file, "DefaultDays=1\n");
  EXPECT_EQ(failed.code(), ErrorCode::Unwritable);
  // The message names the folder, as that is where creating the file failed.
  EXPECT_EQ(failed.message().rfind(dir.File("cfg") + ": ", 0), 0u) << failed.message();
  EXPECT_EQ(ReadWholeFile(file), "DefaultDays=9\n");
  // One entry, the settings file itself: no temporary file was left by the good write or the
  // failed one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("cfg")),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace agendo::installer
