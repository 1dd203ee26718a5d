/*
 * Checks the folder update on real files in temporary folders. The first tests cover the UID and
 * file name rules as plain functions; the next ones fill a folder by hand, run Scan, Put and
 * RemoveStale over it and then compare names, contents, modification times and counts. The last
 * one goes through WriteVdirFolder with items written by WriteCalendar, and holds the UIDs in the
 * files against those of the whole calendar's text.
 */
#include "export/vdir_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "export/ical_module.h"
#include "export/ics_writer.h"
#include "export/vdir_export.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace agendo::exporting {
namespace {

using agendo::testing::Modified;
using agendo::testing::ReadWholeFile;
using agendo::testing::SameTime;
using agendo::testing::SetModified;
using agendo::testing::TempDir;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Four UIDs with different hashes, of which kC alone carries a number.
constexpr const char* kA = "0123456789abcdef@agendo";
constexpr const char* kB = "00000000000000bb@agendo";
constexpr const char* kC = "00000000000000cc-2@agendo";
constexpr const char* kD = "00000000000000dd@agendo";

// The stamp is a parameter so that two texts of one item can differ in DTSTAMP alone, the
// difference that Put must ignore.
std::string Item(const std::string& uid, const std::string& summary,
                 const std::string& stamp = "20250106T093000Z") {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + stamp +
         "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A set, because the order in which a folder lists its entries is not fixed.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(VdirFolderTest, AgendoUidsAndTheirFileNames) {
  struct Case {
    const char* uid;
    bool agendo;
  } cases[] = {
      {kA, true},
      {kC, true},
      {"0123456789abcdef-12@agendo", true},
      {"0123456789abcdef-1@agendo", false},  // the first of a hash has no number
      {"0123456789abcdef-02@agendo", false},
      {"0123456789abcdef-@agendo", false},
      {"0123456789ABCDEF@agendo", false},
      {"0123456789abcde@agendo", false},
      {"0123456789abcdef@agendo.example", false},
      {"0123456789abcdef@other", false},
      {"a1b2c3d4-e5f6-0000-0000-000000000000", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uid);
    EXPECT_EQ(IsAgendoUid(c.uid), c.agendo);
  }
  // The @ becomes an underscore, while the hyphen of the count stays.
  EXPECT_EQ(VdirFileName(kC), "00000000000000cc-2_agendo.ics");
  // Slash, blank and @ are replaced one for one; dot and plus are kept.
  EXPECT_EQ(VdirFileName("a/b c@d.e+f"), "a_b_c_d.e+f.ics");
}

TEST(VdirFolderTest, UidInTextUnfoldsAndTakesOnlyAFileOfOneItem) {
  EXPECT_EQ(UidInText(Item(kA, "x")), kA);
  // Unfolding drops the line end and the single blank after it, so 0123456789 and abcdef@agendo
  // join to kA.
  EXPECT_EQ(UidInText("BEGIN:VTODO\r\nUID:0123456789\r\n abcdef@agendo\r\nEND:VTODO\r\n"), kA);
  // UID: in the middle of a line is part of the summary and no UID line.
  EXPECT_EQ(UidInText("BEGIN:VTODO\r\nSUMMARY:UID:x\r\n"), "");
  // Two UID lines make the text a calendar of many items, which yields no UID at all.
  EXPECT_EQ(UidInText(Item(kA, "x") + Item(kB, "y")), "");
}

// One update with every rule at once: the item unchanged but for DTSTAMP
// keeps its file and mtime; a changed one is rewritten in its place (also
// under a name that vdirsyncer gave it); a new one is added under its
// UID's name; agendo's items that are gone are removed, a second file of
// one UID too; nothing else of the folder is changed.
TEST(VdirFolderTest, AnUpdateAddsRewritesKeepsAndRemovesOnlyAgendosFiles) {
  TempDir dir;
  const std::string foreign = Item("foreign-uid", "mine");
  // This stamp is of 2024 and the one put later is Item's default of 2025, with the rest equal, so
  // the file has to stay as it is.
  const std::string unchanged = dir.Write(VdirFileName(kA), Item(kA, "same", "20240101T000000Z"));
  // The name has nothing to do with kB: Scan must find the owner from the UID in the text.
  const std::string fetched = dir.Write("5e1f0c.ics", Item(kB, "old"));
  const std::string stale = dir.Write(VdirFileName(kD), Item(kD, "gone"));
  // Both files hold kA. Scan puts the one named after the UID first in whatever order the folder
  // lists them, so copy.ics is the one to go.
  const std::string second = dir.Write("copy.ics", Item(kA, "same"));
  // Each of these fails a different test of Scan: a foreign UID, another extension, a leading dot,
  // and two items in one file. Three of them hold kD, which is not put, so a file wrongly taken as
  // owned would be deleted.
  const std::string others[] = {
      dir.Write("foreign.ics", foreign),
      dir.Write("notes.txt", Item(kD, "not an .ics file")),
      dir.Write(".hidden.ics", Item(kD, "hidden")),
      dir.Write("all.ics", Item(kD, "an --ics file") + Item(kA, "same")),
  };
  std::filesystem::create_directory(dir.File("sub.ics"));
  // The link leads to a file with an owned UID that the update removes; following it would make
  // the link itself a candidate for removal.
  std::filesystem::create_symlink(stale, dir.File("link.ics"));
  // The old time serves as a mark: a file that still bears it afterwards was not written.
  for (const std::string& path : {unchanged, fetched, others[0]}) SetModified(path);
  // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a lost mode
  // would show.
  ASSERT_EQ(::chmod(fetched.c_str(), 0640), 0);

  VdirUpdate update(dir.path());
  ASSERT_TRUE(update.Scan().ok());
  ASSERT_TRUE(update.Put(kA, Item(kA, "same")).ok());
  ASSERT_TRUE(update.Put(kB, Item(kB, "new text")).ok());
  // kC has no file yet, so this is the one item that goes through the branch for new files.
  ASSERT_TRUE(update.Put(kC, Item(kC, "added")).ok());
  const Status removed = update.RemoveStale();
  ASSERT_TRUE(removed.ok()) << removed.message();

  const VdirCounts& n = update.counts();
  EXPECT_EQ(n.added, 1);
  EXPECT_EQ(n.rewritten, 1);
  EXPECT_EQ(n.unchanged, 1);
  EXPECT_EQ(n.removed, 2);  // kD and the second file of kA
  // The full set of names also shows that no temporary file is left behind.
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{VdirFileName(kA), "5e1f0c.ics", VdirFileName(kC), "foreign.ics",
                                   "notes.txt", ".hidden.ics", "all.ics", "sub.ics", "link.ics"}));
  EXPECT_TRUE(SameTime(Modified(unchanged), agendo::testing::kOldTime));
  // The stamp of 2024 is still there, so the new text was not written even though it differed in
  // that line.
  EXPECT_EQ(ReadWholeFile(unchanged), Item(kA, "same", "20240101T000000Z"));
  EXPECT_EQ(ReadWholeFile(fetched), Item(kB, "new text"));
  EXPECT_FALSE(SameTime(Modified(fetched), agendo::testing::kOldTime));
  struct stat st {};
  ASSERT_EQ(::stat(fetched.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadWholeFile(dir.File(VdirFileName(kC))), Item(kC, "added"));
  EXPECT_EQ(ReadWholeFile(others[0]), foreign);
  EXPECT_TRUE(SameTime(Modified(others[0]), agendo::testing::kOldTime));
  EXPECT_EQ(ReadWholeFile(others[1]), Item(kD, "not an .ics file"));
  EXPECT_EQ(ReadWholeFile(others[2]), Item(kD, "hidden"));
  EXPECT_EQ(ReadWholeFile(others[3]), Item(kD, "an --ics file") + Item(kA, "same"));
  // The link's target is gone by now; is_symlink looks at the link itself and so still holds.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ics")));
}

