#include "report/report_target.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "collect/task_file.h"
#include "common/file_search.h"
#include "paradox/table_file.h"

namespace agendo::report {
namespace {

bool SameFile(const struct stat& a, const std::string& path) {
  struct stat b {};
  return !path.empty() && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// A .TPN file of the folder, in any letter case, that is the target.
bool IsNoteIn(const struct stat& target, const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".TPN") == 0 &&
        SameFile(target, JoinPath(dir, name))) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::optional<std::string> OrganiserFileAt(const RunOptions& options) {
  // The file the name leads to as the file search reads it: in another
  // letter case too, so that a new file never stands before the data's own.
  std::string path;
  struct stat target {};
  if (!FileExists(options.OutputFile, &path) || ::stat(path.c_str(), &target) != 0)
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
  for (const std::string& table : {options.CalendarFile, real}) {
    if (IsNoteIn(target, DirectoryPart(table))) return "note file";
  }
  std::string task;
  if (ReadTaskManagerFile(options) && FileExists(DosToUnixPath(options.TaskFile), &task) &&
      SameFile(target, task))
    return "task file";
  return std::nullopt;
}

bool SameOutputFile(const std::string& a, const std::string& b) {
  if (a == "-" || b == "-") return a == b;
  std::string pathA = a, pathB = b;
  struct stat sa {};
  if (FileExists(a, &pathA) && FileExists(b, &pathB) && ::stat(pathA.c_str(), &sa) == 0) {
    return SameFile(sa, pathB);
  }
  std::error_code error;
  const auto full = [&](const std::string& name) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
  };
  return full(pathA) == full(pathB);
}

}  // namespace agendo::report
