#include "paradox/mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace agendo::paradox {
namespace {

// A run maps a table and its index; a few more leave room for tests.
constexpr int kSlots = 16;

struct Slot {
  std::atomic<std::uintptr_t> start{0};  // 0: free
  std::atomic<std::size_t> size{0};
  std::atomic<bool> cut{false};
};

Slot g_slots[kSlots];
std::mutex g_mutex;  // taking and freeing slots; the handler only reads them
volatile sig_atomic_t g_installed = 0;
struct sigaction g_previous;

std::uintptr_t g_page = 4096;  // set before the handler is installed

void OnBus(int sig, siginfo_t* info, void*) {
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (info->si_code > 0) {  // a fault, not a signal sent by someone
    for (Slot& slot : g_slots) {
      const std::uintptr_t start = slot.start.load(std::memory_order_acquire);
      const std::size_t size = slot.size.load(std::memory_order_acquire);
      if (start == 0 || address < start || address - start >= size) continue;
      const std::uintptr_t from = address & ~(g_page - 1);
      void* zeros = mmap(reinterpret_cast<void*>(from), start + size - from, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros == MAP_FAILED) break;
      slot.cut.store(true, std::memory_order_release);
      return;  // the read is made again, of zeros
    }
  }
  // Not ours: the handler there was before takes it, a fault when the read
  // is made again, a signal sent when it is raised again.
  sigaction(SIGBUS, &g_previous, nullptr);
  g_installed = 0;
  if (info->si_code <= 0) raise(sig);
}

void Install() {
  if (g_installed) return;
  g_page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBus;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGBUS, &action, &g_previous) == 0) g_installed = 1;
}

}  // namespace

bool MappingGuard::Watch(void* start, std::size_t size) {
  Release();
  if (start == nullptr || size == 0) return false;
  std::lock_guard<std::mutex> hold(g_mutex);
  Install();
  if (!g_installed) return false;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.start.load() != 0) continue;
    slot.cut.store(false);
    slot.size.store(size);
    slot.start.store(reinterpret_cast<std::uintptr_t>(start), std::memory_order_release);
    slot_ = i;
    return true;
  }
  return false;
}

void MappingGuard::Release() {
  if (slot_ < 0) return;
  std::lock_guard<std::mutex> hold(g_mutex);
  Slot& slot = g_slots[slot_];
  slot.start.store(0, std::memory_order_release);
  slot.size.store(0);
  slot.cut.store(false);
  slot_ = -1;
}

bool MappingGuard::CutShort() const {
  return slot_ >= 0 && g_slots[slot_].cut.load(std::memory_order_acquire);
}

}  // namespace agendo::paradox
