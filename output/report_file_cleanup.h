// The report files being written under their temporary names go when a
// signal ends the process (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT), whether or not
// a terminal is in use; a run that writes two exports at once holds two.
// The handlers are put in front of those already there (the terminal's),
// which still run after the files are removed; a signal the process ignores
// stays ignored.
#pragma once

#include <string>

namespace agendo::output {

// The most temporary files held at once; a path beyond them is not held.
inline constexpr int MaxFilesRemovedOnSignal = 4;

// Adds a temporary file to remove; false when it cannot be held (too many
// at once, or a path longer than PATH_MAX).
bool RemoveOnSignal(const std::string& path);
// The file has its final name or is gone: nothing to remove for it.
void ForgetOnSignal(const std::string& path);
// A new file made from `pattern` (mkostemps: its XXXXXX before the last
// `suffix` bytes filled in) and held for removal in one step, the signals
// blocked between, so that none leaves it behind; the open descriptor
// (close-on-exec), or -1 with errno.
int CreateRemovedOnSignal(std::string& pattern, int suffix);

}  // namespace agendo::output
