#include "output/report_file_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace agendo::output {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCount = sizeof kSignals / sizeof kSignals[0];

// One slot a file; `held` is set once the path is complete and cleared
// before it changes, with the signals blocked.
struct Slot {
  char path[PATH_MAX];
  volatile sig_atomic_t held;
};
Slot g_slots[MaxFilesRemovedOnSignal];
bool g_installed = false;
struct sigaction g_previous[kCount];

// Async-signal-safe: removes the files, lets the handler that was there
// before run, then ends the process with the signal's default action.
void OnSignal(int sig, siginfo_t* info, void* context) {
  for (Slot& slot : g_slots) {
    if (slot.held) ::unlink(slot.path);
    slot.held = 0;
  }
  for (int i = 0; i < kCount; ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& before = g_previous[i];
    if ((before.sa_flags & SA_SIGINFO) != 0) {
      before.sa_sigaction(sig, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
      before.sa_handler(sig);
    }
  }
  // SA_RESETHAND put the default action back; the signal is blocked until
  // the handler returns, and then ends the process.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

class Held {
 public:
  Held() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~Held() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void Install() {
  if (g_installed) return;
  g_installed = true;
  for (int i = 0; i < kCount; ++i) {
    if (::sigaction(kSignals[i], nullptr, &g_previous[i]) != 0) continue;
    if ((g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

}  // namespace

bool RemoveOnSignal(const std::string& path) {
  Held hold;
  Install();
  if (path.size() >= PATH_MAX) return false;
  for (Slot& slot : g_slots) {
    if (slot.held) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.held = 1;
    return true;
  }
  return false;
}

int CreateRemovedOnSignal(std::string& pattern, int suffix) {
  Held hold;
  const int fd = ::mkostemps(pattern.data(), suffix, O_CLOEXEC);
  if (fd >= 0) RemoveOnSignal(pattern);
  return fd;
}

void ForgetOnSignal(const std::string& path) {
  Held hold;
  for (Slot& slot : g_slots) {
    if (slot.held && path == slot.path) slot.held = 0;
  }
}

}  // namespace agendo::output
