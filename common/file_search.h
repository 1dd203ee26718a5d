// Finding files as both programs do: the name as given, then the program's
// own directory, then every PATH entry. Paths use '/'; a '\' from settings,
// command line or organiser data is read as '/'. When a path does not exist
// as spelled, each component is matched without regard to letter case and
// the real spelling is given back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace agendo {

// Where the search looks besides the name itself. Taken from the process
// (/proc/self/exe, $PATH) by default; tests give their own.
struct SearchPlaces {
  std::string programDir;  // empty: skipped
  std::string path;        // the PATH value, entries split at ':'
  static SearchPlaces FromProcess();
  // The PATH entries in order, empty ones left out.
  std::vector<std::string> PathFolders() const;
};

std::string DosToUnixPath(std::string_view path);  // '\' becomes '/'
std::string DirectoryPart(std::string_view path);
std::string JoinPath(std::string_view dir, std::string_view name);

// A regular file (links followed); directories and other kinds do not count.
// A '\' in name reads as '/'. Tries the case-insensitive fallback; on success
// *real (if given) is the spelling found, the one to open.
bool FileExists(std::string_view name, std::string* real = nullptr);

// True when found; found is then the path found (not normalised otherwise).
// False: found is the name as passed in (left untouched for an empty name).
bool FindFile(std::string_view name, std::string& found,
              const SearchPlaces& places = SearchPlaces::FromProcess());

}  // namespace agendo
