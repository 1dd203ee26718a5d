/*
 * Keeps a folder of one-item calendar files in step with a run's items, telling its own files by
 * the UID inside them and not by their names. Scan maps each UID to its file names, Put compares
 * or writes against that map and notes the UID, and RemoveStale deletes what was mapped but not
 * noted. The order matters: without the scan, Put refuses files of an earlier run as foreign, and
 * a removal before the puts would delete every mapped file.
 */
#include "export/vdir_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "output/report_file_cleanup.h"

namespace agendo::exporting {
namespace {

constexpr std::string_view kExtension = ".ics";
constexpr std::string_view kSafe =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-+";

Status SystemFailure(const std::string& what, const std::string& action, int error) {
  return {ClassifySystemError(error, ErrorCode::Unwritable),
          what + " Cannot Be " + action + ": " + std::strerror(error)};
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Close() {
    // Returns the result that the destructor would drop; fd_ becomes -1 so that the destructor
    // does not close the same number again.
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

// The whole of a regular file, read without following a link; false for
// anything else.
bool ReadRegular(int dirFd, const std::string& name, std::string& text, struct stat& st) {
  // O_NOFOLLOW makes a link fail here and O_NONBLOCK keeps a FIFO without a writer from blocking
  // the open. The type is tested on the open descriptor, so the file tested is the file read.
  Fd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  text.clear();
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The text without its DTSTAMP lines: the moment of the export, not of the
// item.
std::string WithoutStamp(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(at, end - at);
    // Only the start of a line counts, so a summary that mentions DTSTAMP: stays in the
    // comparison.
    if (line.rfind("DTSTAMP:", 0) != 0 && line.rfind("DTSTAMP;", 0) != 0) out.append(line);
    at = end;
  }
  return out;
}

}  // namespace

bool IsAgendoUid(std::string_view uid) {
  constexpr std::string_view kDomain = "@agendo";
  // The shortest UID is 16 digits and 7 characters of domain, 23 in all; this also keeps the
  // subtraction for the count from wrapping.
  if (uid.size() < 16 + kDomain.size() || !EndsWith(uid, kDomain)) return false;
  for (std::size_t i = 0; i < 16; ++i) {
    const char c = uid[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  const std::string_view count = uid.substr(16, uid.size() - 16 - kDomain.size());
  if (count.empty()) return true;
  // "-N" with N from 2, without leading zeros.
  if (count.size() < 2 || count[0] != '-' || count[1] == '0' || count.size() > 11) return false;
  for (char c : count.substr(1))
    if (c < '0' || c > '9') return false;
  // The test for a leading zero lets -1 through, so it is refused here.
  return count != "-1";
}

std::string VdirFileName(std::string_view uid) {
  std::string name(uid);
  for (char& c : name)
    if (kSafe.find(c) == std::string_view::npos) c = '_';
  return name + std::string(kExtension);
}

std::string UidInText(std::string_view text) {
  std::string found;
  bool seen = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    if (text.compare(at, 4, "UID:") == 0) {
      std::string uid(text.substr(at + 4, end - at - 4));
      // Continuation lines.
      while (end + 2 < text.size() && (text[end + 2] == ' ' || text[end + 2] == '\t')) {
        // Skips the line end and the one blank that folding added; end + 2 is inside the text, so
        // from is at most its size.
        const std::size_t from = end + 3;
        end = text.find("\r\n", from);
        if (end == std::string_view::npos) end = text.size();
        uid.append(text.substr(from, end - from));
      }
      // A flag and not found.empty() marks the first UID, so that a UID line with an empty value
      // counts as an item too.
      if (seen) return {};  // more than one item
      seen = true;
      found = std::move(uid);
    }
    at = end + 2;
  }
  return found;
}

Status PrepareVdirFolder(const std::string& folder) {
  struct stat st {};
  // stat follows links, so a link to a folder is accepted as the folder.
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT) return SystemFailure(folder, "Used", errno);
    if (::mkdir(folder.c_str(), 0777) != 0) return SystemFailure(folder, "Created", errno);
    return {};
  }
  if (!S_ISDIR(st.st_mode))
    return {ErrorCode::Unwritable, folder + " Cannot Be Used: it is not a folder"};
  // A probe file: the folder's rights, a read-only mount, an immutable folder.
  std::string probe = folder + "/.agendo-XXXXXX.tmp";
  const int fd = output::CreateRemovedOnSignal(probe, 4);
  if (fd < 0) return SystemFailure(folder, "Written", errno);
  ::close(fd);
  ::unlink(probe.c_str());
  output::ForgetOnSignal(probe);
  return {};
}

Status VdirUpdate::Scan() {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder_.c_str()), ::closedir);
  if (!dir) return SystemFailure(folder_, "Read", errno);
  std::string text;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells the two apart. It
    // is cleared before each call because reading the previous file may have set it.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    // The leading dot also rules out the temporary files of WriteWhole.
    if (name[0] == '.' || !EndsWith(name, kExtension)) continue;
    struct stat st {};
    if (!ReadRegular(::dirfd(dir.get()), name, text, st)) continue;
    std::string uid = UidInText(text);
    if (!IsAgendoUid(uid)) continue;
    std::vector<std::string>& names = owned_[uid];
    // The name made from the UID first: that file is the one kept.
    if (name == VdirFileName(uid)) {
      names.insert(names.begin(), name);
    } else {
      names.push_back(name);
    }
  }
  if (errno != 0) return SystemFailure(folder_, "Read", errno);
  return {};
}

