// Temporary files for the installer's tests: a directory removed at the end,
// whole-file reads and writes, fixed modification times and a way to make a
// file unwritable even for root (the immutable attribute).
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace agendo::installer::testing {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes& IdPattern() {
  static const Bytes pattern = {11, 'A', 'G', 'E', 'N', 'D', 'O', ' ', '1', '.', '0', '3'};
  return pattern;
}

class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "agenset-test-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    path_ = templ;
  }
  ~TempDir() {
    for (const auto& p : immutable_) SetImmutable(p, false);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Makes the file unwritable: read-only bits for an ordinary user, the
  // immutable attribute for root (for whom permission bits do not count).
  // False when the file system does not allow it.
  bool MakeReadOnly(const std::string& file) {
    if (geteuid() != 0) return chmod(file.c_str(), 0444) == 0;
    if (!SetImmutable(file, true)) return false;
    immutable_.push_back(file);
    return true;
  }

 private:
  static bool SetImmutable(const std::string& file, bool on) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
  }

  std::string path_;
  std::vector<std::string> immutable_;
};

inline Bytes ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// 3 February 2001, 04:05:06.5 UTC: far from any time a test runs at.
inline constexpr timespec OldTime = {981173106, 500000000};

inline void SetModified(const std::string& file, timespec when = OldTime) {
  const timespec times[2] = {when, when};
  utimensat(AT_FDCWD, file.c_str(), times, 0);
}

inline timespec Modified(const std::string& file) {
  struct stat st {};
  stat(file.c_str(), &st);
  return st.st_mtim;
}

inline bool SameTime(timespec a, timespec b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Positions at which the pattern occurs in the bytes.
inline std::vector<std::size_t> Occurrences(const Bytes& bytes, const Bytes& pattern) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
    if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<long>(i)))
      found.push_back(i);
  return found;
}

}  // namespace agendo::installer::testing
