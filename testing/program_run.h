// Runs a built program with standard input from /dev/null (or given bytes)
// and collects its standard output, standard error and exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace agendo::testing {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};

// `program` is a path; the environment is the test's own with
// AGENDO_SETTINGS set empty, so that no settings file of the machine's
// users reaches agendo, then changed by `environment`: "NAME=value" sets a
// variable, a bare "NAME" removes it. A non-empty `input` is what the
// program reads on standard input.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      std::string_view input = {},
                      const std::vector<std::string>& environment = {});

// The word in single quotes for sh.
std::string Quoted(const std::string& word);

}  // namespace agendo::testing
