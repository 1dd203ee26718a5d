/*
 * Runs a private CUPS server for tests in a temporary folder, with queues whose backend appends
 * each job to a file instead of printing it. Start() builds the folder and the settings, points
 * the environment of this process at the server's socket and waits until cupsd answers. AddQueue()
 * then sets up queues through lpadmin, and WaitForJobs() reads the log that the backend writes.
 * Stop() takes everything back, after a start that failed halfway too. The environment is shared
 * by the whole process, so of two servers alive at once the later must end first.
 */
#include "output/testing/cups_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace agendo::output::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto PollInterval = std::chrono::milliseconds(25);
constexpr std::string_view CupsPrograms = "/usr/lib/cups";

// With no arguments a backend describes itself; with them it gets the job in
// the file of its 6th argument or on standard input.
constexpr std::string_view CaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'file capture "Capture" "Capture to file"'; exit 0; fi
out=${DEVICE_URI#capture:}
if [ -n "$6" ]; then cat "$6" >> "$out" || exit 1; else cat >> "$out" || exit 1; fi
printf '%s\t%s\n' "$3" "$CONTENT_TYPE" >> "$out.log"
)";

// A file that does not exist gives an empty text, which WaitForJobs relies on until the first job
// has been logged.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A connection is made because the socket's file alone does not show that a server is listening.
// The zeroed address keeps its last byte null, so the copied path is terminated.
bool SocketAnswers(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Forks and runs program; the child ends with SIGTERM when the test dies.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& outputFile) {
  // argv points into words, which must not change after this. Both are built before the fork, so
  // the child has nothing to allocate.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  // The parent returns here with the child's id, or with -1 when the fork failed.
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have ended before prctl took effect, and then no signal would ever come. The
  // child sees that its parent has changed and ends itself.
  if (::getppid() != parent) ::_exit(127);
  int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
  }
  int in = ::open("/dev/null", O_RDONLY);
  if (in >= 0) ::dup2(in, STDIN_FILENO);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

}  // namespace

// Looks in these four folders in this order and ignores PATH; an empty result means that none has
// the program.
std::string FindProgram(std::string_view name) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    std::string path = std::string(dir) + "/" + std::string(name);
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

ScopedVariable::ScopedVariable(std::string name, std::optional<std::string> value)
    : name_(std::move(name)) {
  // An unset variable leaves saved_ empty, so the destructor unsets it again instead of setting it
  // to an empty text.
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
  // The variable may be CUPS_SERVER, and libcups would otherwise keep the server it has already
  // chosen.
  cupsSetServer(nullptr);
}

// Two objects for the same name have to end in the reverse order of their making, or the older
// value does not come back.
ScopedVariable::~ScopedVariable() {
  if (saved_) {
    ::setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
  cupsSetServer(nullptr);
}

int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputFile) {
  pid_t pid = Spawn(program, arguments, outputFile);
  if (pid < 0) return -1;
  int status = 0;
  // A signal handled during the wait interrupts waitpid with EINTR, which does not mean that the
  // child has ended.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A program ended by a signal gives -1, like a failed fork; one that could not be executed gives
  // the child's 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CupsServer::CupsServer() {
  // A failed start is not thrown: the reason is kept in whyNot_ and the finished steps are undone.
  // The destructor's second Stop() then finds the list and the folder name empty.
  if (auto why = Start()) {
    whyNot_ = "no private CUPS server: " + *why;
    Stop();
  }
}

CupsServer::~CupsServer() { Stop(); }

