// agenset run in-process on copies of the freshly built agendo, driven by
// scripted keys.
#include "installer/installer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>

#include "common/config_block_values.h"
#include "console/testing/hooked_console.h"
#include "console/keymap.h"
#include "installer/block_file.h"
#include "installer/testing/id_pattern.h"

namespace agendo::installer {
namespace {

using console::KeyForChar;
using console::testing::HookedConsole;
namespace keys = console::keys;
using testing::Bytes;
using testing::IdPattern;

// A copy of agendo in a temporary directory, the search places that find
// it and a console with scripted keys.
struct Installation {
  // The assertions only leave this function, not the test that called it, so a caller outside
  // SetUp has to check HasFatalFailure before going on.
  void Prepare() {
    const std::string built = std::string(AGENDO_BIN_DIR) + "/agendo";
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    original = testing::ReadFileBytes(built);
    const auto found = testing::Occurrences(original, IdPattern());
    ASSERT_EQ(found.size(), 1u) << "the ID pattern must occur once in agendo";
    // Position is where the block starts in the file; the later offsets into the file build on it.
    position = found[0];
    // Values no form field touches, to see that they pass through.
    Bytes block(original.begin() + position, original.begin() + position + ConfigBlockSize);
    // The marks go into the image itself before it is installed, so comparisons with it expect
    // them to survive.
    block[offsetof(ConfigBlock, LookAheadEnabled)] = 1;
    block[offsetof(ConfigBlock, Reserved285)] = 0x55;
    block[offsetof(ConfigBlock, Reserved356) + 2] = 0x42;
    block[offsetof(ConfigBlock, Reserved360)] = 0x66;
    block[offsetof(ConfigBlock, Reserved366)] = 0x77;
    std::copy(block.begin(), block.end(), original.begin() + position);
    exe = Install(dir.path());
    places.path = dir.path();
  }

  // Writes the image as it stands at the time of the call. A test that alters the image must
  // install again for the change to reach the disk. The date is set after writing, since writing
  // would renew it.
  std::string Install(const std::string& where) {
    const std::string path = where + "/agendo";
    testing::WriteFileBytes(path, original);
    testing::SetModified(path);
    return path;
  }

  // The keys are added behind those already queued, so an empty list plays what the test queued
  // before. The block is made anew for each run because RunInstaller overwrites the one it gets.
  int RunAgenset(std::initializer_list<console::KeyCode> keys) {
    console.QueueKeys(keys);
    ConfigBlock own = detail::MakeShippedConfigBlock();
    return RunInstaller(console, own, places);
  }

  // Reads at the position found in Prepare, which holds because the block is stored in place and
  // never moves.
  ConfigBlock BlockIn(const std::string& path) const {
    const Bytes bytes = testing::ReadFileBytes(path);
    ConfigBlock block;
    std::memcpy(&block, bytes.data() + position, ConfigBlockSize);
    return block;
  }

  // Compares against the image in memory, so a case that changed the image on purpose is still
  // judged by what it installed.
  void ExpectUntouched(const std::string& path) const {
    EXPECT_EQ(testing::ReadFileBytes(path), original);
    EXPECT_TRUE(testing::SameTime(testing::Modified(path), testing::kOldTime));
  }

  // Starting from the first field, count is the index of the field reached in the form table.
  static std::vector<console::KeyCode> Down(int count) {
    return std::vector<console::KeyCode>(static_cast<std::size_t>(count), keys::Down);
  }

