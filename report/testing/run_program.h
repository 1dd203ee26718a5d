// Runs a built program with standard input from /dev/null and collects its
// standard output, standard error and exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace agendo::testing {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sends the output to files in a new directory and not through pipes, so the child cannot block on
// a full pipe while waitpid waits. Without a directory, or when the spawn fails, the status stays
// -1.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  char dir[] = "/tmp/agendo-run-XXXXXX";
  ProgramRun run;
  if (mkdtemp(dir) == nullptr) return run;
  const std::string outPath = std::string(dir) + "/out", errPath = std::string(dir) + "/err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  // argv[0] is the path as given, and posix_spawn does not search PATH for it. Its signature needs
  // the casts; the pointers stay valid because program and args outlive the call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    // A child ended by a signal leaves -1, while what it wrote is still collected below.
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  // rmdir removes only an empty directory, so both files have to go first.
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  rmdir(dir);
  return run;
}

}  // namespace agendo::testing
