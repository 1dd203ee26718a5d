/*
 * Tests names by spelling alone, then the file check against a small folder built on disk. The
 * folder's entries differ in one respect each where possible, so that a wrong answer points to the
 * test that let it through.
 */
#include "export/zone_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace agendo::exporting {
namespace {

struct NameCase {
  std::string name;
  bool zone;
};

TEST(IsZoneName, OnlyPartsOfTheDatabasesCharacters) {
  // The limit on a part is NAME_MAX, 255 on Linux, hence the pair of 255 and 256 letters. "UTC\0x"
  // is built with its length, since a plain literal would end at the byte 0 and pass as UTC.
  const NameCase cases[] = {
      {"UTC", true},
      {"Europe/Berlin", true},
      {"America/Argentina/Buenos_Aires", true},
      {"Etc/GMT+5", true},
      {"Etc/GMT-14", true},
      {"posix/Europe/Berlin", true},
      {std::string(255, 'a'), true},
      {"", false},
      {"/etc/passwd", false},
      {"Europe/", false},
      {"Europe//Berlin", false},
      {"./UTC", false},
      {"Europe/../UTC", false},
      {"..", false},
      {"zone.tab", false},
      {"Europe/Berlin ", false},
      {"Europe\\Berlin", false},
      {"Europe/Berl\xC3\xADn", false},
      {std::string("UTC\0x", 5), false},
      {"UTC\n", false},
      {"~/zone", false},
      {std::string(256, 'a'), false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsZoneName(c.name), c.zone);
  }
}

// A folder laid out as the zone database is: zone files, a link between
// them, and what must not be read as a zone.
TEST(IsZoneFile, OnlyRegularZoneFilesInTheFolder) {
  namespace fs = std::filesystem;
  agendo::testing::TempDir dir;
  const std::string folder = dir.File("zoneinfo");
  fs::create_directories(folder + "/Etc");
  // The magic and some filler are enough here: the load looks at the first four bytes, not at the
  // header's counts.
  dir.Write("zoneinfo/Etc/UTC", std::string("TZif2") + std::string(50, '\0'));
  fs::create_symlink("Etc/UTC", folder + "/UTC");
  dir.Write("zoneinfo/tzdata", "# not a zone file\n");
  dir.Write("outside", std::string("TZif2") + std::string(50, '\0'));
  // The target has the right magic and is a regular file, so its place outside the folder is the
  // one reason to refuse it.
  fs::create_symlink("../outside", folder + "/Out");
  fs::create_symlink(folder + "/Etc/UTC", folder + "/Abs");
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((folder + "/Fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder + "/Zero");
  fs::create_directories(folder + "/Dir");
  const NameCase cases[] = {
      {"Etc/UTC", true}, {"UTC", true},   {"Abs", true},  {"tzdata", false},  {"Out", false},
      {"Fifo", false},   {"Zero", false}, {"Dir", false}, {"Missing", false}, {"Etc", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsZoneFile(folder, c.name), c.zone);
  }
  EXPECT_FALSE(IsZoneFile("", "UTC"));
  // A folder that does not exist has no real path, so the load ends before opening anything.
  EXPECT_FALSE(IsZoneFile(dir.File("no such folder"), "UTC"));
}

}  // namespace
}  // namespace agendo::exporting
