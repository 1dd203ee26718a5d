// The built programs on input they did not write: runs of agendo with
// standard input from /dev/null and standard output a file (plain text, every
// message on standard error, nothing waits for a key), at 09:30 on Thursday
// 5 January 1995 (faketime), as root or as the unprivileged user nobody,
// ended by a time limit so that a hang fails the test instead of stalling
// it. A small file system (tmpfs in a mount namespace of the test's own, so
// nothing outlives the test process) stands for a full disk.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "testing/program_run.h"
#include "tests/support/agendo_fixture.h"

namespace agendo::testing {

inline const std::string kAgendoBin = std::string(AGENDO_BIN_DIR) + "/agendo";
// The first line of every report run. Standard error is no terminal in these
// runs: no progress lines follow it, and warnings wait for no key.
inline const std::string kBannerLine =
    "AGENDO 1.03: AGENDO preview report for SK2  (c) the agendo authors\n";
inline const std::string kAnyKey = "Press any key to continue..." + std::string(51, ' ');
// Status of a run that the time limit ended.
inline constexpr int kTimedOut = 124;

struct AgendoRun {
  std::string args;       // as for the shell: quoted where needed
  std::string env;        // VAR=value ... for the program
  bool asNobody = false;  // run as user and group 65534
  int seconds = 20;       // the time limit
  std::string program;    // another agendo file; empty: the built one
};

// True when faketime is there (the runs need it).
bool HaveFaketime();
// A skip message when the runs cannot be made; empty when they can.
std::string ProgramRunsUnavailable();
// The same for runs as user nobody (they need root and setpriv).
std::string NobodyRunsUnavailable();

// agendo run in `dir` as its working directory.
ProgramRun RunAgendo(const std::string& dir, const AgendoRun& run);
// The same as root with the time limit, environment unchanged.
ProgramRun RunAgendo(const std::string& dir, const std::string& args);
// As user nobody.
ProgramRun RunAgendoAsNobody(const std::string& dir, const std::string& args);

// The names in a directory, sorted (the dot entries left out).
std::vector<std::string> DirNames(const std::string& dir);

// Lets user nobody into the directory (and read what is in it).
void OpenToAll(const std::string& path);

// A FIFO at `path` (made here) whose reader takes the first `bytes` bytes
// written to it and then goes away, in a thread of its own.
class LeavingReader {
 public:
  LeavingReader(const std::string& path, std::size_t bytes);
  ~LeavingReader();
  LeavingReader(const LeavingReader&) = delete;
  LeavingReader& operator=(const LeavingReader&) = delete;

  bool Ready() const { return fd_ >= 0; }
  // Waits for the reader to leave; what it took.
  const std::string& Got();

 private:
  int fd_ = -1;
  std::string got_;
  std::thread thread_;
};

// Tmpfs, or ext2 in an image file beside the folder on a loop device (mount
// -o loop; mke2fs from e2fsprogs): a file system whose files take no
// fallocate.
enum class DiskKind { Tmpfs, Ext2 };

// A file system of `kib` KiB mounted on `dir` in a private mount namespace
// of the test process, open to all; unmounted when it goes (and with the
// process in any case).
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, int kib, DiskKind kind = DiskKind::Tmpfs);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Empty when mounted, else why not.
  const std::string& Failure() const { return failure_; }
  // Fills the disk with a file until no block is left; false if it cannot.
  bool Fill();

 private:
  std::string dir_;
  std::string failure_;
  bool mounted_ = false;
};

}  // namespace agendo::testing
