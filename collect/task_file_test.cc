/*
 * Checks the task-file code at three depths: decoding single records, merging records loaded in
 * memory, and reading real files by path. Records are built as raw bytes, then either decoded
 * straight into a TaskBuffer for MergeTasks, or written to the fixture's temporary folder for
 * ReadTaskFile and AddTaskManagerTasks. Results are read back from the gathering's entries and
 * from the recorded messages. Loading skips the sort, so a test of the merge gives its records in
 * the order MergeTasks should meet them. Options are changed after the gathering is built, which
 * relies on the gathering seeing the change.
 */
#include "collect/task_file.h"

#include <sys/stat.h>

#include "collect/testing/collect_fixture.h"
#include "collect/search.h"

namespace agendo::testing {
namespace {

// One record's 430 bytes.
std::string TaskBytes(const std::string& text, DateSerial due, const std::string& label = "",
                      char status = ' ', const std::string& note = "") {
  // Zero filling leaves a record without a note with no 26 in its note area, which counts as no
  // note. The replacements below keep the size at 430 as long as text, label and note fit their
  // fields of 50, 10 and 365 bytes.
  std::string r(TaskRecordSize, '\0');
  r[0] = static_cast<char>(text.size());
  r.replace(1, text.size(), text);
  // Low byte first: 0x1234 is stored as 0x34 at offset 51 and 0x12 at offset 52.
  r[51] = static_cast<char>(due & 0xFF);
  r[52] = static_cast<char>(due >> 8);
  r[53] = static_cast<char>(label.size());
  r.replace(54, label.size(), label);
  r[64] = status;
  r.replace(65, note.size(), note);
  return r;
}

class TaskFileTest : public CollectTest {
 protected:
  TaskFileTest() {
    options.IncludeTasks = true;
    options.TaskFile = dir.File("TASKS.DAT");
  }
  void WriteTasks(const std::string& bytes) { dir.Write("TASKS.DAT", bytes); }
  // Tasks straight into the buffer, in the order given.
  void Load(std::initializer_list<std::string> records) {
    tasks.TaskCount = 0;
    for (const std::string& r : records) {
      // The count goes up before the store because the buffer is numbered from 1.
      tasks[++tasks.TaskCount] = DecodeTaskRecord(reinterpret_cast<const std::uint8_t*>(r.data()));
    }
  }
  // The seconds as stamped: a stamp keeps seconds / 2, so 3, 5, 7 ... are
  // held as 1, 2, 3 ...
  std::vector<int> Seconds() const {
    std::vector<int> out;
    for (int n = 1; n <= c.items.entries.EntryCount; ++n) {
      // The low five bits of a stamp hold half the seconds, so the lost 1 is added back: 59 is
      // held as 29 and gives 29 * 2 + 1 = 59. This is right for odd seconds, the kind MergeTasks
      // hands out.
      out.push_back(static_cast<int>(c.items.entries[n].Stamp & 31) * 2 + 1);
    }
    return out;
  }

