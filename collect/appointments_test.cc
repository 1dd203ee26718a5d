/*
 * Feeds single table rows to CollectAppointment and CollectToDo and checks the entries, reminders
 * and look-ahead items that come out. Row fills the fixture's row, the collector reads it and adds
 * to c.items, and helpers such as Dates, Texts and Columns read the result back. Entries count
 * from 1, so entries[1] is the first. Tests that set no dates rely on the fixture's span, 1 to 31
 * January 1992. Both test names stand for the same fixture.
 */
#include "collect/appointments.h"

#include "collect/testing/collect_fixture.h"
#include "collect/todo.h"

namespace agendo::testing {
namespace {

using AppointmentTest = CollectTest;

// start and duration go into the row, ampm and endTimes into the configuration; the rest is
// expected. text is the printed column without its padding, including any end time in front.
struct TimeCase {
  const char* start;
  std::int16_t duration;
  bool ampm, endTimes;
  EntryKind kind;
  int hour, minute, second;
  const char* text;
};

// The end time is start plus duration and wraps at midnight: 23:30 plus 60 minutes is 00:30, or
// 12:30a. It is left out for a duration of zero or less, with the setting off, for an untimed row
// and for a start that is not a time. Timed entries carry seconds 56, so even one at 00:00 has a
// later stamp than an untimed one at 00:00:00.
TEST_F(AppointmentTest, TimesSecondsAndEndTimePrefixes) {
  const TimeCase cases[] = {
      {"09:00", 90, true, true, EntryKind::Timed, 9, 0, 56, "- 10:30a Visit"},
      {"09:00", 90, false, true, EntryKind::Timed, 9, 0, 56, "- 10:30  Visit"},
      {"23:30", 60, true, true, EntryKind::Timed, 23, 30, 56, "- 12:30a Visit"},
      {"23:30", 60, false, true, EntryKind::Timed, 23, 30, 56, "- 00:30  Visit"},
      {" 9:30", 15, false, true, EntryKind::Timed, 9, 30, 56, "- 09:45  Visit"},
      {"14:05", 0, true, true, EntryKind::Timed, 14, 5, 56, "Visit"},
      {"14:05", -5, true, true, EntryKind::Timed, 14, 5, 56, "Visit"},
      {"14:05", 30, true, false, EntryKind::Timed, 14, 5, 56, "Visit"},
      {"   -1", 60, true, true, EntryKind::Untimed, 0, 0, 0, "Visit"},
      {"ab:cd", 60, true, true, EntryKind::Timed, 0, 0, 56, "Visit"},  // not a time
      {"24:00", 60, true, true, EntryKind::Timed, 0, 0, 56, "Visit"},
  };
  for (const TimeCase& t : cases) {
    SCOPED_TRACE(std::string(t.start) + " +" + std::to_string(t.duration) +
                 (t.ampm ? " ampm" : "") + (t.endTimes ? " endtimes" : ""));
    // Empties the array, so that entries[1] belongs to this case and not to the first one.
    c.items.entries.EntryCount = 0;
    config.AmPmTime = t.ampm;
    config.PrintEndTimes = t.endTimes;
    // The picture does not follow AmPmTime by itself here, so both change together. Both pictures
    // are seven characters long, which keeps the description in the same column.
    kit.setup.endTimePicture = t.ampm ? "hh:mmt " : "hh:mm  ";
    Row(0, D(15, 1, 1992), "Visit", t.start, t.duration);
    CollectAppointment(c, row);
    ASSERT_EQ(c.items.entries.EntryCount, 1);
    const AppointmentEntry& e = c.items.entries[1];
    EXPECT_EQ(e.Kind, t.kind);
    EXPECT_EQ(e.Stamp, PackDateTime(D(15, 1, 1992), t.hour, t.minute, t.second));
    EXPECT_EQ(e.Date, D(15, 1, 1992));
    EXPECT_EQ(e.Note, nullptr);
    // The stored text has no end time in it; the prefix shows up in Columns alone.
    EXPECT_EQ(Trimmed(e.Text.Get()), "Visit");
    const std::string column = Columns()[0];
    EXPECT_EQ(column.size(), 65u);
    EXPECT_EQ(Trimmed(column), t.text);
  }
}

// Both ends of the span belong to it. Rows outside return before an entry is asked for, so they do
// not count as skipped either.
TEST_F(AppointmentTest, OnlyTheSpanGivesEntries) {
  for (DateSerial d : {D(31, 12, 1991), D(1, 1, 1992), D(31, 1, 1992), D(1, 2, 1992), NoDate}) {
    Row(0, d, "Visit");
    CollectAppointment(c, row);
  }
  EXPECT_EQ(Dates(), (std::vector<DateSerial>{D(1, 1, 1992), D(31, 1, 1992)}));
  EXPECT_EQ(c.items.entries.SkippedCount, 0);
}

// A span reaching past 2078 can end on day 65535, the value of NoDate;
// rows without a date stay out of it all the same.
TEST_F(AppointmentTest, RowsWithoutADateAreInNoSpan) {
  options.BeginDate = D(1, 12, 2078);
  // With this EndDate, NoDate is neither before the span nor after it, so comparing with the two
  // ends would let it in; the collector's own test for NoDate keeps it out.
  options.EndDate = NoDate;
  Row(0, NoDate, "no date");
  CollectAppointment(c, row);
  Row(2, NoDate, "no date");
  CollectToDo(c, row);
  Row(0, D(31, 12, 2078), "last day");
  CollectAppointment(c, row);
  Row(2, D(31, 12, 2078), "last day");
  CollectToDo(c, row);
  EXPECT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Dates(), (std::vector<DateSerial>{D(31, 12, 2078), D(31, 12, 2078)}));
}

// Any non-zero mark or holiday sets its flag, also 3 or -1, while the query flag is set by a zero
// in Confirmed. The last case shows that the flags add up.
TEST_F(AppointmentTest, MarksAndNoteFlag) {
  struct Case {
    std::int16_t mark, holiday, confirmed;
    const char* note;
    std::uint8_t marks;
  } cases[] = {
      {0, 0, 1, "", 0},
      {3, 0, 1, "", FlagMarkA},
      {0, 1, 1, "", FlagHoliday},
      {0, 0, 0, "", FlagMarkQuery},
      {0, 0, 1, "DENT", FlagNote},  // notes off: flag, no buffer
      {1, -1, 0, "DENT", FlagNote | FlagMarkA | FlagHoliday | FlagMarkQuery},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << k.mark << "/" << k.holiday << "/" << k.confirmed << "/" << k.note);
    c.items.entries.EntryCount = 0;
    // Row returns the fixture's own row, so the fields must be set between this call and
    // CollectAppointment.
    RowFields& r = Row(0, D(2, 1, 1992), "Visit");
    r.Mark = k.mark;
    r.Holiday = k.holiday;
    r.Confirmed = k.confirmed;
    r.NoteName = k.note;
    CollectAppointment(c, row);
    ASSERT_EQ(c.items.entries.EntryCount, 1);
    EXPECT_EQ(c.items.entries[1].Kind, EntryKind::Timed);
    EXPECT_EQ(c.items.entries[1].Marks, k.marks);
    EXPECT_EQ(c.items.entries[1].Note, nullptr);
  }
  EXPECT_EQ(messages.Text(), "");  // no note file was looked for
}

