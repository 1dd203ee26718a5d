// Primary index (.PX) of a keyed table.
//
// The file starts with the header of header.cc (file type 1, field list at
// 0x58 holding the table's key fields, no names read). Its blocks are laid
// out like a table's (6-byte block header: next, previous, last record
// offset) and form a tree: `index root block` (0x1E) is the root, on level
// `index levels` (0x20). Each entry ("record") of an index block holds the
// key fields of the first record under it, then three S-encoded shorts: the
// child block (a .DB block on level 1, a .PX block above), the number of
// records under that child, and 0. The blocks' own next/previous links are
// not needed for a search and are not read.
#include "paradox/index.h"

#include <cstring>

#include "paradox/values.h"

namespace agendo::paradox {

namespace {

constexpr int MaxLevels = 16;

Status Fail(std::string_view name, const std::string& text) {
  std::string message(name);
  message += ": ";
  message += text;
  return Status(ErrorCode::Damaged, std::move(message));
}

std::uint16_t ShortBits(const std::uint8_t* p) { return ReadBe16(p) ^ 0x8000u; }

}  // namespace

struct PrimaryIndex::Walk {
  std::string_view name;
  const Header& px;
  std::span<const std::uint8_t> bytes;
  const Header& table;
  std::vector<ChainBlock>& chain;
  std::vector<std::uint32_t>& firstChainIndex;
  std::vector<std::uint32_t>& firstKeys;
  std::vector<bool> visited;
  std::vector<bool> dataSeen;
  std::uint64_t records = 0;

  std::string BlockLabel(unsigned block, int level) const {
    return "index block " + std::to_string(block) + " (level " + std::to_string(level) + ")";
  }

  // A level-1 entry: the chain's next data block; false when the entry
  // cannot be one (BadDataEntry says why). This runs for every block of the
  // table, so the messages are built apart.
  bool AddDataBlock(unsigned child, std::uint16_t count, const std::uint8_t* entry) {
    if (child < 1 || child > table.blocksInFile || dataSeen[child] || count < 1 ||
        6u + std::uint64_t{count} * table.recordSize > table.blockSize) {
      return false;
    }
    dataSeen[child] = true;
    chain.push_back(ChainBlock{static_cast<std::uint16_t>(child), count,
                               static_cast<std::uint32_t>(records),
                               static_cast<std::uint32_t>(BlockOffset(table, child) + 6)});
    firstKeys.push_back(static_cast<std::uint32_t>(entry - bytes.data()));
    records += count;
    return true;
  }

  [[gnu::cold, gnu::noinline]] Status BadDataEntry(unsigned block, int level, unsigned i,
                                                   unsigned child, std::uint16_t count) const {
    const std::string where = BlockLabel(block, level) + " entry " + std::to_string(i + 1);
    if (child < 1 || child > table.blocksInFile) {
      return Fail(name, where + " names data block " + std::to_string(child) + ", outside the " +
                            std::to_string(table.blocksInFile) + " blocks of the table");
    }
    if (dataSeen[child]) {
      return Fail(name, where + " names data block " + std::to_string(child) + " a second time");
    }
    return Fail(name, where + " counts " + std::to_string(count) + " records, which data block " +
                          std::to_string(child) + " cannot hold");
  }

