// Paradox file header (tables .DB and primary indexes .PX, versions 3.0 to
// 7.x). Header numbers are little-endian; "word" = 2 bytes, "long" = 4.
//
//   0x00 word  record size            0x02 word  header size (block 1 starts here)
//   0x04 byte  file type: 0 keyed table, 1 primary index, 2 table without
//              key, 3..8 secondary index files
//   0x05 byte  block size in KiB (1..32)
//   0x06 long  number of records (index: entries)
//   0x0A word  blocks in use          0x0C word  blocks in file
//   0x0E word  first block of the chain (0: empty)
//   0x10 word  last block of the chain
//   0x14 byte  modified flag          0x1E word  index root block (.PX)
//   0x20 byte  index levels (.PX)     0x21 int16 number of fields
//   0x23 int16 number of key fields (the key is the first N fields)
//   0x25 long  encryption: 3.x non-zero = encrypted; later versions keep the
//              marker 0xFF00FF00 here and the real value at 0x5C
//   0x29 byte  sort order             0x39 byte  file version: 0x03 3.0,
//              0x04 3.5, 0x05..0x09 4.x, 0x0A..0x0B 5.x, 0x0C 7.x
//   0x6A word  code page (4.x and later tables)
//
// The field list starts at 0x58 in 3.x tables and in every .PX, at 0x78 in
// 4.x and later tables: one (type code, size) byte pair per field; for BCD
// the size byte holds the decimals and the field takes 17 bytes. A table
// then has a 4-byte pointer, one 4-byte pointer per field, the table name
// (79 bytes, 261 in 7.x) and the field names, each ended by NUL. A record's
// fields follow each other in list order without gaps.
#include "paradox/header.h"

#include <cstdio>
#include <string>

#include "paradox/values.h"

