#include "output/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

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

}  // namespace

ReportFile::~ReportFile() { Discard(); }

std::optional<std::string> ReportFile::Create(std::string_view name) {
  Discard();
  name_ = std::string(name);
  target_ = name_;
  std::replace(target_.begin(), target_.end(), '\\', '/');
  auto fail = [&](int error) {
    return name_ + " Cannot Be Created: " + std::strerror(error);
  };
  if (target_.empty()) return fail(ENOENT);

  bool existing = false;
  struct stat st{};
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) return fail(errno);
      return std::nullopt;
    }
    // An existing report: the same rights as opening it would need, and its
    // place behind any link.
    if (::access(target_.c_str(), W_OK) != 0) return fail(errno);
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
    mode_ = st.st_mode & 07777;
    existing = true;
  } else if (errno != ENOENT) {
    return fail(errno);
  } else {
    mode_ = NewFileMode();
  }

  std::string pattern = DirectoryOf(target_) + "/." + BaseOf(target_) + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ >= 0) {
    temp_ = buffer.data();
    return std::nullopt;
  }
  int error = errno;
  if (existing) {
    // A report we may rewrite in a directory we may not add to: the report
    // is held in memory and written over the old one at Close.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ >= 0) {
      inPlace_ = true;
      return std::nullopt;
    }
  }
  return fail(error);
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

std::optional<std::string> ReportFile::Close() {
  if (fd_ < 0) return std::nullopt;
  if (inPlace_) {
    // Room for the whole report before the old one is written over, so a
    // full disk leaves the old report as it was. The new report goes over
    // the old bytes from the start, and what is left of them is cut off.
    const auto size = static_cast<off_t>(held_.size());
    if (size > 0 && ::fallocate(fd_, 0, 0, size) != 0 && errno != EOPNOTSUPP) {
      failure_ = std::strerror(errno);
    }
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
    temp_.clear();
  }
  held_.clear();
  if (failure_.empty()) return std::nullopt;
  std::string message = name_ + " Cannot Be Written: " + failure_;
  failure_.clear();
  return message;
}

void ReportFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  held_.clear();
  failure_.clear();
  inPlace_ = false;
}

}  // namespace agendo::output
