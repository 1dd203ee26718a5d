#include "console/terminal_console.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <cwchar>

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>  // defines short lower-case names (bell, columns, lines) as macros

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/terminal_guard.h"

namespace agendo::console {
namespace {

// The wait for the rest of an escape sequence. Terminals send a sequence in
// one write, so this only delays a lone Esc, and not noticeably.
constexpr int kSequenceWaitMs = 40;

std::string TermString(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

int TerminalRows() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) return ws.ws_row;
  return 25;
}

// A terminal that was left with the C locale gets UTF-8 characters all the
// same: the screen shows code page characters that ASCII lacks.
bool UseUtf8Locale() {
  const char* now = setlocale(LC_CTYPE, nullptr);
  if (now == nullptr || std::strcmp(now, "C") == 0 || std::strcmp(now, "POSIX") == 0)
    setlocale(LC_CTYPE, "");
  now = setlocale(LC_CTYPE, nullptr);
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 &&
      (now == nullptr || std::strcmp(now, "C") == 0 || std::strcmp(now, "POSIX") == 0))
    setlocale(LC_CTYPE, "C.UTF-8");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

bool NoColorAsked() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && *v != '\0';
}

// Whether the locale's character set has the character (wchar_t holds
// Unicode in every glibc locale).
bool LocaleHas(char32_t c, std::string* bytes = nullptr) {
  char out[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(out, static_cast<wchar_t>(c), &state);
  if (n == static_cast<std::size_t>(-1)) return false;
  if (bytes != nullptr) bytes->append(out, n);
  return true;
}

// UTF-8 text in the locale's character set, '?' for what it lacks.
std::string InLocale(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    char32_t c = '?';
    const int used = DecodeUtf8(utf8, c);
    if (!LocaleHas(used > 0 ? c : U'?', &out)) out += '?';
    utf8.remove_prefix(used > 0 ? used : 1);
  }
  return out;
}

// Line characters for a terminal that cannot show Unicode.
chtype AsciiFallback(char32_t c) {
  switch (c) {
    case U'─':
    case U'═': return ACS_HLINE;
    case U'│':
    case U'║': return ACS_VLINE;
    case U'┌':
    case U'╒':
    case U'╓':
    case U'╔': return ACS_ULCORNER;
    case U'┐':
    case U'╕':
    case U'╖':
    case U'╗': return ACS_URCORNER;
    case U'└':
    case U'╘':
    case U'╙':
    case U'╚': return ACS_LLCORNER;
    case U'┘':
    case U'╛':
    case U'╜':
    case U'╝': return ACS_LRCORNER;
    case U'█':
    case U'▓':
    case U'▒':
    case U'░': return ACS_CKBOARD;
    default: return '?';
  }
}

void EndScreenAtExit() { endwin(); }

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string* why) {
  const char* type = std::getenv("TERM");
  const std::string name = type != nullptr ? type : "";
  int error = 0;
  if (name.empty() || setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    *why = name.empty() ? std::string("TERM is not set")
                        : "terminal type \"" + name + "\" is unknown to terminfo";
    return nullptr;
  }
  // Without cursor addressing (dumb, hard-copy terminals) curses has no
  // way to place the screen's rows.
  const bool addressable = !TermString("cup").empty();
  std::string hide = TermString("civis"), show = TermString("cnorm");
  std::string ring = TermString("bel");
  del_curterm(cur_term);
  if (!addressable) {
    *why = "terminal type \"" + name + "\" cannot address the cursor";
    return nullptr;
  }
  guard::Install(STDIN_FILENO, EndScreenAtExit);
  guard::SetShowCursor(show);
  if (ring.empty()) ring = "\a";
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(std::min(TerminalRows(), 25),
                                                               std::move(hide), std::move(show),
                                                               std::move(ring)));
  return console;
}

TerminalConsole::TerminalConsole(int rows, std::string hideCursor, std::string showCursor,
                                 std::string ring)
    : GridConsole(rows),
      hideCursor_(std::move(hideCursor)),
      showCursor_(std::move(showCursor)),
      bell_(std::move(ring)) {
  utf8_ = UseUtf8Locale();
}

TerminalConsole::~TerminalConsole() {
  EndScreen();
  EndOpenLine();
  if (!cursorVisible_) SetCursorVisible(true);
  if (term_ != nullptr) delscreen(term_);
}

