// A generated appointment table of realistic make-up for benchmarks: one-time
// appointments spread over 30 years (25 back, 5 ahead of today), a few
// hundred repeats and some ToDo rows, with the notes its rows name.
#pragma once

#include <cstdint>
#include <string>

#include "tools/folder.h"

namespace mkappdb {

inline constexpr long kLargeMin = 10000, kLargeMax = 2000000;

struct LargeOptions {
  long rows = kLargeMin;
  std::uint64_t seed = 1;
  std::int32_t today = 0;    // Paradox day number
  bool choose_block = true;  // take larger blocks when the given ones do not reach
};

// The block size (KiB) a generated table takes: the given one, doubled while
// the rows would need more than 65535 blocks.
int LargeBlockKib(long rows, const TableOptions& table);

// Writes the table (options as given, the block size perhaps raised) and its
// note files into dir. The same rows, seed and today give the same files.
Status WriteLargeFolder(const LargeOptions& large, TableOptions table, const std::string& dir);

}  // namespace mkappdb
