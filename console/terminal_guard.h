// Puts the terminal back into its normal state however the process ends:
// a normal end (atexit), Ctrl-C, SIGTERM, SIGHUP, SIGQUIT, SIGABRT and every
// other signal whose default action ends the process, faults included, that
// no sanitizer or profiler has taken (restore, then die of the same signal),
// and a stop with Ctrl-Z (restore while stopped, take the mode back on
// continuing). Signal handlers only call tcsetattr and write() with byte
// strings prepared beforehand.
#pragma once

#include <termios.h>

#include <string_view>

namespace agendo::console::guard {

enum class Mode { kNormal, kKeys, kScreen };

// Once per process (later calls do nothing): takes the current mode of the
// terminal on fd as its normal mode and installs the handlers, leaving alone
// signals the process ignores. endScreen is called at exit when the full
// screen is still on.
void Install(int fd, void (*endScreen)());

const termios& NormalMode();

// The mode the terminal is in now and its settings (for keys and screen),
// taken again after a stop.
void SetMode(Mode mode, const termios* settings);

// Byte strings written to leave the full screen from a signal handler and to
// enter it again after a stop.
void SetScreenSequences(std::string_view leaveScreen, std::string_view enterScreen);
// The string that shows a cursor hidden with SetCursorHidden(true).
void SetShowCursor(std::string_view showCursor);
void SetCursorHidden(bool hidden);

// True once after each change of the terminal's size.
bool TakeResize();
// True once after the process went on from a stop in the full screen.
bool TakeResumed();

}  // namespace agendo::console::guard