// CollectAppointment keeps the date in a field of its own beside the packed stamp; this checks
// that EntryDate gives back a 1975 date unchanged.
TEST_F(AppointmentTest, ItemsBefore1980KeepTheirDate) {
  options.BeginDate = D(1, 1, 1975);
  options.EndDate = D(31, 12, 1975);
  Row(0, D(4, 7, 1975), "Old");
  CollectAppointment(c, row);
  ASSERT_EQ(c.items.entries.EntryCount, 1);
  EXPECT_EQ(EntryDate(c.items.entries[1]), D(4, 7, 1975));
}

// Reminders have an upper end, the last day of the span, but no lower one. The row from 1991
// becomes a reminder without becoming an entry, which works because marked items are noted before
// the collector tests the span.
TEST_F(AppointmentTest, ReminderWindowReachesBackWithoutLimit) {
  config.ReminderChar.Set("!");
  Row(0, D(15, 1, 1991), "Pay tax!");  // a year before the span
  CollectAppointment(c, row);
  Row(0, D(31, 1, 1992), "Last day!");
  CollectAppointment(c, row);
  Row(0, D(1, 2, 1992), "Too late!");
  CollectAppointment(c, row);
  Row(0, D(10, 1, 1992), "No mark");
  CollectAppointment(c, row);
  ASSERT_EQ(c.items.reminders.size(), 2u);
  EXPECT_EQ(c.items.reminders[0].Date, D(15, 1, 1991));
  EXPECT_EQ(c.items.reminders[0].Text, "Pay tax!");
  EXPECT_EQ(c.items.reminders[1].Date, D(31, 1, 1992));
  EXPECT_EQ(Texts().size(), 2u);  // the last day and "No mark"
  EXPECT_TRUE(c.items.lookAheads.empty());
}