  TaskBuffer tasks;
};

TEST_F(TaskFileTest, DecodesTheRecordLayout) {
  // The two bytes of 0x1234 differ, so a swapped byte order would show up as 0x3412.
  const std::string bytes = TaskBytes("Call Bob", 0x1234, "Phone", 'A', "hi\r\n\x1a");
  const TaskRecord r = DecodeTaskRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  EXPECT_EQ(r.TaskText.Get(), "Call Bob");
  EXPECT_EQ(r.DueDate, 0x1234);
  EXPECT_EQ(r.TaskLabel.Get(), "Phone");
  EXPECT_EQ(r.TaskStatus, 'A');
  EXPECT_EQ(r.TaskNoteText[4], 26);
}

TEST_F(TaskFileTest, TasksOfOneDayCountUpTheirSeconds) {
  const DateSerial day = D(10, 1, 1992);
  Load({TaskBytes("a", day), TaskBytes("b", day), TaskBytes("c", day), TaskBytes("d", day + 1)});
  MergeTasks(c, tasks);
  // The fourth task is due a day later, so its seconds start again at 3.
  EXPECT_EQ(Seconds(), (std::vector<int>{3, 5, 7, 3}));
  EXPECT_EQ(TimeOfStamp(c.items.entries[1].Stamp).hour, 0);
  EXPECT_EQ(c.items.entries[1].Kind, EntryKind::Task);
  EXPECT_EQ(c.items.entries[1].Marks, 0);
  EXPECT_EQ(EntryDate(c.items.entries[4]), day + 1);
}

TEST_F(TaskFileTest, TheFirstTaskStartsAt3EvenOnTheLastDayNumber) {
  // An end date past 2078 runs to day 65535, the value NoDate also has.
  options.EndDate = 65535;
  Load({TaskBytes("a", 65535), TaskBytes("b", 65535)});
  MergeTasks(c, tasks);
  // The marker for the previous day starts out as NoDate, equal to this due date. Without the
  // separate flag for the first task, the result would be 5 and 7.
  EXPECT_EQ(Seconds(), (std::vector<int>{3, 5}));
}

TEST_F(TaskFileTest, The29thTaskOfADayAndLaterGet59) {
  config.TasksBeforeAppointments = 0;
  tasks.TaskCount = 0;
  const std::string r = TaskBytes("same day", D(10, 1, 1992));
  for (int n = 0; n < 31; ++n) {
    tasks[++tasks.TaskCount] = DecodeTaskRecord(reinterpret_cast<const std::uint8_t*>(r.data()));
  }
  MergeTasks(c, tasks);
  const std::vector<int> s = Seconds();
  ASSERT_EQ(s.size(), 31u);
  // Task n of a day gets 3 + 2 * (n - 1) seconds: the 27th gets 55, the 29th reaches 59, and the
  // 31st stays there instead of running to 63.
  EXPECT_EQ(s[26], 55);
  EXPECT_EQ(s[27], 57);
  EXPECT_EQ(s[28], 59);
  EXPECT_EQ(s[30], 59);
  EXPECT_EQ(TimeOfStamp(c.items.entries[1].Stamp).hour, 25);
}

TEST_F(TaskFileTest, ATaskAfterEndDateEndsTheMerge) {
  Load({TaskBytes("a year before", D(10, 1, 1991)), TaskBytes("late", D(1, 2, 1992)),
        TaskBytes("unsorted, never reached", D(10, 1, 1992))});
  MergeTasks(c, tasks);
  // MergeTasks stops at the first task past EndDate and so depends on sorted input; the third
  // record is within the span but is not reached. BeginDate is no limit here, so the task of 1991
  // is kept.
  EXPECT_EQ(Dates(), (std::vector<DateSerial>{D(10, 1, 1991)}));
}

TEST_F(TaskFileTest, TextLabelAndStatus) {
  const std::string fifty(50, 'T');
  Load({TaskBytes("Done one", D(10, 1, 1992), "Home", '-'),
        TaskBytes("Open one", D(10, 1, 1992), "Work", 'A'),
        TaskBytes(fifty, D(10, 1, 1992), "Label", '-')});
  MergeTasks(c, tasks);
  const std::vector<std::string> t = Columns();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], PadRight("Done one", 49) + PadRight("Home", 12) + "DONE");
  EXPECT_EQ(t[1], PadRight("Open one", 49) + PadRight("Work", 12) + "   A");
  // Text, label and status share 65 columns, normally 49 + 12 + 4. A text of 50 characters pushes
  // the rest along by one, and DONE loses its last letter.
  EXPECT_EQ(t[2], fifty + PadRight("Label", 12) + "DON");
  EXPECT_EQ(t[0].size(), 65u);
}

