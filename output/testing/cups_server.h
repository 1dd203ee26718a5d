// A private CUPS server for tests: a cupsd of its own, started in the
// foreground on a socket and configuration in a temporary folder, never the
// system's. Its queues are raw queues whose backend ("capture") appends every
// job to <folder>/out/<queue>.prn and then a line "title<TAB>document format"
// to <queue>.prn.log, so a test can wait for a job and read it byte for byte.
//
// While the server lives, CUPS_SERVER names its socket (for this process and
// the commands it runs) and HOME and CUPS_SERVERROOT point into the folder,
// so no lpoptions or client.conf of the machine take part. The destructor
// stops cupsd and restores the environment; cupsd also ends when the test
// process dies.
//
// Starting needs root (the backend runs as root, as CUPS runs a backend no
// one else may read) and Debian's cups and cups-client packages; otherwise
// Running() is false and WhyNot() says why, for GTEST_SKIP.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace agendo::output::testing {

class CupsServer {
 public:
  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  bool Running() const { return pid_ > 0; }
  const std::string& WhyNot() const { return whyNot_; }
  const std::string& Folder() const { return folder_; }
  const std::string& Socket() const { return socket_; }

  // lpadmin -p queue -E -v capture:... -m raw, made the server's default when
  // asked. The command's output when it fails.
  std::optional<std::string> AddQueue(std::string_view queue, bool asDefault = false);
  // Runs a CUPS command found in /usr/sbin or /usr/bin (cupsdisable,
  // cupsreject, ...) with the arguments given, against this server.
  std::optional<std::string> Command(std::string_view program,
                                     const std::vector<std::string>& arguments);

  std::string JobFile(std::string_view queue) const;
  // Waits (polling) until count jobs have reached the queue's file; their
  // "title<TAB>format" lines, fewer when they did not come in time.
  std::vector<std::string> WaitForJobs(std::string_view queue, std::size_t count,
                                       double seconds = 30) const;

 private:
  std::optional<std::string> Start();
  void Stop();

  std::string folder_;
  std::string socket_;
  std::string whyNot_;
  pid_t pid_ = -1;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

// Sets (or, with nullopt, unsets) an environment variable for a scope and
// has libcups read CUPS_SERVER again at both ends.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, std::optional<std::string> value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Runs program with arguments (no shell), its output into outputFile; the
// exit status, or -1 when it could not be run.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputFile);

// The first of /usr/sbin, /usr/bin, /sbin, /bin holding an executable name;
// empty when none does.
std::string FindProgram(std::string_view name);

}  // namespace agendo::output::testing
