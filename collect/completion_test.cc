/*
 * Runs the completion steps on entries placed straight into the array and checks the texts, kinds,
 * stamps and counts they leave. Add and Fill go through TakeEntry without a collector, then a test
 * calls CompleteEntries or a single step. The capacity tests start from a full array, so a line
 * added later must displace an entry or be counted as skipped.
 */
#include "collect/completion.h"

#include <string>
#include <utility>

#include "collect/testing/collect_fixture.h"
#include "collect/marked_items.h"
#include "collect/sorting.h"

namespace agendo::testing {
namespace {

const std::string kEndMarker = "       ***** End of Selected Appointment Data *****        ";

class CompletionTest : public CollectTest {
 protected:
  void Add(DateSerial date, const std::string& text, int hour = 9) {
    AppointmentEntry* e = c.items.entries.TakeEntry();
    // A failed ASSERT leaves only Add, not the calling test, which runs on with the failure
    // recorded.
    ASSERT_NE(e, nullptr);
    e->Kind = EntryKind::Untimed;
    // The 56 seconds differ from the zero seconds that the header and the marker are stamped with.
    e->Stamp = PackDateTime(date, hour, 0, 56);
    e->Date = date;
    e->Text.Set(text);
  }
  void Fill(int count) {
    // 31 and 24 have no common factor, so a pair of day and hour comes back only after 31 * 24 =
    // 744 entries. The latest pair, 31 January at 23:00, falls on entry 743 alone.
    for (int n = 0; n < count; ++n) Add(D(1, 1, 1992) + n % 31, "e" + std::to_string(n), n % 24);
  }
};

TEST_F(CompletionTest, EndMarkerThenRemindersThenLookAheads) {
  Add(D(20, 1, 1992), "later");
  Add(D(10, 1, 1992), "earlier");
  // The reminders of 1995 and 1970 are expected in this order: the appended entries keep the order
  // of their list and are not sorted by date.
  c.items.reminders.push_back({D(5, 1, 1995), "Dentist"});
  c.items.reminders.push_back({D(1, 1, 1970), "Old one"});
  c.items.lookAheads.push_back({D(1, 3, 1992), std::string(70, 'x')});
  ASSERT_FALSE(CompleteEntries(c));
  EXPECT_EQ(kEndMarker.size(), 59u);
  EXPECT_EQ(Columns(), (std::vector<std::string>{"earlier", "later", kEndMarker,
                                                 " 01/05/95   Dentist", " 01/01/70   Old one",
                                                 " 03/01/92   " + std::string(53, 'x')}));
  // Two collected entries and the marker fill slots 1 to 3.
  EXPECT_EQ(c.items.firstAppendedIndex, 4);
  const AppointmentEntry& marker = c.items.entries[3];
  EXPECT_EQ(marker.Kind, EntryKind::EndMarker);
  EXPECT_EQ(marker.Marks, 0);
  EXPECT_EQ(marker.Stamp, PackDateTime(options.EndDate, 0, 0, 0));
  EXPECT_EQ(c.items.entries[4].Kind, EntryKind::Reminder);
  EXPECT_EQ(c.items.entries[4].Marks, 0);
  EXPECT_EQ(c.items.entries[6].Kind, EntryKind::LookAhead);
  EXPECT_EQ(c.items.entries[6].Marks, 0);
  for (int n = 4; n <= 6; ++n) {
    EXPECT_EQ(c.items.entries[n].Stamp, marker.Stamp);
    EXPECT_EQ(c.items.entries[n].Note, nullptr);
  }
  EXPECT_EQ(c.items.entries.SkippedCount, 0);
}

TEST_F(CompletionTest, SearchHeaderLeadsTheSortedEntries) {
  options.SearchMode = true;
  // 20 columns of prefix and 50 of text make 70, so the cut to 59 is exercised.
  options.SearchText = std::string(50, 'Q');
  Add(D(2, 1, 1992), "match");
  ASSERT_FALSE(CompleteEntries(c));
  const std::vector<std::string> t = Texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], (" >>> Searching For: " + options.SearchText).substr(0, 59));
  EXPECT_EQ(c.items.entries[1].Kind, EntryKind::SearchHeading);
  EXPECT_EQ(c.items.entries[1].Marks, 0);
  EXPECT_EQ(EntryDate(c.items.entries[1]), D(31, 12, 1991));
  EXPECT_EQ(TimeOfStamp(c.items.entries[1].Stamp).second, 0);
  EXPECT_EQ(t[2], kEndMarker);
}

TEST_F(CompletionTest, SearchHeaderBefore1980KeepsItsDate) {
  options.SearchMode = true;
  options.SearchText = "X";
  options.BeginDate = D(1, 1, 1980);
  Add(D(2, 1, 1980), "X");
  ASSERT_FALSE(AddSearchHeader(c));
  // Only AddSearchHeader has run, without the sort, so the header still stands second, behind the
  // added entry.
  EXPECT_EQ(EntryDate(c.items.entries[2]), D(31, 12, 1979));
}

