/*
 * Lays out Paradox table and index files byte by byte from a TableLayout. The size helpers work
 * from the layout alone, and both builders place their data by them, which keeps headers, blocks
 * and index entries in step. RecordBuilder encodes the fields of a single record, and BuildTable
 * copies the layout's finished records into a chain of blocks. BuildIndex divides the same records
 * in the same way and builds its levels from the first key of each data block.
 */
#include "testing/paradox_tables.h"

#include <algorithm>
#include <cstring>

#include "paradox/header.h"
#include "paradox/values.h"

namespace agendo::paradox::testing {
namespace {

std::size_t ListStart(const TableLayout& layout) {
  return layout.version <= 0x04 ? kFieldList3xAt : kFieldList4xAt;
}

// A size given in the layout wins, and versions above 0x04 get 2048 bytes. For older ones the
// parts are added up in the order BuildTable writes them, so a change there must be made here too.
// Two fields with four-letter names add 4 + 4 + 8 bytes, the table name area and 5 + 5 for the
// names with their zero bytes.
int TableHeaderSize(const TableLayout& layout) {
  if (layout.headerSize) return layout.headerSize;
  if (layout.version > 0x04) return 0x800;
  const int n = static_cast<int>(layout.fields.size());
  int size =
      static_cast<int>(ListStart(layout)) + 2 * n + 4 + 4 * n + static_cast<int>(kTableNameSize);
  for (const FieldLayout& f : layout.fields) size += static_cast<int>(f.name.size()) + 1;
  return size;
}

// Six bytes of each block go to its own header: a 1 KB block holds (1024 - 6) / 100 = 10 records
// of 100 bytes. The layout's count can lower this but not raise it; 0 means as many as fit.
int RecordsPerBlock(const TableLayout& layout) {
  const int fit = (layout.blockSizeCode * 1024 - 6) / RecordSize(layout);
  return layout.recordsPerBlock ? std::min(layout.recordsPerBlock, fit) : fit;
}

// Rounds up: 25 records at 10 a block give (25 + 9) / 10 = 3 blocks, and no records give 0.
int BlockCount(const TableLayout& layout) {
  const int per = RecordsPerBlock(layout);
  return (static_cast<int>(layout.records.size()) + per - 1) / per;
}

// Positions count from 0, block numbers from 1. With blockOrder {2, 1} the first records lie in
// block 2; a blockOrder that is given needs an entry for every block in use.
int ChainBlock(const TableLayout& layout, int position) {
  return layout.blockOrder.empty() ? position + 1
                                   : layout.blockOrder[static_cast<std::size_t>(position)];
}

// For Bcd the size byte carries the layout's size, although the field takes 17 bytes in a record;
// the other types store their width.
void PutField(Bytes& h, std::size_t at, const FieldLayout& f) {
  h[at] = static_cast<std::uint8_t>(f.type);
  h[at + 1] = static_cast<std::uint8_t>(f.type == FieldType::Bcd ? f.size : FieldBytes(f));
}

// The key is made of the leading fields, so its bytes are the first KeySize bytes of a record;
// BuildIndex relies on that.
int KeySize(const TableLayout& layout) {
  int size = 0;
  for (int i = 0; i < layout.keyFields; ++i)
    size += FieldBytes(layout.fields[static_cast<std::size_t>(i)]);
  return size;
}

}  // namespace

// Types with a fixed width ignore the size in the layout; only the types of the default case use
// it.
int FieldBytes(const FieldLayout& f) {
  switch (f.type) {
    case FieldType::Short: return 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::AutoIncrement:
    case FieldType::Time: return 4;
    case FieldType::Money:
    case FieldType::Number:
    case FieldType::Timestamp: return 8;
    case FieldType::Logical: return 1;
    case FieldType::Bcd: return 17;
    default: return f.size;
  }
}

int RecordSize(const TableLayout& layout) {
  int size = 0;
  for (const FieldLayout& f : layout.fields) size += FieldBytes(f);
  return size;
}

// Low byte first. Both bytes must already exist, as the buffer is not grown.
void PutLe16(Bytes& b, std::size_t at, unsigned value) {
  b[at] = static_cast<std::uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutLe32(Bytes& b, std::size_t at, std::uint32_t value) {
  PutLe16(b, at, value & 0xFFFF);
  PutLe16(b, at + 2, value >> 16);
}

// Blocks count from 1: with a 2048-byte header and 1 KB blocks, block 3 starts at 2048 + 2 * 1024
// = 4096.
std::size_t BlockStart(const TableLayout& layout, int block) {
  return static_cast<std::size_t>(TableHeaderSize(layout)) +
         static_cast<std::size_t>(block - 1) * layout.blockSizeCode * 1024;
}

// Works out where each field starts and zeroes the record, so a field that is never set stays all
// zero bytes.
RecordBuilder::RecordBuilder(const TableLayout& layout) {
  int offset = 0;
  for (const FieldLayout& f : layout.fields) {
    offsets_.push_back(offset);
    offset += FieldBytes(f);
  }
  record_.assign(static_cast<std::size_t>(offset), 0);
}

// Field numbers count from 1, as in all the setters, which hand back the builder so that calls can
// be chained.
std::uint8_t* RecordBuilder::At(int field) {
  return record_.data() + offsets_[static_cast<std::size_t>(field - 1)];
}

RecordBuilder& RecordBuilder::Short(int field, std::int16_t value) {
  EncodeShort(value, At(field));
  return *this;
}
RecordBuilder& RecordBuilder::Long(int field, std::int32_t value) {
  EncodeLong(value, At(field));
  return *this;
}
RecordBuilder& RecordBuilder::Date(int field, int year, int month, int day) {
  EncodeLong(DayCountFromCivil(year, month, day), At(field));
  return *this;
}
RecordBuilder& RecordBuilder::Double(int field, double value) {
  EncodeDouble(value, At(field));
  return *this;
}
RecordBuilder& RecordBuilder::Logical(int field, bool value) {
  EncodeLogical(value, At(field));
  return *this;
}
// The field's width is the distance to the next field's start, or to the record's end for the last
// one: starts 0, 4 and 24 give field 2 a width of 20.
RecordBuilder& RecordBuilder::Alpha(int field, std::string_view text) {
  const std::size_t index = static_cast<std::size_t>(field - 1);
  const std::size_t end =
      index + 1 < offsets_.size() ? static_cast<std::size_t>(offsets_[index + 1]) : record_.size();
  EncodeAlpha(text, At(field), end - static_cast<std::size_t>(offsets_[index]));
  return *this;
}
// Copies the bytes without encoding them. They must fit the field, as longer ones run on into the
// next.
RecordBuilder& RecordBuilder::Raw(int field, const Bytes& bytes) {
  std::memcpy(At(field), bytes.data(), bytes.size());
  return *this;
}

Bytes BuildTable(const TableLayout& layout) {
  const int n = static_cast<int>(layout.fields.size());
  const int headerSize = TableHeaderSize(layout);
  const int recordSize = RecordSize(layout);
  const int blockSize = layout.blockSizeCode * 1024;
  const int per = RecordsPerBlock(layout);
  const int used = BlockCount(layout);
  int inFile = layout.freeBlocks;
  // The file must reach the highest block number in the chain as well as hold the free blocks. Two
  // used blocks in the order {1, 5} with one free block make max(5, 2 + 1) = 5 blocks, of which 2,
  // 3 and 4 stay outside the chain.
  for (int i = 0; i < used; ++i) inFile = std::max(inFile, ChainBlock(layout, i));
  inFile = std::max(inFile, used + layout.freeBlocks);

  Bytes b(static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(inFile) * blockSize, 0);
  PutLe16(b, kRecordSizeAt, static_cast<unsigned>(recordSize));
  PutLe16(b, kHeaderSizeAt, static_cast<unsigned>(headerSize));
  b[kFileTypeAt] = layout.keyFields > 0 ? 0 : 2;
  b[kBlockSizeAt] = static_cast<std::uint8_t>(layout.blockSizeCode);
  PutLe32(b, kRecordCountAt, static_cast<std::uint32_t>(layout.records.size()));
  PutLe16(b, kBlocksInUseAt, static_cast<unsigned>(used));
  PutLe16(b, kBlocksInFileAt, static_cast<unsigned>(inFile));
  PutLe16(b, kFirstBlockAt, used ? static_cast<unsigned>(ChainBlock(layout, 0)) : 0);
  PutLe16(b, kLastBlockAt, used ? static_cast<unsigned>(ChainBlock(layout, used - 1)) : 0);
  PutLe16(b, kFieldCountAt, static_cast<unsigned>(n));
  PutLe16(b, kKeyFieldsAt, static_cast<unsigned>(layout.keyFields));
  b[kSortOrderAt] = layout.sortOrder;
  b[kVersionAt] = layout.version;
  if (layout.version > 0x04) {
    PutLe32(b, kEncryptionAt, kEncryptionMarker);
    PutLe16(b, kCodePageAt, static_cast<unsigned>(layout.codePage));
  }
  std::size_t p = ListStart(layout);
  for (const FieldLayout& f : layout.fields) {
    PutField(b, p, f);
    p += 2;
  }
  // Steps over 4 bytes and 4 more per field, which stay zero; TableHeaderSize counts the same
  // stretch.
  p += 4 + 4 * static_cast<std::size_t>(n);
  const char* tableName = "TEST.DB";
  std::memcpy(b.data() + p, tableName, std::strlen(tableName));
  // The name area has another size from version 0x0C on, and the field names start right behind
  // it.
  p += layout.version >= 0x0C ? kTableNameSize7x : kTableNameSize;
  for (const FieldLayout& f : layout.fields) {
    std::memcpy(b.data() + p, f.name.data(), f.name.size());
    p += f.name.size() + 1;
  }

  std::size_t end = b.size();
  for (int i = 0; i < used; ++i) {
    const int block = ChainBlock(layout, i);
    const std::size_t at = BlockStart(layout, block);
    const int first = i * per;
    const int count = std::min(per, static_cast<int>(layout.records.size()) - first);
    PutLe16(b, at + kBlockNextAt,
            i + 1 < used ? static_cast<unsigned>(ChainBlock(layout, i + 1)) : 0);
    PutLe16(b, at + kBlockPreviousAt, i > 0 ? static_cast<unsigned>(ChainBlock(layout, i - 1)) : 0);
    // Holds the offset of the last record, not a count: three records of 100 bytes give 200, and a
    // single one gives 0.
    PutLe16(b, at + kBlockLastRecordAt, static_cast<std::uint16_t>((count - 1) * recordSize));
    for (int r = 0; r < count; ++r) {
      const Bytes& record = layout.records[static_cast<std::size_t>(first + r)];
      std::memcpy(b.data() + at + kBlockRecordsAt + static_cast<std::size_t>(r) * recordSize,
                  record.data(), record.size());
    }
    // Only a chain block that is last in the file moves the end; if a free block lies there,
    // cutLastBlock cuts nothing.
    if (block == inFile) end = at + kBlockRecordsAt + static_cast<std::size_t>(count) * recordSize;
  }
  for (int block = 1; block <= inFile; ++block) {
    bool inChain = false;
    for (int i = 0; i < used; ++i) inChain = inChain || ChainBlock(layout, i) == block;
    // As 0 already stands for one record, an empty block gets minus one record size, such as -100.
    if (!inChain)
      PutLe16(b, BlockStart(layout, block) + kBlockLastRecordAt,
              static_cast<std::uint16_t>(-recordSize));
  }
  if (layout.cutLastBlock) b.resize(end);
  return b;
}

// Builds the index from the bottom up. An entry is the key and three shorts: the child block, the
// records below it and a zero, hence keySize + 6.
Bytes BuildIndex(const TableLayout& layout, int entriesPerBlock) {
  const int keySize = KeySize(layout);
  const int entrySize = keySize + 6;
  const int blockSize = layout.blockSizeCode * 1024;
  const int fit = (blockSize - 6) / entrySize;
  const int per = entriesPerBlock ? std::min(entriesPerBlock, fit) : fit;
  const int recordsPer = RecordsPerBlock(layout);

  struct Entry {
    Bytes key;
    int child;
    int count;
  };
  std::vector<Entry> level;
  for (int i = 0; i < BlockCount(layout); ++i) {
    const Bytes& first = layout.records[static_cast<std::size_t>(i * recordsPer)];
    const int count =
        std::min(recordsPer, static_cast<int>(layout.records.size()) - i * recordsPer);
    // The child is the block's number in the file, not its position in the chain, so a shuffled
    // blockOrder is followed here too.
    level.push_back({Bytes(first.begin(), first.begin() + keySize), ChainBlock(layout, i), count});
  }
  std::vector<std::vector<Entry>> blocks;  // index blocks in block-number order
  int levels = 0;
  // Each pass packs one level into blocks and makes an entry above for each, with its first key
  // and its summed record count. Five entries at two a block make 3, 2 and then 1 block: 6 blocks
  // in 3 levels. With several data blocks, at least two entries must go in a block, or the level
  // never shrinks and the loop does not end.
  do {
    ++levels;
    std::vector<Entry> above;
    for (std::size_t i = 0; i < level.size(); i += static_cast<std::size_t>(per)) {
      std::vector<Entry> block(level.begin() + static_cast<std::ptrdiff_t>(i),
                               level.begin() +
                                   static_cast<std::ptrdiff_t>(std::min(level.size(), i + per)));
      int count = 0;
      for (const Entry& e : block) count += e.count;
      blocks.push_back(block);
      above.push_back({block.front().key, static_cast<int>(blocks.size()), count});
    }
    level = above;
  } while (level.size() > 1);

  const int headerSize = 0x800;
  const int total = static_cast<int>(blocks.size());
  Bytes b(static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(total) * blockSize, 0);
  PutLe16(b, kRecordSizeAt, static_cast<unsigned>(entrySize));
  PutLe16(b, kHeaderSizeAt, static_cast<unsigned>(headerSize));
  b[kFileTypeAt] = 1;
  b[kBlockSizeAt] = static_cast<std::uint8_t>(layout.blockSizeCode);
  std::uint32_t entries = 0;
  for (const auto& block : blocks) entries += static_cast<std::uint32_t>(block.size());
  // Entries of all levels are counted, not the table's records: 5 + 3 + 2 = 10 in the example
  // above.
  PutLe32(b, kRecordCountAt, entries);
  PutLe16(b, kBlocksInUseAt, static_cast<unsigned>(total));
  PutLe16(b, kBlocksInFileAt, static_cast<unsigned>(total));
  PutLe16(b, kFirstBlockAt, 1);
  PutLe16(b, kLastBlockAt, static_cast<unsigned>(total));
  // The root is written in the last pass, so it has the highest block number.
  PutLe16(b, kIndexRootAt, static_cast<unsigned>(total));
  b[kIndexLevelsAt] = static_cast<std::uint8_t>(levels);
  PutLe16(b, kFieldCountAt, static_cast<unsigned>(layout.keyFields));
  b[kSortOrderAt] = layout.sortOrder;
  b[kVersionAt] = layout.version;
  for (int i = 0; i < layout.keyFields; ++i) {
    PutField(b, kFieldList3xAt + 2 * static_cast<std::size_t>(i),
             layout.fields[static_cast<std::size_t>(i)]);
  }
  for (int n = 1; n <= total; ++n) {
    const auto& block = blocks[static_cast<std::size_t>(n - 1)];
    const std::size_t at =
        static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(n - 1) * blockSize;
    // The links run through all blocks in number order, across the levels; 0 ends them on both
    // sides.
    PutLe16(b, at + kBlockNextAt, n < total ? static_cast<unsigned>(n + 1) : 0);
    PutLe16(b, at + kBlockPreviousAt, static_cast<unsigned>(n - 1));
    PutLe16(b, at + kBlockLastRecordAt, static_cast<std::uint16_t>((block.size() - 1) * entrySize));
    std::uint8_t* e = b.data() + at + kBlockRecordsAt;
    for (const Entry& entry : block) {
      std::memcpy(e, entry.key.data(), entry.key.size());
      // These numbers use the encoding of Short field values, unlike the little-endian numbers in
      // the headers.
      EncodeShort(static_cast<std::int16_t>(entry.child), e + keySize);
      EncodeShort(static_cast<std::int16_t>(entry.count), e + keySize + 2);
      EncodeShort(0, e + keySize + 4);
      e += entrySize;
    }
  }
  return b;
}

}  // namespace agendo::paradox::testing
