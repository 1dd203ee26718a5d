// agenset: finds agendo's executable, locates the settings block in it by
// the ID pattern (the block's first 12 bytes), lets the user edit the block
// in the defaults form and writes it back in place, keeping the file's
// modification time.
#pragma once

#include <string>
#include <string_view>

#include "common/config_block.h"
#include "common/file_search.h"
#include "common/run_end.h"
#include "console/console.h"
#include "installer/settings_file.h"

namespace agendo::installer {

// The file name searched for.
inline constexpr std::string_view ExeFileName = "agendo";

// The whole run of agenset on the console. `block` is the installer's own
// settings block: its ID pattern is the search key, and it is overwritten
// by the block loaded from the executable, then edited. `places` are the
// search places beside the current directory; `path`, when not empty, is the
// file to edit instead of the one the search finds. Gives the exit status:
// ExitDone, ExitCancelled or ExitError. With `user` the form edits the
// user's settings (settings_file.h): the executable is only read, and F10
// writes the user's settings file.
int RunInstaller(console::Console& console, ConfigBlock& block, const SearchPlaces& places,
                 const SettingsPlaces* user = nullptr, const std::string& path = {});

}  // namespace agendo::installer
