#include "tests/bad_input/support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace agendo::testing {

bool HaveFaketime() {
  return RunProgram("/bin/sh", {"-c", "command -v faketime >/dev/null"}).status == 0;
}

// An empty string means runs are possible; otherwise the text is the reason a test gives for
// skipping.
std::string ProgramRunsUnavailable() {
  if (!HaveFaketime()) return "faketime is not installed";
  return {};
}

std::string NobodyRunsUnavailable() {
  if (::geteuid() != 0) return "runs as user nobody need root";
  if (RunProgram("/bin/sh", {"-c", "command -v setpriv >/dev/null"}).status != 0)
    return "setpriv is not installed";
  return {};
}

ProgramRun RunAgendo(const std::string& dir, const AgendoRun& run) {
  // timeout ends the whole process group; setpriv drops to nobody before
  // faketime, whose library is preloaded ahead of a sanitizer's runtime.
  const std::string asNobody =
      run.asNobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // libfaketime is preloaded as an offset from the real clock, not through
  // the faketime wrapper: the wrapper keeps a semaphore named by its process
  // id, which a wrapper ended by the time limit's SIGKILL leaves behind, and a
  // later wrapper of the same id then cannot start.
  std::tm at{};
  at.tm_year = 1995 - 1900, at.tm_mon = 0, at.tm_mday = 5, at.tm_hour = 9, at.tm_min = 30;
  at.tm_isdst = -1;
  const long offset = static_cast<long>(std::mktime(&at) - std::time(nullptr));
  const std::string clock = "env FAKETIME=" + std::string(offset >= 0 ? "+" : "") +
                            std::to_string(offset) +
                            " LD_PRELOAD='/usr/$LIB/faketime/libfaketime.so.1' ";
  return RunProgram("/bin/sh",
                    {"-c",
                     "cd " + Quoted(dir) +
                         " && exec env ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " +
                         run.env + " timeout -k 5 " + std::to_string(run.seconds) + " " + asNobody +
                         clock + Quoted(run.program.empty() ? kAgendoBin : run.program) + " " +
                         run.args});
}

ProgramRun RunAgendo(const std::string& dir, const std::string& args) {
  AgendoRun run;
  run.args = args;
  return RunAgendo(dir, run);
}

ProgramRun RunAgendoAsNobody(const std::string& dir, const std::string& args) {
  AgendoRun run;
  run.args = args;
  run.asNobody = true;
  return RunAgendo(dir, run);
}

// A directory that cannot be opened gives an empty list, just as an empty one does. Sorting is
// needed because readdir promises no order.
std::vector<std::string> DirNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Adds bits without removing others, for the directory and its direct entries only. Files created
// later need their own permissions.
void OpenToAll(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  const auto add = fs::perm_options::add;
  fs::permissions(path, fs::perms::others_read | fs::perms::others_exec, add, ignored);
  for (const auto& e : fs::directory_iterator(path, ignored)) {
    fs::permissions(e.path(),
                    e.is_directory() ? fs::perms::others_read | fs::perms::others_exec
                                     : fs::perms::others_read,
                    add, ignored);
  }
}

LeavingReader::LeavingReader(const std::string& path, std::size_t bytes) {
  // Opened without waiting for a writer (and kept from the programs the
  // test starts), then read with waits.
  if (::mkfifo(path.c_str(), 0600) != 0) return;
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Clearing O_NONBLOCK makes a read wait for data while a writer has the pipe open.
  if (fd_ < 0 || ::fcntl(fd_, F_SETFL, 0) != 0) return;
  thread_ = std::thread([this, bytes] {
    // Until a writer comes a read gives end of file: wait for one, within
    // a run's time limit.
    std::string buffer(bytes, '\0');
    for (int waits = 0; got_.size() < bytes && waits < 20000;) {
      // Asks only for what is still missing: after 60 of 100 bytes, at most 40 more are taken.
      ssize_t n = ::read(fd_, buffer.data(), bytes - got_.size());
      if (n < 0) break;
      if (n == 0) {
        ::usleep(1000);
        ++waits;
      }
      got_.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd_);
  });
}

LeavingReader::~LeavingReader() { Got(); }

const std::string& LeavingReader::Got() {
  // Joining first means got_ is no longer being written when it is read. The destructor relies on
  // this too, since destroying a joinable thread ends the process.
  if (thread_.joinable()) thread_.join();
  return got_;
}

SmallDisk::SmallDisk(const std::string& dir, int kib, DiskKind kind) : dir_(dir) {
  if (::geteuid() != 0) {
    failure_ = "mounting a file system needs root";
    return;
  }
  // The mounts of this process only, and none of them shared back.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    failure_ = std::string("no mount namespace of our own: ") + std::strerror(errno);
    return;
  }
  if (kind == DiskKind::Ext2) {
    // mount runs in this namespace; its loop device goes with the mount.
    const std::string image = dir + ".img";
    ProgramRun made =
        RunProgram("/bin/sh",
                   {"-c",
                    "command -v mke2fs >/dev/null || { echo mke2fs is not installed; exit 1; }; "
                    "truncate -s " +
                        std::to_string(kib) + "K " + Quoted(image) +
                        " && mke2fs -q -F -t ext2 -b 1024 -m 0 " + Quoted(image) +
                        " && mount -o loop,nosuid,nodev -t ext2 " + Quoted(image) + " " +
                        Quoted(dir) + " && chmod 0777 " + Quoted(dir)});
    if (made.status != 0) {
      failure_ = "ext2 cannot be mounted on a loop device: " + made.out + made.err;
      return;
    }
    mounted_ = true;
    return;
  }
  const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
  if (::mount("agendo-small-disk", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) !=
      0) {
    failure_ = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

bool SmallDisk::Fill() {
  if (!mounted_) return false;
  const std::string path = dir_ + "/.filler";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'x');
  bool full = false;
  for (std::size_t size = block.size(); size > 0 && !full;) {
    ssize_t n = ::write(fd, block.data(), size);
    if (n < 0 && errno == ENOSPC) {
      // A full disk may still have room for a smaller write, so 4096 becomes 2048 and so on; only
      // when one byte is refused does size reach 0.
      size /= 2;  // the last blocks, down to one byte
      full = size == 0;
    } else if (n <= 0) {
      break;
    }
  }
  ::close(fd);
  return full;
}

}  // namespace agendo::testing
