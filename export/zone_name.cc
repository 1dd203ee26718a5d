/*
 * Checks zone names and loads the bytes of the files they stand for. A name must first pass by its
 * spelling, which touches no file; then the folder and the file are resolved to real paths and
 * compared, and the opened file has its type, size and first four bytes tested. The yes-or-no
 * check runs the same load and drops the bytes, so the two cannot disagree on what counts as a
 * zone.
 */
#include "export/zone_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace agendo::exporting {
namespace {

bool IsNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '+' || c == '-';
}

bool IsPart(std::string_view part) {
  if (part.empty() || part.size() > NAME_MAX || part == "." || part == "..") return false;
  for (char c : part)
    if (!IsNameByte(c)) return false;
  return true;
}

constexpr off_t kMaxZoneBytes = 1 << 20;

struct FreeDeleter {
  // realpath allocates its result with malloc when given no buffer, so it must go back through
  // free, not delete.
  void operator()(char* p) const { std::free(p); }
};

std::unique_ptr<char, FreeDeleter> RealPath(const std::string& path) {
  return std::unique_ptr<char, FreeDeleter>(::realpath(path.c_str(), nullptr));
}

}  // namespace

bool IsZoneName(std::string_view name) {
  if (name.empty()) return false;
  // "Europe/Berlin" is checked as "Europe", then "Berlin". A trailing slash leaves an empty last
  // part, which IsPart refuses.
  for (;;) {
    const std::size_t slash = name.find('/');
    if (!IsPart(name.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

bool IsZoneFile(const std::string& folder, std::string_view name) {
  std::string bytes;
  return ReadZoneBytes(folder, name, bytes);
}

// On false, `bytes` may still have been overwritten, as with a file lacking the magic; go by the
// result.
bool ReadZoneBytes(const std::string& folder, std::string_view name, std::string& bytes) {
  if (folder.empty() || !IsZoneName(name)) return false;
  const auto realFolder = RealPath(folder);
  const auto real = RealPath(folder + "/" + std::string(name));
  if (realFolder == nullptr || real == nullptr) return false;
  // The closing slash keeps a sibling such as /zones-old/UTC from passing as a file in /zones.
  const std::string inside = std::string(realFolder.get()) + "/";
  if (std::strncmp(real.get(), inside.c_str(), inside.size()) != 0) return false;
  // O_NONBLOCK: a FIFO opens at once (and is then refused); O_NOFOLLOW: a
  // link put there since realpath is not followed.
  const int fd = ::open(real.get(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Asked of the open descriptor, so the answer is about the very file that is read below.
  bool zone = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxZoneBytes;
  if (zone) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // A file that shrank after fstat, or a failed read, leaves fewer bytes than planned; the
    // unread tail is cut off.
    bytes.resize(done);
    zone = bytes.size() >= 4 && std::memcmp(bytes.data(), "TZif", 4) == 0;
  }
  ::close(fd);
  return zone;
}

}  // namespace agendo::exporting