void TerminalConsole::WriteOut(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void TerminalConsole::WriteMessage(std::string_view text) {
  const std::string shown = ShowControls(text);
  if (!inScreen_) {
    if (text.empty()) return;
    if (text.front() == '\n') lineOpen_ = false;
    EndOpenLine();
    const std::string utf8 = HostTextToUtf8(shown, codePage_);
    WriteOut(utf8_ ? utf8 : InLocale(utf8));
    return;
  }
  grid_.WriteWrapping(Utf8ToCells(shown, codePage_));
  Flush();
}

// A prompt leaves the cursor at the end of its line. The next text, the
// full screen (which gives the cursor back where it found it) and the
// shell's prompt after the program begin on a line of their own.
void TerminalConsole::PromptAnswered() {
  if (!inScreen_) lineOpen_ = true;
}

void TerminalConsole::EndOpenLine() {
  if (!lineOpen_) return;
  lineOpen_ = false;
  WriteOut("\r\n");
}

void TerminalConsole::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  guard::SetCursorHidden(!visible);
  if (inScreen_) {
    Flush();
  } else {
    WriteOut(visible ? showCursor_ : hideCursor_);
  }
}

void TerminalConsole::Beep(int, int) {
  if (inScreen_)
    beep();
  else
    WriteOut(bell_);
}

void TerminalConsole::SetCodePage(CodePage page) {
  Console::SetCodePage(page);
  grid_.MarkAllChanged();
}

void TerminalConsole::BeginScreen(bool videoMax) {
  Begin(videoMax ? ScreenRows::kAll : ScreenRows::kUpTo25);
}

void TerminalConsole::BeginFixedScreen() { Begin(ScreenRows::kFixed25); }

void TerminalConsole::Begin(ScreenRows which) {
  EndOpenLine();
  std::fflush(stdout);
  rows_ = which;
  if (!inScreen_) {
    // From here on a signal restores the terminal, whatever curses did so far.
    guard::SetMode(guard::Mode::kScreen, &guard::NormalMode());
    if (term_ == nullptr) {
      term_ = newterm(nullptr, stdout, stdin);
      if (term_ == nullptr) {  // Open found the terminal type, so this does not happen
        guard::SetMode(guard::Mode::kNormal, nullptr);
        return;
      }
      set_term(term_);
      cbreak();
      noecho();
      nonl();
      intrflush(stdscr, FALSE);
      termios mode{};  // also no flow control, no literal-next key, reads never block
      tcgetattr(STDIN_FILENO, &mode);
      mode.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR);
      mode.c_lflag &= ~IEXTEN;
      mode.c_cc[VMIN] = 0;
      mode.c_cc[VTIME] = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &mode);
      def_prog_mode();
      typeahead(-1);  // keys are read here, not by curses
      if (has_colors() && !NoColorAsked() && start_color() == OK) {
        use_default_colors();  // the terminal's own colours beside and below the screen
        depth_ = ChooseColorDepth(COLORS, false);
      }
      guard::SetScreenSequences(TermString("sgr0") + TermString("cnorm") + TermString("rmcup"),
                                TermString("smcup") + TermString("civis"));
    } else {
      reset_prog_mode();
    }
    termios mode{};
    tcgetattr(STDIN_FILENO, &mode);
    guard::SetMode(guard::Mode::kScreen, &mode);
    inScreen_ = true;
  }
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  // Rows past the terminal's last one are kept in the grid and drawn once
  // the terminal has them.
  const int rows = RowsFor(which);
  if (rows != grid_.Rows()) grid_.Resize(rows);
  erase();
  clearok(curscr, TRUE);
  redrawCursor_ = true;
  grid_.MarkAllChanged();
  Flush();
}

int TerminalConsole::RowsFor(ScreenRows which) const {
  const int rows = which == ScreenRows::kAll       ? LINES
                   : which == ScreenRows::kFixed25 ? 25
                                                   : std::min(LINES, 25);
  return std::max(rows, 1);
}

bool TerminalConsole::TakeNewSize() {
  if (!inScreen_ || rows_ == ScreenRows::kFixed25) return false;
  // Asked of the terminal itself: the signal of a change may still be on
  // its way.
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS))
    resizeterm(ws.ws_row, ws.ws_col);
  const int rows = RowsFor(rows_);
  if (rows == grid_.Rows()) return false;
  grid_.Resize(rows);
  erase();
  clearok(curscr, TRUE);
  return true;
}

void TerminalConsole::EndScreen() {
  if (!inScreen_) return;
  endwin();
  std::fflush(stdout);
  guard::SetMode(guard::Mode::kNormal, nullptr);
  inScreen_ = false;
  if (!cursorVisible_) WriteOut(hideCursor_);  // endwin shows it
}

