// The header of a Paradox table (.DB) or primary index (.PX) file, checked
// against the file's length. The layout is described in header.cc.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "paradox/field.h"
#include "paradox/status.h"

namespace agendo::paradox {

// Byte 0x04.
enum : std::uint8_t {
  FileKeyedTable = 0,
  FilePrimaryIndex = 1,
  FileTable = 2,  // without key
  // 3..8: secondary index files
};

// Sort order bytes (0x29) of the DOS-era tables.
enum : std::uint8_t {
  SortAscii = 0x00,
  SortInternational = 0xB7,
  SortNorDan = 0x82,
  SortNorDan4 = 0xE6,
  SortSwedFin = 0xF0,
};

struct Header {
  std::uint16_t recordSize = 0;
  std::uint16_t headerSize = 0;  // the first block starts here
  std::uint8_t fileType = 0;
  std::uint32_t blockSize = 0;   // bytes
  std::uint32_t recordCount = 0;  // index files: entries in all blocks
  std::uint16_t blocksInUse = 0;
  std::uint16_t blocksInFile = 0;
  std::uint16_t firstBlock = 0;
  std::uint16_t lastBlock = 0;
  bool modified = false;  // not closed cleanly
  std::uint16_t indexRoot = 0;  // index files
  std::uint8_t indexLevels = 0;  // index files
  int keyFields = 0;  // the first keyFields fields form the key
  std::uint16_t keySize = 0;  // their bytes
  std::uint8_t version = 0;   // 0x03 3.0, 0x04 3.5, 0x05..0x09 4.x, 0x0A..0x0B 5.x, 0x0C 7.x
  std::uint8_t sortOrder = 0;
  int codePage = 437;  // as the header names it, else inferred
  std::vector<Field> fields;
};

// Where block n (from 1) starts.
inline std::uint64_t BlockOffset(const Header& header, std::uint32_t block) {
  return header.headerSize + static_cast<std::uint64_t>(block - 1) * header.blockSize;
}

// Reads the header of a table file; an index file, an encrypted table or
// anything that is not a table is refused. `name` heads the messages.
Status ParseTableHeader(std::span<const std::uint8_t> bytes, std::string_view name,
                        Header& header);
// Reads the header of a primary index file (.PX).
Status ParseIndexHeader(std::span<const std::uint8_t> bytes, std::string_view name,
                        Header& header);

// "International", "ASCII", ... or the byte in hex.
std::string SortOrderName(std::uint8_t sortOrder);

}  // namespace agendo::paradox
