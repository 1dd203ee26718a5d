#include "installer/block_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "installer/message_text.h"

namespace agendo::installer {
namespace {

Status Fail(const BlockFile& file, ErrorCode code, std::string_view reason) {
  return {code, Shown(file.path) + ": " + std::string(reason)};
}

// A failed system call; `otherwise` is the code for all but a missing file.
Status FailWith(const BlockFile& file, int error, ErrorCode otherwise) {
  if (error == 0) error = EIO;
  return Fail(file, ClassifySystemError(error, otherwise), std::strerror(error));
}

constexpr std::string_view kShortReadReason = "the file ends inside the settings block";
constexpr std::string_view kChangedReason =
    "changed by another program since it was loaded; nothing was stored";
constexpr std::string_view kNotRegularReason = "not a regular file";

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Reads up to count bytes at the position, retrying after interruptions and
// short reads; gives the number read or -1 (errno set).
ssize_t ReadFully(int fd, std::uint64_t position, std::uint8_t* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

Status OpenBlockFile(BlockFile& file, const std::string& path, bool forWriting, FileLock lock) {
  file = BlockFile{};
  file.path = path;
  const ErrorCode failed = forWriting ? ErrorCode::Unwritable : ErrorCode::Unreadable;
  // Without O_NONBLOCK opening a FIFO waits for a writer; a regular file
  // is not affected by it.
  int fd = open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return FailWith(file, errno, failed);
  file.fd = fd;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const Status failure = FailWith(file, errno, failed);
    (void)CloseBlockFile(file);
    return failure;
  }
  if (!S_ISREG(st.st_mode)) {
    (void)CloseBlockFile(file);
    return Fail(file, ErrorCode::Unreadable, kNotRegularReason);
  }
  if (Status locked = LockBlockFile(file, lock); !locked.ok()) {
    (void)CloseBlockFile(file);
    return locked;
  }
  // The state to compare with before a write: taken once the lock is held,
  // so that a store that finished while this one waited is not a change.
  if (fstat(fd, &st) != 0) {
    const Status failure = FailWith(file, errno, failed);
    (void)CloseBlockFile(file);
    return failure;
  }
  file.device = st.st_dev;
  file.inode = st.st_ino;
  file.sizeAtOpen = st.st_size;
  file.modifiedAtOpen = st.st_mtim;
  file.changedAtOpen = st.st_ctim;
  return {};
}

Status LockBlockFile(BlockFile& file, FileLock lock) {
  const int operation = lock == FileLock::Exclusive ? LOCK_EX
                        : lock == FileLock::Shared  ? LOCK_SH
                                                    : LOCK_UN;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += LockWaitSeconds;
  for (;;) {
    if (flock(file.fd, operation | LOCK_NB) == 0) return {};
    if (errno != EWOULDBLOCK && errno != EINTR) {
      // A file system without locks (some network mounts) gives ENOLCK:
      // such a file is used as before, without taking turns.
      if (errno == ENOLCK || errno == EOPNOTSUPP) return {};
      return FailWith(file, errno, ErrorCode::Unreadable);
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > deadline.tv_sec ||
        (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec))
      return Fail(file, ErrorCode::NotReady,
                  "in use by another program (locked for " + std::to_string(LockWaitSeconds) +
                      " seconds); nothing was changed");
    const timespec pause{0, 2'000'000};
    nanosleep(&pause, nullptr);
  }
}

Status FindBytes(BlockFile& file, const std::uint8_t* pattern, std::size_t length,
                 std::optional<std::uint64_t>& position) {
  position.reset();
  if (length == 0 || length >= SearchWindowSize)
    return FailWith(file, EINVAL, ErrorCode::BadArgument);
  std::unique_ptr<std::uint8_t[]> window(new (std::nothrow) std::uint8_t[SearchWindowSize]);
  if (!window) return Fail(file, ErrorCode::NoMemory, "out of memory");

  struct stat st {};
  if (fstat(file.fd, &st) != 0) return FailWith(file, errno, ErrorCode::Unreadable);
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);