namespace agendo::paradox {

namespace {

std::string Hex(unsigned value, int digits = 2) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

Status Fail(ErrorCode code, std::string_view name, const std::string& text) {
  std::string message(name);
  message += ": ";
  message += text;
  return Status(code, std::move(message));
}

std::string FieldLabel(int number) { return "field " + std::to_string(number); }

// Checks a field's type and size and sets its record size.
Status CheckField(std::string_view name, int number, std::uint8_t typeCode, std::uint8_t sizeByte,
                  Field& field) {
  field.type = static_cast<FieldType>(typeCode);
  field.size = sizeByte;
  bool sizeOk = false;
  switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Bytes: sizeOk = sizeByte >= 1; break;
    case FieldType::Short: sizeOk = sizeByte == 2; break;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::AutoIncrement:
    case FieldType::Time: sizeOk = sizeByte == 4; break;
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::Timestamp: sizeOk = sizeByte == 8; break;
    case FieldType::Logical: sizeOk = sizeByte == 1; break;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic: sizeOk = sizeByte >= 10; break;
    case FieldType::Bcd:
      sizeOk = sizeByte <= 32;
      field.decimals = sizeByte;
      field.size = 17;
      break;
    default:
      return Fail(ErrorCode::Damaged, name,
                  FieldLabel(number) + " has the unknown type code " + Hex(typeCode));
  }
  if (!sizeOk) {
    return Fail(ErrorCode::Damaged, name,
                FieldLabel(number) + " (" + TypeDescription(field.type) +
                    ") has the impossible size " + std::to_string(sizeByte));
  }
  return {};
}

// The part common to tables and indexes. `listStart` is where the field list
// begins; `extraRecordBytes` is what a record holds after its fields (6 in
// an index: child block, count, reserved).
Status ParseCommon(std::span<const std::uint8_t> bytes, std::string_view name, Header& h,
                   std::size_t listStart, unsigned extraRecordBytes) {
  const std::uint8_t* b = bytes.data();
  const std::size_t length = bytes.size();
  h.recordSize = ReadLe16(b + kRecordSizeAt);
  h.headerSize = ReadLe16(b + kHeaderSizeAt);
  h.fileType = b[kFileTypeAt];
  const unsigned blockCode = b[kBlockSizeAt];
  h.recordCount = ReadLe32(b + kRecordCountAt);
  h.blocksInUse = ReadLe16(b + kBlocksInUseAt);
  h.blocksInFile = ReadLe16(b + kBlocksInFileAt);
  h.firstBlock = ReadLe16(b + kFirstBlockAt);
  h.lastBlock = ReadLe16(b + kLastBlockAt);
  h.modified = b[kModifiedAt] != 0;
  h.indexRoot = ReadLe16(b + kIndexRootAt);
  h.indexLevels = b[kIndexLevelsAt];
  const int fieldCount = static_cast<std::int16_t>(ReadLe16(b + kFieldCountAt));
  h.keyFields = static_cast<std::int16_t>(ReadLe16(b + kKeyFieldsAt));
  h.sortOrder = b[kSortOrderAt];
  h.version = b[kVersionAt];

  if (blockCode < 1 || blockCode > 32) {
    return Fail(ErrorCode::NotATable, name,
                "not a Paradox file (block size code " + std::to_string(blockCode) + ")");
  }
  h.blockSize = blockCode * 1024u;
  if (fieldCount < 1 || fieldCount > 255) {
    return Fail(ErrorCode::NotATable, name,
                "not a Paradox file (" + std::to_string(fieldCount) + " fields)");
  }
  if (h.recordSize == 0) {
    return Fail(ErrorCode::NotATable, name, "not a Paradox file (record size 0)");
  }
  const std::size_t listEnd = listStart + 2u * static_cast<unsigned>(fieldCount);
  if (h.headerSize < listEnd) {
    return Fail(ErrorCode::Damaged, name,
                "header size " + std::to_string(h.headerSize) + " is too small for " +
                    std::to_string(fieldCount) + " fields");
  }
  if (h.headerSize > length) {
    return Fail(ErrorCode::Damaged, name,
                "file is cut short: header size " + std::to_string(h.headerSize) +
                    ", file length " + std::to_string(length));
  }

  h.fields.assign(static_cast<std::size_t>(fieldCount), Field{});
  unsigned offset = 0;
  for (int i = 0; i < fieldCount; ++i) {
    Field& f = h.fields[static_cast<std::size_t>(i)];
    Status s = CheckField(name, i + 1, b[listStart + 2u * i], b[listStart + 2u * i + 1], f);
    if (!s.ok()) return s;
    f.offset = static_cast<std::uint16_t>(offset);
    offset += f.size;
  }
  if (offset + extraRecordBytes != h.recordSize) {
    return Fail(ErrorCode::Damaged, name,
                "record size " + std::to_string(h.recordSize) + " differs from the " +
                    std::to_string(offset + extraRecordBytes) + " bytes its fields need");
  }
  if (h.recordSize + 6u > h.blockSize) {
    return Fail(ErrorCode::Damaged, name,
                "record size " + std::to_string(h.recordSize) + " does not fit a block of " +
                    std::to_string(h.blockSize) + " bytes");
  }

  // Counts and block numbers against each other and the file's length.
  if (h.blocksInUse > h.blocksInFile) {
    return Fail(ErrorCode::Damaged, name,
                std::to_string(h.blocksInUse) + " blocks in use but only " +
                    std::to_string(h.blocksInFile) + " in the file");
  }
  if (h.blocksInFile > 0 && BlockOffset(h, h.blocksInFile) + 6 > length) {
    return Fail(ErrorCode::Damaged, name,
                "file is cut short: the header counts " + std::to_string(h.blocksInFile) +
                    " blocks of " + std::to_string(h.blockSize) + " bytes, file length " +
                    std::to_string(length));
  }
  const std::uint64_t perBlock = (h.blockSize - 6) / h.recordSize;
  if (h.recordCount > perBlock * h.blocksInUse) {
    return Fail(ErrorCode::Damaged, name,
                "record count " + std::to_string(h.recordCount) + " does not fit " +
                    std::to_string(h.blocksInUse) + " blocks");
  }
  if ((h.firstBlock == 0) != (h.blocksInUse == 0) || (h.lastBlock == 0) != (h.blocksInUse == 0)) {
    return Fail(ErrorCode::Damaged, name,
                "first block " + std::to_string(h.firstBlock) + " and last block " +
                    std::to_string(h.lastBlock) + " disagree with " +
                    std::to_string(h.blocksInUse) + " blocks in use");
  }
  if (h.firstBlock > h.blocksInFile || h.lastBlock > h.blocksInFile) {
    return Fail(ErrorCode::Damaged, name,
                "first block " + std::to_string(h.firstBlock) + " or last block " +
                    std::to_string(h.lastBlock) + " lies past the " +
                    std::to_string(h.blocksInFile) + " blocks of the file");
  }
  return {};
}

}  // namespace