TEST_F(TaskFileTest, NoteAreas) {
  struct Case {
    const char* name;
    std::string area;
    int length;
  } cases[] = {
      {"no 26", std::string(TaskNoteSize, 'x'), 0},
      {"26 first", "\x1a rest", 0},
      {"a line of 8", "12345678\r\n\x1a", 11},
      {"26 last", std::string(TaskNoteSize - 1, 'y') + "\x1a", int(TaskNoteSize)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A writable copy, since NoteTextLength sets the first byte to 26 when it finds no note.
    std::array<std::uint8_t, TaskNoteSize> area{};
    std::copy(k.area.begin(), k.area.end(), area.begin());
    EXPECT_EQ(NoteTextLength(area.data()), k.length);
    if (k.length == 0) {
      EXPECT_EQ(area[0], 26);
    }
  }
}

TEST_F(TaskFileTest, TaskNotesEndInAZeroByte) {
  options.PrintNotes = true;
  Load({TaskBytes("plain", D(10, 1, 1992)), TaskBytes("empty", D(10, 1, 1992), "", ' ', "\x1a"),
        TaskBytes("noted", D(10, 1, 1992), "", ' ', "12345678\r\n\x1a")});
  MergeTasks(c, tasks);
  ASSERT_EQ(c.items.entries.EntryCount, 3);
  EXPECT_EQ(c.items.entries[1].Kind, EntryKind::Task);
  EXPECT_EQ(c.items.entries[1].Marks, 0);
  EXPECT_EQ(c.items.entries[2].Kind, EntryKind::Task);
  EXPECT_EQ(c.items.entries[2].Marks, 0);
  EXPECT_EQ(c.items.entries[3].Kind, EntryKind::Task);
  EXPECT_EQ(c.items.entries[3].Marks, FlagNote);
  ASSERT_NE(c.items.entries[3].Note, nullptr);
  const NoteBuffer& n = *c.items.entries[3].Note;
  ASSERT_EQ(n.size(), 13u);
  // The buffer opens with its own total size, low byte first: 2 size bytes plus 11 of text make
  // 13.
  EXPECT_EQ(n[0] | (n[1] << 8), 13);
  // The explicit length of 11 keeps the closing 0 byte in the comparison.
  EXPECT_EQ(std::string(n.begin() + 2, n.end()), std::string("12345678\r\n\0", 11));
}

TEST_F(TaskFileTest, NotesOffKeepTheFlag) {
  Load({TaskBytes("noted", D(10, 1, 1992), "", ' ', "note\x1a")});
  MergeTasks(c, tasks);
  EXPECT_EQ(c.items.entries[1].Kind, EntryKind::Task);
  // The mark says that the task has a note and is set before NotesOn is asked; just the note's
  // text depends on that.
  EXPECT_EQ(c.items.entries[1].Marks, FlagNote);
  EXPECT_EQ(c.items.entries[1].Note, nullptr);
}

TEST_F(TaskFileTest, SearchKeepsMatchingTasks) {
  options.SearchMode = true;
  // Neither text contains this word; the first task can match through its '-' status, shown as
  // DONE.
  options.SearchText = "DONE";
  Load({TaskBytes("first", D(10, 1, 1992), "", '-'), TaskBytes("second", D(10, 1, 1992))});
  MergeTasks(c, tasks);
  EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(TaskFileTest, FullArrayCountsTheRest) {
  // One slot is left: "a" takes it, "b" and "c" are counted as skipped, and "late" ends the merge
  // before it asks for a slot.
  c.items.entries.EntryCount = EntryCapacity - 1;
  Load({TaskBytes("a", D(10, 1, 1992)), TaskBytes("b", D(11, 1, 1992)),
        TaskBytes("c", D(12, 1, 1992)), TaskBytes("late", D(1, 2, 1992))});
  MergeTasks(c, tasks);
  EXPECT_EQ(c.items.entries.EntryCount, EntryCapacity);
  EXPECT_EQ(c.items.entries.SkippedCount, 2);
}

TEST_F(TaskFileTest, ReadsAtMost150WholeRecords) {
  struct Case {
    int records;
    std::size_t extra;
    bool ok;
    int count;
  } cases[] = {{200, 0, true, 150},
               {2, 100, true, 2},
               {1, 0, true, 1},
               {0, 100, false, 0},
               {0, 0, false, 0}};
  for (const Case& k : cases) {
    // The leading :: is needed, because a plain testing would mean agendo::testing here.
    SCOPED_TRACE(::testing::Message() << k.records << " records + " << k.extra);
    std::string bytes;
    for (int n = 0; n < k.records; ++n)
      bytes += TaskBytes("t" + std::to_string(n), D(1, 1, 1992) + n);
    bytes += std::string(k.extra, 'z');
    WriteTasks(bytes);
    // The same buffer serves each case, so this also relies on ReadTaskFile resetting TaskCount;
    // otherwise the 150 of the first case would leave no room for the second.
    EXPECT_EQ(ReadTaskFile(c, tasks), k.ok);
    EXPECT_EQ(tasks.TaskCount, k.count);
    if (k.count > 0) {
      EXPECT_EQ(tasks[k.count].TaskText.Get(), "t" + std::to_string(k.count - 1));
    }
  }
}

TEST_F(TaskFileTest, PathsAreReadTheDosWay) {
  WriteTasks(TaskBytes("t", D(1, 1, 1992)));
  std::string dos = dir.File("TASKS.DAT");
  for (char& ch : dos) {
    if (ch == '/') ch = '\\';
  }
  options.TaskFile = dos;
  EXPECT_TRUE(ReadTaskFile(c, tasks));
  options.TaskFile = dir.File("tasks.dat");  // another letter case
  EXPECT_TRUE(ReadTaskFile(c, tasks));
}

TEST_F(TaskFileTest, MissingOrNotAFileFails) {
  options.TaskFile = dir.File("NONE.DAT");
  EXPECT_FALSE(ReadTaskFile(c, tasks));
  ::mkdir(dir.File("ADIR").c_str(), 0755);
  options.TaskFile = dir.File("ADIR");
  EXPECT_FALSE(ReadTaskFile(c, tasks));
}

TEST_F(TaskFileTest, WhenToReadTheFile) {
  // Lower case on purpose: the name is upper-cased before it is compared with SK2.
  options.TaskFile = "sk2";
  EXPECT_FALSE(ReadTaskManagerFile(options));
  options.TaskFile = "TASKS.DAT";
  EXPECT_TRUE(ReadTaskManagerFile(options));
  options.IncludeTasks = false;
  EXPECT_FALSE(ReadTaskManagerFile(options));
}

TEST_F(TaskFileTest, TheWholeStepReadsSortsAndMerges) {
  WriteTasks(TaskBytes("second", D(12, 1, 1992)) + TaskBytes("first", D(11, 1, 1992)) +
             TaskBytes("later", D(1, 3, 1992)));
  AddTaskManagerTasks(c);
  EXPECT_EQ(messages.Text(),
            "AGENDO 1.03: Resident TaskManager Tasks being read ....\n"
            "AGENDO 1.03: Resident TaskManager Tasks being sorted ....\n");
  // The file holds the 12th before the 11th, so this order comes from the sort; the task of 1
  // March falls after EndDate.
  EXPECT_EQ(Dates(), (std::vector<DateSerial>{D(11, 1, 1992), D(12, 1, 1992)}));
}

TEST_F(TaskFileTest, FailureWarnsWithTheFileName) {
  ::mkdir(dir.File("ADIR").c_str(), 0755);
  // An existing but empty file fails too, as it holds no whole record.
  WriteTasks("");
  for (const std::string name : {"NONE.DAT", "TASKS.DAT", "ADIR"}) {
    SCOPED_TRACE(name);
    // A new gathering for each name keeps messages and key waits from adding up across the loop.
    RecordedGathering fresh(config, options);
    Gathering& run = fresh.gathering;
    options.TaskFile = dir.File(name);
    AddTaskManagerTasks(run);
    EXPECT_EQ(fresh.messages.Text(),
              "AGENDO 1.03: Resident TaskManager Tasks being read ....\n"
              "  *** Warning: - Error Reading Resident TaskManager File!\n"
              "      File Name: " +
                  options.TaskFile + "\n" + std::string(RecordingMessages::kKeyWait));
    EXPECT_EQ(fresh.messages.KeyWaits(), 1);
    EXPECT_EQ(run.items.entries.EntryCount, 0);
  }
}

TEST_F(TaskFileTest, NothingWhenTheFileIsNotToBeRead) {
  options.TaskFile = "SK2";
  AddTaskManagerTasks(c);
  // Even the progress line is absent, since ReadTaskFile writes it and is not called.
  EXPECT_EQ(messages.Text(), "");
}

}  // namespace
}  // namespace agendo::testing
