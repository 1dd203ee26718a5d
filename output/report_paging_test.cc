// Screen paging with scripted keys, on the recording console (25 rows: a
// page of 18 body lines in rows 6-24, the prompt on row 25).
#include "output/report_paging.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "console/prompts.h"
#include "output/report_layout.h"
#include "output/report_output.h"
#include "output/testing/report_fixture.h"

namespace agendo::output {
namespace {

using console::keys::AltP;
using console::keys::Esc;
using console::keys::PgUp;
using console::keys::Space;
using testing::Day;
using testing::Padded;
using testing::ReportFixture;

constexpr console::Attr DayColour = 0x1E, StdColour = 0x1F, NoteColour = 0x1D, PromptColour = 0x70;

std::string ItemName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Item %03d", i);
  return name;
}

// count timed items on 5 January, Item 001 ..., then the end marker.
void OneDay(ReportFixture& f, int count, bool endMarker = true) {
  // All items share one day and one time, so a page has a single day line and every item takes one
  // row.
  for (int i = 1; i <= count; ++i) f.Timed(Day(5), 8, 0, ItemName(i));
  if (endMarker) f.EndMarker();
}

std::string ItemRow(int i) { return "   08:00a " + ItemName(i); }
const std::string DayRow = " 5-Jan-95 Thu";
const std::string ContinuedRow = " 5-Jan-95 Thu  <Continued>";

std::string Trimmed(std::string s) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Counts the prompts of the whole run from the transcript, including those that later pages have
// wiped off the screen.
int PagePrompts(const console::RecordingConsole& c) {
  int n = 0;
  for (const auto& out : c.Transcript()) n += out.text == console::PagePrompt();
  return n;
}

TEST(ScreenPaging, PageOf18LinesThenPromptOnLastRow) {
  ReportFixture f;
  OneDay(f, 30);
  f.console.QueueKey(Esc);
  f.RunOnScreen();
  const auto& c = f.console;
  EXPECT_EQ(c.RowUtf8(4), Padded("  Date/Time    Description", 74) + "Flags");
  EXPECT_EQ(c.RowUtf8(6), DayRow);
  EXPECT_EQ(c.AttrAt(6, 1), DayColour);
  // With 25 rows the capacity is 25 - 7 = 18 lines: the day line in row 6 and 17 items in rows 7
  // to 23. Row 24 stays blank above the prompt.
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(Trimmed(c.RowUtf8(6 + i)), ItemRow(i)) << i;
  EXPECT_EQ(c.AttrAt(7, 4), StdColour);
  EXPECT_EQ(c.RowUtf8(24), "");
  EXPECT_EQ(c.RowText(25).substr(0, 79), console::PagePrompt());
  EXPECT_EQ(c.AttrAt(25, 1), PromptColour);
  EXPECT_EQ(c.AttrAt(25, 79), PromptColour);
  EXPECT_EQ(PagePrompts(c), 1) << "Esc ends the pass";
  EXPECT_EQ(c.UnscriptedReads(), 0);
}

// Line feeds and carriage returns inside a text are glyphs of its row: a
// page holds as many items as without them, and paging back shows them again.
TEST(ScreenPaging, LineEndBytesInATextStayInItsRow) {
  ReportFixture f;
  for (int i = 1; i <= 30; ++i) f.Timed(Day(5), 8, 0, ItemName(i) + "\n\r!");
  f.EndMarker();
  // Space goes to page 2, PgUp back to page 1 and Esc leaves there. That makes three prompts, and
  // the rows checked below are page 1 drawn a second time.
  f.console.QueueKeys({Space, PgUp, Esc});
  f.RunOnScreen();
  const auto& c = f.console;
  EXPECT_EQ(PagePrompts(c), 3);
  EXPECT_EQ(c.RowUtf8(6), DayRow);
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(Trimmed(c.RowUtf8(6 + i)), ItemRow(i) + "◙♪!") << i;
  EXPECT_EQ(c.RowUtf8(24), "");
}

TEST(ScreenPaging, NextPageBeginsWithContinuationAndTheEndPauses) {
  ReportFixture f;
  OneDay(f, 30);
  f.console.QueueKeys({Space, Esc});
  f.RunOnScreen();
  const auto& c = f.console;
  EXPECT_EQ(c.RowUtf8(6), ContinuedRow);
  EXPECT_EQ(c.AttrAt(6, 1), DayColour);
  // Page 1 took items 1 to 17. The continuation line fills row 6, so item 18 stands in row 7 and
  // item 30 in row 19.
  for (int i = 18; i <= 30; ++i) EXPECT_EQ(Trimmed(c.RowUtf8(7 + i - 18)), ItemRow(i)) << i;
  EXPECT_EQ(c.RowUtf8(20), "");
  EXPECT_EQ(Trimmed(c.RowUtf8(21)),
            "11-Jan-95 Wed        ***** End of Selected Appointment Data *****");
  EXPECT_EQ(c.RowText(25).substr(0, 79), console::PagePrompt()) << "the listing's end pauses";

  ReportFixture g;
  OneDay(g, 30);
  // The first Space answers the pause of the full page 1, the second the pause at the end. Page 2
  // is not full by then: AfterItem finds nothing left and lifts LinesOnPage above the capacity to
  // force that pause.
  g.console.QueueKeys({Space, Space});
  g.RunOnScreen();
  EXPECT_EQ(g.console.KeysRead(), 2);
  EXPECT_EQ(g.console.UnscriptedReads(), 0) << "any key at the end pause ends the pass";
}

TEST(ScreenPaging, PageBack) {
  struct Case {
    std::vector<console::KeyCode> keys;
    std::string row6;
    int row7Item;
  } cases[] = {
      {{PgUp, Esc}, DayRow, 1},                       // page 1 starts over
      {{Space, Space, PgUp, Esc}, ContinuedRow, 18},  // page 3 back to page 2
      {{Space, Space, PgUp, PgUp, PgUp, Esc}, DayRow, 1},
      {{Space, Space, PgUp, Space, Esc}, ContinuedRow, 35},  // and on to page 3 again
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.keys.size() << " keys, item " << k.row7Item);
    ReportFixture f;
    // At 17 items a page, the four pages begin with items 1, 18, 35 and 52.
    OneDay(f, 60);
    for (console::KeyCode key : k.keys) f.console.QueueKey(key);
    f.RunOnScreen();
    EXPECT_EQ(f.console.RowUtf8(6), k.row6);
    EXPECT_EQ(Trimmed(f.console.RowUtf8(7)), ItemRow(k.row7Item));
    // Each key answers exactly one pause, so prompts and keys must agree in number.
    EXPECT_EQ(PagePrompts(f.console), static_cast<int>(k.keys.size()));
    EXPECT_EQ(f.console.UnscriptedReads(), 0);
  }
}