  testing::TempDir dir;
  Bytes original;
  std::size_t position = 0;
  std::string exe;
  SearchPlaces places;
  HookedConsole console;
};

// Installation is a separate base so that tests with a list of cases can build a fresh one for
// each case.
class InstallerTest : public ::testing::Test, public Installation {
 protected:
  void SetUp() override { Prepare(); }
};

TEST_F(InstallerTest, EditedDefaultsAreStoredInPlace) {
  // Default Days 7 -> 14 (field 1), Standard foreground BrWhite -> Black
  // (field 4), Time Format Am/Pm -> 24 Hr (field 17), then F10.
  console.QueueKeys({keys::Down, keys::Del});
  console.QueueText("14");
  // From field 1 three steps lead to field 4; there Space moves on from the last colour, 15, and
  // wraps to 0.
  for (auto k : Down(3)) console.QueueKey(k);
  console.QueueKey(keys::Space);
  // 4 + 13 = 17, the time format.
  for (auto k : Down(13)) console.QueueKey(k);
  console.QueueKeys({keys::Space, keys::F10});
  EXPECT_EQ(RunAgenset({}), ExitDone);
  EXPECT_EQ(console.Messages(),
            "\nDefaults successfully installed for AGENDO 1.03\nin " + exe + "\n\n");
  EXPECT_EQ(console.KeysLeft(), 0u);

  const Bytes after = testing::ReadFileBytes(exe);
  ASSERT_EQ(after.size(), original.size());
  std::vector<std::size_t> changed;
  // The offsets are relative to the block. A change before it would wrap to a huge unsigned number
  // and one behind it would exceed the block, so either fails the comparison as well.
  for (std::size_t i = 0; i < after.size(); ++i)
    if (after[i] != original[i]) changed.push_back(i - position);
  // Listed in ascending order, as the loop finds them. Going from 7 to 14 alters only the low byte
  // of the number, so DefaultDays appears once.
  const std::vector<std::size_t> expected = {offsetof(ConfigBlock, DefaultDays),
                                             offsetof(ConfigBlock, ColorStdFore),
                                             offsetof(ConfigBlock, AmPmTime)};
  EXPECT_EQ(changed, expected);
  const ConfigBlock stored = BlockIn(exe);
  EXPECT_EQ(stored.DefaultDays.Get(), 14);
  EXPECT_EQ(stored.ColorStdFore, 0);
  EXPECT_EQ(stored.AmPmTime, 0);
  EXPECT_EQ(stored.LookAheadEnabled, 1);
  EXPECT_EQ(stored.Reserved285, 0x55);
  EXPECT_TRUE(testing::SameTime(testing::Modified(exe), testing::kOldTime));

  // Once more, leaving every field without a change: the same bytes again.
  HookedConsole again;
  // One Down for each row of the form table, so that leaving a field cannot rewrite its value
  // unnoticed.
  for (auto k : Down(28)) again.QueueKey(k);
  again.QueueKey(keys::F10);
  // The run before replaced its own block with the loaded one; this one starts from the shipped
  // values again.
  ConfigBlock own = detail::MakeShippedConfigBlock();
  EXPECT_EQ(RunInstaller(again, own, places), ExitDone);
  EXPECT_EQ(testing::ReadFileBytes(exe), after);
  EXPECT_TRUE(testing::SameTime(testing::Modified(exe), testing::kOldTime));
}

TEST_F(InstallerTest, StartScreenAndStatusLine) {
  // Without this flag the test would pass even if the hook were never called.
  bool checked = false;
  console.beforeRead = [&](int read) {
    // Reads count from 0, so the checks run once, when the form waits for its first key.
    if (read != 0) return;
    // The whole row is 1 + 20 + 38 + 20 + 1 = 80 characters.
    checked = true;
    // " Installation Program for AGENDO 1.03 " (38 characters) centred in 80.
    EXPECT_EQ(console.RowText(1), "\xD5" + std::string(20, '\xCD') +
                                      " Installation Program for AGENDO 1.03 " +
                                      std::string(20, '\xCD') + "\xB8");
    EXPECT_EQ(console.RowText(25).substr(0, 2), "\xD4\xCD");
    EXPECT_EQ(console.RowText(12).substr(0, 1), "\xB3");
    EXPECT_EQ(console.AttrAt(1, 30), 0x1E);
    EXPECT_EQ(console.AttrAt(19, 50), 0x1E);
    // The key hint centred in 78 columns (the path is in the closing lines).
    EXPECT_EQ(console.RowText(24).substr(1, 78),
              std::string(14, ' ') + "<F1> Help; <F10> Save & Exit; <ESC> Cancel & Exit" +
                  std::string(15, ' '));
    // Columns 2 and 79 are the ends of the status row, 2 + 78 - 1 = 79; the frame keeps the
    // columns outside.
    EXPECT_EQ(console.AttrAt(24, 2), 0x70);
    EXPECT_EQ(console.AttrAt(24, 79), 0x70);
  };
  EXPECT_EQ(RunAgenset({keys::Esc}), ExitCancelled);
  EXPECT_TRUE(checked);
}

TEST_F(InstallerTest, CancelLeavesTheFileUntouched) {
  // The edits come before Esc, to show that they live only in memory until F10.
  console.QueueKeys({keys::Down, keys::Del});
  console.QueueText("30");
  console.QueueKeys({keys::Enter, keys::Space, keys::Esc});
  EXPECT_EQ(RunAgenset({}), ExitCancelled);
  EXPECT_EQ(console.Messages(), "AGENDO Installation Cancelled\n" + exe + " is unchanged.\n");
  EXPECT_FALSE(console.InScreen());
  ExpectUntouched(exe);
}

TEST_F(InstallerTest, FailuresEndWithTheirMessage) {
  struct Case {
    const char* what;
    // Runs after Prepare, on an installation that would otherwise load.
    std::function<void(Installation&)> arrange;
    std::string message;
    std::string reason;  // the line after the message, "" for none; the file's path stands for @
  };
  const std::string loading =
      "- Loading AGENDO for Installation. I/O Error or AGENDO.EXE set to ReadOnly.";
  const std::vector<Case> cases = {
      {"not found", [](Installation& t) { t.places.path = t.dir.path() + "/nowhere"; },
       "agendo not found in current directory or in current PATH", ""},
      {"another version",
       [](Installation& t) {
         // One differing byte among the twelve of the ID pattern is enough for the version
         // message.
         t.original[t.position + 10] = '2';  // "AGENDO 1.02"
         t.Install(t.dir.path());
       },
       "Version Mismatch with AGENDO 1.03", "agenset: @ holds no settings block of this version"},
      {"block cut short",
       [](Installation& t) {
         // One byte short of a whole block: the ID is still found, and only the end is missing.
         t.original.resize(t.position + ConfigBlockSize - 1);
         t.Install(t.dir.path());
       },
       loading, "agenset: @: the file ends inside the settings block"},
      {"a directory named agendo",
       [](Installation& t) {
         // The file has to go first, since a directory cannot be created under a name in use.
         std::filesystem::remove(t.exe);
         std::filesystem::create_directory(t.exe);
         // An empty path tells the loop that there is no file left to compare.
         t.exe.clear();
       },
       "agendo not found in current directory or in current PATH", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation t;
    t.Prepare();
    ASSERT_FALSE(HasFatalFailure());
    c.arrange(t);
    // Should a load succeed against expectation, F10 ends the form and the wrong exit status shows
    // it.
    t.console.QueueKey(keys::F10);
    EXPECT_EQ(t.RunAgenset({}), ExitError);
    std::string reason = c.reason;
    // The path is filled in here because each case has its own temporary directory, unknown when
    // the list is written.
    if (const auto at = reason.find('@'); at != std::string::npos) reason.replace(at, 1, t.exe);
    // FailAndExit puts the line break in front; a case without a reason ends after the first line.
    EXPECT_EQ(t.console.Messages(),
              "\nError! " + c.message + "\n" + (reason.empty() ? "" : reason + "\n"));
    EXPECT_FALSE(t.console.InScreen());
    if (!t.exe.empty()) t.ExpectUntouched(t.exe);
  }
}

TEST_F(InstallerTest, ReadOnlyExecutableGivesTheLoadingError) {
  if (!dir.MakeReadOnly(exe)) GTEST_SKIP() << "cannot make a file unwritable here";
  // The error is the loading one: a file that cannot be written is refused before the user spends
  // time in the form.
  EXPECT_EQ(RunAgenset({keys::F10}), ExitError);
  // The system's reason: the mode bits for a user, the immutable attribute for root.
  const std::string reason = geteuid() == 0 ? "Operation not permitted" : "Permission denied";
  EXPECT_EQ(console.Messages(),
            "\nError! - Loading AGENDO for Installation. I/O Error or AGENDO.EXE set to "
            "ReadOnly.\nagenset: " +
                exe + ": " + reason + "\n");
  ExpectUntouched(exe);
}

TEST_F(InstallerTest, FileOfAnotherUserGivesTheWayToOwnDefaults) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  // A folder whose name the shell would cut or run, quoted safely.
  const std::string folder = dir.path() + "/it's $(id)";
  std::filesystem::create_directory(folder);
  // From here on exe names the copy in the new folder, and the search is pointed there too.
  exe = Install(folder);
  places.path = folder;
  // The owner changes before the file is made unwritable, because an immutable file refuses a new
  // owner.
  ASSERT_EQ(chown(exe.c_str(), 65534, 65534), 0);
  if (!dir.MakeReadOnly(exe)) GTEST_SKIP() << "cannot make a file unwritable here";
  EXPECT_EQ(RunAgenset({keys::F10}), ExitError);
  // Only this part is compared; the message holds more than these lines.
  EXPECT_NE(console.Messages().find(
                "agenset: the file belongs to another user. For defaults of your own, kept in\n"
                "~/.config/agendo/settings and read by this agendo, run:\n"
                "  agenset --user\n"),
            std::string::npos)
      << console.Messages();
}

TEST(InstallerChangedFileTest, FileChangedWhileTheFormWasOpenIsNotWritten) {
  struct Case {
    const char* what;
    // Gets a copy of the image to alter, so the installed original stays known.
    std::function<void(Installation&, Bytes&)> change;
    bool keepsTime;  // the other program set the old date back
  };
  // The first two changes fall inside the block, the last two on the file's first byte. Together
  // they show that the check before storing covers the whole file and does not rest on the
  // modification time alone.
  const std::vector<Case> cases = {
      {"ID pattern", [](Installation& t, Bytes& b) { b[t.position + 1] = 'a'; }, false},
      // Another installer stored its defaults and kept the date, as this one does.
      {"block stored by another installer",
       [](Installation& t, Bytes& b) { b[t.position + offsetof(ConfigBlock, DefaultDays)] = 9; },
       true},
      {"a byte outside the block", [](Installation&, Bytes& b) { b[0] ^= 1; }, false},
      // Only the status change time, which no program can set back, shows it.
      {"a byte outside the block, the date set back", [](Installation&, Bytes& b) { b[0] ^= 1; },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation t;
    t.Prepare();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    Bytes changed = t.original;
    c.change(t, changed);
    // Any time other than the installed one will do for a program that does not restore the date.
    const timespec otherTime = c.keepsTime ? testing::kOldTime : timespec{1234567890, 0};
    // Read 2 is the third key, F10: the file changes after loading and editing but before the
    // store.
    t.console.beforeRead = [&](int read) {
      if (read != 2) return;
      testing::WriteFileBytes(t.exe, changed);
      // Set after the write, which would otherwise leave the current time.
      testing::SetModified(t.exe, otherTime);
    };
    t.console.QueueKeys({keys::Down, keys::Space, keys::F10});
    EXPECT_EQ(t.RunAgenset({}), ExitError);
    EXPECT_EQ(t.console.Messages(),
              "\nError! - Storing AGENDO for defaults. I/O Error or Disk Write Protected.\n"
              "agenset: " +
                  t.exe +
                  ": changed by another program since it was loaded; nothing "
                  "was stored\n");
    // The other program's bytes and date must both stand, which shows that the refusal came before
    // any write.
    EXPECT_EQ(testing::ReadFileBytes(t.exe), changed);
    EXPECT_TRUE(testing::SameTime(testing::Modified(t.exe), otherTime));
  }
}

TEST_F(InstallerTest, CurrentDirectoryComesBeforePath) {
  testing::TempDir here;
  const std::string local = Install(here.path());
  // The current directory belongs to the whole process. It is put back before the results are
  // checked and before the temporary directory is removed, so later tests are not affected.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  console.QueueKeys({keys::Down, keys::Del, KeyForChar('9'), keys::F10});
  const int status = RunAgenset({});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(status, ExitDone);
  EXPECT_EQ(BlockIn(local).DefaultDays.Get(), 9);
  // The copy the search places lead to is left alone, which proves that the local one was chosen.
  ExpectUntouched(exe);
}

// agenset FILE: the form edits that file, wherever the search would look;
// its name's control characters show in their visible form.
TEST_F(InstallerTest, FileNamedOnTheCommandLineIsEdited) {
  testing::TempDir elsewhere;
  const std::string folder = elsewhere.path() + "/odd\x1b]0;title\x07\nname";
  std::filesystem::create_directory(folder);
  const std::string named = Install(folder);
  console.QueueKeys({keys::Down, keys::Del, KeyForChar('9'), keys::F10});
  ConfigBlock own = detail::MakeShippedConfigBlock();
  // With no user settings given, the named file itself is edited; the search places still point to
  // the other copy.
  EXPECT_EQ(RunInstaller(console, own, places, nullptr, named), ExitDone);
  EXPECT_EQ(BlockIn(named).DefaultDays.Get(), 9);
  ExpectUntouched(exe);
  // A control character shows as '^' and the character 64 above it: 27 becomes '[', 7 becomes 'G'
  // and 10 becomes 'J'. So the name can neither drive the terminal nor break the line.
  EXPECT_EQ(console.Messages(), "\nDefaults successfully installed for AGENDO 1.03\nin " +
                                    elsewhere.path() + "/odd^[]0;title^G^Jname/agendo\n\n");
}

TEST_F(InstallerTest, WithoutATerminalNothingIsTouched) {
  // The second argument makes the console report that it is not interactive.
  HookedConsole pipe(25, false);
  ConfigBlock own = detail::MakeShippedConfigBlock();
  EXPECT_EQ(RunInstaller(pipe, own, places), ExitError);
  EXPECT_EQ(pipe.Messages(),
            "\nError! agenset needs an interactive terminal: standard input and output must be "
            "terminals.\n");
  // The refusal has to come before the full screen starts, or its control codes would end up in a
  // pipe.
  EXPECT_EQ(pipe.BeginScreenCalls(), 0);
  ExpectUntouched(exe);
}

}  // namespace
}  // namespace agendo::installer
