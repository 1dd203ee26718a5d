// The header of a Paradox table (.DB) or primary index (.PX) file, checked
// against the file's length. The layout is described in header.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "paradox/field.h"
#include "paradox/status.h"

namespace agendo::paradox {

// Where the header's numbers stand, from the start of the file (header.cc
// describes each). The reader, the tables the tests build and mkappdb's
// header rework all take them from here.
inline constexpr std::size_t kRecordSizeAt = 0x00;    // word
inline constexpr std::size_t kHeaderSizeAt = 0x02;    // word
inline constexpr std::size_t kFileTypeAt = 0x04;      // byte
inline constexpr std::size_t kBlockSizeAt = 0x05;     // byte, KiB
inline constexpr std::size_t kRecordCountAt = 0x06;   // long
inline constexpr std::size_t kBlocksInUseAt = 0x0A;   // word
inline constexpr std::size_t kBlocksInFileAt = 0x0C;  // word
inline constexpr std::size_t kFirstBlockAt = 0x0E;    // word
inline constexpr std::size_t kLastBlockAt = 0x10;     // word
inline constexpr std::size_t kModifiedAt = 0x14;      // byte
inline constexpr std::size_t kIndexRootAt = 0x1E;     // word (.PX)
inline constexpr std::size_t kIndexLevelsAt = 0x20;   // byte (.PX)
inline constexpr std::size_t kFieldCountAt = 0x21;    // int16
inline constexpr std::size_t kKeyFieldsAt = 0x23;     // int16
inline constexpr std::size_t kEncryptionAt = 0x25;    // long (3.x; later the marker)
inline constexpr std::size_t kSortOrderAt = 0x29;     // byte
inline constexpr std::size_t kVersionAt = 0x39;       // byte
inline constexpr std::size_t kFileVersionAt = 0x58;   // word, twice (4.x and later tables)
inline constexpr std::size_t kEncryption4xAt = 0x5C;  // long (4.x and later tables)
inline constexpr std::size_t kCodePageAt = 0x6A;      // word (4.x and later tables)
// The field list: in 3.x tables and every .PX, and in 4.x and later tables.
inline constexpr std::size_t kFieldList3xAt = 0x58;
inline constexpr std::size_t kFieldList4xAt = 0x78;
// What 4.x and later tables keep at kEncryptionAt.
inline constexpr std::uint32_t kEncryptionMarker = 0xFF00FF00u;
// The table name's area after the field pointers: 79 bytes, 261 in 7.x.
inline constexpr std::size_t kTableNameSize = 79;
inline constexpr std::size_t kTableNameSize7x = 261;
// A block opens with three words: the next block, the previous one and the
// offset of its last record from the first (negative: none); records follow.
inline constexpr std::size_t kBlockNextAt = 0;
inline constexpr std::size_t kBlockPreviousAt = 2;
inline constexpr std::size_t kBlockLastRecordAt = 4;
inline constexpr std::size_t kBlockRecordsAt = 6;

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
  std::uint32_t blockSize = 0;    // bytes
  std::uint32_t recordCount = 0;  // index files: entries in all blocks
  std::uint16_t blocksInUse = 0;
  std::uint16_t blocksInFile = 0;
  std::uint16_t firstBlock = 0;
  std::uint16_t lastBlock = 0;
  bool modified = false;         // not closed cleanly
  std::uint16_t indexRoot = 0;   // index files
  std::uint8_t indexLevels = 0;  // index files
  int keyFields = 0;             // the first keyFields fields form the key
  std::uint16_t keySize = 0;     // their bytes
  std::uint8_t version = 0;      // 0x03 3.0, 0x04 3.5, 0x05..0x09 4.x, 0x0A..0x0B 5.x, 0x0C 7.x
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
Status ParseTableHeader(std::span<const std::uint8_t> bytes, std::string_view name, Header& header);
// Reads the header of a primary index file (.PX).
Status ParseIndexHeader(std::span<const std::uint8_t> bytes, std::string_view name, Header& header);

// "International", "ASCII", ... or the byte in hex.
std::string SortOrderName(std::uint8_t sortOrder);

}  // namespace agendo::paradox
