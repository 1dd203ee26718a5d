/*
 * Runs a program as a child process whose output and error streams go to files in a temporary
 * folder, so a lot of output can't stall it as a full pipe would. RunProgram prepares the streams
 * and environment, spawns the child, waits for it to end and only then reads the files back.
 * Quoted is separate and prepares words for a shell's command line.
 */
#include "testing/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string_view>

#include "testing/files.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace agendo::testing {

// A quote inside the word closes the quoting, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

namespace {

// Without a '=', find gives npos and the whole entry is the name.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> all;
  for (char** e = environ; *e != nullptr; ++e) all.emplace_back(*e);
  std::vector<std::string> wanted{"AGENDO_SETTINGS="};
  wanted.insert(wanted.end(), changes.begin(), changes.end());
  // Changes apply in order, each dropping earlier entries of its name, so a caller's
  // AGENDO_SETTINGS replaces the empty one.
  for (const std::string& change : wanted) {
    std::erase_if(all, [&](const std::string& e) { return NameOf(e) == NameOf(change); });
    if (change.find('=') != std::string::npos) all.push_back(change);
  }
  return all;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      std::string_view input, const std::vector<std::string>& environment) {
  TempDir dir;
  const std::string outPath = dir.File("out"), errPath = dir.File("err");
  const std::string inPath = input.empty() ? "/dev/null" : dir.Write("in", input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // envp points into these strings, so they must stay alive and unchanged until the spawn.
  std::vector<std::string> variables = ProgramEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

}  // namespace agendo::testing
