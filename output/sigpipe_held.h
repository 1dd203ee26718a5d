// SIGPIPE held back while the report goes to a printer or report file: a
// pipe whose reader went away fails the write with EPIPE instead of ending
// the program. A SIGPIPE the writes raised is taken off before the mask
// returns.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace agendo::output {

class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    blocked_ = pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
  }
  ~SigpipeHeld() {
    if (!blocked_) return;
    if (!pendingBefore_) {
      const timespec none{};
      while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_, old_;
  bool pendingBefore_ = false;
  bool blocked_ = false;
};

}  // namespace agendo::output
