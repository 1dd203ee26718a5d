/*
 * Makes a uniquely named folder and, before deleting it, undoes what would stop the deletion.
 * MakeReadOnly records each file it makes immutable; the destructor clears that attribute first,
 * since not even root can unlink an immutable file.
 */
#include "testing/temp_dir.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "testing/files.h"

namespace agendo::testing {
namespace {

bool SetImmutable(const std::string& file, bool on) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    // The present flags are read first and one bit changed, so the file's other attributes survive
    // the write.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/agendo-test-XXXXXX";
  // mkdtemp replaces the six X's in place, so the pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder from " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  for (const std::string& file : immutable_) SetImmutable(file, false);
  // The error code overloads keep a failed cleanup from throwing out of the destructor, which
  // would end the process.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string file = File(name);
  WriteWholeFile(file, bytes);
  return file;
}

void TempDir::Remove(std::string_view name) const {
  std::error_code ignored;
  std::filesystem::remove(File(name), ignored);
}

bool TempDir::MakeReadOnly(const std::string& file) {
  // These files need no record: unlinking depends on the folder's rights, not the file's.
  if (::geteuid() != 0) return ::chmod(file.c_str(), 0444) == 0;
  if (!SetImmutable(file, true)) return false;
  immutable_.push_back(file);
  return true;
}

TempDir& ProcessTempDir() {
  static TempDir dir;
  return dir;
}

}  // namespace agendo::testing
