#include "collect/sorting.h"

#include <utility>
#include <vector>

namespace agendo {
namespace {

// A linear congruential generator; every sort starts it from seed 0.
class PivotGenerator {
 public:
  // A number from 0 to range - 1; 0 when range is 0.
  std::uint32_t Next(std::uint32_t range) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((std::uint64_t{seed_} * range) >> 32);
  }

 private:
  std::uint32_t seed_ = 0;
};

// The recursive form of the entry sort: partition L..R around a random
// pivot moved to L, then sort L..j-1 and j+1..R in that order. The right
// parts wait on a heap stack instead of the call stack, so no input can
// exhaust it, and the generator is drawn in the same order as by recursion.
void QuickSort(AppointmentEntry* a, int first, int last) {
  PivotGenerator random;
  std::vector<std::pair<int, int>> pending;
  pending.emplace_back(first, last);
  while (!pending.empty()) {
    auto [l, r] = pending.back();
    pending.pop_back();
    while (l < r) {
      const int pick = l + static_cast<int>(random.Next(static_cast<std::uint32_t>(r - l + 1)));
      std::swap(a[l], a[pick]);
      const std::uint64_t pivot = EntrySortKey(a[l]);
      int i = l, j = r + 1;
      do {
        do --j;
        while (j >= i && EntrySortKey(a[j]) > pivot);
        do ++i;
        while (i <= j && EntrySortKey(a[i]) < pivot);
        if (i < j) std::swap(a[i], a[j]);
      } while (i < j);
      std::swap(a[l], a[j]);
      if (j + 1 < r) pending.emplace_back(j + 1, r);
      r = j - 1;
    }
  }
}

bool Before(const TaskRecord& a, const TaskRecord& b) {
  return a.DueDate < b.DueDate || (a.DueDate == b.DueDate && a.TaskStatus < b.TaskStatus);
}

}  // namespace

std::uint64_t EntrySortKey(const AppointmentEntry& e) {
  return (std::uint64_t{EntryDate(e)} << 32) | e.Stamp;
}

void SortEntries(Gathering& c) {
  c.messages.Progress(c.setup.settings.IdString.Get() + ": AGENDO Appointments being sorted ....");
  SortEntryRange(c.items.entries, 1, c.items.entries.EntryCount);
}

void SortEntryRange(EntryArray& entries, int first, int last) {
  if (first >= last) return;
  QuickSort(entries.Data(), first - 1, last - 1);  // entry n is at a[n - 1]
}

void SortTasks(TaskBuffer& tasks, int first, int last) {
  if (first >= last) return;
  constexpr int StackPlaces = 20;
  std::pair<int, int> stack[StackPlaces];
  int depth = 0;
  PivotGenerator random;
  stack[depth++] = {first, last};
  while (depth > 0) {
    auto [l, r] = stack[--depth];
    do {
      const TaskRecord pivot =
          tasks[l + static_cast<int>(random.Next(static_cast<std::uint16_t>(r - l)))];
      int i = l, j = r;
      do {
        while (i < last && Before(tasks[i], pivot)) ++i;
        while (j > first && Before(pivot, tasks[j])) --j;
        if (i <= j) {
          if (i != j) std::swap(tasks[i], tasks[j]);
          ++i;
          if (j > 0) --j;
        }
      } while (i <= j);
      // Go on with the smaller part; the larger one waits on the stack.
      if (static_cast<std::uint16_t>(j - l) >= static_cast<std::uint16_t>(r - i)) {
        if (l < j) {
          if (depth == StackPlaces) return;
          stack[depth++] = {l, j};
        }
        l = i;
      } else {
        if (i < r) {
          if (depth == StackPlaces) return;
          stack[depth++] = {i, r};
        }
        r = j;
      }
    } while (l < r);
  }
}

}  // namespace agendo
