/*
 * Reads and writes files whole through binary streams, so no byte is translated on the way, and
 * sets or reads modification times through the POSIX calls.
 */
#include "testing/files.h"

#include <fcntl.h>

#include <fstream>
#include <iterator>

namespace agendo::testing {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may fail only when they are flushed, so the state is read after it; a failed
  // open or write still shows here too.
  return static_cast<bool>(out.flush());
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size()));
}

void SetModified(const std::string& path, timespec when) {
  // The first entry is the access time, the second the modification time; both get the same value.
  const timespec times[2] = {when, when};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

timespec Modified(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim;
}

}  // namespace agendo::testing
