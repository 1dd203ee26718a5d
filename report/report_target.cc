#include "report/report_target.h"

#include <sys/stat.h>

#include <cstdlib>

#include "collect/task_file.h"
#include "common/file_search.h"
#include "paradox/table_file.h"

namespace agendo::report {
namespace {

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b{};
  return !path.empty() && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

std::optional<std::string> OrganiserFileAt(const RunOptions& options) {
  struct stat target{};
  if (::stat(DosToUnixPath(options.OutputFile).c_str(), &target) != 0 || !S_ISREG(target.st_mode))
    return std::nullopt;
  if (SameFile(target, options.CalendarFile)) return "calendar table";
  // The index beside the table as named, and beside it where a link leads.
  std::string real = options.CalendarFile;
  if (char* resolved = ::realpath(options.CalendarFile.c_str(), nullptr)) {
    real = resolved;
    std::free(resolved);
  }
  for (const std::string& table : {options.CalendarFile, real}) {
    if (SameFile(target, paradox::FindIndexFile(table))) return "calendar table's index";
  }
  std::string task;
  if (ReadTaskManagerFile(options) && FileExists(DosToUnixPath(options.TaskFile), &task) &&
      SameFile(target, task))
    return "task file";
  return std::nullopt;
}

}  // namespace agendo::report
