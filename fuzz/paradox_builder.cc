/*
 * Turns a PxTable into the bytes of a .DB file and of its primary index, and encodes single field
 * values for the records. BuildTable and BuildPrimaryIndex both call Lay, so they agree on how
 * many records each chain block holds and which block number it has; Header writes the opening
 * bytes for both. Block numbers count from 1, with 0 for none, and block n starts (n - 1) block
 * sizes after the header. Apart from encryption, which Header writes, the damage settings act in
 * BuildTable alone.
 */
#include "fuzz/paradox_builder.h"

#include <algorithm>
#include <numeric>

#include "collect/appointment_table.h"
#include "paradox/header.h"
#include "paradox/values.h"

namespace agendo::fuzz {
namespace {

// Low byte first: 0x1234 is stored as 34 12. The index is not checked, so the caller must have
// sized the string to hold both bytes.
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

std::size_t FieldListAt(const PxTable& t, bool index) {
  return index || t.version < 0x05 ? paradox::kFieldList3xAt : paradox::kFieldList4xAt;
}

// The header: the fixed part, the field list, pointers, the table name and
// the field names. headerSize 0 means "as large as it needs", rounded to
// 0x800 unless exactHeader.
std::string Header(const PxTable& t, const std::vector<PxField>& fields, bool index, int recordSize,
                   std::uint32_t records, int blocksInUse, int blocksInFile, int firstBlock,
                   int lastBlock, int keyFields) {
  std::size_t list = FieldListAt(t, index);
  std::size_t nameArea = t.version >= 0x0C ? paradox::kTableNameSize7x : paradox::kTableNameSize;
  std::string names;
  for (const PxField& f : fields) names += f.name + '\0';
  // This sum must match the steps by which the writing position moves below, or the names would be
  // copied past the end. An index has neither the per-field pointers nor the field names.
  std::size_t needed = list + 2 * fields.size() + 4 + (index ? 0 : 4 * fields.size()) + nameArea +
                       (index ? 0 : names.size());
  // Rounds up to a multiple of 2 KB: 0x801 needed bytes give 0x1000, and anything up to 0x800
  // gives 0x800.
  std::size_t size =
      t.exactHeader ? needed : std::max<std::size_t>(0x800, (needed + 0x7FF) & ~0x7FFu);
  std::string h(size, '\0');
  Put16(h, paradox::kRecordSizeAt, static_cast<std::uint16_t>(recordSize));
  Put16(h, paradox::kHeaderSizeAt, static_cast<std::uint16_t>(size));
  h[paradox::kFileTypeAt] = static_cast<char>(index ? 1 : t.fileType);
  h[paradox::kBlockSizeAt] = static_cast<char>(t.blockSizeCode);
  Put32(h, paradox::kRecordCountAt, records);
  Put16(h, paradox::kBlocksInUseAt, static_cast<std::uint16_t>(blocksInUse));
  Put16(h, paradox::kBlocksInFileAt, static_cast<std::uint16_t>(blocksInFile));
  Put16(h, paradox::kFirstBlockAt, static_cast<std::uint16_t>(firstBlock));
  Put16(h, paradox::kLastBlockAt, static_cast<std::uint16_t>(lastBlock));
  if (index) {
    // Starting values for an index without blocks; BuildPrimaryIndex overwrites both once it knows
    // its root and levels.
    Put16(h, paradox::kIndexRootAt, 1);
    h[paradox::kIndexLevelsAt] = 1;
  }
  Put16(h, paradox::kFieldCountAt, static_cast<std::uint16_t>(fields.size()));
  Put16(h, paradox::kKeyFieldsAt, static_cast<std::uint16_t>(keyFields));
  if (t.encrypted && t.version < 0x05) Put32(h, paradox::kEncryptionAt, 0x12345678);
  // From version 5 on, a table holds a fixed marker in the old encryption place and the real value
  // elsewhere. An index of these versions gets neither, even when encryption is asked for.
  if (t.version >= 0x05 && !index) {
    Put32(h, paradox::kEncryptionAt, paradox::kEncryptionMarker);
    if (t.encrypted) Put32(h, paradox::kEncryption4xAt, 0x12345678);
    Put16(h, paradox::kCodePageAt, t.codePage);
  }
  h[paradox::kSortOrderAt] = static_cast<char>(t.sortOrder);
  h[paradox::kVersionAt] = static_cast<char>(t.version);
  std::size_t at = list;
  for (const PxField& f : fields) {
    h[at++] = static_cast<char>(f.type);
    h[at++] = static_cast<char>(f.size);
  }
  at += 4 + (index ? 0 : 4 * fields.size());
  const char* tableName = index ? "APP.PX" : "APP.DB";
  std::copy(tableName, tableName + 6, h.begin() + static_cast<std::ptrdiff_t>(at));
  at += nameArea;
  if (!index) std::copy(names.begin(), names.end(), h.begin() + static_cast<std::ptrdiff_t>(at));
  return h;
}

// Both vectors are indexed by position in the chain and have the same length; a table without
// records leaves both empty.
struct Layout {
  std::vector<int> perBlock;  // records in each chain block
  std::vector<int> order;     // block number of each chain block
};

Layout Lay(const PxTable& t, int recordSize) {
  Layout l;
  int blockSize = std::clamp<int>(t.blockSizeCode, 1, 32) * 1024;
  // Six bytes of each block go to its head: 1 KB blocks and 100-byte records give 1018 / 100 = 10.
  // The inner max avoids a division by zero when there are no fields.
  int capacity = std::max(1, (blockSize - 6) / std::max(1, recordSize));
  int left = static_cast<int>(t.records.size());
  for (std::size_t i = 0; left > 0; ++i) {
    // Raising a requested count to at least 1 makes every turn use up a record, so the loop ends.
    // With 10 records, capacity 4 and requests 1 and 9, the blocks hold 1, 4, 4 and 1.
    int n = i < t.recordsPerBlock.size() ? std::clamp(t.recordsPerBlock[i], 1, capacity) : capacity;
    n = std::min(n, left);
    l.perBlock.push_back(n);
    left -= n;
  }
  int blocks = static_cast<int>(l.perBlock.size());
  l.order.resize(blocks);
  std::iota(l.order.begin(), l.order.end(), 1);
  // A given physical order, when it is a permutation of the blocks.
  if (static_cast<int>(t.chainOrder.size()) == blocks) {
    std::vector<int> sorted = t.chainOrder;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> wanted(blocks);
    std::iota(wanted.begin(), wanted.end(), 1);
    // Any other list is ignored and the order stays 1, 2, 3: a repeated or foreign number would
    // put two blocks in one place or outside the file.
    if (sorted == wanted) l.order = t.chainOrder;
  }
  return l;
}

}  // namespace

std::vector<PxField> AppointmentFields() {
  std::vector<PxField> fields;
  for (const AppointmentField& f : kAppointmentFields) {
    fields.push_back(
        {static_cast<std::uint8_t>(f.type), static_cast<std::uint8_t>(f.size), f.name});
  }
  return fields;
}

int RecordSize(const PxTable& t) {
  int size = 0;
  for (const PxField& f : t.fields) size += f.size;
  return size;
}

std::string BuildTable(const PxTable& t) {
  int recordSize = RecordSize(t);
  int blockSize = std::clamp<int>(t.blockSizeCode, 1, 32) * 1024;
  Layout l = Lay(t, recordSize);
  int blocks = static_cast<int>(l.perBlock.size());
  int inFile = blocks + t.freeBlocks;
  // The sum is made in 64 bits and then wraps: 3 records with a delta of -5 are counted as
  // 4294967294.
  std::uint32_t count =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(t.records.size()) + t.recordCountDelta);
  std::string out =
      Header(t, t.fields, false, recordSize, count, blocks, inFile, blocks ? l.order.front() : 0,
             blocks ? l.order.back() : 0, t.fileType == 0 ? t.keyFields : 0);
  std::size_t headerSize = out.size();
  out.resize(headerSize + static_cast<std::size_t>(inFile) * blockSize, '\0');
  std::size_t record = 0;
  for (int i = 0; i < blocks; ++i) {
    std::size_t at = headerSize + static_cast<std::size_t>(l.order[i] - 1) * blockSize;
    // For order 2, 1, block 2 gets next 1 and previous 0, and block 1 gets next 0 and previous 2.
    // If both kinds of chain damage are set, the one past the end wins because it is applied
    // second.
    int next = i + 1 < blocks ? l.order[i + 1] : 0;
    if (i + 1 == blocks && t.loopToBlock) next = t.loopToBlock;
    if (i + 1 == blocks && t.nextPastEnd) next = inFile + 5;
    Put16(out, at, static_cast<std::uint16_t>(next));
    Put16(out, at + 2, static_cast<std::uint16_t>(i > 0 ? l.order[i - 1] : 0));
    // Offset of the last record, not a count: three 100-byte records give 200 and a single one
    // gives 0. That is why an empty block needs the negative value written for free blocks below.
    std::int16_t last = static_cast<std::int16_t>((l.perBlock[i] - 1) * recordSize);
    if (i == 0 && t.lastOffsetOverride) last = t.lastOffsetOverride;
    Put16(out, at + 4, static_cast<std::uint16_t>(last));
    for (int r = 0; r < l.perBlock[i]; ++r, ++record) {
      std::string bytes = t.records[record].substr(0, recordSize);
      std::copy(bytes.begin(), bytes.end(),
                out.begin() +
                    static_cast<std::ptrdiff_t>(at + 6 + static_cast<std::size_t>(r) * recordSize));
    }
  }
  for (int i = blocks; i < inFile; ++i) {
    std::size_t at = headerSize + static_cast<std::size_t>(i) * blockSize;
    Put16(out, at + 4, static_cast<std::uint16_t>(-recordSize));  // free: no records
  }
  // Cut last, when all offsets have been written; a cut longer than the file leaves an empty
  // string.
  out.resize(out.size() - std::min(t.cutBytes, out.size()));
  return out;
}