TEST(ScreenPaging, PagingBackStopsAtTheOldestPageKept) {
  ReportFixture f;
  // The capacity is 9 - 7 = 2 lines: a day or continuation line and one item. Page n therefore
  // shows item n, and the item in row 7 tells which page is on the screen.
  f.console.SetTerminalRows(9);  // a window of 4 rows: 2 body lines a page
  OneDay(f, 300);
  for (int i = 0; i < 100; ++i) f.console.QueueKey(Space);  // to page 101
  // Ninety steps back from page 101 would lead to page 11. The history holds nothing before page
  // 18, so 83 steps reach it and the other 7 show it again.
  for (int i = 0; i < 90; ++i) f.console.QueueKey(PgUp);    // back to page 18, no further
  f.console.QueueKeys({Esc});
  f.RunOnScreen();
  EXPECT_EQ(f.console.RowUtf8(6), ContinuedRow);
  EXPECT_EQ(Trimmed(f.console.RowUtf8(7)), ItemRow(18));

  ReportFixture g;
  g.console.SetTerminalRows(9);
  OneDay(g, 300);
  for (int i = 0; i < 100; ++i) g.console.QueueKey(Space);
  for (int i = 0; i < 90; ++i) g.console.QueueKey(PgUp);
  // The steps that found no earlier page must leave the walk at the start of page 18, so that
  // going on from there shows item 19.
  g.console.QueueKeys({Space, Esc});
  g.RunOnScreen();
  EXPECT_EQ(Trimmed(g.console.RowUtf8(7)), ItemRow(19));
}

TEST(ScreenPaging, NoteRestOnNextPage) {
  ReportFixture f;
  // The day line and 16 items take 17 of the 18 lines, which leaves row 23 for one line of the
  // note. Without the end marker the item with the note is also the last of the listing.
  OneDay(f, 16, /*endMarker=*/false);
  std::string note;
  for (int i = 1; i <= 10; ++i) note += "note line " + std::to_string(i) + "\r\n";
  f.entries[16].Marks |= FlagNote;
  f.entries[16].Note = f.Note(note);
  f.console.QueueKeys({Esc});
  f.RunOnScreen();
  EXPECT_EQ(f.console.RowUtf8(23), "     note line 1") << "the last line free on page 1";
  EXPECT_EQ(f.console.AttrAt(23, 6), NoteColour);

  ReportFixture g;
  OneDay(g, 16, /*endMarker=*/false);
  g.entries[16].Marks |= FlagNote;
  g.entries[16].Note = g.Note(note);
  g.console.QueueKeys({Space, Esc});
  g.RunOnScreen();
  // No item follows on the same day here, so the continuation line is written only because
  // walk.NotePending is set.
  EXPECT_EQ(g.console.RowUtf8(6), ContinuedRow) << "the note of the pass's last item";
  // The nine lines left of the note follow in rows 7 to 15.
  for (int i = 2; i <= 10; ++i) {
    EXPECT_EQ(g.console.RowUtf8(5 + i), "     note line " + std::to_string(i));
  }
  EXPECT_EQ(g.console.RowUtf8(16), "");
  EXPECT_EQ(g.console.RowText(25).substr(0, 79), console::PagePrompt());
}

