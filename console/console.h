// The programs' terminal: a DOS-like text screen of 80 columns of cells (a
// code page 437 character and an attribute, background * 16 + foreground),
// an output window with a cursor that scrolls, BIOS key codes and a beep.
//
// Two kinds of text reach it:
//   - messages (progress lines, warnings, errors, prompts): written where the
//     cursor stands. Before the full screen starts they are ordinary lines on
//     the terminal; in full screen they go into the current window; when
//     standard output is not a terminal they go to standard error.
//   - screen text (the report, the installer's screen): cells of the full
//     screen; when standard output is not a terminal the report's text is
//     written to standard output as plain UTF-8 lines without colour.
// Backends: the real terminal (ncurses), a plain stream for pipes, and a
// recording screen with scripted keys for tests; all three draw into the
// cell grid that GridConsole (console/grid_console.h) owns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/cp437.h"

namespace agendo::console {

class ScreenBuffer;

using KeyCode = std::uint16_t;  // scan code high, character low
using Attr = std::uint8_t;      // background * 16 + foreground

// The attribute of two colours of the settings (0..15 each).
inline constexpr Attr ColourAttr(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<Attr>((background & 0x0F) << 4 | (foreground & 0x0F));
}

namespace keys {
inline constexpr KeyCode Esc = 0x011B, Enter = 0x1C0D, Tab = 0x0F09, ShiftTab = 0x0F00,
                         Backspace = 0x0E08, PgUp = 0x4900, PgDn = 0x5100, Home = 0x4700,
                         End = 0x4F00, Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00,
                         Ins = 0x5200, Del = 0x5300, F1 = 0x3B00, F10 = 0x4400, AltP = 0x1900,
                         Space = 0x3920;
inline constexpr KeyCode F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00, F6 = 0x4000,
                         F7 = 0x4100, F8 = 0x4200, F9 = 0x4300;
}  // namespace keys

inline constexpr int ScreenColumns = 80;

class Console {
 public:
  virtual ~Console() = default;

  // Both standard input and output are terminals: keys are read and the
  // full screen is drawn. Otherwise nothing waits: ReadKey gives Esc.
  virtual bool Interactive() const = 0;
  // Why standard input and output, both terminals, still get no full
  // screen: the terminal's type cannot show it (`terminal type "dumb"
  // cannot address the cursor`). Empty otherwise.
  virtual std::string ScreenlessTerminal() const { return {}; }

  // --- Messages. '\n' in the text is a line end. Messages and printed text
  // are host text: UTF-8, where a byte that begins no UTF-8 character is the
  // code page character it stands for (organiser data reads right either way).
  // Control characters in them other than '\n' are shown as ShowControls
  // gives them, so no outside text can steer the terminal.
  void Message(std::string_view text) {
    if (messageTap_) messageTap_(text);
    WriteMessage(text);
  }
  // Every message from now on is handed to `tap` too, before it is written
  // (an empty function: to nothing). The report's MessageEcho keeps those of
  // the full screen this way.
  void TapMessages(std::function<void(std::string_view)> tap) { messageTap_ = std::move(tap); }
  void MessageLine(std::string_view text) {
    Message(text);
    Message("\n");
  }
  // A progress line ("... being read ....") is for someone watching: it is
  // written only where messages reach a terminal, and not at all once
  // SetQuiet(true) (--quiet). Warnings and errors are always written.
  void ProgressLine(std::string_view text) {
    if (!quiet_ && MessagesReachTerminal()) MessageLine(text);
  }
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // Messages reach a terminal: the screen of an interactive console, or
  // standard error when it is one.
  virtual bool MessagesReachTerminal() const { return true; }
  // Text that belongs on standard output even when it is not a terminal
  // (the usage screen asked for with /H or --help, --version).
  virtual void Print(std::string_view text) = 0;

  // --- Keys, cursor, sound.
  virtual KeyCode ReadKey() = 0;
  // PromptKey has its key. A console that waited for none (not interactive)
  // ends the prompt's line before the next message that does not begin
  // with a line end of its own.
  virtual void PromptAnswered() {}
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void Beep(int hertz, int milliseconds) = 0;

  // --- The full screen. BeginScreen starts it (videoMax: use every row of
  // the terminal, else at most 25); EndScreen restores the terminal to the
  // state it had before. Both may be called more than once.
  virtual void BeginScreen(bool videoMax) = 0;
  // The full screen with 25 rows for a fixed layout (the installer's form),
  // whatever the terminal's size: a smaller terminal shows its top-left part
  // and the rest comes into view when the terminal grows.
  virtual void BeginFixedScreen() { BeginScreen(false); }
  virtual void EndScreen() = 0;
  virtual bool InScreen() const = 0;
  virtual int Rows() const = 0;  // 25, fewer on a small terminal, more with videoMax
  // The screen begun with BeginScreen takes the rows the terminal has now
  // when they differ from Rows(): kept rows keep their cells, new ones are
  // blank, the window is the whole screen. True when the rows changed. The
  // fixed screen keeps its 25 rows.
  virtual bool TakeNewSize() { return false; }

  // The cells of the full screen as drawn so far (what a window it covers
  // puts back).
  virtual const ScreenBuffer& grid() const = 0;
  virtual void SetAttr(Attr attr) = 0;
  virtual Attr GetAttr() const = 0;
  // The output window in screen coordinates, 1-based and inclusive. The
  // cursor moves to its top-left corner.
  virtual void SetWindow(int left, int top, int right, int bottom) = 0;
  // Fills the window with blanks in the current attribute; cursor top-left.
  virtual void ClearWindow() = 0;
  // Cursor position inside the window, 1-based.
  virtual void GotoXY(int column, int row) = 0;
  virtual int CursorColumn() const = 0;  // inside the window
  virtual int CursorRow() const = 0;
  // Screen text at the cursor in the current attribute. '\n' ends the line:
  // the cursor goes to column 1 of the next row, and the window scrolls up
  // when the cursor was on its last row. Text past the window's right edge
  // is cut off (messages in the full screen go on at the start of the next
  // row instead). Bytes are code page 437.
  virtual void Write(std::string_view cp437) = 0;
  // Text from the organiser's files: every byte is a cell, 0x0A and 0x0D
  // included (they show their glyphs), so one call fills at most one row.
  virtual void WriteCells(std::string_view cp437) = 0;
  // Cells at an absolute screen position, clipped to the screen; the cursor
  // does not move.
  virtual void PutText(int row, int column, std::string_view cp437, Attr attr) = 0;
  // Makes what was drawn visible (a terminal backend refreshes).
  virtual void Flush() = 0;
  // The errno of the first write to standard output that failed (a full
  // disk, a pipe whose reader left); 0 while none has.
  virtual int OutputError() const { return 0; }

  // The code page the screen shows cell bytes in: 437 until set (the report
  // sets the one its calendar table names).
  virtual void SetCodePage(CodePage page) { codePage_ = page; }
  CodePage GetCodePage() const { return codePage_; }

 protected:
  // Writes a message as Message describes.
  virtual void WriteMessage(std::string_view text) = 0;

  CodePage codePage_ = CodePage::k437;

 private:
  bool quiet_ = false;
  std::function<void(std::string_view)> messageTap_;
};

// The backend for this process: the terminal when standard input and output
// are terminals, otherwise the plain stream backend.
std::unique_ptr<Console> OpenProcessConsole();

}  // namespace agendo::console