// A file that is not agendo's under the name an item needs is never
// written over: the update ends there with the file named.
TEST(VdirFolderTest, AForeignFileUnderAnItemsNameStopsTheUpdate) {
  TempDir dir;
  // The name is the one kA needs but the UID inside is foreign, so Scan does not map the file and
  // Put finds the name taken.
  const std::string path = dir.Write(VdirFileName(kA), Item("someone-else", "mine"));
  VdirUpdate update(dir.path());
  ASSERT_TRUE(update.Scan().ok());
  const Status s = update.Put(kA, Item(kA, "agendo's"));
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.message(), path + " Cannot Be Written: it holds no item of agendo's");
  EXPECT_EQ(ReadWholeFile(path), Item("someone-else", "mine"));
  // Put refuses before it creates a temporary file, so the folder holds just the foreign one.
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{VdirFileName(kA)});
}

TEST(VdirFolderTest, PreparingTheFolder) {
  TempDir dir;
  EXPECT_TRUE(PrepareVdirFolder(dir.File("new")).ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("new")));
  // The second call finds the folder in place and goes on to the probe file, which must be gone
  // again when the names are listed.
  EXPECT_TRUE(PrepareVdirFolder(dir.File("new")).ok());
  EXPECT_EQ(Names(dir.File("new")), std::set<std::string>{});

  // Only the last part of a path is created, so a missing parent fails with the system's reason.
  const std::string missing = dir.File("no/such");
  EXPECT_EQ(PrepareVdirFolder(missing).message(),
            missing + " Cannot Be Created: No such file or directory");
  const std::string file = dir.Write("file", "x");
  EXPECT_EQ(PrepareVdirFolder(file).message(), file + " Cannot Be Used: it is not a folder");
  // The check runs only if the folder could be made read-only, and compares the start of the
  // message because the reason after it can differ.
  if (dir.MakeReadOnly(dir.File("new"))) {
    EXPECT_THAT(PrepareVdirFolder(dir.File("new")).message(),
                StartsWith(dir.File("new") + " Cannot Be Written: "));
  }
}

