/*
 * Checks the entry sort and the task sort against orders worked out without their own code. Entry
 * tests fill the fixture's Gathering through Add, which also notes the values given, and Sorted
 * later judges the order by those notes. Task tests build their own TaskBuffer and compare it with
 * a written-out list or with std::sort.
 */
#include "collect/sorting.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "collect/testing/collect_fixture.h"

namespace agendo::testing {
namespace {

class SortingTest : public CollectTest {
 protected:
  void Add(DateSerial date, int hour, int minute, int second, const std::string& text,
           EntryKind kind = EntryKind::Timed) {
    AppointmentEntry* e = c.items.entries.TakeEntry();
    e->Kind = kind;
    e->Stamp = PackDateTime(date, hour, minute, second);
    e->Date = date;
    e->Text.Set(text);
    // Keyed by text, so texts must differ within one fill; a later fill with the same texts
    // replaces the old values.
    given_[text] = {date, hour, minute, second};
  }
  // In report order as the values given to Add say, not as the sort key
  // packs them: by date, then from 1980 on (where stamps hold the time) by
  // the time of day. Texts name the entries.
  bool Sorted() const {
    const auto order = [&](int n) {
      const Given& g = given_.at(c.items.entries[n].Text.Get());
      const bool timed = g.date >= D(1, 1, 1980);
      return std::make_tuple(g.date, timed ? g.hour : 0, timed ? g.minute : 0,
                             timed ? g.second : 0);
    };
    for (int n = 2; n <= c.items.entries.EntryCount; ++n) {
      if (order(n - 1) > order(n)) return false;
    }
    return true;
  }

 private:
  struct Given {
    DateSerial date;
    int hour, minute, second;
  };
  std::map<std::string, Given> given_;
};

TEST_F(SortingTest, OneDayInReportOrder) {
  const DateSerial day = D(10, 1, 1992);
  Add(day, 9, 0, 56, "nine");
  Add(day, 0, 0, 3, "task", EntryKind::Task);
  Add(day + 1, 0, 0, 0, "next day");
  Add(day, 0, 0, 0, "untimed", EntryKind::Untimed);
  // Hour 25 lies past every clock time: it must sort after "nine" and still before the next day.
  Add(day, 25, 0, 1, "late todo", EntryKind::ToDo);
  Add(day, 0, 0, 3, "todo M", EntryKind::ToDo);
  Add(day - 1, 0, 0, 0, "search header", EntryKind::SearchHeading);
  SortEntries(c);
  std::vector<std::string> t = Texts();
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0], "search header");
  EXPECT_EQ(t[1], "untimed");
  // These two share date and stamp, and the kind is no part of the sort key, so either order is
  // right.
  EXPECT_TRUE((t[2] == "task" && t[3] == "todo M") || (t[2] == "todo M" && t[3] == "task"));
  EXPECT_EQ(t[4], "nine");
  EXPECT_EQ(t[5], "late todo");
  EXPECT_EQ(t[6], "next day");
  EXPECT_EQ(messages.Text(), "AGENDO 1.03: AGENDO Appointments being sorted ....\n");
}

TEST_F(SortingTest, DatesAcrossTheStampRange) {
  Add(D(1, 1, 2044), 0, 0, 0, "2044");
  Add(D(31, 12, 2043), 0, 0, 0, "2043");
  Add(D(31, 12, 2078), 0, 0, 0, "2078");
  Add(D(1, 1, 1980), 0, 0, 0, "1980");
  // This date and the next are older than any stamp can say; only the date in the high half of the
  // key puts 1975 before 1976 in spite of its later hour.
  Add(D(4, 7, 1976), 12, 0, 56, "1976 noon");
  Add(D(1, 1, 1975), 23, 0, 56, "1975");
  SortEntries(c);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"1975", "1976 noon", "1980", "2043", "2044", "2078"}));
}

TEST_F(SortingTest, NoneOrOneEntryStaysAsItIs) {
  SortEntries(c);
  EXPECT_EQ(c.items.entries.EntryCount, 0);
  Add(D(10, 1, 1992), 9, 0, 56, "only");
  SortEntries(c);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"only"}));
}