  // Checks the subtree of `block`; `firstKey` (or null at the root) is the
  // key its first entry must hold. Adds the records under it to `under`.
  Status Visit(unsigned block, int level, const std::uint8_t* firstKey, std::uint32_t& under) {
    if (block < 1 || block > px.blocksInFile) {
      return Fail(name, BlockLabel(block, level) + " lies outside the " +
                            std::to_string(px.blocksInFile) + " blocks of the file");
    }
    if (visited[block]) return Fail(name, BlockLabel(block, level) + " is reached twice");
    visited[block] = true;
    const std::uint64_t offset = BlockOffset(px, block);
    const int lastOffset =
        static_cast<std::int16_t>(ReadLe16(bytes.data() + offset + kBlockLastRecordAt));
    if (lastOffset < 0 || lastOffset % px.recordSize != 0 ||
        lastOffset + px.recordSize + 6u > px.blockSize) {
      return Fail(name, BlockLabel(block, level) + " has the impossible last entry offset " +
                            std::to_string(lastOffset));
    }
    const unsigned count = static_cast<unsigned>(lastOffset) / px.recordSize + 1;
    if (offset + kBlockRecordsAt + std::uint64_t{count} * px.recordSize > bytes.size()) {
      return Fail(name, BlockLabel(block, level) + " is cut short by the end of the file");
    }
    firstChainIndex[block] = static_cast<std::uint32_t>(chain.size());
    const std::uint8_t* entry = bytes.data() + offset + kBlockRecordsAt;
    if (firstKey && std::memcmp(entry, firstKey, px.keySize) != 0) {
      return Fail(name, BlockLabel(block, level) + " does not start with its parent's key");
    }
    for (unsigned i = 0; i < count; ++i, entry += px.recordSize) {
      const unsigned child = ShortBits(entry + px.keySize);
      const std::uint16_t expected = ShortBits(entry + px.keySize + 2);
      if (level == 1) {
        if (!AddDataBlock(child, expected, entry)) {
          return BadDataEntry(block, level, i, child, expected);
        }
        under += expected;
        continue;
      }
      std::uint32_t below = 0;
      Status s = Visit(child, level - 1, entry, below);
      if (!s.ok()) return s;
      // The count is a 16-bit field; compare what it can hold.
      if (static_cast<std::uint16_t>(below) != expected) {
        return Fail(name, BlockLabel(block, level) + " entry " + std::to_string(i + 1) +
                              " counts " + std::to_string(expected) + " records, found " +
                              std::to_string(below));
      }
      under += below;
    }
    return {};
  }
};

Status PrimaryIndex::Parse(std::span<const std::uint8_t> bytes, std::string_view name,
                           const Header& table, std::vector<ChainBlock>& chain,
                           PrimaryIndex& index) {
  index = PrimaryIndex{};
  chain.clear();
  Status s = ParseIndexHeader(bytes, name, index.header_);
  if (!s.ok()) return s;
  const Header& px = index.header_;
  if (table.recordCount == 0) {
    return Status(ErrorCode::Unsupported, std::string(name) + ": the table is empty");
  }
  if (table.keyFields != px.keyFields) {
    return Fail(name, "the index has " + std::to_string(px.keyFields) + " key fields, the table " +
                          std::to_string(table.keyFields));
  }
  for (int i = 0; i < px.keyFields; ++i) {
    const Field& a = px.fields[static_cast<std::size_t>(i)];
    const Field& b = table.fields[static_cast<std::size_t>(i)];
    if (a.type != b.type || a.size != b.size || a.decimals != b.decimals) {
      return Fail(name, "key field " + std::to_string(i + 1) + " is " + FieldTypeText(a) +
                            " in the index but " + FieldTypeText(b) + " in the table");
    }
  }
  if (px.indexLevels < 1 || px.indexLevels > MaxLevels) {
    return Fail(name, "impossible number of index levels " + std::to_string(px.indexLevels));
  }
  index.firstChainIndex_.assign(px.blocksInFile + 1u, 0);
  chain.reserve(table.blocksInUse);
  index.firstKeys_.reserve(table.blocksInUse);
  Walk walk{name,
            px,
            bytes,
            table,
            chain,
            index.firstChainIndex_,
            index.firstKeys_,
            std::vector<bool>(px.blocksInFile + 1u, false),
            std::vector<bool>(table.blocksInFile + 1u, false)};
  std::uint32_t records = 0;
  s = walk.Visit(px.indexRoot, px.indexLevels, nullptr, records);
  if (!s.ok()) return s;
  if (chain.size() != table.blocksInUse) {
    return Fail(name, "the index names " + std::to_string(chain.size()) + " of the table's " +
                          std::to_string(table.blocksInUse) + " blocks");
  }
  if (walk.records != table.recordCount) {
    return Fail(name, "the index counts " + std::to_string(walk.records) + " records, the table " +
                          std::to_string(table.recordCount));
  }
  if (chain.front().block != table.firstBlock || chain.back().block != table.lastBlock) {
    return Fail(name, "the index runs from block " + std::to_string(chain.front().block) +
                          " to block " + std::to_string(chain.back().block) +
                          ", the table's chain from block " + std::to_string(table.firstBlock) +
                          " to block " + std::to_string(table.lastBlock));
  }
  index.bytes_ = bytes;
  return {};
}

std::size_t PrimaryIndex::StartBlock(const std::uint8_t* key, std::size_t keySize) const {
  unsigned block = header_.indexRoot;
  const std::size_t entrySize = header_.recordSize;
  // The index was checked when attached; should its file have been cut short
  // since (its bytes then read as zeros), the search starts at the first block.
  for (int level = header_.indexLevels;; --level) {
    if (level < 1 || block < 1 || block > header_.blocksInFile) return 0;
    const std::uint64_t offset = BlockOffset(header_, block);
    if (offset + kBlockRecordsAt > bytes_.size()) return 0;
    const int lastOffset =
        static_cast<std::int16_t>(ReadLe16(bytes_.data() + offset + kBlockLastRecordAt));
    if (lastOffset < 0) return 0;
    const std::size_t count = static_cast<std::size_t>(lastOffset) / entrySize + 1;
    if (offset + kBlockRecordsAt + count * entrySize > bytes_.size()) return 0;
    const std::uint8_t* entries = bytes_.data() + offset + kBlockRecordsAt;
    // The first entry not below the key; the one before it is the block's.
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (std::memcmp(entries + mid * entrySize, key, keySize) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    const std::size_t chosen = lo > 0 ? lo - 1 : 0;
    if (level == 1) return firstChainIndex_[block] + chosen;
    block = ShortBits(entries + chosen * entrySize + header_.keySize);
  }
}

}  // namespace agendo::paradox
