// A temporary folder for a test: made under $TMPDIR (or /tmp) and removed
// with everything in it at the end, after giving back what the test took
// away (the owner's rights on the folder, the immutable attribute of files
// made read-only for root).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace agendo::testing {

class TempDir {
 public:
  TempDir();  // throws std::runtime_error when no folder can be made
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` (which may hold folders) inside it.
  std::string File(std::string_view name) const;
  // Writes (replaces) the file `name` with the bytes; gives its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // Removes the file `name`, if there.
  void Remove(std::string_view name) const;
  // Makes the file unwritable: read-only bits for an ordinary user, the
  // immutable attribute for root (for whom permission bits do not count).
  // False when the file system does not allow it.
  bool MakeReadOnly(const std::string& file);

 private:
  std::string path_;
  std::vector<std::string> immutable_;
};

// One folder for the whole process (the fuzz targets open files by path),
// made on first use and removed when the process exits normally.
TempDir& ProcessTempDir();

}  // namespace agendo::testing