TEST_F(CompletionTest, SearchWithoutMatchEndsTheRun) {
  options.SearchMode = true;
  options.SearchText = "NOTHING";
  const auto end = CompleteEntries(c);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, ExitNothingFound);
  EXPECT_EQ(messages.Text(),
            "*** ERROR - Looking for: NOTHING\n"
            "    Search String Not Found in Time Frame Specified.\n");
  // The run ends before the closing entries, so not even the marker is stored.
  EXPECT_EQ(c.items.entries.EntryCount, 0);
}

TEST_F(CompletionTest, FullArrayGivesBackTheLastEntriesForTheMarker) {
  Fill(EntryCapacity);
  // The latest entry by Fill's own dates and hours.
  int latest = 0;
  // Repeats Fill's arithmetic instead of asking the sort, which keeps the expected entry
  // independent of the code under test.
  for (int n = 1; n < EntryCapacity; ++n) {
    if (std::make_pair(n % 31, n % 24) > std::make_pair(latest % 31, latest % 24)) latest = n;
  }
  const std::string latestText = "e" + std::to_string(latest);
  // This refused request is counted as skipped too and is the first of the four expected below.
  EXPECT_EQ(c.items.entries.TakeEntry(), nullptr);  // the 846th
  c.items.reminders.push_back({D(5, 1, 1992), "r"});
  c.items.lookAheads.push_back({D(5, 2, 1992), "l"});
  ASSERT_FALSE(CompleteEntries(c));
  EXPECT_EQ(c.items.entries.EntryCount, EntryCapacity);
  EXPECT_EQ(c.items.entries[EntryCapacity].Text.Get(), kEndMarker);
  EXPECT_EQ(c.items.firstAppendedIndex, EntryCapacity + 1);
  // The 846th, the entry that sorted last, the reminder and the look-ahead.
  EXPECT_EQ(c.items.entries.SkippedCount, 4);
  for (int n = 1; n <= EntryCapacity; ++n) EXPECT_NE(c.items.entries[n].Text.Get(), latestText);
}

TEST_F(CompletionTest, FullArrayInSearchModeKeepsHeaderAndMarker) {
  options.SearchMode = true;
  options.SearchText = "E";
  Fill(EntryCapacity);
  const DateSerial latest = D(31, 1, 1992);
  ASSERT_FALSE(CompleteEntries(c));
  EXPECT_EQ(c.items.entries.EntryCount, EntryCapacity);
  // One entry makes way for the header and one for the marker.
  EXPECT_EQ(c.items.entries.SkippedCount, 2);
  EXPECT_EQ(c.items.entries[1].Text.Get().substr(0, 20), " >>> Searching For: ");
  EXPECT_EQ(c.items.entries[EntryCapacity].Text.Get(), kEndMarker);
  EXPECT_LE(EntryDate(c.items.entries[EntryCapacity - 1]), latest);
}

TEST_F(CompletionTest, MakeRoomGivesBackTheEntriesThatSortLast) {
  Add(D(10, 1, 1992), "b");
  Add(D(20, 1, 1992), "last");
  Add(D(1, 1, 1992), "a");
  c.items.entries.EntryCount = EntryCapacity;  // the other slots hold blank entries dated 1980
  // Copies of the 1 January entry fill the rest, so the one that sorts last stands in slot 2.
  // MakeRoom passes only if it searches for it instead of dropping the end.
  for (int n = 4; n <= EntryCapacity; ++n) c.items.entries[n] = c.items.entries[3];
  MakeRoom(c.items.entries, 1);
  EXPECT_EQ(c.items.entries.EntryCount, EntryCapacity - 1);
  EXPECT_EQ(c.items.entries.SkippedCount, 1);
  for (int n = 1; n < EntryCapacity; ++n) EXPECT_NE(c.items.entries[n].Text.Get(), "last");
}

TEST_F(CompletionTest, LimitWarningGivesTheCount) {
  WarnIfSkipped(c);
  EXPECT_EQ(messages.Text(), "");
  // One count needs padding to three columns and the other is wider than three.
  for (int skipped : {4, 1234}) {
    c.items.entries.SkippedCount = static_cast<std::int16_t>(skipped);
    WarnIfSkipped(c);
  }
  EXPECT_EQ(messages.Text(),
            "  *** Warning: Appointment Limit Exceeded.   4 Appointment Records Skipped!\n" +
                std::string(RecordingMessages::kKeyWait) +
                "  *** Warning: Appointment Limit Exceeded. 1234 Appointment Records Skipped!\n" +
                std::string(RecordingMessages::kKeyWait));
}

TEST_F(CompletionTest, SkippedCountStopsAtItsLargestValue) {
  c.items.entries.EntryCount = EntryCapacity;
  // The first refused request reaches INT16_MAX and the second must leave it there. A wrap to a
  // negative count would make WarnIfSkipped stay silent.
  c.items.entries.SkippedCount = INT16_MAX - 1;
  c.items.entries.TakeEntry();
  c.items.entries.TakeEntry();
  EXPECT_EQ(c.items.entries.SkippedCount, INT16_MAX);
}

}  // namespace
}  // namespace agendo::testing
