/*
 * Checks note paths, size limits, file lookup, the switch to notes off, and how appointments and
 * repeats carry their note. The tests write .TPN files into a temporary folder, call LoadNote or
 * the row collectors, and compare the buffer, the entries and the recorded messages. Row fills the
 * fixture's shared row, which the collectors are then given.
 */
#include "collect/notes.h"

#include <sys/stat.h>
#include <unistd.h>

#include "collect/appointments.h"
#include "collect/testing/collect_fixture.h"
#include "collect/repeats.h"

namespace agendo::testing {
namespace {

class NoteTest : public CollectTest {
 protected:
  // Without this option notes are off and LoadNote would give nullptr before it looked for a file.
  NoteTest() { options.PrintNotes = true; }

  static std::size_t SizeWord(const NoteBuffer& n) { return n[0] | (n[1] << 8); }
  static std::string Bytes(const NoteBuffer& n) { return std::string(n.begin() + 2, n.end()); }
  static const char* kMissing;
};
const char* NoteTest::kMissing =
    "  *** Warning: Note File(s) are missing! Note Processing Discontinued\n";

TEST_F(NoteTest, PathJoinsTheTableFolder) {
  kit.setup.calendarFolder = "/SK2/TIMEPLAN";
  EXPECT_EQ(NotePath(c, "MEETING"), "/SK2/TIMEPLAN/MEETING.TPN");
  // The root folder already ends in a slash, so no second one may be added.
  kit.setup.calendarFolder = "/";
  EXPECT_EQ(NotePath(c, "MEETING"), "/MEETING.TPN");
  kit.setup.calendarFolder = "";
  EXPECT_EQ(NotePath(c, "MEETING"), "MEETING.TPN");
}

TEST_F(NoteTest, NamesThatCouldLeaveTheFolderHaveNoPath) {
  for (const char* name : {"../SECRET", "a/b", "a\\b", ".", "..", "/etc/x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(NotePath(c, name), "");
  }
  // The length 3 keeps the zero byte in the name; without it the string would be just "A", which
  // has a valid path.
  EXPECT_EQ(NotePath(c, std::string("A\0B", 3)), "");
}

// The sizes straddle the limit. One byte more in the file, 4095 instead of 4094, makes the kept
// text two bytes shorter: 4092 instead of 4094.
TEST_F(NoteTest, SizesUpTo4094BytesAreKeptWhole) {
  struct Case {
    std::size_t fileBytes, size, kept;
  } cases[] = {{0, 2, 0},
               {10, 12, 10},
               {4094, 4096, 4094},
               {4095, 4094, 4092},
               {1 << 20, 4094, 4092}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fileBytes);
    std::string bytes(k.fileBytes, 'x');
    // Changing letters reveal a text that is shifted or read from the wrong place; a run of one
    // letter would show a wrong length at most.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    // The same name is rewritten for each case, so a note remembered by name from the case before
    // would fail here.
    dir.Write("N.TPN", bytes);
    const NoteBuffer* note = LoadNote(c, "N");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->size(), k.size);
    EXPECT_EQ(SizeWord(*note), k.size);
    EXPECT_EQ(Bytes(*note), bytes.substr(0, k.kept));
  }
  EXPECT_EQ(messages.Text(), "");
}

TEST_F(NoteTest, EmptyCalendarDirLooksInTheCurrentFolder) {
  dir.Write("HERE.TPN", "note");
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  kit.setup.calendarFolder = "";
  const NoteBuffer* note = LoadNote(c, "HERE");
  // The old folder is restored before the note is checked, since a failed ASSERT leaves the test
  // at once and later tests would run in the wrong folder.
  ASSERT_EQ(::chdir(old), 0);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(Bytes(*note), "note");
}

TEST_F(NoteTest, FileCopiedInAnotherLetterCase) {
  dir.Write("meeting.tpn", "lower case on disk");
  const NoteBuffer* note = LoadNote(c, "MEETING");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(Bytes(*note), "lower case on disk");
}

TEST_F(NoteTest, FoundInTheProgramFolder) {
  TempDir programDir;
  programDir.Write("ELSE.TPN", "from the program folder");
  kit.setup.places.programDir = programDir.path();
  // With no calendar folder the path is the bare "ELSE.TPN", which is not tied to the table's
  // folder and can be found through programDir.
  kit.setup.calendarFolder = "";
  const NoteBuffer* note = LoadNote(c, "ELSE");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(Bytes(*note), "from the program folder");
}

TEST_F(NoteTest, MissingFileWarnsOnceAndSwitchesNotesOff) {
  EXPECT_EQ(LoadNote(c, "NONE"), nullptr);
  EXPECT_TRUE(c.items.notesOff);
  EXPECT_TRUE(options.PrintNotes) << "the options stay as given";
  EXPECT_EQ(messages.Text(), kMissing + std::string(RecordingMessages::kKeyWait));
  EXPECT_EQ(messages.KeyWaits(), 1);
  // This file does exist, so the nullptr below can come only from notes being off, and the count
  // of key waits stays at 1.
  dir.Write("LATER.TPN", "x");
  EXPECT_EQ(LoadNote(c, "LATER"), nullptr);  // notes stay off
  EXPECT_EQ(messages.KeyWaits(), 1);
}

TEST_F(NoteTest, UnsafeNamesAndOtherFilesCountAsMissing) {
  TempDir outer;
  // The file lies exactly where "../SECRET" would lead from inner, so nullptr shows that the name
  // was refused, not that the file was absent.
  outer.Write("SECRET.TPN", "outside the table's folder");
  kit.setup.calendarFolder = outer.path() + "/inner";
  ASSERT_EQ(::mkdir(kit.setup.calendarFolder.c_str(), 0755), 0);
  ::mkdir((dir.path() + "/SUB.TPN").c_str(), 0755);
  const std::pair<std::string, std::string> cases[] = {
      {outer.path() + "/inner", "../SECRET"},
      {dir.path(), "SUB"},  // a folder of that name
  };
  for (const auto& [calendarDir, name] : cases) {
    SCOPED_TRACE(name);
    // A failed load leaves notes off; without this reset the second case would return at once and
    // test nothing.
    c.items.notesOff = false;
    kit.setup.calendarFolder = calendarDir;
    EXPECT_EQ(LoadNote(c, name), nullptr);
    EXPECT_TRUE(c.items.notesOff);
  }
}

TEST_F(NoteTest, AppointmentGetsItsNote) {
  dir.Write("DENT.TPN", "Bring the card\r\n");
  RowFields& r = Row(0, D(10, 1, 1992), "Dentist", "09:00", 90);
  r.NoteName = "DENT";
  CollectAppointment(c, row);
  ASSERT_EQ(c.items.entries.EntryCount, 1);
  EXPECT_EQ(c.items.entries[1].Kind, EntryKind::Timed);
  EXPECT_EQ(c.items.entries[1].Marks, FlagNote);
  ASSERT_NE(c.items.entries[1].Note, nullptr);
  EXPECT_EQ(Bytes(*c.items.entries[1].Note), "Bring the card\r\n");
}

TEST_F(NoteTest, AppointmentKeepsItsFlagWhenTheNoteIsMissing) {
  RowFields& r = Row(0, D(10, 1, 1992), "Dentist");
  r.NoteName = "GONE";
  CollectAppointment(c, row);
  // By now notes are off, so this second row shows that FlagNote comes from the row naming a note,
  // not from a note having been loaded.
  r.NoteName = "GONE2";
  CollectAppointment(c, row);
  ASSERT_EQ(c.items.entries.EntryCount, 2);
  EXPECT_EQ(c.items.entries[2].Kind, EntryKind::Timed);
  EXPECT_EQ(c.items.entries[2].Marks, FlagNote);
  EXPECT_EQ(c.items.entries[2].Note, nullptr);
  EXPECT_EQ(messages.Text(), kMissing + std::string(RecordingMessages::kKeyWait));  // once
}

TEST_F(NoteTest, OccurrencesShareOneNote) {
  dir.Write("WEEKLY.TPN", "agenda");
  RowFields& r = Row(1, D(6, 1, 1992), "Staff meeting");
  r.RepeatType = RepeatType::Weekly;
  r.LastDate = Ed(D(31, 12, 1992));
  r.NoteName = "WEEKLY";
  ExpandRepeat(c, row);
  ASSERT_EQ(c.items.entries.EntryCount, 4);
  ASSERT_NE(c.items.entries[1].Note, nullptr);
  // Comparing pointers rather than texts shows that the occurrences refer to one kept buffer and
  // the note was not loaded again for each date.
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(c.items.entries[n].Note, c.items.entries[1].Note);
}

TEST_F(NoteTest, SearchMissKeepsTheNoteLoaded) {
  dir.Write("DENT.TPN", "x");
  options.SearchMode = true;
  options.SearchText = "NOTHING";
  Row(0, D(10, 1, 1992), "Dentist").NoteName = "DENT";
  CollectAppointment(c, row);
  // The row is dropped because its text does not match the search. That must not count as a note
  // failure, so notes stay on for later rows.
  EXPECT_EQ(c.items.entries.EntryCount, 0);
  EXPECT_FALSE(c.items.notesOff);
}

}  // namespace
}  // namespace agendo::testing
