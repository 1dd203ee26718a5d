/*
 * An empty path string means that no directory has been made yet, so the first call that needs one
 * makes it, even a removal. A directory that cannot be made aborts the process.
 */
#include "fuzz/temp_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace agendo::fuzz {
namespace {

std::string& Dir() {
  static std::string dir;
  return dir;
}

void RemoveDir() {
  std::error_code ec;
  if (!Dir().empty()) std::filesystem::remove_all(Dir(), ec);
}

}  // namespace

const std::string& FuzzTempDir() {
  if (Dir().empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/agendo-fuzz-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, zero-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
      std::perror("fuzz: mkdtemp");
      std::abort();
    }
    Dir() = buffer.data();
    // Registered after Dir()'s string was constructed, so at exit RemoveDir runs before that
    // string is destroyed.
    std::atexit(RemoveDir);
  }
  return Dir();
}

std::string WriteTempFile(std::string_view name, std::string_view bytes) {
  std::string path = FuzzTempDir() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror(("fuzz: writing " + path).c_str());
    std::abort();
  }
  return path;
}

void RemoveTempFile(std::string_view name) {
  std::error_code ec;
  std::filesystem::remove(FuzzTempDir() + "/" + std::string(name), ec);
}

}  // namespace agendo::fuzz
