/*
 * Builds small directory trees and checks which path the search returns for a given name. The
 * fixture makes its scratch tree the current directory, so relative names resolve inside it, and
 * restores the old one afterwards. Text helpers and PATH splitting are tested without files; the
 * other tests cover file kinds, search order, failure, letter case and length limits. Current
 * directory and environment belong to the whole process, so these tests cannot share it with
 * others running at the same time. The letter-case tests need a file system that tells APP.DB from
 * app.db.
 */
#include "common/file_search.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testing/temp_dir.h"

namespace agendo {
namespace {

namespace fs = std::filesystem;

// A scratch tree that is also the current directory while a test runs.
class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path();
    oldDir_ = fs::current_path();
    fs::current_path(root_);
  }
  // Runs before the members are destroyed, so the process has left the tree by the time dir_ goes.
  void TearDown() override { fs::current_path(oldDir_); }
  // Creates a file (and its directories) below the root.
  std::string File(const std::string& rel) {
    // rel must not start with '/': joining an absolute path with fs::path would replace the root
    // and write outside the tree.
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
    return p.string();
  }
  std::string Dir(const std::string& rel) {
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p);
    return p.string();
  }
  // Only builds the text and creates nothing, so it can also name files that are missing or
  // spelled differently on disk.
  std::string At(const std::string& rel) const { return root_ + "/" + rel; }

  ::agendo::testing::TempDir dir_;
  std::string root_;
  fs::path oldDir_;
};

// "/SK2/" loses only its last slash, as the name after it is empty. JoinPath keeps an absolute
// name below dir instead of letting it replace dir, which is where the "//" comes from.
TEST(PathText, DirectoryPartAndJoin) {
  struct Case {
    std::string_view path, dir;
  } parts[] = {{"APP.DB", ""},        {"/APP.DB", "/"}, {"/SK2/TIMEPLAN/APP.DB", "/SK2/TIMEPLAN"},
               {"SK2/APP.DB", "SK2"}, {"C:APP.DB", ""},  // a colon is an ordinary character
               {"/SK2/", "/SK2"},     {"", ""}};
  for (const Case& c : parts) EXPECT_EQ(DirectoryPart(c.path), c.dir) << c.path;

  struct Join {
    std::string_view dir, name, joined;
  } joins[] = {{"", "APP.DB", "APP.DB"},
               {"/usr/util", "APP.DB", "/usr/util/APP.DB"},
               {"/usr/util/", "APP.DB", "/usr/util/APP.DB"},
               {"/", "APP.DB", "/APP.DB"},
               {"C:", "APP.DB", "C:/APP.DB"},
               {"/usr/util", "/SK2/TIMEPLAN/APP.DB", "/usr/util//SK2/TIMEPLAN/APP.DB"}};
  for (const Join& c : joins)
    EXPECT_EQ(JoinPath(c.dir, c.name), c.joined) << c.dir << " " << c.name;

  EXPECT_EQ(DosToUnixPath("\\SK2\\TIMEPLAN\\APP.DB"), "/SK2/TIMEPLAN/APP.DB");
  EXPECT_EQ(DosToUnixPath("C:APP.DB"), "C:APP.DB");
}

TEST(SearchPlacesTest, FromProcess) {
  const char* saved = std::getenv("PATH");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string savedPath = saved ? saved : "";
  ::setenv("PATH", "/a::/b", 1);
  SearchPlaces places = SearchPlaces::FromProcess();
  EXPECT_EQ(places.path, "/a::/b");
  // Has to stop the test here, since the next line reads the first character.
  ASSERT_FALSE(places.programDir.empty());
  EXPECT_EQ(places.programDir[0], '/');
  // Ties the test to its own executable's name: renaming the build target breaks this line.
  EXPECT_TRUE(FileExists(JoinPath(places.programDir, "file_search_test")));

  ::unsetenv("PATH");
  ::setenv("MYPATH", "/c", 1);
  EXPECT_EQ(SearchPlaces::FromProcess().path, "");
  ::unsetenv("MYPATH");
  // If PATH was not set at the start, it is left unset.
  if (saved) ::setenv("PATH", savedPath.c_str(), 1);
}

