// The report's disk file. The report is written to a new file beside the
// target and takes the target's name only at Close, so a report file that
// exists is replaced only when a run has written its report; a run that
// ends early, or a signal, leaves it as it was and removes the new file.
// The new file takes the old one's rights (without set-ID and sticky bits),
// owner and group. Where that cannot be (the directory takes no new file,
// the owner or group cannot be given, the old file has more than one name),
// the existing report is rewritten in place at Close, under an exclusive
// flock, once room for all of it is set aside on the disk (written out where
// the file system has no fallocate), and without set-ID and sticky bits. A
// target that exists and is not a regular file (a terminal, a pipe,
// /dev/null) is written directly; a pipe without a reader is an error at
// once. A link as the target's last part is followed only as the kernel's
// protected-symlinks rule allows.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "common/status.h"

namespace agendo::output {

class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();  // without Close, what was written is discarded

  // On a failure the message is "<name> Cannot Be Created: <reason>". A '\'
  // in the name is read as '/'.
  Status Create(std::string_view name);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view bytes);
  // Writes out what is held and puts the file in place; a failure when the
  // report could not be written.
  Status Close();

 private:
  void Flush();
  void Discard();
  // Writes over the existing target at Close; error is the reason given
  // when it cannot be opened either (0: the open's own).
  Status OpenInPlace(int error);
  // Before the old report is written over: room for `size` bytes, else the
  // failure with the file as it was; then the set-ID bits go.
  void ReserveInPlace(off_t size);

  std::string name_;    // as given, for messages
  std::string target_;  // the path that receives the report
  std::string temp_;    // the file being written; empty when writing directly
  int fd_ = -1;
  int mode_ = 0;
  bool inPlace_ = false;   // held whole, written over the old file at Close
  bool readable_ = false;  // the in-place target is open for reading too
  std::string held_;
  std::string failure_;
};

}  // namespace agendo::output
