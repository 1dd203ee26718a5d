// The table reader and the per-row dispatch on appointment tables built byte
// by byte and read through the built-in engine.
#include "collect/table_reader.h"

#include "collect/testing/appointment_table_layout.h"
#include "collect/testing/collect_fixture.h"
#include "collect/row_values.h"
#include "testing/paradox_tables.h"

namespace agendo::testing {
namespace {

namespace px = agendo::paradox;
using px::FieldType;
using px::testing::RecordBuilder;
using px::testing::TableLayout;

// A row as Open writes it. The last three members have defaults, so a one-time appointment needs
// only its kind, date, start and text.
struct TableRow {
  int kind;
  DateSerial date;
  const char* start;
  const char* text;
  int repeatType = 0;
  DateSerial last = NoDate;
  std::int32_t day = 0;  // a day count written in place of `date` (from day 1 of the year 1)
};

// Open builds a table on disk and leaves it open in `t`; ReadAll then walks it as CollectTable
// does, but keeps the description of each row. The reminder character is taken up when the first
// ReadNextRow positions the table, so a test may set it after Open but not once reading has begun.
class TableReaderTest : public CollectTest {
 protected:
  // Writes APP.DB with the rows (in key order) and opens it.
  void Open(const std::vector<TableRow>& rows, TableLayout layout = AppointmentTableLayout()) {
    for (const TableRow& r : rows) {
      RecordBuilder b(layout);
      const Dmy d = DmyFromDate(r.date);
      b.Short(1, static_cast<std::int16_t>(r.kind));
      // A day count goes in raw and wins over `date`; with neither, field 2 is not written.
      if (r.day != 0) {
        b.Long(2, r.day);
      } else if (r.date != NoDate) {
        b.Date(2, d.year, d.month, d.day);
      }
      b.Alpha(3, r.start).Short(4, 30).Short(11, 1);
      // `fields` counts from 0, so index 11 is field 12, the description; a test that gives it
      // another type gets no text written.
      if (layout.fields[11].type == FieldType::Alpha) b.Alpha(12, r.text);
      b.Short(8, static_cast<std::int16_t>(r.repeatType));
      if (r.last != NoDate) {
        const Dmy l = DmyFromDate(r.last);
        b.Date(6, l.year, l.month, l.day);
      }
      layout.records.push_back(b.Build());
    }
    const px::testing::Bytes bytes = px::testing::BuildTable(layout);
    dir.Write("APP.DB", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(engine.EngineSetup(64, 2, 2, 1, 2, EngineSortOrder(0)), EngineOk);
    ASSERT_EQ(engine.EngineInit(), EngineOk);
    t.engine = &engine;
    ASSERT_EQ(engine.EngineOpenTable(dir.File("APP.DB"), 0, false, t.table), EngineOk);
    ASSERT_EQ(engine.EngineOpenRecord(t.table, t.record), EngineOk);
  }

  // The descriptions of the rows ReadNextRow makes current, handled or not.
  std::vector<std::string> ReadAll() {
    std::vector<std::string> read;
    while (!t.EndOfTable) {
      EXPECT_TRUE(ReadNextRow(t, c).ok());
      // The last row comes with EndOfTable already set, so rowRead alone says whether there is a
      // row to handle.
      if (t.rowRead) {
        read.push_back(t.row.Description);
        CollectRow(t, c);
      }
    }
    return read;
  }

  TableCursor t;
  static constexpr const char* kReading = "AGENDO 1.03: AGENDO Appointments being read ....\n";
};

// In key order, kind before date, because the key search and the jump to the repeats both depend
// on it. The first two rows are dated before BeginDate; "after" lies past the end of the span.
const std::vector<TableRow> kRows = {
    {0, D(15, 1, 1991), "09:00", "a year before!"},
    {0, D(31, 12, 1991), "   -1", "the day before"},
    {0, D(2, 1, 1992), "09:00", "inside"},
    {0, D(1, 2, 1992), "09:00", "after"},
    {1, D(6, 1, 1992), "10:00", "weekly", 2, D(31, 12, 1992)},
    {2, D(10, 1, 1992), "   -1", "todo"},
    {2, D(20, 1, 1992), "   -1", "todo 2"},
    {3, D(1, 1, 1992), "   -1", "kind 3"},
};

TEST_F(TableReaderTest, FromBeginDateWithoutReminderCharacter) {
  Open(kRows);
  options.IncludeTasks = true;
  // The key search lands on "inside", the first kind 0 row on or after BeginDate, so the two rows
  // of 1991 are never read.
  EXPECT_EQ(ReadAll(),
            (std::vector<std::string>{"inside", "after", "weekly", "todo", "todo 2", "kind 3"}));
  EXPECT_EQ(messages.Text(),
            std::string(kReading) + "AGENDO 1.03: AGENDO Repeats being processed ....\n");
  // inside, four weekly occurrences, two ToDo rows; kind 3 passed over.
  EXPECT_EQ(c.items.entries.EntryCount, 7);
}

TEST_F(TableReaderTest, FromTheFirstRowWithReminderCharacter) {
  Open(kRows);
  config.ReminderChar.Set("!");
  options.IncludeTasks = true;
  const std::vector<std::string> read = ReadAll();
  // "the day before" (no reminder character) is passed over undecoded.
  EXPECT_EQ(read, (std::vector<std::string>{"a year before!", "inside", "after", "weekly", "todo",
                                            "todo 2", "kind 3"}));
  ASSERT_EQ(c.items.reminders.size(), 1u);
  EXPECT_EQ(c.items.reminders[0].Date, D(15, 1, 1991));
}

// Passing over the rows before the span that lack the reminder character
// gives what decoding every row gives.
TEST_F(TableReaderTest, PassingOverUnmarkedRowsChangesNothing) {
  const std::vector<TableRow> rows = {
      {0, D(15, 1, 1991), "09:00", "!a year before"},
      {0, D(20, 1, 1991), "09:00", "unmarked"},
      {0, D(31, 12, 1991), "   -1", "the day before!"},
      {0, NoDate, "09:00", "no date"},
      // Day 2 of the year 92 reads as 2 January 1992, inside the span.
      {0, NoDate, "09:00", "a two-digit year", 0, NoDate, 33237},
      {0, D(2, 1, 1992), "09:00", "inside"},
      {0, D(3, 1, 1992), "09:00", "look-ahead @"},
      {1, D(6, 1, 1992), "10:00", "weekly", 2, D(31, 12, 1992)},
  };
  struct Result {
    std::vector<std::string> read;
    std::vector<std::string> reminders;
    int entries = 0;
  };
  auto run = [&](bool passOver) {
    Result r;
    // A new cursor has readStarted false, so the table is positioned again and Unmarked set anew.
    // It also turns PassOverUnmarked back on, so the switch has to follow it.
    t = TableCursor{};
    t.PassOverUnmarked = passOver;
    c.repeatsAnnounced = false;
    c.items.entries = EntryArray{};
    c.items.reminders.clear();
    c.items.lookAheads.clear();
    Open(rows);
    r.read = ReadAll();
    for (const MarkedItem& m : c.items.reminders) r.reminders.push_back(m.Text);
    r.entries = c.items.entries.EntryCount;
    engine.EngineExit();
    return r;
  };
  config.ReminderChar.Set("!");
  options.LookAheadEnabled = true;
  const Result all = run(false), passed = run(true);
  EXPECT_EQ(passed.reminders, all.reminders);
  EXPECT_EQ(passed.reminders, (std::vector<std::string>{"!a year before", "the day before!"}));
  EXPECT_EQ(passed.entries, all.entries);
  // All 8 rows here against 7 below: just "unmarked" is missing there, being dated before the span
  // and without "!". "inside" lacks the character too but is dated in the span.
  EXPECT_EQ(all.read.size(), rows.size());
  EXPECT_EQ(passed.read,
            (std::vector<std::string>{"!a year before", "the day before!", "no date",
                                      "a two-digit year", "inside", "look-ahead @", "weekly"}));
}

TEST_F(TableReaderTest, WithoutTasksReadingEndsAtTheFirstToDo) {
  Open(kRows);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"inside", "after", "weekly", "todo"}));
  EXPECT_EQ(c.items.entries.EntryCount, 5);  // repeats before the ToDo rows still expanded
}