Status VdirUpdate::Put(const std::string& uid, std::string_view text) {
  put_.insert(uid);
  const auto found = owned_.find(uid);
  if (found == owned_.end()) {
    const std::string name = VdirFileName(uid);
    struct stat st {};
    // lstat sees a dangling link as well, so the name counts as taken whatever stands there. A
    // file added in this run is not entered in owned_, so a second Put of the same new UID ends
    // here too.
    if (::lstat((folder_ + "/" + name).c_str(), &st) == 0) {
      return {ErrorCode::Unwritable,
              folder_ + "/" + name + " Cannot Be Written: it holds no item of agendo's"};
    }
    ++counts_.added;
    return WriteWhole(name, text, -1);
  }
  std::vector<std::string>& names = found->second;
  // Further files of the same UID (fetched under other names) go.
  for (std::size_t i = 1; i < names.size(); ++i)
    if (Status s = Remove(names[i]); !s.ok()) return s;
  names.resize(1);
  Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string old;
  struct stat st {};
  // Scan kept names but no texts, so the old text is read again for the comparison.
  if (dir.get() >= 0 && ReadRegular(dir.get(), names[0], old, st) && UidInText(old) == uid) {
    if (WithoutStamp(old) == WithoutStamp(text)) {
      ++counts_.unchanged;
      return {};
    }
    ++counts_.rewritten;
    // The rename puts a new file in the old one's place, so the old permission bits have to be
    // handed on.
    return WriteWhole(names[0], text, static_cast<int>(st.st_mode & 0777));
  }
  ++counts_.rewritten;
  return WriteWhole(names[0], text, -1);
}

Status VdirUpdate::RemoveStale() {
  for (const auto& [uid, names] : owned_) {
    if (put_.count(uid) != 0) continue;
    for (const std::string& name : names)
      if (Status s = Remove(name); !s.ok()) return s;
  }
  Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // WriteWhole syncs contents only; the renames and removals are entries of the folder and need
  // its own fsync.
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return SystemFailure(folder_, "Written", errno);
  return {};
}

Status VdirUpdate::Remove(const std::string& name) {
  const std::string path = folder_ + "/" + name;
  // A file that is already gone is no failure, and it still counts as removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return SystemFailure(path, "Removed", errno);
  ++counts_.removed;
  return {};
}

Status VdirUpdate::WriteWhole(const std::string& name, std::string_view text, int mode) {
  const std::string path = folder_ + "/" + name;
  std::string temp = folder_ + "/.agendo-XXXXXX.tmp";
  Fd fd(output::CreateRemovedOnSignal(temp, 4));
  if (fd.get() < 0) return SystemFailure(path, "Written", errno);
  // The error is passed as an argument, and so read from errno before unlink can change it.
  auto fail = [&](int error) {
    ::unlink(temp.c_str());
    output::ForgetOnSignal(temp);
    return SystemFailure(path, "Written", error);
  };
  if (mode < 0) {
    // The umask can only be read by setting it, so it is put back at once. With a umask of 022 a
    // new file gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = static_cast<int>(0666 & ~mask);
  }
  if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) return fail(errno);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so ENOSPC stands in for it; without this case the loop
    // would not end.
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  // The contents must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (fd.Close() != 0) return fail(errno);
  // Both names are in one folder and so on one file system, where rename swaps the file in one
  // step: a reader sees the old text or the new one.
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  output::ForgetOnSignal(temp);
  return {};
}

}  // namespace agendo::exporting
