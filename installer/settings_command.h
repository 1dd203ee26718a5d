// agenset's command line: FILE alone opens the form on FILE; the options
// for settings without a terminal:
//   --show [FILE]                 every setting of the form as Name=value
//   --set NAME=VALUE... [FILE]    changes them; "-" reads Name=value lines
//                                 from the input (blank lines and lines
//                                 starting with "#" are skipped; a line
//                                 is at most SettingLineLimit bytes)
// FILE is the agendo to read or change, by default the one the form would
// edit. --set checks every value first and stores them all at once, the way
// the form stores, or stores nothing. After --user both work on the user's
// settings (settings_file.h): --show prints the settings in effect, --set
// changes the user's settings file, and the executable is only read.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "common/config_block.h"
#include "common/file_search.h"
#include "common/run_end.h"
#include "installer/settings_file.h"

namespace agendo::installer {

struct CommandOutcome {
  int status = ExitDone;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Whether the words after the program name ask for one of these options
// (else the form runs).
bool IsSettingsCommand(const std::vector<std::string>& args);

// The file the form is to edit when the words are only that file's path
// (not beginning with "-"); empty for the one the search finds.
std::optional<std::string> FormFile(const std::vector<std::string>& args);

// `user`: the places of the settings files, for --user; nullptr otherwise.
CommandOutcome RunSettingsCommand(const std::vector<std::string>& args, const ConfigBlock& own,
                                  const SearchPlaces& places, std::istream& input,
                                  const SettingsPlaces* user = nullptr);

}  // namespace agendo::installer
