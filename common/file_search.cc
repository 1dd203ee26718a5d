// Finding files: as named, in the program's directory, along PATH.
//
// Files copied from DOS keep whichever letter case they had, while the names
// in settings and organiser data may be spelled in another. A path that does
// not exist as spelled is therefore looked up component by component: the
// exact spelling first, then the other spellings of the same name (ASCII
// letters compared without case) in byte order, going back to the next
// spelling when a directory does not lead to the file. Separators, "." and
// ".." are kept as written; only the spelling of names changes.
#include "common/file_search.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace agendo {
namespace {

// A component and the separators written before it.
struct Piece {
  std::string separators;
  std::string name;
};

bool StatIs(const std::string& path, mode_t kind) {
  if (path.size() >= PATH_MAX) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Other spellings of name in dir, in byte order.
std::vector<std::string> OtherSpellings(const std::string& dir, const std::string& name) {
  std::vector<std::string> found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return found;
  while (const dirent* entry = ::readdir(d)) {
    std::string_view entryName = entry->d_name;
    if (entryName != name && SameIgnoringCase(entryName, name)) found.emplace_back(entryName);
  }
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<std::string> Resolve(const std::string& prefix, const std::vector<Piece>& pieces,
                                   std::size_t index) {
  const Piece& piece = pieces[index];
  const std::string dir = prefix + piece.separators;
  const bool last = index + 1 == pieces.size();
  auto tryName = [&](const std::string& name) -> std::optional<std::string> {
    std::string path = dir + name;
    if (last) {
      if (StatIs(path, S_IFREG)) return path;
      return std::nullopt;
    }
    if (!StatIs(path, S_IFDIR)) return std::nullopt;
    return Resolve(path, pieces, index + 1);
  };
  if (auto r = tryName(piece.name)) return r;
  if (piece.name == "." || piece.name == "..") return std::nullopt;
  for (const std::string& other : OtherSpellings(dir, piece.name)) {
    if (auto r = tryName(other)) return r;
  }
  return std::nullopt;
}

std::optional<std::string> RealSpelling(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return std::nullopt;
  if (path.find('\0') != std::string::npos) return std::nullopt;
  if (StatIs(path, S_IFREG)) return path;
  if (path.back() == '/') return std::nullopt;  // names a directory at best
  std::vector<Piece> pieces;
  std::size_t i = 0;
  while (i < path.size()) {
    Piece p;
    while (i < path.size() && path[i] == '/') p.separators += path[i++];
    while (i < path.size() && path[i] != '/') p.name += path[i++];
    pieces.push_back(std::move(p));
  }
  return Resolve("", pieces, 0);
}

}  // namespace

SearchPlaces SearchPlaces::FromProcess() {
  SearchPlaces places;
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) {
    places.programDir = DirectoryPart(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  if (const char* path = std::getenv("PATH")) places.path = path;
  return places;
}

std::vector<std::string> SearchPlaces::PathFolders() const {
  std::vector<std::string> folders;
  std::string_view rest = path;
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    if (!entry.empty()) folders.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

std::string DosToUnixPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string DirectoryPart(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

bool FileExists(std::string_view name, std::string* real) {
  std::optional<std::string> found = RealSpelling(DosToUnixPath(name));
  if (!found) return false;
  if (real != nullptr) *real = std::move(*found);
  return true;
}

bool FindFile(std::string_view name, std::string& found, const SearchPlaces& places) {
  if (name.empty()) return false;
  const std::string original(name);  // name may view found
  const std::string unixName = DosToUnixPath(original);
  // PATH entries are this system's own paths: no '\' conversion for them.
  auto tryCandidate = [&](const std::string& candidate) {
    std::optional<std::string> real = RealSpelling(candidate);
    if (real) found = std::move(*real);
    return real.has_value();
  };
  if (tryCandidate(unixName)) return true;
  if (!places.programDir.empty() && tryCandidate(JoinPath(places.programDir, unixName))) {
    return true;
  }
  for (const std::string& folder : places.PathFolders()) {
    if (tryCandidate(JoinPath(folder, unixName))) return true;
  }
  found = original;
  return false;
}

}  // namespace agendo
