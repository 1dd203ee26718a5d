/*
 * Holds in file-level state what a signal handler needs to put the terminal back: saved settings,
 * the current mode and ready-made byte strings. Install records the normal settings and hooks up
 * the handlers; the setters then keep the state in step with the console. Fatal signals and stops
 * restore through RestoreFromSignal, a normal end through AtExit. Resizes and continued stops
 * leave flags that ordinary code collects with TakeResize and TakeResumed.
 */
#include "console/terminal_guard.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace agendo::console::guard {
namespace {

// A fixed array, so a handler needs no allocation; text beyond 256 bytes is cut off.
struct Sequence {
  char bytes[256];
  size_t length = 0;
  void Set(std::string_view text) {
    length = std::min(text.size(), sizeof bytes);
    std::memcpy(bytes, text.data(), length);
  }
};

bool g_installed = false;
int g_fd = 0;
void (*g_end_screen)() = nullptr;
termios g_normal;
termios g_active;
volatile sig_atomic_t g_mode = 0;  // Mode
volatile sig_atomic_t g_cursor_hidden = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
Sequence g_leave, g_enter, g_show_cursor;

// The signals that end a program from outside.
constexpr int kFatal[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
// Every other signal whose default action ends the process, faults
// included: caught only while nobody else (a sanitizer, a profiler) has
// taken them.
constexpr int kOtherFatal[] = {SIGPIPE,   SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,   SIGXFSZ,
                               SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGSEGV,
                               SIGBUS,    SIGFPE,  SIGILL,  SIGSYS,  SIGTRAP};

// Carries on after a partial write or an interruption and gives up on other errors.
void Put(const Sequence& s) {
  size_t done = 0;
  while (done < s.length) {
    ssize_t n = write(STDOUT_FILENO, s.bytes + done, s.length - done);
    if (n <= 0 && errno != EINTR) return;
    if (n > 0) done += static_cast<size_t>(n);
  }
}

// Async-signal-safe: back to the normal screen and mode.
void RestoreFromSignal() {
  // g_mode stays as it is, so OnStop still knows which mode to return to.
  if (g_mode == static_cast<int>(Mode::kScreen)) Put(g_leave);
  if (g_cursor_hidden) Put(g_show_cursor);
  if (g_mode != static_cast<int>(Mode::kNormal)) tcsetattr(g_fd, TCSANOW, &g_normal);
}

void OnFatal(int sig) {
  RestoreFromSignal();
  // SA_RESETHAND restored the default action; the signal is blocked while
  // this runs, so it ends the process as soon as the handler returns.
  raise(sig);
}

void OnStop(int) {
  // The interrupted code may be about to read errno.
  const int saved = errno;
  RestoreFromSignal();
  // SIGTSTP is blocked inside its own handler, so without the default action and the unblocking
  // the raise would not stop the process here.
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until continued
  // The default action set above would otherwise stay in force for the next Ctrl-Z.
  struct sigaction action {};
  action.sa_handler = OnStop;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  if (g_mode != static_cast<int>(Mode::kNormal)) tcsetattr(g_fd, TCSANOW, &g_active);
  if (g_mode == static_cast<int>(Mode::kScreen)) {
    Put(g_enter);
    // Entering the screen again does not bring back its contents, so a redraw is requested.
    g_resumed = 1;
  }
  errno = saved;
}

void OnResize(int) { g_resized = 1; }

void AtExit() {
  if (g_mode == static_cast<int>(Mode::kScreen) && g_end_screen != nullptr) g_end_screen();
  if (g_mode != static_cast<int>(Mode::kNormal)) tcsetattr(g_fd, TCSANOW, &g_normal);
  if (g_cursor_hidden) Put(g_show_cursor);
  // Cleared last, so a fatal signal arriving midway still restores the terminal.
  g_mode = static_cast<int>(Mode::kNormal);
}

void Catch(int sig, void (*handler)(int), int flags, bool onlyDefault = false) {
  struct sigaction old {};
  // A signal ignored from the start, such as SIGHUP under nohup, stays ignored.
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  if (onlyDefault && ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Signals are held off while the state they read changes.
class Blocked {
 public:
  Blocked() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old_);
  }
  // Puts back the previous mask; signals held meanwhile then see the finished state.
  ~Blocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

void Install(int fd, void (*endScreen)()) {
  // A second call could otherwise record a changed mode as the normal one.
  if (g_installed) return;
  g_installed = true;
  g_fd = fd;
  g_end_screen = endScreen;
  tcgetattr(fd, &g_normal);
  g_active = g_normal;
  for (int sig : kFatal) Catch(sig, OnFatal, SA_RESETHAND);
  for (int sig : kOtherFatal) Catch(sig, OnFatal, SA_RESETHAND, true);
  Catch(SIGTSTP, OnStop, SA_RESTART);
  Catch(SIGWINCH, OnResize, SA_RESTART);
  atexit(AtExit);
}

const termios& NormalMode() { return g_normal; }

void SetMode(Mode mode, const termios* settings) {
  Blocked hold;
  // Null keeps the last settings, which OnStop does not apply in normal mode.
  if (settings != nullptr) g_active = *settings;
  g_mode = static_cast<int>(mode);
}

void SetScreenSequences(std::string_view leaveScreen, std::string_view enterScreen) {
  Blocked hold;
  g_leave.Set(leaveScreen);
  g_enter.Set(enterScreen);
}

void SetShowCursor(std::string_view showCursor) {
  Blocked hold;
  g_show_cursor.Set(showCursor);
}

void SetCursorHidden(bool hidden) { g_cursor_hidden = hidden ? 1 : 0; }

bool TakeResize() {
  // Several size changes between two calls are reported as one.
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool TakeResumed() {
  if (!g_resumed) return false;
  g_resumed = 0;
  return true;
}

}  // namespace agendo::console::guard
