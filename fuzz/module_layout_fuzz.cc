// The iCalendar module's layout check over fuzzed files: it gives a status
// for any bytes, reading only within them, and what it passes is an ELF
// shared object whose program headers lie inside the file.
//
// Input: the file's bytes as they stand.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "export/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("module", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  const agendo::Status s =
      agendo::exporting::CheckModuleLayout(fd, static_cast<off_t>(size), "module");
  ::close(fd);
  if (s.ok() && (size < 64 || std::memcmp(data,
                                          "\x7f"
                                          "ELF",
                                          4) != 0))
    std::abort();
  if (!s.ok() && s.message().rfind("module: ", 0) != 0) std::abort();
  return 0;
}