TEST_F(SortingTest, LargeAndHostileInputs) {
  std::mt19937 rng(7);
  const auto fill = [&](auto date) {
    // Starts the array afresh; otherwise the second input would be added behind a first that
    // already fills EntryCapacity.
    c.items.entries.EntryCount = 0;
    for (int n = 0; n < EntryCapacity; ++n) Add(date(n), n % 24, 0, 56, std::to_string(n));
  };
  // The last two inputs are rich in equal keys. Hours run from 0 to 23, so one day has at most 24
  // keys; with two days the even hours fall on the first and the odd ones on the second, again 24
  // at most.
  const std::pair<const char*, std::function<DateSerial(int)>> inputs[] = {
      {"random", [&](int) { return static_cast<DateSerial>(D(1, 1, 1900) + rng() % 65000); }},
      {"ascending", [&](int n) { return static_cast<DateSerial>(D(1, 1, 1992) + n); }},
      {"descending", [&](int n) { return static_cast<DateSerial>(D(1, 1, 1992) + 900 - n); }},
      {"one day", [&](int) { return D(1, 1, 1992); }},
      {"two days", [&](int n) { return static_cast<DateSerial>(D(1, 1, 1992) + n % 2); }},
  };
  for (const auto& [name, date] : inputs) {
    SCOPED_TRACE(name);
    fill(date);
    std::vector<std::string> before = Texts();
    SortEntries(c);
    EXPECT_TRUE(Sorted());
    std::vector<std::string> after = Texts();
    // Sorted would also pass if one entry had been copied over another, so the texts before and
    // after are compared too, each list in text order.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);  // the same entries, whole
  }
}

TEST_F(SortingTest, OneInputAlwaysSortsTheSameWay) {
  const auto run = [&] {
    c.items.entries.EntryCount = 0;
    // Only three different keys among 200 entries, so the order inside each group of 66 or 67
    // depends on the pivots drawn; equal results show that the generator starts alike in both
    // runs.
    for (int n = 0; n < 200; ++n) Add(D(1, 1, 1992) + n % 3, 9, 0, 56, std::to_string(n));
    SortEntryRange(c.items.entries, 1, c.items.entries.EntryCount);
    return Texts();
  };
  EXPECT_EQ(run(), run());
}

// --- Task records

TaskRecord Task(DateSerial due, char status, const std::string& text = "") {
  TaskRecord r;
  r.DueDate = due;
  r.TaskStatus = static_cast<std::uint8_t>(status);
  r.TaskText.Set(text);
  return r;
}

TEST(SortTasks, ByDueDateThenStatus) {
  TaskBuffer tasks;
  // Status bytes rank '-' (45), '1' (49), 'A' (65). The due date 0xFFF0 must come last; read as a
  // signed 16-bit number it would be -16 and come first.
  const TaskRecord input[] = {Task(20, 'A'), Task(10, 'A'),     Task(10, '1'), Task(10, '-'),
                              Task(5, 'Z'),  Task(0xFFF0, ' '), Task(20, '-')};
  for (const TaskRecord& r : input) tasks[++tasks.TaskCount] = r;
  SortTasks(tasks, 1, tasks.TaskCount);
  std::vector<std::pair<int, char>> got;
  for (int n = 1; n <= tasks.TaskCount; ++n)
    got.emplace_back(tasks[n].DueDate, tasks[n].TaskStatus);
  EXPECT_EQ(got, (std::vector<std::pair<int, char>>{{5, 'Z'},
                                                    {10, '-'},
                                                    {10, '1'},
                                                    {10, 'A'},
                                                    {20, '-'},
                                                    {20, 'A'},
                                                    {0xFFF0, ' '}}));
}

TEST(SortTasks, ManyRecordsAndFewRecords) {
  std::mt19937 rng(3);
  for (int count : {0, 1, 2, 3, 17, 150}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(::testing::Message() << count << " records, round " << round);
      TaskBuffer tasks;
      std::vector<std::pair<int, int>> keys;
      for (int n = 0; n < count; ++n) {
        // Odd rounds draw due dates from 0 to 3, which with four statuses makes at most 16
        // different keys; even rounds spread them over 40000 values.
        const int due = round % 2 ? static_cast<int>(rng() % 4) : static_cast<int>(rng() % 40000);
        const char status = "-1A "[rng() % 4];
        tasks[++tasks.TaskCount] = Task(static_cast<DateSerial>(due), status, std::to_string(n));
        keys.emplace_back(due, static_cast<std::uint8_t>(status));
      }
      SortTasks(tasks, 1, tasks.TaskCount);
      std::sort(keys.begin(), keys.end());
      for (int n = 1; n <= count; ++n) {
        // Only the keys are compared, since records with equal keys may stand in either order.
        EXPECT_EQ(tasks[n].DueDate, keys[n - 1].first);
        EXPECT_EQ(tasks[n].TaskStatus, keys[n - 1].second);
      }
    }
  }
}

}  // namespace
}  // namespace agendo::testing