TEST(ScreenPaging, EmptyListingPausesUnderTheHeading) {
  ReportFixture f;
  // The pass now starts after the end marker, where this fixture has no entries, so no step of the
  // walk ever runs.
  f.options.RemindersOnly = true;
  OneDay(f, 3);
  // PgUp on page 1 starts the empty pass over, which pauses a second time; Space then ends it.
  f.console.QueueKeys({PgUp, Space});
  f.RunOnScreen();
  EXPECT_EQ(PagePrompts(f.console), 2);
  EXPECT_EQ(f.console.UnscriptedReads(), 0);
  // A pause clears only the window from row 6 down, so the heading above it must still be there.
  EXPECT_EQ(f.console.RowUtf8(3), std::string(79, '='));
}

TEST(ScreenPaging, AltPOrdersAPrintedCopy) {
  ReportFixture f;
  // The printer is a plain file in the test's folder, so the copy can be read back byte by byte.
  std::string printer = f.dir.File("lpt1");
  ::setenv("AGENDO_PRINTER", printer.c_str(), 1);
  OneDay(f, 30);
  // Alt-P takes two keys: itself at the page prompt, and Space at the confirmation. Only then does
  // page 2 appear, where Esc is read.
  f.console.QueueKeys({AltP, Space, Esc});  // Esc on page 2: the copy follows all the same
  f.RunOnScreen();
  ::unsetenv("AGENDO_PRINTER");

  const auto& c = f.console;
  EXPECT_TRUE(f.run.AlsoPrint);
  ASSERT_EQ(c.Beeps().size(), 1u);
  EXPECT_EQ(c.Beeps()[0], (console::RecordingConsole::BeepCall{800, 100}));
  const std::string confirm =
      "       Copy of report will also be printed ... Press Any Key to Continue       ";
  EXPECT_EQ(PrintConfirmPrompt(), confirm);
  const auto& events = c.Events();
  auto beep = std::find(events.begin(), events.end(), "beep:800/100");
  auto shown = std::find(events.begin(), events.end(), "message:" + confirm);
  // If the message were missing, shown would be end() and the order check below would pass, so
  // both events must be found first.
  ASSERT_NE(beep, events.end());
  ASSERT_NE(shown, events.end());
  EXPECT_LT(beep, shown);
  EXPECT_NE(c.Messages().find("AGENDO 1.03: AGENDO being routed to: Printer (LPT1)\n"),
            std::string::npos);
  EXPECT_FALSE(f.options.ToPrinter || f.options.ToFile) << "the copy leaves the options as given";

  std::string copy = testing::ReadWholeFile(printer);
  EXPECT_EQ(copy.substr(0, 12), "AGENDO 1.03:");
  EXPECT_NE(copy.find(" 5-Jan-95 Thu     \r\n   08:00a Item 001"), std::string::npos);
  EXPECT_NE(copy.find("Item 030"), std::string::npos);
  // find gives the first form feed; when that is the last byte, no page break can have come before
  // it.
  EXPECT_EQ(copy.find('\f'), copy.size() - 1) << "one page, then PrinterReset";
  for (std::size_t i = copy.find('\n'); i != std::string::npos; i = copy.find('\n', i + 1)) {
    ASSERT_EQ(copy[i - 1], '\r') << "at byte " << i;
  }
}

TEST(ScreenPaging, WithoutTerminalTheListingIsWrittenThrough) {
  ReportFixture f;
  // Without a terminal the channel is not paged: AfterItem returns at once and no key is ever
  // waited for.
  f.console.SetInteractive(false);
  OneDay(f, 10);
  // The steps are called one by one in the order of a real run: the week ends must be built before
  // the report is written, and the channel is closed last.
  BuildWeekEnds(f.run);
  ReportChannel channel;
  ASSERT_TRUE(OpenReportChannel(f.run, channel).Opened());
  WriteReport(f.run, channel);
  (void)FinishReportChannel(f.run, channel);
  const auto& c = f.console;
  EXPECT_EQ(c.KeysRead() + c.UnscriptedReads(), 0);
  EXPECT_EQ(PagePrompts(c), 0);
  EXPECT_EQ(c.RowUtf8(1).substr(0, 12), "AGENDO 1.03:");
  EXPECT_EQ(c.RowUtf8(6), DayRow);
  // The heading has rows 1 to 5 and the day line row 6, so ten items end in row 16, with a blank
  // row before the end marker.
  EXPECT_EQ(Trimmed(c.RowUtf8(16)), ItemRow(10));
  EXPECT_EQ(c.RowUtf8(17), "");
  EXPECT_EQ(c.RowUtf8(18).substr(0, 13), "11-Jan-95 Wed");
}

}  // namespace
}  // namespace agendo::output