short TerminalConsole::PairFor(short foreground, short background) {
  const int key = (foreground + 1) * 1024 + (background + 1);
  auto it = pairs_.find(key);
  if (it != pairs_.end()) return it->second;
  if (nextPair_ >= COLOR_PAIRS || nextPair_ >= 32767) return 0;
  const short pair = nextPair_++;
  init_pair(pair, foreground, background);
  pairs_[key] = pair;
  return pair;
}

void TerminalConsole::DrawRow(int row) {
  const int width = std::min(ScreenBuffer::Columns, COLS);
  for (int column = 1; column <= width; ++column) {
    const Cell cell = grid_.At(row, column);
    const CellStyle style = StyleForAttr(cell.attr, depth_);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.reverse) attrs |= A_REVERSE;
    const short pair = style.foreground < 0 ? 0 : PairFor(style.foreground, style.background);
    const char32_t c = CellToUnicode(cell.ch, codePage_);
    if (!utf8_ && c >= 0x80 && !LocaleHas(c)) {
      mvaddch(row - 1, column - 1, AsciiFallback(c) | attrs | COLOR_PAIR(pair));
      continue;
    }
    const wchar_t text[2] = {static_cast<wchar_t>(c), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row - 1, column - 1, &cc);
  }
}

bool TerminalConsole::CheckResize() {
  const bool resumed = guard::TakeResumed();
  const bool resized = guard::TakeResize();
  if (!inScreen_ || (!resumed && !resized)) return false;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  erase();
  clearok(curscr, TRUE);
  redrawCursor_ = true;
  grid_.MarkAllChanged();
  return true;
}

void TerminalConsole::Flush() {
  if (!inScreen_) {
    std::fflush(stdout);
    return;
  }
  CheckResize();
  for (int row = 1; row <= grid_.Rows() && row <= LINES; ++row)
    if (grid_.RowChanged(row)) DrawRow(row);
  grid_.ClearChanged();
  const int y = std::min(grid_.CursorScreenRow(), LINES) - 1;
  const int x = std::min(grid_.CursorScreenColumn(), COLS) - 1;
  move(std::max(y, 0), std::max(x, 0));
  if (redrawCursor_) {  // curses may not know what the terminal shows now
    curs_set(cursorVisible_ ? 0 : 1);
    redrawCursor_ = false;
  }
  curs_set(cursorVisible_ ? 1 : 0);
  refresh();
}

short TerminalConsole::WaitForInput(int milliseconds) {
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= milliseconds) return 0;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(milliseconds - spent));
    if (r > 0) return p.revents;
    if (r == 0 || errno != EINTR) return 0;
  }
}

// The terminal is read with VMIN 0, so read never blocks: a stop between
// poll and read lets the shell take the bytes, and a blocking read would
// then keep the screen from being redrawn after the program goes on. An
// empty read is the end of input only when poll reported a hang-up.
void TerminalConsole::ReadInput(short revents) {
  char buffer[256];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0)
    pending_.append(buffer, static_cast<size_t>(n));
  else if (n == 0 ? (revents & (POLLHUP | POLLERR)) != 0 : (errno != EINTR && errno != EAGAIN))
    inputClosed_ = true;
}

KeyCode TerminalConsole::NextKey() {
  for (;;) {
    if (inScreen_ && CheckResize()) Flush();  // redrawn from the grid
    if (!pending_.empty()) {
      DecodedKey d = DecodeKey(pending_, !inputClosed_, codePage_);
      if (d.status == DecodedKey::kNeedMore) {
        if (const short revents = WaitForInput(kSequenceWaitMs)) {
          ReadInput(revents);
          continue;
        }
        d = DecodeKey(pending_, false, codePage_);
      }
      pending_.erase(0, d.length);
      if (d.status == DecodedKey::kKey) return d.key;
      continue;
    }
    if (inputClosed_) return keys::Esc;  // the terminal went away: nothing waits
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int r = poll(&p, 1, -1);
    if (r < 0) {
      if (errno != EINTR) inputClosed_ = true;
      continue;
    }
    ReadInput(p.revents);
  }
}

KeyCode TerminalConsole::ReadKey() {
  if (inScreen_) {
    Flush();
    return NextKey();
  }
  std::fflush(stdout);
  termios keys = guard::NormalMode();
  keys.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  keys.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
  keys.c_cc[VMIN] = 0;  // see ReadInput
  keys.c_cc[VTIME] = 0;
  guard::SetMode(guard::Mode::kKeys, &keys);
  tcsetattr(STDIN_FILENO, TCSANOW, &keys);
  const KeyCode key = NextKey();
  tcsetattr(STDIN_FILENO, TCSANOW, &guard::NormalMode());
  guard::SetMode(guard::Mode::kNormal, nullptr);
  return key;
}

}  // namespace agendo::console
