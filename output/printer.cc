/*
 * Picks the printer from the environment and drives a printer device or file through a single
 * descriptor. ChoosePrinter sorts the setting into a path, a queue name or neither, and
 * MakePrinterTarget builds the matching target. On a device target, Ready opens and closes a
 * descriptor of its own, while Open, Write and Close share fd_, held_ and failure_. Write reports
 * nothing itself: the first write error waits in failure_ until Close returns it.
 */
#include "output/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "output/cups_printer.h"
#include "output/sigpipe_held.h"

namespace agendo::output {
namespace {

constexpr unsigned UsbPrinterMajor = 180;  // usblp; parallel ports are major 6
constexpr std::size_t FlushSize = 4096;

std::string Reason(int error) { return std::strerror(error); }

// A printer file is created when missing, except under /dev: a missing
// device must not turn into a regular file there.
int OpenForWriting(const std::string& path, int extraFlags) {
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | extraFlags;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  if (path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  return ::open(path.c_str(), flags, 0666);
}

class DevicePrinter final : public PrinterTarget {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}
  // Closes without flushing: bytes still in held_ are lost unless Close ran first.
  ~DevicePrinter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  std::string Name() const override { return path_; }

  Status Ready() override {
    // Non-blocking, so the parallel port driver does not refuse or wait on a
    // printer that is off: its state is what we want to read.
    int fd = OpenForWriting(path_, O_NONBLOCK);
    if (fd < 0) return NotReady(path_ + ": " + Reason(errno));
    std::string why;
    struct stat st {};
    // Only a character device is asked for its status. Where the ioctl fails, why stays empty and
    // the successful open alone counts as ready.
    if (::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) {
      int status = 0;
      if (::ioctl(fd, LPGETSTATUS, &status) == 0) {
        why =
            LpStatusReason(static_cast<std::uint8_t>(status), major(st.st_rdev) != UsbPrinterMajor);
      }
    }
    ::close(fd);
    if (!why.empty()) return NotReady(path_ + ": " + why);
    return {};
  }

  Status Open() override {
    if (fd_ >= 0) return {};
    // A pipe whose reader left after the readiness test is not waited for:
    // it cannot be opened. Its writes wait as a device's do.
    struct stat st {};
    const bool pipe = ::stat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    fd_ = OpenForWriting(path_, pipe ? O_NONBLOCK : 0);
    if (fd_ < 0) {
      // Saved at once, since building the message may change errno.
      const int error = errno;
      return {ClassifySystemError(error, ErrorCode::Unwritable),
              path_ + " Cannot Be Opened: " + Reason(error)};
    }
    // Back to blocking writes: on a full pipe a non-blocking write would fail with EAGAIN, which
    // Flush records as a failure.
    if (pipe) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    failure_.clear();
    return {};
  }

  void Write(std::string_view bytes) override {
    held_.append(bytes);
    if (held_.size() >= FlushSize) Flush();
  }

  Status Close() override {
    if (fd_ < 0) return {};
    // Must come before the close, as Flush writes only while fd_ is open.
    Flush();
    ::close(fd_);
    fd_ = -1;
    if (failure_.empty()) return {};
    return {ErrorCode::Unwritable, path_ + " Write Failed: " + failure_};
  }

 private:
  void Flush() {
    if (held_.empty()) return;
    SigpipeHeld held;
    std::size_t done = 0;
    while (done < held_.size() && fd_ >= 0) {
      // A write may take only part: if 1000 of 4096 bytes go out, the next turn starts at offset
      // 1000 with 3096 left.
      ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (failure_.empty()) failure_ = Reason(errno);
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    // Cleared after a failure too, so the unsent rest is dropped and not sent again by a later
    // Flush.
    held_.clear();
  }

  std::string path_;
  int fd_ = -1;
  std::string held_;
  std::string failure_;
};

}  // namespace

bool LpStatusIsReady(std::uint8_t status, bool hasBusyBit) {
  return LpStatusReason(status, hasBusyBit).empty();
}

// The bits are active when set, so a clear bit is the fault. 0x90 has bits 7 and 4 but not bit 3,
// which gives "in error".
std::string LpStatusReason(std::uint8_t status, bool hasBusyBit) {
  if (hasBusyBit && (status & LP_PBUSY) == 0) return "busy";
  if ((status & LP_PSELECD) == 0) return "off line";
  if ((status & LP_PERRORP) == 0) return "in error";
  return {};
}

std::string PrinterPath() {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy.
  const char* value = std::getenv(std::string(PrinterVariable).c_str());
  if (value == nullptr || *value == '\0') return std::string(DefaultPrinterPath);
  return value;
}

std::unique_ptr<PrinterTarget> MakeDevicePrinter(std::string path) {
  return std::make_unique<DevicePrinter>(std::move(path));
}

PrinterChoice ChoosePrinter() {
  const char* value = std::getenv(std::string(PrinterVariable).c_str());
  if (value == nullptr || *value == '\0') return {PrinterChoice::Kind::DefaultQueue, ""};
  if (*value == '/') return {PrinterChoice::Kind::Device, value};
  return {PrinterChoice::Kind::Queue, value};
}

std::unique_ptr<PrinterTarget> MakePrinterTarget() {
  PrinterChoice choice = ChoosePrinter();
  switch (choice.kind) {
    case PrinterChoice::Kind::Device: return MakeDevicePrinter(choice.name);
    case PrinterChoice::Kind::Queue: return MakeQueuePrinter(choice.name);
    case PrinterChoice::Kind::DefaultQueue: break;
  }
  return MakeDefaultPrinter(std::string(DefaultPrinterPath));
}

Status PrinterReady() { return MakePrinterTarget()->Ready(); }

}  // namespace agendo::output