TEST_F(TableReaderTest, NoRowAtOrAfterTheKeyReadsNothing) {
  Open({{0, D(1, 12, 1991), "09:00", "before"}});
  EXPECT_TRUE(ReadAll().empty());
  EXPECT_TRUE(t.EndOfTable);
  // The progress line is written before the table is positioned, so it appears even when no row is
  // read.
  EXPECT_EQ(messages.Text(), kReading);
}

TEST_F(TableReaderTest, EmptyTableReadsNothing) {
  for (bool reminders : {false, true}) {
    SCOPED_TRACE(reminders);
    // One cursor serves both rounds. With EndOfTable left set, ReadAll would return at once and
    // the second round would test nothing; with readStarted left set, the table would not be
    // positioned.
    t.readStarted = false;
    t.EndOfTable = false;
    config.ReminderChar.Set(reminders ? "!" : "");
    Open({});
    EXPECT_TRUE(ReadAll().empty());
  }
}

TEST_F(TableReaderTest, FieldsAreReadByKind) {
  Open({{0, D(2, 1, 1992), "09:15", "one-time"},
        {2, D(3, 1, 1992), "11:11", "todo", 1, D(4, 1, 1992)}});
  ASSERT_TRUE(ReadNextRow(t, c).ok());
  EXPECT_EQ(t.row.StartTime, "09:15");
  EXPECT_EQ(t.row.Duration, 30);
  EXPECT_EQ(t.row.RepeatType, RepeatType::None);
  t.row.LastDate = 12345;  // not read for kind 0
  ASSERT_TRUE(ReadNextRow(t, c).ok());
  EXPECT_TRUE(t.EndOfTable);
  EXPECT_TRUE(t.rowRead);  // the last row is still to be handled
  EXPECT_EQ(t.row.RecordKind, RecordKind::ToDo);
  EXPECT_EQ(t.row.StartTime, "09:15");  // not read for a ToDo
  EXPECT_EQ(t.row.RepeatType, RepeatType::Daily);
  EXPECT_EQ(RowDate(c, t.row.LastDate), D(4, 1, 1992));
}