  // The window [start, end) holds the file's bytes of that range. The first
  // one is the file's last SearchWindowSize bytes; each next one ends
  // `length` bytes after the previous start, and those bytes are carried
  // over instead of read again.
  std::uint64_t start = size > SearchWindowSize ? size - SearchWindowSize : 0;
  std::size_t toRead = static_cast<std::size_t>(size - start);
  std::size_t carried = 0;
  for (;;) {
    ssize_t n = ReadFully(file.fd, start, window.get(), toRead);
    if (n < 0) return FailWith(file, errno, ErrorCode::Unreadable);
    if (static_cast<std::size_t>(n) < toRead)
      return Fail(file, ErrorCode::Damaged, kShortReadReason);
    const std::size_t filled = toRead + carried;

    const std::uint8_t* begin = window.get();
    const std::uint8_t* end = begin + filled;
    const std::uint8_t* hit = std::search(begin, end, pattern, pattern + length);
    if (hit != end) {
      position = start + static_cast<std::uint64_t>(hit - begin);
      return {};
    }
    if (start == 0) return {};

    // A window that does not start at 0 is full, so it has `length` bytes
    // to carry.
    std::uint64_t next =
        start > SearchWindowSize - length ? start - (SearchWindowSize - length) : 0;
    toRead = static_cast<std::size_t>(start - next);
    carried = length;
    std::memmove(window.get() + toRead, window.get(), carried);
    start = next;
  }
}

Status ReadBlockAt(BlockFile& file, std::uint64_t position, void* buffer, std::size_t count) {
  ssize_t n = ReadFully(file.fd, position, static_cast<std::uint8_t*>(buffer), count);
  if (n < 0) return FailWith(file, errno, ErrorCode::Unreadable);
  if (static_cast<std::size_t>(n) < count) return Fail(file, ErrorCode::Damaged, kShortReadReason);
  return {};
}

Status WriteBlockAt(BlockFile& file, std::uint64_t position, const void* buffer, std::size_t count,
                    const std::uint8_t* expect, std::size_t expectLength) {
  // A file removed or replaced under its name (a new copy moved there) is
  // no longer the executable: writing into the old one would be lost.
  struct stat named {};
  if (stat(file.path.c_str(), &named) != 0 || named.st_dev != file.device ||
      named.st_ino != file.inode)
    return Fail(file, ErrorCode::Changed, kChangedReason);
  struct stat st {};
  if (fstat(file.fd, &st) != 0) return FailWith(file, errno, ErrorCode::Unreadable);
  if (st.st_size != file.sizeAtOpen || !SameTime(st.st_mtim, file.modifiedAtOpen) ||
      !SameTime(st.st_ctim, file.changedAtOpen))
    return Fail(file, ErrorCode::Changed, kChangedReason);

  // What stands there now: the check against another writer, and the bytes
  // to put back should the write be cut short.
  std::vector<std::uint8_t> before(count);
  if (Status read = ReadBlockAt(file, position, before.data(), count); !read.ok()) return read;
  if (expectLength > count || std::memcmp(before.data(), expect, expectLength) != 0)
    return Fail(file, ErrorCode::Changed, kChangedReason);

  ssize_t n;
  do {
    n = pwrite(file.fd, buffer, count, static_cast<off_t>(position));
  } while (n < 0 && errno == EINTR);
  if (n > 0) file.written = true;
  if (n < 0) return FailWith(file, errno, ErrorCode::Unwritable);
  if (static_cast<std::size_t>(n) < count) {
    ssize_t undo =
        pwrite(file.fd, before.data(), static_cast<std::size_t>(n), static_cast<off_t>(position));
    (void)undo;
    fsync(file.fd);
    return Fail(file, ErrorCode::Unwritable,
                "the write was cut short (the bytes before it were put back)");
  }
  if (fsync(file.fd) != 0) return FailWith(file, errno, ErrorCode::Unwritable);
  return {};
}

Status CloseBlockFile(BlockFile& file) {
  if (file.fd < 0) return FailWith(file, EBADF, ErrorCode::BadArgument);
  int code = 0;
  // Access time untouched; only the modification time is the file's date.
  const timespec times[2] = {{0, UTIME_OMIT}, file.modifiedAtOpen};
  if (file.written && futimens(file.fd, times) != 0) code = errno;
  if (close(file.fd) != 0 && code == 0) code = errno;
  file.fd = -1;
  if (code != 0) return FailWith(file, code, ErrorCode::Unwritable);
  return {};
}

}  // namespace agendo::installer
