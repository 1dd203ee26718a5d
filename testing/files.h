// Whole-file reads and writes for tests, and modification times.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace agendo::testing {

using Bytes = std::vector<std::uint8_t>;

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
Bytes ReadFileBytes(const std::string& path);
// Writes (replaces) the file; false when it could not be written whole.
bool WriteWholeFile(const std::string& path, std::string_view bytes);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

// 3 February 2001, 04:05:06.5 UTC: far from any time a test runs at.
inline constexpr timespec kOldTime = {981173106, 500000000};

void SetModified(const std::string& path, timespec when = kOldTime);
timespec Modified(const std::string& path);
inline bool SameTime(timespec a, timespec b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace agendo::testing
