// The report file of /F against the organiser's files the run reads: a
// report written over the calendar table, its index, the task file or a
// note file would lose the data it is made from.
#pragma once

#include <optional>
#include <string>

#include "common/run_options.h"

namespace agendo::report {

// What the report file named by options.OutputFile already is, when it is
// one of the organiser's files ("calendar table", "calendar table's index",
// "task file", "note file": any .TPN file in the table's folder), under any
// spelling the file search reads as that file; nothing otherwise.
// options.CalendarFile is the path found for the table.
std::optional<std::string> OrganiserFileAt(const RunOptions& options);

// Whether two output names lead to one file: both "-" (standard output),
// one existing file under both (as the file search reads them), or the same
// path once made absolute.
bool SameOutputFile(const std::string& a, const std::string& b);

}  // namespace agendo::report
