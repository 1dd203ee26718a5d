/*
 * Checks the recording console by its own records, then uses it to check the key prompts. The
 * tests script keys, make the calls and compare rows, attributes and events with what is expected.
 */
#include "console/recording_console.h"

#include <gtest/gtest.h>

#include "console/prompts.h"

namespace agendo::console {
namespace {

TEST(RecordingConsole, MessagesBeforeTheScreenStayOffTheGrid) {
  RecordingConsole c;
  c.MessageLine("before");
  c.Print("usage\n");
  EXPECT_EQ(c.RowUtf8(1), "");
  c.BeginScreen(false);
  c.SetWindow(1, 3, 80, 25);
  c.SetAttr(0x1E);
  c.Message("in screen\nsecond");
  EXPECT_EQ(c.RowUtf8(3), "in screen");
  EXPECT_EQ(c.RowUtf8(4), "second");
  EXPECT_EQ(c.AttrAt(4, 1), 0x1E);
  c.EndScreen();
  c.Message("after");
  EXPECT_EQ(c.RowUtf8(5), "");
  // Message adds no line end, so "second" and "after" run together, while MessageLine ended
  // "before".
  EXPECT_EQ(c.Messages(), "before\nin screen\nsecondafter");
  EXPECT_EQ(c.Printed(), "usage\n");
  // MessageLine leaves two entries, which puts the printed text at index 2 and makes five in all.
  ASSERT_EQ(c.Transcript().size(), 5u);
  EXPECT_EQ(c.Transcript()[2].channel, RecordingConsole::Channel::Print);
}

TEST(RecordingConsole, HostTextInTheScreenBecomesCodePageCells) {
  RecordingConsole c;
  c.BeginScreen(false);
  c.Message("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");  // "Grüß €": € is not in code page 437
  // Ten UTF-8 bytes become six cells: the two-byte characters give 81 and E1, and the three-byte
  // euro sign gives a single '?'.
  EXPECT_EQ(c.RowText(1).substr(0, 6), "Gr\x81\xE1 ?");
  EXPECT_EQ(c.RowUtf8(1), "Gr\xC3\xBC\xC3\x9F ?");
}

TEST(RecordingConsole, ScriptedKeysThenEscapes) {
  RecordingConsole c;
  c.QueueKeys({keys::PgDn, keys::AltP});
  c.QueueText("a\r");
  EXPECT_EQ(c.ReadKey(), keys::PgDn);
  EXPECT_EQ(c.ReadKey(), keys::AltP);
  // The low byte 61 is the character 'a', the high byte 1E its scan code.
  EXPECT_EQ(c.ReadKey(), 0x1E61);
  EXPECT_EQ(c.ReadKey(), keys::Enter);
  EXPECT_EQ(c.ReadKey(), keys::Esc);
  EXPECT_EQ(c.ReadKey(), keys::Esc);
  // The four scripted keys are PgDn, Alt-P, 'a' and Enter; the two reads after them count only as
  // unscripted.
  EXPECT_EQ(c.KeysRead(), 4);
  EXPECT_EQ(c.UnscriptedReads(), 2);
  EXPECT_EQ(c.Events().back(), "key:011B unscripted");
}

TEST(RecordingConsole, NotInteractiveNeverTakesScriptedKeys) {
  RecordingConsole c(25, false);
  c.QueueKey(keys::Enter);
  EXPECT_EQ(c.ReadKey(), keys::Esc);
  EXPECT_EQ(c.KeysLeft(), 1u);
  EXPECT_EQ(c.UnscriptedReads(), 1);
}

TEST(RecordingConsole, RowsFollowTheTerminalAndVideoMax) {
  struct Case {
    int terminal;
    bool videoMax;
    int rows;
  };
  // Only videoMax lifts the limit of 25 rows, and it never adds rows the terminal lacks: 20 stays
  // 20 either way.
  const Case cases[] = {{25, false, 25},
                        {50, false, 25},
                        {50, true, 50},
                        {20, false, 20},
                        {20, true, 20}};
  for (const Case& k : cases) {
    RecordingConsole c(k.terminal);
    c.BeginScreen(k.videoMax);
    EXPECT_EQ(c.Rows(), k.rows) << k.terminal << (k.videoMax ? " videomax" : "");
  }
  RecordingConsole c(43);
  // Before any BeginScreen the limit of 25 already holds, though the terminal has 43 rows.
  EXPECT_EQ(c.Rows(), 25);
  c.BeginScreen(true);
  c.EndScreen();
  c.BeginScreen(true);
  EXPECT_EQ(c.Rows(), 43);
  EXPECT_EQ(c.BeginScreenCalls(), 2);
  EXPECT_EQ(c.EndScreenCalls(), 1);
  EXPECT_TRUE(c.LastVideoMax());
}

TEST(RecordingConsole, CodePageChangesTheShownRow) {
  RecordingConsole c;
  c.BeginScreen(false);
  // The cells hold raw code page bytes, which RowUtf8 decodes at each call. The same 9B therefore
  // reads as another character after SetCodePage, with nothing written again.
  c.Write("\x9B\xD5\xCD\xB8");
  EXPECT_EQ(c.RowUtf8(1), "\xC2\xA2\xE2\x95\x92\xE2\x95\x90\xE2\x95\x95");  // ¢╒═╕
  c.SetCodePage(CodePage::k865);
  EXPECT_EQ(c.RowUtf8(1), "\xC3\xB8\xE2\x95\x92\xE2\x95\x90\xE2\x95\x95");  // ø╒═╕
}

TEST(Prompts, Texts) {
  EXPECT_EQ(AnyKeyPrompt().size(), 79u);
  EXPECT_EQ(AnyKeyPrompt().rfind("Press any key to continue...", 0), 0u);
  // The text has 28 characters, so its last one is at index 27 and only padding follows.
  EXPECT_EQ(AnyKeyPrompt().find_last_not_of(' '), 27u);
  EXPECT_EQ(PagePrompt(),
            "  Press <ESC> Exit; <PgUp> Page Back; <Alt-P> Print Rpt; <other> Continue...   ");
  EXPECT_EQ(PagePrompt().size(), 79u);
}

TEST(Prompts, PromptKeyHidesCursorWritesTextAndReadsOneKey) {
  RecordingConsole c;
  c.QueueKeys({keys::PgUp, keys::Enter});
  EXPECT_EQ(PromptKey(c, "Go?"), keys::PgUp);
  // The order matters here: the cursor is hidden before the text appears and comes back only after
  // the key was read.
  const std::vector<std::string> expected = {"cursor:hidden", "message:Go?", "key:4900",
                                             "cursor:shown"};
  EXPECT_EQ(c.Events(), expected);
  EXPECT_EQ(c.KeysLeft(), 1u);
  EXPECT_TRUE(c.CursorVisible());
}

TEST(Prompts, PromptKeyWithoutTerminalGivesEscAtOnce) {
  RecordingConsole c(25, false);
  c.QueueKey(keys::Enter);
  EXPECT_EQ(PromptKey(c, AnyKeyPrompt()), keys::Esc);
  // PromptKey decides on Esc itself and does not call ReadKey, which would have counted the read.
  EXPECT_EQ(c.UnscriptedReads(), 0);  // no read was even tried
  EXPECT_EQ(c.Messages(), "");        // nobody is asked to press a key
  EXPECT_EQ(PromptKey(c, "Quit?"), keys::Esc);
  EXPECT_EQ(c.Messages(), "Quit?");  // any other prompt still shows
}

TEST(Prompts, PromptInFullScreenLandsOnTheCursorRow) {
  RecordingConsole c;
  c.BeginScreen(false);
  c.SetWindow(1, 6, 80, 25);
  c.SetAttr(0x4F);
  // Row 20 of a window that starts at screen row 6 is screen row 25 (6 + 20 - 1), the last one.
  c.GotoXY(1, 20);
  c.QueueKey(keys::Esc);
  PromptKey(c, PagePrompt());
  EXPECT_EQ(c.RowText(25), PagePrompt() + " ");
  EXPECT_EQ(c.AttrAt(25, 79), 0x4F);
  // The 79 characters leave the cursor in column 80, still inside the window, so the prompt
  // neither wraps nor scrolls the screen.
  EXPECT_EQ(c.CursorRow(), 20);
  EXPECT_EQ(c.CursorColumn(), 80);
}

}  // namespace
}  // namespace agendo::console