std::optional<std::string> CupsServer::Start() {
  if (::geteuid() != 0) return "tests with cupsd need root";
  const std::string cupsd = FindProgram("cupsd");
  if (cupsd.empty() || FindProgram("lpadmin").empty() || !fs::is_directory(CupsPrograms)) {
    return "cupsd or lpadmin missing (Debian packages cups, cups-client)";
  }
  // A short folder name: the socket's path must fit a sockaddr_un.
  char pattern[] = "/tmp/agendo-cups-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return std::string("mkdtemp: ") + std::strerror(errno);
  // Stop() removes the folder named here, so the name is kept before any later step can fail.
  folder_ = pattern;
  // The path has 37 characters; sun_path on Linux holds 108 bytes.
  socket_ = folder_ + "/run/cups.sock";
  std::error_code error;
  // mkdtemp makes the folder with mode 0700. This turns it into 0755, so that processes cupsd runs
  // under another user can reach the files inside.
  fs::permissions(folder_,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  error);
  for (const char* sub :
       {"etc", "spool", "cache", "log", "run", "state", "bin/backend", "out", "home"}) {
    fs::create_directories(folder_ + "/" + sub, error);
    if (error) return "cannot make " + folder_ + "/" + sub + ": " + error.message();
  }
  fs::permissions(folder_ + "/out", fs::perms::all, error);
  // ServerBin has to be one folder with both the system's filters and the test backend. Everything
  // but backend is linked to the system's copy, while backend is a real folder that holds only
  // capture.
  for (const fs::directory_entry& entry : fs::directory_iterator(CupsPrograms, error)) {
    if (entry.path().filename() == "backend") continue;
    fs::create_symlink(entry.path(), fs::path(folder_) / "bin" / entry.path().filename(), error);
  }
  const std::string backend = folder_ + "/bin/backend/capture";
  WriteFile(backend, CaptureBackend);
  fs::permissions(backend, fs::perms::owner_all, error);  // 0700: runs as root

  // Listen names just the socket, so this server takes no network port and can run beside the
  // system's own.
  WriteFile(folder_ + "/etc/cupsd.conf",
            "Listen " + socket_ +
                "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n");
  const std::string& d = folder_;
  // Apart from DataDir, each path lies in the private folder, so removing that folder also removes
  // spool, logs and state.
  WriteFile(d + "/etc/cups-files.conf",
            "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nCacheDir " + d +
                "/cache\nStateDir " + d + "/state\nTempDir " + d + "/spool\nErrorLog " + d +
                "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                "/log/page_log\nServerBin " + d +
                "/bin\nDataDir /usr/share/cups\n"
                "SystemGroup root\nPrintcap " +
                d + "/state/printcap\nServerKeychain " + d + "/state/ssl\n");

  // This process and the commands it runs use the private server only.
  for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "HOME", "LPDEST", "PRINTER"}) {
    const char* value = std::getenv(name);
    // An unset variable is stored as nullopt, which tells Stop() to unset it again.
    savedEnvironment_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  ::setenv("CUPS_SERVERROOT", (d + "/etc").c_str(), 1);
  ::setenv("HOME", (d + "/home").c_str(), 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again

  // A copy of cupsd: a security profile for the system's cupsd (AppArmor)
  // would not let it run a backend from this folder.
  const std::string privateCupsd = d + "/cupsd";
  fs::copy_file(cupsd, privateCupsd, error);
  if (error) return "cannot copy " + cupsd + ": " + error.message();
  // With -f cupsd stays in the foreground, so pid_ remains the server's own id and Stop() can
  // signal it and wait for it.
  pid_ = Spawn(privateCupsd, {"-f", "-c", d + "/etc/cupsd.conf", "-s", d + "/etc/cups-files.conf"},
               d + "/log/cupsd.out");
  if (pid_ < 0) return std::string("fork: ") + std::strerror(errno);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!SocketAnswers(socket_)) {
    int status = 0;
    // Noticing an early end here saves the 30 seconds and gives cupsd's own messages as the
    // reason. The child has now been reaped, so pid_ is reset to keep Stop() from signalling an id
    // that may belong to another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return "cupsd ended at start: " + ReadFile(d + "/log/cupsd.out") +
             ReadFile(d + "/log/error_log");
    }
    if (Clock::now() > deadline) return "cupsd did not answer on " + socket_;
    std::this_thread::sleep_for(PollInterval);
  }
  return std::nullopt;
}

// The order matters: the server ends before its folder is removed, as it may still write there,
// and the environment is restored before libcups is told to read it again.
void CupsServer::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    // waitpid gives 0 while the server still runs. After 10 seconds it is killed, and the blocking
    // wait then collects it.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(PollInterval);
    }
    pid_ = -1;
  }
  for (const auto& [name, value] : savedEnvironment_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  // With the list empty, a second Stop() cannot overwrite variables that were changed in the
  // meantime.
  savedEnvironment_.clear();
  cupsSetServer(nullptr);
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    folder_.clear();
  }
}

std::optional<std::string> CupsServer::Command(std::string_view program,
                                               const std::vector<std::string>& arguments) {
  const std::string path = FindProgram(program);
  if (path.empty()) return std::string(program) + " not found";
  const std::string output = folder_ + "/log/command.out";
  // Spawn appends to its output file, so the text of an earlier command would otherwise turn up in
  // this one's error.
  fs::remove(output);
  int status = RunProgram(path, arguments, output);
  if (status == 0) return std::nullopt;
  return std::string(program) + " ended with " + std::to_string(status) + ": " + ReadFile(output);
}

std::optional<std::string> CupsServer::AddQueue(std::string_view queue, bool asDefault) {
  const std::string name(queue);
  // The job file's path travels in the device URI, from which the backend strips "capture:". The
  // raw model leaves the data unfiltered, so the file gets the bytes as they were sent.
  if (auto error =
          Command("lpadmin", {"-p", name, "-E", "-v", "capture:" + JobFile(queue), "-m", "raw"})) {
    return error;
  }
  if (asDefault) return Command("lpadmin", {"-d", name});
  return std::nullopt;
}

std::string CupsServer::JobFile(std::string_view queue) const {
  // A queue named lp1 writes to out/lp1.prn and logs to out/lp1.prn.log; further jobs are appended
  // to both.
  return folder_ + "/out/" + std::string(queue) + ".prn";
}

// The backend logs a job only after copying its data, so a line in the log means that the job file
// is complete up to that job. Each line holds the job's title, a tab and its content type.
std::vector<std::string> CupsServer::WaitForJobs(std::string_view queue, std::size_t count,
                                                 double seconds) const {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  std::vector<std::string> lines;
  for (;;) {
    lines.clear();
    std::istringstream log(ReadFile(JobFile(queue) + ".log"));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    // After the time limit the result may have fewer than count lines, so the caller has to check
    // its size.
    if (lines.size() >= count || Clock::now() > deadline) return lines;
    std::this_thread::sleep_for(PollInterval);
  }
}

}  // namespace agendo::output::testing