// The module's items, one calendar each: the UIDs of --ics, numbered by
// hash as there, and a VTODO for a to-do.
TEST(VdirExportTest, ItemsTakeTheUidsOfTheWholeCalendar) {
  const Status loaded = LoadIcalModule({std::string(AGENDO_BIN_DIR) + "/agendo-ical.so"});
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  Calendar cal;
  EventItem e;
  e.key = "same row";
  e.date = DateFromDmy(6, 1, 2025);
  e.startMinute = 9 * 60;
  e.duration = 30;
  e.text = "Dentist";
  // Equal keys give equal hashes, so the two events take the numbers 1 and 2 and the to-do 3, the
  // order in which WriteVdirFolder puts them.
  cal.events = {e, e};
  TodoItem t;
  t.key = "same row";  // a to-do of the same hash goes on numbering
  t.due = e.date;
  t.text = "Letter";
  cal.todos = {t};
  cal.timeZone = "Europe/Berlin";
  std::string whole;
  ASSERT_TRUE(WriteCalendar(cal, whole).ok());

  TempDir dir;
  VdirCounts counts;
  const Status s = WriteVdirFolder(cal, dir.path(), counts);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(counts.added, 3);
  const std::uint64_t hash = KeyHash("same row");
  for (int n = 1; n <= 3; ++n) {
    const std::string uid = UidOf(hash, n);
    SCOPED_TRACE(uid);
    EXPECT_THAT(whole, HasSubstr("UID:" + uid + "\r\n"));
    const std::string text = ReadWholeFile(dir.File(VdirFileName(uid)));
    EXPECT_EQ(UidInText(text), uid);
    EXPECT_THAT(text, StartsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_THAT(text, HasSubstr("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"));
    EXPECT_THAT(text, HasSubstr(n < 3 ? "BEGIN:VEVENT" : "BEGIN:VTODO"));
    // The search for a second event starts at the end of the first. For the to-do the inner find
    // gives npos, and a search from there finds nothing.
    EXPECT_EQ(text.find("BEGIN:VEVENT", text.find("END:VEVENT")), std::string::npos);
  }
  // Again, a second later: nothing to do.
  ++cal.stamp;
  // Only the DTSTAMP lines differ now, and they are left out of the comparison. The counts are
  // replaced by the second run's and not added to the first's.
  ASSERT_TRUE(WriteVdirFolder(cal, dir.path(), counts).ok());
  EXPECT_EQ(counts.unchanged, 3);
  EXPECT_EQ(counts.added + counts.rewritten + counts.removed, 0);
  EXPECT_EQ(Names(dir.path()).size(), 3u);
}

}  // namespace
}  // namespace agendo::exporting