Status ParseTableHeader(std::span<const std::uint8_t> bytes, std::string_view name, Header& h) {
  h = Header{};
  if (bytes.size() < kFieldList3xAt) {
    return Fail(ErrorCode::NotATable, name,
                "not a Paradox table (only " + std::to_string(bytes.size()) + " bytes)");
  }
  const std::uint8_t* b = bytes.data();
  const std::uint8_t version = b[kVersionAt];
  if (version < 0x03 || version > 0x0C) {
    return Fail(ErrorCode::NotATable, name,
                "not a Paradox table (version byte " + Hex(version) + ")");
  }
  const std::uint8_t type = b[kFileTypeAt];
  if (type == FilePrimaryIndex) {
    return Fail(ErrorCode::NotATable, name, "is a primary index (.PX), not a table");
  }
  if (type >= 3 && type <= 8) {
    return Fail(ErrorCode::NotATable, name, "is a secondary index, not a table");
  }
  if (type != FileKeyedTable && type != FileTable) {
    return Fail(ErrorCode::NotATable, name,
                "not a Paradox table (file type byte " + Hex(type) + ")");
  }
  const bool layout3x = version <= 0x04;
  const std::size_t listStart = layout3x ? kFieldList3xAt : kFieldList4xAt;
  if (bytes.size() < listStart) {
    return Fail(ErrorCode::NotATable, name,
                "not a Paradox table (only " + std::to_string(bytes.size()) + " bytes)");
  }
  std::uint32_t encryption = ReadLe32(b + kEncryptionAt);
  if (!layout3x && encryption == kEncryptionMarker) encryption = ReadLe32(b + kEncryption4xAt);
  if (encryption != 0) {
    return Fail(ErrorCode::Encrypted, name,
                "the table is encrypted (password-protected) and cannot be read");
  }

  Status s = ParseCommon(bytes, name, h, listStart, 0);
  if (!s.ok()) return s;

  if (h.fileType == FileKeyedTable ? h.keyFields < 1 : h.keyFields != 0) {
    return Fail(ErrorCode::Damaged, name,
                std::to_string(h.keyFields) + " key fields in a " +
                    (h.fileType == FileKeyedTable ? "keyed table" : "table without key"));
  }
  if (h.keyFields > static_cast<int>(h.fields.size())) {
    return Fail(ErrorCode::Damaged, name,
                std::to_string(h.keyFields) + " key fields but only " +
                    std::to_string(h.fields.size()) + " fields");
  }
  h.keySize = h.keyFields > 0 ? static_cast<std::uint16_t>(h.fields[h.keyFields - 1].offset +
                                                           h.fields[h.keyFields - 1].size)
                              : 0;

  // Field names, after the pointers and the table name.
  const std::size_t n = h.fields.size();
  std::size_t p =
      listStart + 2 * n + 4 + 4 * n + (h.version >= 0x0C ? kTableNameSize7x : kTableNameSize);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t end = p;
    while (end < h.headerSize && b[end] != 0) ++end;
    if (end >= h.headerSize) {
      return Fail(ErrorCode::Damaged, name,
                  "the name of " + FieldLabel(static_cast<int>(i) + 1) +
                      " runs past the header (header size " + std::to_string(h.headerSize) + ")");
    }
    h.fields[i].name.assign(reinterpret_cast<const char*>(b + p), end - p);
    p = end + 1;
  }

  if (layout3x) {
    h.codePage = (h.sortOrder == SortNorDan || h.sortOrder == SortNorDan4) ? 865 : 437;
  } else {
    const unsigned codePage = ReadLe16(b + kCodePageAt);
    h.codePage = codePage != 0 ? static_cast<int>(codePage) : 437;
  }
  return {};
}

Status ParseIndexHeader(std::span<const std::uint8_t> bytes, std::string_view name, Header& h) {
  h = Header{};
  if (bytes.size() < kFieldList3xAt) {
    return Fail(ErrorCode::NotATable, name,
                "not a Paradox index (only " + std::to_string(bytes.size()) + " bytes)");
  }
  if (bytes[kFileTypeAt] != FilePrimaryIndex) {
    return Fail(ErrorCode::NotATable, name,
                "not a primary index (file type byte " + Hex(bytes[kFileTypeAt]) + ")");
  }
  Status s = ParseCommon(bytes, name, h, kFieldList3xAt, 6);
  if (!s.ok()) return s;
  h.keyFields = static_cast<int>(h.fields.size());
  h.keySize = static_cast<std::uint16_t>(h.recordSize - 6);
  return {};
}

std::string SortOrderName(std::uint8_t sortOrder) {
  switch (sortOrder) {
    case SortAscii: return "ASCII";
    case SortInternational: return "International";
    case SortNorDan:
    case SortNorDan4: return "Norwegian/Danish";
    case SortSwedFin: return "Swedish/Finnish";
    default: return "sort order " + Hex(sortOrder);
  }
}

}  // namespace agendo::paradox