// An empty reminder character turns reminders off, unlike an empty look-ahead character, which
// matches any text that is not empty.
TEST_F(AppointmentTest, NoReminderCharacterNoReminders) {
  Row(0, D(15, 1, 1992), "Pay tax!");
  CollectAppointment(c, row);
  EXPECT_TRUE(c.items.reminders.empty());
}

// The window is inclusive at its far end: 45 days after 31 January 1992 is 16 March, as February
// has 29 days that year. "@last" is therefore a look-ahead item but no entry, and "@inside" is
// both.
TEST_F(AppointmentTest, LookAheadWindowEndsAtEndDatePlusLookAheadDays) {
  options.LookAheadEnabled = true;
  options.LookAheadDays = 45;
  const DateSerial last = options.EndDate + 45;
  Row(0, D(31, 12, 1991), "@before");
  CollectAppointment(c, row);
  Row(0, D(10, 1, 1992), "@inside");
  CollectAppointment(c, row);
  Row(0, last, "@last");
  CollectAppointment(c, row);
  Row(0, last + 1, "@after");
  CollectAppointment(c, row);
  Row(0, D(12, 1, 1992), "plain");
  CollectAppointment(c, row);
  ASSERT_EQ(c.items.lookAheads.size(), 2u);
  EXPECT_EQ(c.items.lookAheads[0].Text, "@inside");
  EXPECT_EQ(c.items.lookAheads[1].Text, "@last");
  EXPECT_EQ(c.items.lookAheads[1].Date, last);
  EXPECT_EQ(Dates(), (std::vector<DateSerial>{D(10, 1, 1992), D(12, 1, 1992)}));
}

TEST_F(AppointmentTest, EmptyLookAheadCharacterTakesEveryText) {
  options.LookAheadEnabled = true;
  config.LookAheadChar.Set("");
  Row(0, D(10, 1, 1992), "anything");
  CollectAppointment(c, row);
  // An empty description is not gathered even when every other text is.
  Row(0, D(11, 1, 1992), "");
  CollectAppointment(c, row);
  ASSERT_EQ(c.items.lookAheads.size(), 1u);
  EXPECT_EQ(c.items.lookAheads[0].Text, "anything");
}

// The text has the mark and lies in the window, so the switch alone keeps it out.
TEST_F(AppointmentTest, LookAheadOffGathersNothing) {
  Row(0, D(10, 1, 1992), "@inside");
  CollectAppointment(c, row);
  EXPECT_TRUE(c.items.lookAheads.empty());
}

// The text is 71 characters long with its mark; the first 65 stay.
TEST_F(AppointmentTest, MarkedTextsAreCutTo65) {
  config.ReminderChar.Set("!");
  Row(0, D(10, 1, 1992), "!" + std::string(70, 'x'));
  CollectAppointment(c, row);
  ASSERT_EQ(c.items.reminders.size(), 1u);
  EXPECT_EQ(c.items.reminders[0].Text.size(), 65u);
}