TEST_F(TableReaderTest, AnEngineErrorEndsTheRun) {
  TableLayout layout = AppointmentTableLayout();
  layout.fields[11] = {FieldType::Short, 0, "Description"};  // not a text
  Open({{0, D(2, 1, 1992), "09:00", ""}}, layout);
  const Status failure = ReadNextRow(t, c);
  ASSERT_FALSE(failure.ok());
  EXPECT_EQ(EngineResultOf(failure), EngineFieldTypeDiffers);
  // rowRead turns true only after the fields have been read without a failure, so a row that fails
  // halfway does not become current.
  EXPECT_FALSE(t.rowRead);
  EXPECT_NE(failure.message().find("Description"), std::string::npos) << failure.message();
}

TEST_F(TableReaderTest, AppointmentsAfterTheFirstLateOneAreNotRead) {
  const std::vector<TableRow> rows = {
      {0, D(2, 1, 1992), "09:00", "inside"},
      {0, D(1, 2, 1992), "09:00", "late"},
      {0, D(2, 2, 1992), "09:00", "later"},
      {1, D(6, 1, 1992), "10:00", "weekly", 2, D(31, 12, 1992)},
      {2, D(10, 1, 1992), "   -1", "todo"},
  };
  Open(rows);
  options.IncludeTasks = true;
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"inside", "late", "weekly", "todo"}));
  // The late row has to be read for its date to be seen; the reading then jumps to kind 1 and
  // leaves out "later".
  EXPECT_EQ(t.RowsRead, 4);
  EXPECT_EQ(c.items.entries.EntryCount, 6);
}

TEST_F(TableReaderTest, WithoutRepeatsOrToDosTheFirstLateAppointmentEndsTheTable) {
  Open({{0, D(2, 1, 1992), "09:00", "inside"},
        {0, D(1, 2, 1992), "09:00", "late"},
        {0, D(2, 2, 1992), "09:00", "later"}});
  // The jump to the repeats reports the end of the table, yet "late" stays current and is still
  // handled.
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"inside", "late"}));
  EXPECT_TRUE(t.EndOfTable);
}

TEST_F(TableReaderTest, TableWithoutKeyIsReadWhole) {
  // Rows in no order: a late appointment before one inside the span.
  TableLayout layout = AppointmentTableLayout();
  // Without key fields LastUsefulDate stays 0, so "late" does not start the jump to the repeats,
  // which would lose "inside".
  layout.keyFields = 0;
  Open({{0, D(1, 2, 1992), "09:00", "late"},
        {0, D(2, 1, 1992), "09:00", "inside"},
        {1, D(6, 1, 1992), "10:00", "weekly", 2, D(31, 12, 1992)}},
       layout);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"late", "inside", "weekly"}));
  EXPECT_EQ(c.items.entries.EntryCount, 5);
}

TEST_F(TableReaderTest, CollectTableRunsTheWholeLoop) {
  Open(kRows);
  ASSERT_TRUE(CollectTable(t, c).ok());
  // The same 5 entries as in the walk by ReadAll without tasks: inside and four weekly
  // occurrences.
  EXPECT_EQ(c.items.entries.EntryCount, 5);
}

}  // namespace
}  // namespace agendo::testing
