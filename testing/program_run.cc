/*
 * Starts a child with its three standard streams tied to files in a temporary folder, waits for it
 * to end, then reads the two output files back. With files in place of pipes, the child can write
 * any amount without the parent having to drain it meanwhile.
 */
#include "testing/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "testing/files.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace agendo::testing {

std::string Quoted(const std::string& word) {
  std::string q = "'";
  // A single quote cannot stand inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      std::string_view input) {
  TempDir dir;
  const std::string outPath = dir.File("out"), errPath = dir.File("err");
  const std::string inPath = input.empty() ? "/dev/null" : dir.Write("in", input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    // A child killed by a signal fails WIFEXITED and leaves the status at -1.
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

}  // namespace agendo::testing