// The search text is in capitals and the rows in small letters, also for the accented letters of
// the DOS code page. An entry that does not match is taken first and then given back, so the
// doctor's row leaves no gap.
TEST_F(AppointmentTest, SearchKeepsMatchesInAnyLetterCase) {
  options.SearchMode = true;
  options.SearchText = "DENTIST";
  Row(0, D(10, 1, 1992), "see the dentist");
  CollectAppointment(c, row);
  Row(0, D(11, 1, 1992), "see the doctor");
  CollectAppointment(c, row);
  options.SearchText = "\x90T\x90";  // upper-case e-acute, T, e-acute
  // A hex escape runs on over every hex digit after it. Here t and the space end it; a letter from
  // a to f in that place would become part of the escape.
  Row(0, D(12, 1, 1992), "l'\x82t\x82 est court");
  CollectAppointment(c, row);
  EXPECT_EQ(Dates(), (std::vector<DateSerial>{D(10, 1, 1992), D(12, 1, 1992)}));
}

// One text can land in both lists, and the marks count wherever they stand in it. The entry itself
// fails the search and is given back, but the marked items were noted before that.
TEST_F(AppointmentTest, SearchModeStillGathersMarkedItems) {
  options.SearchMode = true;
  options.SearchText = "DENTIST";
  options.LookAheadEnabled = true;
  config.ReminderChar.Set("!");
  Row(0, D(10, 1, 1992), "pay tax! @");
  CollectAppointment(c, row);
  EXPECT_EQ(c.items.entries.EntryCount, 0);
  EXPECT_EQ(c.items.reminders.size(), 1u);
  EXPECT_EQ(c.items.lookAheads.size(), 1u);
}

// The search sees the end time as well as the description: 09:00 plus 90 minutes gives 10:30a,
// which "Visit" does not contain. This relies on the fixture printing end times in 12-hour form.
TEST_F(AppointmentTest, SearchFindsTheEndTime) {
  options.SearchMode = true;
  options.SearchText = "10:30A";
  Row(0, D(10, 1, 1992), "Visit", "09:00", 90);
  CollectAppointment(c, row);
  EXPECT_EQ(c.items.entries.EntryCount, 1);
}

TEST_F(AppointmentTest, The846thItemIsCountedNotStored) {
  for (int n = 0; n < EntryCapacity; ++n) {
    // The dates cycle through January, n = 31 being the 1st again, so each row is in the span and
    // takes a slot.
    Row(0, D(1, 1, 1992) + n % 31, "Visit");
    CollectAppointment(c, row);
  }
  ASSERT_EQ(c.items.entries.EntryCount, EntryCapacity);
  EXPECT_EQ(c.items.entries.SkippedCount, 0);
  config.ReminderChar.Set("!");
  Row(0, D(5, 1, 1992), "One more!");
  CollectAppointment(c, row);
  EXPECT_EQ(c.items.entries.EntryCount, EntryCapacity);
  EXPECT_EQ(c.items.entries.SkippedCount, 1);
  EXPECT_EQ(c.items.reminders.size(), 1u);  // marked items are still gathered
}

// --- ToDo rows

using ToDoTest = CollectTest;

