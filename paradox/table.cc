// Data blocks of a Paradox table. Block n (from 1) starts at
// header size + (n - 1) * block size with a 6-byte block header:
//   word next block (0: last), word previous block (0: first), signed word
//   offset of the last record from the end of these 6 bytes; records in the
//   block = offset / record size + 1 (a free block holds -record size).
// The records follow without gaps; the last block of the file may be cut
// short on disk after its records. The table's order is the chain from the
// header's first block through `next`, which need not be the blocks'
// physical order; free blocks lie outside it. Along the chain a keyed
// table's records are in ascending key order.
#include "paradox/table.h"

#include <algorithm>
#include <cstring>

#include "paradox/values.h"

namespace agendo::paradox {

namespace {

std::string BlockLabel(unsigned block) { return "block " + std::to_string(block); }

// The records of a block from its last record offset; -1 when the offset
// is impossible (a free block gives 0).
int RecordsFromOffset(int lastOffset, int recordSize, std::uint32_t blockSize) {
  if (lastOffset < -recordSize || (lastOffset + recordSize) % recordSize != 0 ||
      lastOffset + recordSize + 6u > blockSize) {
    return -1;
  }
  return (lastOffset + recordSize) / recordSize;
}

}  // namespace

Status Table::Fail(std::string text) const {
  std::string message(name_);
  message += ": ";
  message += text;
  damage_ = Status(ErrorCode::Damaged, std::move(message));
  return damage_;
}

void Table::Bring(unsigned block) const {
  if (!bring_) return;
  const std::uint64_t offset = BlockOffset(header_, block);
  bring_(offset, static_cast<std::size_t>(
                     std::min<std::uint64_t>(header_.blockSize, bytes_.size() - offset)));
}

Status Table::Parse(std::span<const std::uint8_t> bytes, std::string_view name, Table& table) {
  table = Table{};
  table.name_ = std::string(name);
  Header& h = table.header_;
  Status s = ParseTableHeader(bytes, name, h);
  if (!s.ok()) return s;
  table.bytes_ = bytes;
  table.StartOver();
  return {};
}

// One block along the chain: its place in the file, its back link and its
// record count; at the chain's end the header's counts.
Status Table::StepWalk() const {
  const Header& h = header_;
  Walk& w = walk_;
  const unsigned block = w.next;
  if (block > h.blocksInFile) {
    return Fail(BlockLabel(w.previous) + " points to block " + std::to_string(block) +
                ", past the " + std::to_string(h.blocksInFile) + " blocks of the file");
  }
  if (w.visited[block]) {
    return Fail("the block chain loops: " + BlockLabel(w.previous) + " points back to block " +
                std::to_string(block));
  }
  w.visited[block] = true;
  Bring(block);
  const std::uint64_t offset = BlockOffset(h, block);
  // Chains mostly run through the file in order: the header some blocks on
  // is fetched while this one is checked.
  if (block + 16 <= h.blocksInFile) __builtin_prefetch(bytes_.data() + BlockOffset(h, block + 16));
  const std::uint8_t* p = bytes_.data() + offset;  // 6 bytes are there (header check)
  const unsigned next = ReadLe16(p + kBlockNextAt);
  const unsigned back = ReadLe16(p + kBlockPreviousAt);
  const int lastOffset = static_cast<std::int16_t>(ReadLe16(p + kBlockLastRecordAt));
  if (back != w.previous) {
    return Fail(BlockLabel(block) + " links back to block " + std::to_string(back) +
                " but follows " + (w.previous ? BlockLabel(w.previous) : "the header") +
                " in the chain");
  }
  const int count = RecordsFromOffset(lastOffset, h.recordSize, h.blockSize);
  if (count < 0) {
    return Fail(BlockLabel(block) + " has the impossible last record offset " +
                std::to_string(lastOffset));
  }
  const std::uint64_t needed = offset + kBlockRecordsAt + std::uint64_t(count) * h.recordSize;
  if (needed > bytes_.size()) {
    return Fail(BlockLabel(block) + " is cut short: its " + std::to_string(count) +
                " records need " + std::to_string(needed) + " bytes, the file has " +
                std::to_string(bytes_.size()));
  }
  ++w.blocks;
  if (count == 0) {
    // Only an emptied table keeps a lone empty block in its chain.
    if (w.blocks != 1 || next != 0 || h.recordCount != 0) {
      return Fail(BlockLabel(block) + " in the chain holds no records (a free block)");
    }
  } else {
    ChainBlock entry;
    entry.block = static_cast<std::uint16_t>(block);
    entry.count = static_cast<std::uint16_t>(count);
    entry.firstRecord = static_cast<std::uint32_t>(w.records);
    entry.offset = static_cast<std::uint32_t>(offset + kBlockRecordsAt);
    w.records += static_cast<unsigned>(count);
    if (w.records > h.recordCount) {
      return Fail("the block chain holds more than the header's " + std::to_string(h.recordCount) +
                  " records (at " + BlockLabel(block) + ")");
    }
    chain_.push_back(entry);
  }
  w.previous = block;
  w.next = next;
  if (next != 0) return {};
  if (w.records != h.recordCount) {
    return Fail("the block chain holds " + std::to_string(w.records) +
                " records, the header counts " + std::to_string(h.recordCount));
  }
  if (w.blocks != h.blocksInUse) {
    return Fail("the block chain has " + std::to_string(w.blocks) + " blocks, the header counts " +
                std::to_string(h.blocksInUse) + " in use");
  }
  if (block != h.lastBlock) {
    return Fail("the block chain ends at block " + std::to_string(block) +
                ", the header names block " + std::to_string(h.lastBlock));
  }
  return {};
}

// A block the index names: its links to its neighbours in the index's
// order, its record count and its first key as the index gives them.
Status Table::CheckIndexed(std::size_t ci) const {
  const Header& h = header_;
  const ChainBlock& b = chain_[ci];
  const unsigned previous = ci > 0 ? chain_[ci - 1].block : 0;
  const unsigned following = ci + 1 < chain_.size() ? chain_[ci + 1].block : 0;
  Bring(b.block);
  const std::uint8_t* p = bytes_.data() + b.offset - 6;  // 6 bytes are there (header check)
  const unsigned next = ReadLe16(p + kBlockNextAt);
  const unsigned back = ReadLe16(p + kBlockPreviousAt);
  const int lastOffset = static_cast<std::int16_t>(ReadLe16(p + kBlockLastRecordAt));
  if (back != previous) {
    return Fail(BlockLabel(b.block) + " links back to block " + std::to_string(back) +
                " but follows " + (previous ? BlockLabel(previous) : "the header") +
                " in the chain");
  }
  if (next != following) {
    for (std::size_t i = 0; i <= ci; ++i) {
      if (chain_[i].block == next) {
        return Fail("the block chain loops: " + BlockLabel(b.block) + " points back to block " +
                    std::to_string(next));
      }
    }
    return Fail(BlockLabel(b.block) + " points to block " + std::to_string(next) +
                ", the index names " + (following ? BlockLabel(following) : "no block") +
                " after it");
  }
  const int count = RecordsFromOffset(lastOffset, h.recordSize, h.blockSize);
  if (count < 0) {
    return Fail(BlockLabel(b.block) + " has the impossible last record offset " +
                std::to_string(lastOffset));
  }
  if (count != b.count) {
    return Fail(BlockLabel(b.block) + " holds " + std::to_string(count) +
                " records, the index counts " + std::to_string(b.count));
  }
  const std::uint64_t needed = b.offset + std::uint64_t(count) * h.recordSize;
  if (needed > bytes_.size()) {
    return Fail(BlockLabel(b.block) + " is cut short: its " + std::to_string(count) +
                " records need " + std::to_string(needed) + " bytes, the file has " +
                std::to_string(bytes_.size()));
  }
  if (std::memcmp(index_->FirstKey(ci), bytes_.data() + b.offset, h.keySize) != 0) {
    return Fail(BlockLabel(b.block) + " does not start with the key the index gives it");
  }
  return {};
}

Status Table::Reach(std::size_t ci, bool& exists) const {
  exists = false;
  if (index_) {
    if (ci >= chain_.size()) return {};
    if (!checked_[ci]) {
      if (!damage_.ok()) return damage_;
      Status s = CheckIndexed(ci);
      if (!s.ok()) return s;
      checked_[ci] = true;
    }
    exists = true;
    return {};
  }
  while (ci >= chain_.size()) {
    if (walk_.next == 0) return {};
    if (!damage_.ok()) return damage_;
    Status s = StepWalk();
    if (!s.ok()) return s;
  }
  exists = true;
  return {};
}

Status Table::ReachAll() const {
  bool exists = true;
  for (std::size_t ci = 0; exists; ++ci) {
    Status s = Reach(ci, exists);
    if (!s.ok()) return s;
  }
  return {};
}

void Table::StartOver() {
  index_.reset();
  chain_.clear();
  checked_.clear();
  walk_ = Walk{};
  walk_.next = header_.firstBlock;
  walk_.visited.assign(header_.blocksInFile + 1u, false);
  damage_ = {};
}

Status Table::AttachIndex(std::span<const std::uint8_t> bytes, std::string_view name) {
  // What was learnt of the chain before goes: the index's chain, or a walk
  // from the first block again.
  StartOver();
  PrimaryIndex index;
  std::vector<ChainBlock> chain;
  Status s = PrimaryIndex::Parse(bytes, name, header_, chain, index);
  if (!s.ok()) return s;
  index_ = std::move(index);
  chain_ = std::move(chain);
  checked_.assign(chain_.size(), false);
  return {};
}

const std::uint8_t* Table::Record(Position position) const {
  if (position.chainIndex >= chain_.size()) return nullptr;
  if (index_ && !checked_[position.chainIndex]) return nullptr;
  const ChainBlock& block = chain_[position.chainIndex];
  if (position.inBlock >= block.count) return nullptr;
  return bytes_.data() + block.offset + std::size_t{position.inBlock} * header_.recordSize;
}

std::uint32_t Table::RecordNumber(Position position) const {
  if (Record(position) == nullptr) return header_.recordCount;
  return chain_[position.chainIndex].firstRecord + position.inBlock;
}

Status Table::FindAtOrAfter(std::span<const std::uint8_t> key, int fields, Position& found,
                            SearchPath path) const {
  found = End();
  if (fields < 1 || fields > header_.keyFields) {
    return Status(ErrorCode::BadArgument, name_ + ": a search on " + std::to_string(fields) +
                                              " key fields, the table has " +
                                              std::to_string(header_.keyFields));
  }
  const Field& last = header_.fields[static_cast<std::size_t>(fields) - 1];
  const std::size_t keySize = std::size_t{last.offset} + last.size;
  if (key.size() < keySize) {
    return Status(ErrorCode::BadArgument, name_ + ": a search key of " +
                                              std::to_string(key.size()) + " bytes, " +
                                              std::to_string(keySize) + " needed");
  }
  if (header_.sortOrder != SortAscii) {
    for (int i = 0; i < fields; ++i) {
      if (header_.fields[static_cast<std::size_t>(i)].type == FieldType::Alpha) {
        return Status(ErrorCode::Unsupported, name_ + ": key field " + std::to_string(i + 1) +
                                                  " is alpha and the table's sort order (" +
                                                  SortOrderName(header_.sortOrder) +
                                                  ") is not byte order");
      }
    }
  }
  if (path == SearchPath::Auto) path = index_ ? SearchPath::Index : SearchPath::Chain;

  const std::uint8_t* k = key.data();
  std::size_t start = 0;
  bool exists = true;
  switch (path) {
    case SearchPath::Index:
      if (!index_) {
        return Status(ErrorCode::BadArgument, name_ + ": no primary index is attached");
      }
      start = index_->StartBlock(k, keySize);
      break;
    case SearchPath::Chain: {
      // Without an index the chain is followed until a block's first record
      // is at or after the key.
      if (!index_) {
        while (
            walk_.next != 0 &&
            (chain_.empty() || std::memcmp(bytes_.data() + chain_.back().offset, k, keySize) < 0)) {
          Status s = Reach(chain_.size(), exists);
          if (!s.ok()) return s;
        }
      }
      // The last block whose first record is below the key.
      std::size_t lo = 0, hi = chain_.size();
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        Status s = Reach(mid, exists);
        if (!s.ok()) return s;
        if (std::memcmp(bytes_.data() + chain_[mid].offset, k, keySize) < 0) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      start = lo > 0 ? lo - 1 : 0;
      break;
    }
    default: break;
  }
  for (std::size_t ci = start;; ++ci) {
    Status s = Reach(ci, exists);
    if (!s.ok()) return s;
    if (!exists) break;
    const std::uint8_t* record = bytes_.data() + chain_[ci].offset;
    for (unsigned i = 0; i < chain_[ci].count; ++i, record += header_.recordSize) {
      if (std::memcmp(record, k, keySize) >= 0) {
        found = {static_cast<std::uint32_t>(ci), i};
        return {};
      }
    }
  }
  return {};
}

void Cursor::ToEnd() {
  record_ = nullptr;
  chainIndex_ = Table::EndIndex;
  inBlock_ = count_ = 0;
}

void Cursor::Seek(Position position) {
  const Table& t = *table_;
  recordSize_ = t.header_.recordSize;
  bool exists = false;
  status_ =
      position.chainIndex == Table::EndIndex ? Status() : t.Reach(position.chainIndex, exists);
  record_ = exists ? t.Record(position) : nullptr;
  if (record_ == nullptr) return ToEnd();
  chainIndex_ = position.chainIndex;
  inBlock_ = position.inBlock;
  count_ = t.chain_[chainIndex_].count;
}

Position Cursor::position() const {
  if (record_ == nullptr) return table_->End();
  return {chainIndex_, inBlock_};
}

bool Cursor::NextBlock() {
  const Table& t = *table_;
  bool exists = false;
  status_ = t.Reach(std::size_t{chainIndex_} + 1, exists);
  if (!exists) {
    ToEnd();
    return false;
  }
  ++chainIndex_;
  inBlock_ = 0;
  count_ = t.chain_[chainIndex_].count;
  record_ = t.bytes_.data() + t.chain_[chainIndex_].offset;
  return true;
}

}  // namespace agendo::paradox
