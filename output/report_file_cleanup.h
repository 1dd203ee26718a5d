// The report file being written under its temporary name goes when a signal
// ends the process (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT), whether or not a
// terminal is in use. The handlers are put in front of those already there
// (the terminal's), which still run after the file is removed; a signal the
// process ignores stays ignored.
#pragma once

#include <string>

namespace agendo::output {

// The temporary file to remove; one at a time, a later call replaces it.
void RemoveOnSignal(const std::string& path);
// The file has its final name or is gone: nothing to remove.
void ForgetOnSignal();

}  // namespace agendo::output