// Priorities 0, 1 and 2 give seconds 1, 3 and 5; any other value, above or below, gives 7 and a
// blank letter. Listed before appointments, a task's stamp falls between the untimed 00:00:00 and
// a timed 00:00:56. Listed after them it uses hour 25, which is later than any hour of the day.
TEST_F(ToDoTest, PriorityGivesSecondsAndLetter) {
  struct Case {
    std::int16_t priority;
    bool before;
    int hour, second;
    char letter;
  } cases[] = {
      {0, true, 0, 1, 'H'},   {1, true, 0, 3, 'M'}, {2, true, 0, 5, 'L'},    {0, false, 25, 1, 'H'},
      {2, false, 25, 5, 'L'}, {7, true, 0, 7, ' '}, {-1, false, 25, 7, ' '},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "priority " << k.priority << " before " << k.before);
    c.items.entries.EntryCount = 0;
    config.TasksBeforeAppointments = k.before;
    RowFields& r = Row(2, D(20, 1, 1992), "Call back");
    r.Mark = k.priority;
    CollectToDo(c, row);
    ASSERT_EQ(c.items.entries.EntryCount, 1);
    const AppointmentEntry& e = c.items.entries[1];
    EXPECT_EQ(e.Kind, EntryKind::ToDo);
    EXPECT_EQ(e.Marks, 0);
    EXPECT_EQ(e.Stamp, PackDateTime(D(20, 1, 1992), k.hour, 0, k.second));
    EXPECT_EQ(PriorityLetter(e.TaskPriority), k.letter);
    const std::string text = Columns()[0];
    ASSERT_EQ(text.size(), 65u);
    // The letter takes the last of the 65 columns, which leaves 64 for the description.
    EXPECT_EQ(text[64], k.letter);
    EXPECT_EQ(Trimmed(text.substr(0, 64)), "Call back");
  }
}

// Tasks have no lower date limit: one dated before the span is still listed under its own date,
// while one dated after EndDate is not.
TEST_F(ToDoTest, EarlierToDosAreListedLaterOnesAndHiddenOnesAreNot) {
  options.LookAheadEnabled = true;
  Row(2, D(1, 12, 1991), "a month before").Mark = 2;
  CollectToDo(c, row);
  Row(2, D(1, 2, 1992), "after the span");
  CollectToDo(c, row);
  RowFields& hidden = Row(2, D(10, 1, 1992), "hidden @");
  // For a task row any non-zero type means not listed; Daily just supplies such a value.
  hidden.RepeatType = RepeatType::Daily;  // not listed
  CollectToDo(c, row);
  EXPECT_EQ(Dates(), (std::vector<DateSerial>{D(1, 12, 1991)}));
  EXPECT_EQ(c.items.entries[1].TaskPriority, Priority::Low);
  EXPECT_EQ(Columns()[0][64], 'L');
  ASSERT_EQ(c.items.lookAheads.size(), 1u);  // the hidden row is still examined
  EXPECT_EQ(c.items.lookAheads[0].Text, "hidden @");
}

// Without a note the holiday and unconfirmed values are ignored and Marks stays 0; with one they
// count. Mark holds the priority in these rows, so it does not set FlagMarkA.
TEST_F(ToDoTest, MarksOnlyWithANoteAndNeverA) {
  RowFields& plain = Row(2, D(10, 1, 1992), "plain");
  plain.Mark = 1;
  plain.Holiday = 1;
  plain.Confirmed = 0;
  CollectToDo(c, row);
  // noted refers to the same row object as plain, so the first row has to be collected before this
  // call fills it again.
  RowFields& noted = Row(2, D(10, 1, 1992), "noted");
  noted.Mark = 1;
  noted.Holiday = 1;
  noted.Confirmed = 0;
  noted.NoteName = "CALL";
  CollectToDo(c, row);
  ASSERT_EQ(c.items.entries.EntryCount, 2);
  EXPECT_EQ(c.items.entries[1].Kind, EntryKind::ToDo);
  EXPECT_EQ(c.items.entries[1].Marks, 0);
  EXPECT_EQ(c.items.entries[2].Kind, EntryKind::ToDo);
  EXPECT_EQ(c.items.entries[2].Marks, FlagNote | FlagHoliday | FlagMarkQuery);
}

// Tasks go through the same search: "call back" matches "CALL" and stays, "write" does not and
// leaves no entry.
TEST_F(ToDoTest, SearchTestsTheText) {
  options.SearchMode = true;
  options.SearchText = "CALL";
  Row(2, D(10, 1, 1992), "call back");
  CollectToDo(c, row);
  Row(2, D(10, 1, 1992), "write");
  CollectToDo(c, row);
  EXPECT_EQ(c.items.entries.EntryCount, 1);
}

}  // namespace
}  // namespace agendo::testing