// ":/a::/b/:" splits into "", "/a", "", "/b/" and nothing more; the empty parts drop out and the
// slash of "/b/" stays. A shell would take an empty entry as the current directory, but here it
// adds no folder.
TEST(SearchPlacesTest, PathFoldersLeaveOutEmptyEntries) {
  struct Case {
    std::string path;
    std::vector<std::string> folders;
  } cases[] = {
      {"", {}}, {":", {}}, {"/a", {"/a"}}, {":/a::/b/:", {"/a", "/b/"}}, {"rel:/a", {"rel", "/a"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((SearchPlaces{"/prog", c.path}.PathFolders()), c.folders)
        << "PATH '" << c.path << "'";
  }
}

TEST_F(FileSearchTest, WhatCountsAsAFile) {
  File("plain");
  Dir("folder");
  fs::create_symlink(At("plain"), At("to-plain"));
  fs::create_symlink(At("folder"), At("to-folder"));
  fs::create_symlink(At("missing"), At("dangling"));
  ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
  ::chmod(File("readonly").c_str(), 0444);

  // "plain/" fails because a trailing slash can only name a directory. The last name holds a NUL:
  // passed on as a C string it would end at "plain" and match that file, so it has to be refused
  // beforehand.
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {{"plain", true},
               {At("plain"), true},
               {"./plain", true},
               {"folder/../plain", true},
               {"to-plain", true},
               {"readonly", true},
               {"folder", false},
               {"to-folder", false},
               {"dangling", false},
               {"fifo", false},
               {"missing", false},
               {"plain/", false},
               {"", false},
               {"/", false},
               {std::string("plain\0x", 7), false}};
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << '"' << c.name << '"';
}

TEST_F(FileSearchTest, SearchOrderAndCandidates) {
  std::string prog = Dir("prog"), bin1 = Dir("bin1"), bin2 = Dir("bin2");
  File("HERE.DB");
  File("prog/HERE.DB");
  File("prog/PROG.DB");
  File("bin1/PROG.DB");
  Dir("bin1/PATH.DB");  // a directory of the name is passed over
  File("bin2/PATH.DB");
  File("bin2/SK2/TIMEPLAN/APP.DB");
  File("bin2/sub/NOTE.TPN");
  // The empty entries around the two folders must not disturb the order. An absolute name is tried
  // as it stands first, then joined to the program directory and each folder, so
  // /SK2/TIMEPLAN/APP.DB turns up under bin2.
  SearchPlaces places{prog, "::" + bin1 + "::" + bin2 + "/:"};

  struct Case {
    std::string name, found;
  } cases[] = {
      {"HERE.DB", "HERE.DB"},  // as named wins, unchanged
      {"PROG.DB", prog + "/PROG.DB"},
      {"PATH.DB", bin2 + "/PATH.DB"},  // the entry's own '/' is not doubled
      {"/SK2/TIMEPLAN/APP.DB", bin2 + "//SK2/TIMEPLAN/APP.DB"},
      {"\\SK2\\TIMEPLAN\\APP.DB", bin2 + "//SK2/TIMEPLAN/APP.DB"},
      {"sub\\NOTE.TPN", bin2 + "/sub/NOTE.TPN"},
      {"./HERE.DB", "./HERE.DB"},
  };
  for (const Case& c : cases) {
    std::string found = "junk";
    EXPECT_TRUE(FindFile(c.name, found, places)) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
  }

  // Without a program directory the search goes straight to PATH.
  std::string found;
  EXPECT_TRUE(FindFile("PROG.DB", found, SearchPlaces{"", bin1}));
  EXPECT_EQ(found, bin1 + "/PROG.DB");
}

TEST_F(FileSearchTest, FailureLeavesTheNameForTheMessage) {
  // A directory bears the wanted name, so the program directory and both PATH entries each offer a
  // candidate that has to be refused.
  Dir("bin/APP.DB");
  SearchPlaces places{At("bin"), At("bin") + ":" + At("bin")};
  for (std::string name : {"APP.DB", "\\SK2\\TIMEPLAN\\APP.DB", "missing/x", "C:APP.DB"}) {
    std::string found = "junk";
    EXPECT_FALSE(FindFile(name, found, places)) << name;
    // The name comes back as passed in, backslashes included, not in its converted form.
    EXPECT_EQ(found, name);
  }
  std::string found = "untouched";
  EXPECT_FALSE(FindFile("", found, places));
  EXPECT_EQ(found, "untouched");

  // found may be the very text searched for.
  found = "nothing-here";
  // Here name is a view of found itself. It holds because FindFile copies the name first and
  // assigns found only once a candidate has matched or the search is over.
  EXPECT_FALSE(FindFile(found, found, places));
  EXPECT_EQ(found, "nothing-here");
}

TEST_F(FileSearchTest, LetterCaseFallbackGivesTheRealSpelling) {
  File("App.Db");
  File("both/APP.DB");
  File("both/app.db");
  File("Sk2/TimePlan/Meeting.TPN");
  Dir("deep/sk2");  // the exact spelling leads nowhere, another does
  File("deep/SK2/APP.DB");
  File("Bin/Agendo");

  // For "deep/sk2/app.db" the directory sk2 exists but is empty, so the lookup goes back and tries
  // SK2. In "both/App.DB" neither file matches exactly, and APP.DB wins because capitals sort
  // before small letters.
  struct Case {
    std::string name, real;
  } cases[] = {
      {"APP.DB", "App.Db"},
      {"app.db", "App.Db"},
      {"both/app.db", "both/app.db"},  // the exact spelling wins
      {"both/App.DB", "both/APP.DB"},  // otherwise the first in byte order
      {"SK2/TIMEPLAN/MEETING.TPN", "Sk2/TimePlan/Meeting.TPN"},
      {"sk2\\timeplan\\meeting.tpn", "Sk2/TimePlan/Meeting.TPN"},
      {"./sk2/../SK2//timeplan/MEETING.tpn", "./Sk2/../Sk2//TimePlan/Meeting.TPN"},
      {"deep/sk2/app.db", "deep/SK2/APP.DB"},
      {At("SK2/TIMEPLAN/MEETING.TPN"), At("Sk2/TimePlan/Meeting.TPN")},
  };
  for (const Case& c : cases) {
    std::string real;
    EXPECT_TRUE(FileExists(c.name, &real)) << c.name;
    EXPECT_EQ(real, c.real) << c.name;
  }
  EXPECT_FALSE(FileExists("SK2/TIMEPLAN/OTHER.TPN"));
  EXPECT_FALSE(FileExists("SK2"));  // a directory in any spelling

  std::string found;
  Dir("prog");
  // The correction covers the folder as well as the name: the entry ends in "bin", but the
  // directory on disk is "Bin".
  EXPECT_TRUE(FindFile("AGENDO", found, SearchPlaces{At("prog"), At("bin")}));
  EXPECT_EQ(found, At("Bin/Agendo"));
}

TEST_F(FileSearchTest, OverlongNamesFailCleanly) {
  File("APP.DB");
  std::string longName(PATH_MAX + 10, 'a');
  std::string found;
  EXPECT_FALSE(FindFile(longName, found, SearchPlaces{"", ""}));
  EXPECT_EQ(found, longName);
  // Short enough to pass the PATH_MAX check, this name is refused by the file system instead, and
  // no directory entry can match its length.
  EXPECT_FALSE(FileExists(std::string(NAME_MAX + 1, 'b')));

  // A PATH entry too long to join is passed over; the next one still counts.
  std::string longEntry = "/" + std::string(PATH_MAX, 'c');
  std::string elsewhere;
  // Leaves the scratch tree so that APP.DB is not found as named, which would end the search
  // before the long entries were tried.
  fs::current_path("/");
  EXPECT_TRUE(FindFile("APP.DB", elsewhere, SearchPlaces{longEntry, longEntry + ":" + root_}));
  EXPECT_EQ(elsewhere, root_ + "/APP.DB");
}

}  // namespace
}  // namespace agendo
