// The installer's tests over the shared test kit: the id pattern that opens
// agendo's settings block and where it occurs in a file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "testing/files.h"
#include "testing/temp_dir.h"

namespace agendo::installer::testing {

using ::agendo::testing::Bytes;
using ::agendo::testing::kOldTime;
using ::agendo::testing::Modified;
using ::agendo::testing::ReadFileBytes;
using ::agendo::testing::SameTime;
using ::agendo::testing::SetModified;
using ::agendo::testing::TempDir;
using ::agendo::testing::WriteFileBytes;

inline const Bytes& IdPattern() {
  static const Bytes pattern = {11, 'A', 'G', 'E', 'N', 'D', 'O', ' ', '1', '.', '0', '3'};
  return pattern;
}

// Positions at which the pattern occurs in the bytes.
inline std::vector<std::size_t> Occurrences(const Bytes& bytes, const Bytes& pattern) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
    if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<long>(i)))
      found.push_back(i);
  return found;
}

}  // namespace agendo::installer::testing
