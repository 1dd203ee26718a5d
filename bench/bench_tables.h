// The generated tables the benchmarks read, and the walks they time.
//
// bench/run_bench.sh writes the tables with `mkappdb --large N` into
// $AGENDO_BENCH_TABLES/rows-N/px (APP.DB with APP.PX and the notes) and links
// the same APP.DB and notes into rows-N/nopx. The benchmark programs find
// them there; without the variable they have nothing to time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace agendo::bench {

struct BenchTable {
  long rows = 0;
  std::string dir;     // .../rows-N/px or .../rows-N/nopx
  bool index = false;  // APP.PX beside APP.DB
  std::string Path() const { return dir + "/APP.DB"; }
};

// The tables under $AGENDO_BENCH_TABLES, by rows, the indexed one first.
std::vector<BenchTable> FindBenchTables();

// What a walk decoded, so that two walks can be compared and the compiler
// keeps the decoding: the row count and sums over the decoded values.
struct WalkSums {
  std::uint64_t rows = 0;
  std::uint64_t numbers = 0;  // shorts and dates
  std::uint64_t textBytes = 0;
  friend bool operator==(const WalkSums&, const WalkSums&) = default;
};

// Each walk opens the table, visits every record in table order and decodes
// its 13 fields by their types; false (and a message) on a failure.
bool WalkWithReader(const std::string& path, WalkSums& sums, std::string& error);
bool WalkWithPxlib(const std::string& path, WalkSums& sums, std::string& error);
// The same rows through the engine operations the report program calls
// (EngineGetRecord, then one getter per field).
bool WalkWithEngine(const std::string& path, WalkSums& sums, std::string& error);
// Reads the file's bytes with read(2), no decoding: in 64 KiB pieces into one
// small buffer (whole = false), or whole into a new buffer of its size.
bool ReadFileBytesPlain(const std::string& path, bool whole, std::uint64_t& bytes,
                        std::string& error);

}  // namespace agendo::bench
