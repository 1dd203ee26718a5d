// Helpers for the tools tests over the shared test kit: bytes in hex and the
// stored bytes of one record.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/temp_dir.h"
#include "tools/raw_table.h"

namespace mkappdb::testing {

using ::agendo::testing::ReadWholeFile;
using ::agendo::testing::TempDir;
// A status as an assertion: on a failure, its message.
inline ::testing::AssertionResult Succeeded(const Status& status) {
  if (status.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << status.message();
}

inline std::string Hex(std::string_view bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// A table's header and its records in chain order, as raw bytes.
struct TableBytes {
  std::string file;
  RawHeader header;
  std::vector<RawBlock> chain;
  std::vector<std::string> records;
};

inline ::testing::AssertionResult LoadTable(const std::string& path, TableBytes& t) {
  t.file = ReadWholeFile(path);
  Status read = ParseHeader(t.file, t.header);
  if (read.ok()) read = WalkChain(t.file, t.header, t.chain);
  if (!read.ok()) return ::testing::AssertionFailure() << path << ": " << read.message();
  t.records.clear();
  for (const RawBlock& b : t.chain)
    for (int i = 0; i < b.count; ++i)
      t.records.push_back(
          t.file.substr(b.records + static_cast<std::size_t>(i) * t.header.record_size,
                        t.header.record_size));
  return ::testing::AssertionSuccess();
}

// Field offsets in a record of APP.DB.
inline constexpr int kFieldOffset[14] = {0, 0, 2, 6, 11, 13, 14, 18, 20, 22, 24, 26, 28, 88};
inline constexpr int kFieldSize[14] = {0, 2, 4, 5, 2, 1, 4, 2, 2, 2, 2, 2, 60, 8};

inline std::string FieldBytes(const std::string& record, int field) {
  return record.substr(kFieldOffset[field], kFieldSize[field]);
}

}  // namespace mkappdb::testing
