#include "output/report_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "output/report_file_cleanup.h"
#include "output/sigpipe_held.h"

namespace agendo::output {
namespace {

constexpr std::size_t FlushSize = 16384;

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The kernel's rule for protected symlinks: in a sticky folder that all may
// write to, only a link of the user's own or of the folder's owner is
// followed. The folder of the link and the link itself, from lstat.
bool LinkMayBeFollowed(const std::string& link, const struct stat& st) {
  struct stat dir {};
  if (::stat(DirectoryOf(link).c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || st.st_uid == ::geteuid() || st.st_uid == dir.st_uid;
}

// ".<name>.XXXXXX" beside the target, the name cut so that the whole fits
// in what the folder takes.
std::string TempPattern(const std::string& target) {
  const std::string dir = DirectoryOf(target);
  long most = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  constexpr std::size_t Added = 8;  // "." and ".XXXXXX"
  std::string base = BaseOf(target);
  if (base.size() + Added > static_cast<std::size_t>(most))
    base.resize(static_cast<std::size_t>(most) > Added ? static_cast<std::size_t>(most) - Added
                                                       : 0);
  return dir + "/." + base + ".XXXXXX";
}

}  // namespace

ReportFile::~ReportFile() { Discard(); }

Status ReportFile::Create(std::string_view name) {
  Discard();
  name_ = std::string(name);
  target_ = name_;
  std::replace(target_.begin(), target_.end(), '\\', '/');
  auto failWith = [&](ErrorCode code, const std::string& reason) {
    return Status(code, name_ + " Cannot Be Created: " + reason);
  };
  auto fail = [&](int error) {
    return failWith(ClassifySystemError(error, ErrorCode::Unwritable), std::strerror(error));
  };
  if (target_.empty()) return fail(ENOENT);

  struct stat st {};
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !LinkMayBeFollowed(target_, st))
    return failWith(ErrorCode::Unwritable, "it is a link of another user in a folder open to all");

  bool existing = false;
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      // Opened without waiting: a pipe that nobody reads fails at once.
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd_ < 0) {
        if (errno == ENXIO && S_ISFIFO(st.st_mode))
          return failWith(ErrorCode::Unwritable, "a pipe that nobody reads");
        return fail(errno);
      }
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
      return {};
    }
    // An existing report: the same rights as opening it would need, and its
    // place behind any link.
    if (::access(target_.c_str(), W_OK) != 0) return fail(errno);
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
    // Never set-user-ID, set-group-ID or sticky on a new file.
    mode_ = st.st_mode & 0777;
    existing = true;
  } else if (errno != ENOENT) {
    return fail(errno);
  } else {
    mode_ = NewFileMode();
  }

  // A file with other names (hard links) keeps them only when written over.
  if (existing && st.st_nlink > 1) return OpenInPlace(0);

  std::string pattern = TempPattern(target_);
  fd_ = CreateRemovedOnSignal(pattern, 0);
  if (fd_ < 0) {
    const int error = errno;
    return existing ? OpenInPlace(error) : fail(error);
  }
  temp_ = pattern;
  // The new file takes the old one's owner and group, or the old one is
  // written over.
  struct stat made {};
  if (existing && ::fstat(fd_, &made) == 0 &&
      (made.st_uid != st.st_uid || made.st_gid != st.st_gid) &&
      ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
    Discard();
    return OpenInPlace(0);
  }
  return {};
}

Status ReportFile::OpenInPlace(int error) {
  // The report is held in memory and written over the old one at Close.
  // Read access lets the room for it be set aside where the file system
  // has no fallocate (posix_fallocate then reads and writes the blocks).
  fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
  readable_ = fd_ >= 0;
  if (fd_ < 0 && errno == EACCES) fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd_ >= 0) {
    inPlace_ = true;
    return {};
  }
  if (error == 0) error = errno;
  return {ClassifySystemError(error, ErrorCode::Unwritable),
          name_ + " Cannot Be Created: " + std::strerror(error)};
}

void ReportFile::ReserveInPlace(off_t size) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    failure_ = std::strerror(errno);
    return;
  }
  int error = 0;
  if (size > 0) {
    while ((error = ::posix_fallocate(fd_, 0, size)) == EINTR) {
    }
  }
  if (error != 0) {
    // What the reservation added goes again: the old report stays as it
    // was. Its failure is the one to tell.
    if (st.st_size < size && ::ftruncate(fd_, st.st_size) != 0) {
    }
    failure_ = error == EBADF && !readable_
                   ? "no room can be set aside for it on this file system: the file cannot be read"
                   : std::strerror(error);
    return;
  }
  // Written over, the report is no longer the file it was: no set-ID or
  // sticky bits, as on a new file (root's writes keep them otherwise). A
  // writer who does not own the file cannot change its mode; its write
  // clears what the kernel clears for it.
  if ((st.st_mode & 07000) != 0) (void)::fchmod(fd_, st.st_mode & 0777);
}

void ReportFile::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  held_.append(bytes);
  if (!inPlace_ && held_.size() >= FlushSize) Flush();
}

void ReportFile::Flush() {
  if (held_.empty()) return;
  SigpipeHeld held;  // a pipe as the report file
  std::size_t done = 0;
  while (done < held_.size()) {
    ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (failure_.empty()) failure_ = std::strerror(n < 0 ? errno : EIO);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  held_.clear();
}

Status ReportFile::Close() {
  if (fd_ < 0) return {};
  if (inPlace_) {
    // Room for the whole report before the old one is written over, so a
    // full disk leaves the old report as it was. The new report goes over
    // the old bytes from the start, and what is left of them is cut off.
    // Held locked from the first byte to the cut, so that two runs at once
    // write one after the other.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    const auto size = static_cast<off_t>(held_.size());
    if (failure_.empty()) ReserveInPlace(size);
    if (failure_.empty()) Flush();
    if (failure_.empty() && ::ftruncate(fd_, size) != 0) failure_ = std::strerror(errno);
  } else if (failure_.empty()) {
    Flush();
  }
  inPlace_ = false;
  if (!temp_.empty() && failure_.empty() && ::fchmod(fd_, mode_) != 0) {
    failure_ = std::strerror(errno);
  }
  if (::close(fd_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
  fd_ = -1;
  if (!temp_.empty()) {
    if (failure_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) {
      failure_ = std::strerror(errno);
    }
    if (!failure_.empty()) ::unlink(temp_.c_str());
    ForgetOnSignal(temp_);
    temp_.clear();
  }
  held_.clear();
  if (failure_.empty()) return {};
  Status failed(ErrorCode::Unwritable, name_ + " Cannot Be Written: " + failure_);
  failure_.clear();
  return failed;
}

void ReportFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  ForgetOnSignal(temp_);
  temp_.clear();
  held_.clear();
  failure_.clear();
  inPlace_ = false;
}

}  // namespace agendo::output
