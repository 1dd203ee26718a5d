/*
 * Checks the bytes that folder writing leaves on disk: first the 430-byte task record alone, then
 * whole folders written to temporary directories and read back. The record tests pin the offsets
 * that the folder tests use to look into the task file, where records stand end to end with no
 * header. The folders come from description text, from a setting or from a changed field.
 */
#include "tools/folder.h"

#include <gtest/gtest.h>

#include "tools/description.h"
#include "tools/test_support.h"

namespace mkappdb {
namespace {

using testing::Hex;
using testing::ReadWholeFile;
using testing::Succeeded;
using testing::TempDir;

TEST(TaskRecord, FieldsStandAtTheirOffsets) {
  Task t;
  t.text = "Call the printer man";
  t.due = 0x8976;
  t.label = "OFFICE";
  t.status = '-';
  t.note = "Number\r\n";
  std::string record;
  ASSERT_TRUE(Succeeded(TaskRecordBytes(t, record)));
  ASSERT_EQ(record.size(), 430u);
  // Starting from zero bytes makes the comparison cover the padding too: the text area is bytes 1
  // to 50, so the 30 bytes behind this 20-byte text must be zero.
  std::string expected(430, '\0');
  expected[0] = 20;
  expected.replace(1, 20, t.text);
  // The due day is stored low byte first, so 0x8976 becomes 76 89.
  expected[51] = '\x76';
  expected[52] = '\x89';
  expected[53] = 6;
  expected.replace(54, 6, "OFFICE");
  expected[64] = '-';
  expected.replace(65, 9, "Number\r\n\x1A");
  EXPECT_EQ(Hex(record), Hex(expected));
}

TEST(TaskRecord, WidthsAndTheNoteArea) {
  struct Case {
    std::size_t text, label, note;
    bool raw, fits;
  };
  // Limits are tried from both sides. A plain note gives one of the 365 bytes to its 0x1A end
  // mark, so 364 fit and 365 do not; a raw note has no mark and may fill the area.
  const Case cases[] = {
      {50, 10, 364, false, true}, {51, 0, 0, false, false}, {0, 11, 0, false, false},
      {0, 0, 365, false, false},  {0, 0, 365, true, true},  {0, 0, 366, true, false},
      {0, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "text " << c.text << " label " << c.label << " note "
                                      << c.note << (c.raw ? " raw" : ""));
    Task t;
    t.text.assign(c.text, 'T');
    t.label.assign(c.label, 'L');
    t.note.assign(c.note, 'n');
    t.raw_note = c.raw;
    std::string record;
    const Status made = TaskRecordBytes(t, record);
    ASSERT_EQ(made.ok(), c.fits) << made.message();
    if (!c.fits) continue;
    EXPECT_EQ(static_cast<unsigned char>(record[0]), c.text);
    EXPECT_EQ(static_cast<unsigned char>(record[53]), c.label);
    std::string area = t.note + (c.raw ? "" : "\x1A");
    area.resize(365, '\0');
    EXPECT_EQ(record.substr(65), area);
  }
}

TEST(WriteFolder, WritesTheTableNotesAndTaskFile) {
  Folder folder;
  ASSERT_TRUE(
      Succeeded(ParseDescription("appt | 0 | 9:00 | 30 | | Dentist | DENT\n"
                                 "note | DENT | Bring the X-rays\n"
                                 "note | DENT | Caf\\x82\n"
                                 "noteraw | RAW | a\\nb\n"
                                 "task | One | +1\n"
                                 "tasknote | line\n"
                                 "task | Two | +2 | L | -\n",
                                 ParseContext{ParadoxDay(1996, 5, 4), "desc"}, folder)));
  TempDir dir;
  std::string out = dir.File("sub/folder");  // made when missing
  ASSERT_TRUE(Succeeded(WriteFolder(folder, out)));
  EXPECT_EQ(ReadWholeFile(out + "/DENT.TPN"), "Bring the X-rays\r\nCaf\x82\r\n");
  EXPECT_EQ(ReadWholeFile(out + "/RAW.TPN"), "a\nb");
  std::string tasks = ReadWholeFile(out + "/TASKS.RTM");
  ASSERT_EQ(tasks.size(), 860u);
  EXPECT_EQ(tasks.substr(0, 4), "\x03One");
  EXPECT_EQ(tasks.substr(65, 7), "line\r\n\x1A");
  EXPECT_EQ(tasks.substr(430, 4), "\x03Two");
  // The count has 1 January 1900 as 0: 35063 days to the start of 1996, 121 to 1 May and 5 more
  // make 35189.
  EXPECT_EQ(Word(tasks, 430 + 51), 35189);  // 6 May 1996
  EXPECT_EQ(tasks[430 + 64], '-');
  EXPECT_EQ(tasks[430 + 65], '\x1A');
  EXPECT_FALSE(ReadWholeFile(out + "/APP.DB").empty());
  EXPECT_FALSE(ReadWholeFile(out + "/APP.PX").empty());
}

TEST(WriteFolder, TaskFileOnlyWhenAskedFor) {
  TempDir dir;
  Folder folder;
  ASSERT_TRUE(Succeeded(WriteFolder(folder, dir.path())));
  EXPECT_FALSE(std::filesystem::exists(dir.File("TASKS.RTM")));
  // Naming the file is enough to have it made; with no tasks its length is 0.
  ASSERT_TRUE(ApplySetting("tasks=EMPTY.RTM", folder).ok());
  ASSERT_TRUE(Succeeded(WriteFolder(folder, dir.path())));
  EXPECT_TRUE(std::filesystem::exists(dir.File("EMPTY.RTM")));
  EXPECT_EQ(std::filesystem::file_size(dir.File("EMPTY.RTM")), 0u);
}

TEST(WriteFolder, NoIndexRemovesAStaleOne) {
  TempDir dir;
  Folder folder;
  ASSERT_TRUE(Succeeded(WriteFolder(folder, dir.path())));
  ASSERT_TRUE(std::filesystem::exists(dir.File("APP.PX")));
  // The second run uses the same directory, where an index kept from the first would describe a
  // replaced table.
  folder.table.write_index = false;
  ASSERT_TRUE(Succeeded(WriteFolder(folder, dir.path())));
  EXPECT_FALSE(std::filesystem::exists(dir.File("APP.PX")));
}

}  // namespace
}  // namespace mkappdb