std::string BuildPrimaryIndex(const PxTable& t) {
  int recordSize = RecordSize(t);
  Layout l = Lay(t, recordSize);
  std::vector<PxField> keys(t.fields.begin(),
                            t.fields.begin() +
                                std::clamp<std::ptrdiff_t>(t.keyFields, 0, t.fields.size()));
  int keySize = 0;
  for (const PxField& f : keys) keySize += f.size;
  const int entrySize = keySize + 6;
  const int blockSize = std::clamp<int>(t.blockSizeCode, 1, 32) * 1024;
  const int perBlock = std::max(1, (blockSize - 6) / entrySize);

  // Level 1: one entry per data block of the chain. Each level above holds
  // one entry per block of the level below, until one block holds them all.
  struct Entry {
    std::string key;
    int child = 0, count = 0;
  };
  std::vector<Entry> entries;
  std::size_t record = 0;
  for (std::size_t i = 0; i < l.perBlock.size(); ++i) {
    // The key is that of the block's first record, padded because a record may be given shorter
    // than its full size.
    std::string key = t.records[record].substr(0, keySize);
    key.resize(keySize, '\0');
    entries.push_back({key, l.order[i], l.perBlock[i]});
    record += l.perBlock[i];
  }
  std::vector<std::vector<Entry>> blocks;  // in block-number order, from 1
  int levels = 0, levelOneBlocks = 0;
  std::uint32_t totalEntries = 0;
  // Example: a 2-byte key gives 8-byte entries, 127 to a 1 KB block. 300 data blocks then need
  // three blocks on level 1 and a root with 3 entries, so the root is block 4, there are 2 levels
  // and 303 entries.
  while (!entries.empty()) {
    ++levels;
    std::vector<Entry> above;
    for (std::size_t i = 0; i < entries.size(); i += perBlock) {
      std::vector<Entry> block(entries.begin() + i,
                               entries.begin() + std::min(entries.size(), i + perBlock));
      int count = 0;
      for (const Entry& e : block) count += e.count;
      totalEntries += static_cast<std::uint32_t>(block.size());
      blocks.push_back(block);
      above.push_back({block.front().key, static_cast<int>(blocks.size()), count});
    }
    if (levels == 1) levelOneBlocks = static_cast<int>(blocks.size());
    // A single block is the root. Without this stop it would get another one-entry block above it,
    // without end.
    if (above.size() == 1) break;
    entries = std::move(above);
  }
  const int count = static_cast<int>(blocks.size());
  std::string out = Header(t, keys, true, entrySize, totalEntries, count, count, count ? 1 : 0,
                           count ? levelOneBlocks : 0, 0);
  if (count == 0) return out;
  // The root is written last.
  Put16(out, paradox::kIndexRootAt, static_cast<std::uint16_t>(count));
  out[paradox::kIndexLevelsAt] = static_cast<char>(levels);
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(count) * blockSize, '\0');
  for (int b = 0; b < count; ++b) {
    std::size_t at = base + static_cast<std::size_t>(b) * blockSize;
    Put16(out, at + 4, static_cast<std::uint16_t>((blocks[b].size() - 1) * entrySize));
    for (std::size_t i = 0; i < blocks[b].size(); ++i) {
      const Entry& e = blocks[b][i];
      // Entry numbers use the encoded form of record fields, unlike the little-endian words of the
      // block head. The three shorts are the 6 bytes added to the key size.
      std::string bytes = e.key + PxShortValue(static_cast<std::int16_t>(e.child)) +
                          PxShortValue(static_cast<std::int16_t>(e.count)) + PxShortValue(0);
      std::copy(bytes.begin(), bytes.end(),
                out.begin() + static_cast<std::ptrdiff_t>(at + 6 + i * entrySize));
    }
  }
  return out;
}

namespace {

// The value of `size` bytes that `encode` writes.
template <typename Encode>
std::string Encoded(std::size_t size, Encode encode) {
  std::string v(size, '\0');
  encode(reinterpret_cast<std::uint8_t*>(v.data()));
  return v;
}

}  // namespace

std::string PxShortValue(std::int16_t v) {
  return Encoded(2, [v](std::uint8_t* p) { paradox::EncodeShort(v, p); });
}

std::string PxLongValue(std::int32_t v) {
  return Encoded(4, [v](std::uint8_t* p) { paradox::EncodeLong(v, p); });
}

std::string PxDateValue(std::int32_t days) { return PxLongValue(days); }

// The result is always `size` bytes long, whatever the length of the text, so the fields after it
// in a record keep their offsets.
std::string PxAlphaValue(std::string_view text, std::size_t size) {
  return Encoded(size, [&](std::uint8_t* p) { paradox::EncodeAlpha(text, p, size); });
}

}  // namespace agendo::fuzz
