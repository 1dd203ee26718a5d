// Keeps a mapped file from ending the process when another program cuts the
// file short while it is mapped. A read of a mapped page past the file's new
// end raises SIGBUS; for a registered mapping the handler puts zero pages in
// place of the rest of the mapping and marks it cut, and the read goes on
// with zeros. The owner of the mapping asks CutShort() and refuses what it
// read since. A SIGBUS anywhere else goes to the handler there was before.
#pragma once

#include <cstddef>

namespace agendo::paradox {

class MappingGuard {
 public:
  MappingGuard() = default;
  ~MappingGuard() { Release(); }
  MappingGuard(const MappingGuard&) = delete;
  MappingGuard& operator=(const MappingGuard&) = delete;

  // Watches `size` bytes from `start` (page aligned, as mmap gives them).
  // False when no more mappings can be watched; the caller then should not
  // rely on the mapping.
  bool Watch(void* start, std::size_t size);
  // Stops watching; call before the mapping is removed.
  void Release();
  // Whether a read found the file cut short: the mapping holds zeros from
  // the page of that read on.
  bool CutShort() const;

 private:
  int slot_ = -1;
};

}  // namespace agendo::paradox
