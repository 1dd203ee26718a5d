/*
 * Checks the cell grid by writing to it and reading back rows, attributes, cursor and change
 * marks. Write and WriteWrapping work at the cursor inside the window, PutText by screen
 * coordinates, and many cases set both side by side to show where the window's limits hold. Each
 * test makes its own buffers, so no state passes between them.
 */
#include "console/screen_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace agendo::console {
namespace {

// Leading blanks stay, so the expected strings show a window's left offset; a blank row gives an
// empty string, because npos + 1 wraps to 0.
std::string Trimmed(const ScreenBuffer& s, int row) {
  std::string t = s.RowBytes(row);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

TEST(ScreenBuffer, StartsBlankInNormalAttribute) {
  ScreenBuffer s;
  EXPECT_EQ(s.Rows(), 25);
  EXPECT_EQ(s.RowBytes(25), std::string(80, ' '));
  EXPECT_EQ(s.RowAttrs(1), std::vector<Attr>(80, 0x07));
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.CursorRow(), 1);
}

TEST(ScreenBuffer, WriteLineEndsAndCarriageReturn) {
  ScreenBuffer s;
  s.SetAttr(0x1E);
  s.Write("abc\ndef");
  EXPECT_EQ(Trimmed(s, 1), "abc");
  EXPECT_EQ(Trimmed(s, 2), "def");
  EXPECT_EQ(s.CursorColumn(), 4);
  EXPECT_EQ(s.CursorRow(), 2);
  EXPECT_EQ(s.At(2, 1).attr, 0x1E);
  EXPECT_EQ(s.At(2, 4).attr, 0x07);  // only written cells take the attribute
  // '\r' moves the cursor without erasing, so X replaces only the 'd' of "def"; the "\r\n" after
  // it moves down just one row.
  s.Write("\rX\r\n");
  EXPECT_EQ(Trimmed(s, 2), "Xef");
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST(ScreenBuffer, ControlBytesOtherThanLineEndsAreCells) {
  ScreenBuffer s;
  s.Write(std::string("\x01\x07\t\x1b", 4));
  EXPECT_EQ(s.RowBytes(1).substr(0, 4), std::string("\x01\x07\t\x1b", 4));
  EXPECT_EQ(s.CursorColumn(), 5);
}

TEST(ScreenBuffer, WriteClipsAtWindowRightEdge) {
  ScreenBuffer s;
  s.SetWindow(11, 3, 15, 4);
  // The window is five columns wide (11 to 15), so 6 and 7 are dropped up to the line end, and
  // "ab" starts at the window's left edge.
  s.Write("1234567\nab");
  EXPECT_EQ(Trimmed(s, 3), std::string(10, ' ') + "12345");
  EXPECT_EQ(s.At(3, 16).ch, ' ');
  EXPECT_EQ(Trimmed(s, 4), std::string(10, ' ') + "ab");
  // Column 4 of the window is screen column 14, which leaves room for x and y but not for z.
  s.GotoXY(4, 1);
  s.Write("xyz");
  EXPECT_EQ(Trimmed(s, 3), std::string(10, ' ') + "123xy");
  EXPECT_EQ(s.CursorColumn(), 6);  // one past the width
  // The screen position is clamped to the right edge, 15, although the window column already says
  // 6.
  EXPECT_EQ(s.CursorScreenColumn(), 15);
}

TEST(ScreenBuffer, FullWidthLineClipsAtColumn80) {
  ScreenBuffer s;
  // Of 82 characters X takes column 80, while Y and Z are dropped and do not run into row 2.
  s.Write(std::string(79, '=') + "XYZ\nnext");
  EXPECT_EQ(s.RowBytes(1), std::string(79, '=') + "X");
  EXPECT_EQ(Trimmed(s, 2), "next");
}

// Messages go on at the start of the next row, scrolling on the last one;
// a line that just fills the width and ends makes no empty row.
TEST(ScreenBuffer, WriteWrappingGoesOnInTheNextRow) {
  ScreenBuffer s(4);
  s.PutText(4, 1, "below", 0x07);
  s.SetWindow(11, 1, 15, 3);
  // "12345" leaves the cursor past the edge, and the line end then moves it down once. Later 'f'
  // finds it past the edge again and starts row 3.
  s.WriteWrapping("12345\nabcdefgh");
  EXPECT_EQ(Trimmed(s, 1), std::string(10, ' ') + "12345");
  EXPECT_EQ(Trimmed(s, 2), std::string(10, ' ') + "abcde");
  EXPECT_EQ(Trimmed(s, 3), std::string(10, ' ') + "fgh");
  // "ij" fills up the row of "fgh"; K then needs a new row, and as row 3 is the window's last, the
  // window scrolls and "12345" is lost.
  s.WriteWrapping("ijKL");
  EXPECT_EQ(Trimmed(s, 2), std::string(10, ' ') + "fghij");
  EXPECT_EQ(Trimmed(s, 3), std::string(10, ' ') + "KL");
  EXPECT_EQ(Trimmed(s, 4), "below");
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorColumn(), 3);
}

TEST(ScreenBuffer, LineEndOnLastRowScrollsOnlyTheWindow) {
  ScreenBuffer s;
  s.PutText(1, 1, "heading", 0x4F);
  s.PutText(5, 1, "below", 0x07);
  s.SetWindow(1, 2, 80, 4);
  s.SetAttr(0x17);
  // Four lines meet a window of three rows, so the third line end pushes "one" out.
  s.Write("one\ntwo\nthree\nfour");
  EXPECT_EQ(Trimmed(s, 1), "heading");
  EXPECT_EQ(Trimmed(s, 2), "two");
  EXPECT_EQ(Trimmed(s, 3), "three");
  EXPECT_EQ(Trimmed(s, 4), "four");
  EXPECT_EQ(Trimmed(s, 5), "below");
  EXPECT_EQ(s.CursorRow(), 3);
  // The row scrolled in is blank in the current attribute.
  EXPECT_EQ(s.At(4, 80).attr, 0x17);
  EXPECT_EQ(s.At(1, 1).attr, 0x4F);
}

TEST(ScreenBuffer, ScrollInsideANarrowWindowLeavesTheSidesAlone) {
  ScreenBuffer s(5);
  // Dots everywhere show each cell that a write or a scroll touches.
  for (int r = 1; r <= 5; ++r) s.PutText(r, 1, std::string(80, '.'), 0x07);
  s.SetWindow(3, 2, 6, 3);
  s.Write("ab\ncd\nef");
  // The scroll moves "cd.." up from row 3 and leaves four blanks there, of which "ef" covers two;
  // columns 1, 2 and from 7 on keep their dots.
  EXPECT_EQ(s.RowBytes(2).substr(0, 8), "..cd....");  // cells not written keep theirs
  EXPECT_EQ(s.RowBytes(3).substr(0, 8), "..ef  ..");
}

TEST(ScreenBuffer, ClearWindowFillsWithCurrentAttributeAndHomesCursor) {
  ScreenBuffer s;
  s.Write("keep");
  s.SetWindow(1, 6, 80, 25);
  s.Write("gone");
  s.SetAttr(0x70);
  s.ClearWindow();
  EXPECT_EQ(Trimmed(s, 1), "keep");
  EXPECT_EQ(Trimmed(s, 6), "");
  EXPECT_EQ(s.At(25, 80).attr, 0x70);
  EXPECT_EQ(s.At(5, 80).attr, 0x07);
  // The cursor is back on the window's first row, which is row 6 of the screen.
  EXPECT_EQ(s.CursorScreenRow(), 6);
}

TEST(ScreenBuffer, InvalidWindowAndPositionsAreIgnored) {
  struct Case {
    int l, t, r, b;
  };
  // Each case breaks one rule: left below 1, right above 80, bottom above 25, left after right,
  // top after bottom.
  const Case cases[] = {{0, 1, 80, 25},
                        {1, 1, 81, 25},
                        {1, 1, 80, 26},
                        {5, 1, 4, 25},
                        {1, 9, 80, 8}};
  for (const Case& c : cases) {
    ScreenBuffer s;
    // A valid window comes first, so that an ignored call can be told from one that falls back to
    // the whole screen.
    s.SetWindow(2, 2, 10, 10);
    s.SetWindow(c.l, c.t, c.r, c.b);
    EXPECT_EQ(s.WindowLeft(), 2) << c.l << "," << c.t << "," << c.r << "," << c.b;
    EXPECT_EQ(s.WindowBottom(), 10) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
  ScreenBuffer s;
  s.SetWindow(2, 2, 10, 10);
  s.GotoXY(3, 4);
  // The window spans columns 2 to 10, nine in all, so column 10 is the first one outside.
  s.GotoXY(10, 1);  // column past the window's width
  s.GotoXY(1, 0);
  EXPECT_EQ(s.CursorColumn(), 3);
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorScreenRow(), 5);
}

TEST(ScreenBuffer, PutTextClipsToScreenAndKeepsCursor) {
  ScreenBuffer s;
  s.GotoXY(7, 3);
  s.PutText(24, 2, "status", 0x70);
  s.PutText(1, 78, "abcdef", 0x1E);
  // From column -1, x and y fall left of the screen and only z lands, in column 1.
  s.PutText(2, -1, "xyz", 0x1E);
  s.PutText(26, 1, "off screen", 0x1E);
  EXPECT_EQ(s.RowBytes(24).substr(0, 8), " status ");
  EXPECT_EQ(s.At(24, 2).attr, 0x70);
  EXPECT_EQ(s.At(24, 8).attr, 0x07);
  EXPECT_EQ(s.RowBytes(1).substr(77), "abc");
  EXPECT_EQ(s.RowBytes(2).substr(0, 2), "z ");
  EXPECT_EQ(s.CursorColumn(), 7);
  EXPECT_EQ(s.CursorRow(), 3);
}

TEST(ScreenBuffer, ResizeKeepsTopRowsAndResetsWindow) {
  ScreenBuffer s;
  s.Write("top");
  // A window smaller than the screen makes its reset visible: the bottom goes from 20 to 50.
  s.SetWindow(1, 5, 80, 20);
  s.Resize(50);
  EXPECT_EQ(s.Rows(), 50);
  EXPECT_EQ(Trimmed(s, 1), "top");
  EXPECT_EQ(s.WindowBottom(), 50);
  EXPECT_EQ(s.RowBytes(50), std::string(80, ' '));
  s.Resize(10);
  EXPECT_EQ(s.WindowBottom(), 10);
  EXPECT_EQ(Trimmed(s, 1), "top");
}

TEST(ScreenBuffer, ChangedRows) {
  ScreenBuffer s;
  // Clears the marks first, so that only the changes below count.
  s.ClearChanged();
  s.PutText(3, 1, "x", 0x07);
  s.SetWindow(1, 10, 80, 12);
  // The scroll moves every row of the window, so all three must be marked, besides row 3 from
  // PutText.
  s.Write("a\nb\nc\nd");  // scrolls rows 10-12
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(s.RowChanged(r), r == 3 || (r >= 10 && r <= 12)) << "row " << r;
}

}  // namespace
}  // namespace agendo::console
