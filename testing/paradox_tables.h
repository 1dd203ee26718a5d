// Small Paradox tables and primary indexes built byte by byte for the tests,
// laid out as paradox/header.cc, table.cc and index.cc describe them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paradox/field.h"

namespace agendo::paradox::testing {

using Bytes = std::vector<std::uint8_t>;

struct FieldLayout {
  FieldType type = FieldType::Alpha;
  int size = 0;  // alpha, bytes, memo sizes; BCD: decimals; others by type
  std::string name;
};

struct TableLayout {
  std::vector<FieldLayout> fields;
  int keyFields = 0;
  std::uint8_t version = 0x09;
  int blockSizeCode = 1;  // KiB
  std::uint8_t sortOrder = 0x00;
  int codePage = 437;          // written by 4.x and later
  int headerSize = 0;          // 0: the exact size for 3.x, 0x800 otherwise
  std::vector<Bytes> records;  // raw, in key order
  int recordsPerBlock = 0;     // 0: as many as fit
  // Block number of each chain position (from 1); empty: 1, 2, 3 ...
  std::vector<int> blockOrder;
  int freeBlocks = 0;         // extra empty blocks at the end of the file
  bool cutLastBlock = false;  // the file ends after the last block's records
};

int FieldBytes(const FieldLayout& field);
int RecordSize(const TableLayout& layout);

// Encodes one record field by field.
class RecordBuilder {
 public:
  explicit RecordBuilder(const TableLayout& layout);
  RecordBuilder& Short(int field, std::int16_t value);
  RecordBuilder& Long(int field, std::int32_t value);  // I + T
  RecordBuilder& Date(int field, int year, int month, int day);
  RecordBuilder& Double(int field, double value);  // N $ @
  RecordBuilder& Logical(int field, bool value);
  RecordBuilder& Alpha(int field, std::string_view text);
  RecordBuilder& Raw(int field, const Bytes& bytes);
  Bytes Build() const { return record_; }

 private:
  std::uint8_t* At(int field);
  std::vector<int> offsets_;
  Bytes record_;
};

Bytes BuildTable(const TableLayout& layout);
// A primary index over BuildTable(layout), with at most `entriesPerBlock`
// entries in an index block (0: as many as fit); levels are added until one
// root block remains, which is written last.
Bytes BuildIndex(const TableLayout& layout, int entriesPerBlock = 0);

// Little-endian writes for damaging built files.
void PutLe16(Bytes& bytes, std::size_t offset, unsigned value);
void PutLe32(Bytes& bytes, std::size_t offset, std::uint32_t value);

// Where chain position `i`'s block starts in BuildTable(layout).
std::size_t BlockStart(const TableLayout& layout, int block);

}  // namespace agendo::paradox::testing
