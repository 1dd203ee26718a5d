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

#include <cstring>

#include "paradox/values.h"

namespace agendo::paradox {

namespace {

Status Damaged(std::string_view name, const std::string& text) {
  std::string message(name);
  message += ": ";
  message += text;
  return Status(ErrorCode::Damaged, std::move(message));
}

std::string BlockLabel(unsigned block) { return "block " + std::to_string(block); }

}  // namespace

Status Table::Parse(std::span<const std::uint8_t> bytes, std::string_view name, Table& table) {
  table = Table{};
  table.name_ = std::string(name);
  Header& h = table.header_;
  Status s = ParseTableHeader(bytes, name, h);
  if (!s.ok()) return s;
  table.bytes_ = bytes;

  std::vector<bool> visited(h.blocksInFile + 1u, false);
  std::vector<ChainBlock>& chain = table.chain_;
  chain.reserve(h.blocksInUse);
  const int recordSize = h.recordSize;
  std::uint64_t records = 0;
  unsigned blocks = 0;
  unsigned previous = 0;
  for (unsigned block = h.firstBlock; block != 0;) {
    if (block > h.blocksInFile) {
      return Damaged(name, BlockLabel(previous) + " points to block " + std::to_string(block) +
                               ", past the " + std::to_string(h.blocksInFile) +
                               " blocks of the file");
    }
    if (visited[block]) {
      return Damaged(name, "the block chain loops: " + BlockLabel(previous) +
                               " points back to block " + std::to_string(block));
    }
    visited[block] = true;
    const std::uint64_t offset = BlockOffset(h, block);
    // Chains mostly run through the file in order: the headers some blocks on
    // are fetched while this one is checked.
    if (block + 16 <= h.blocksInFile) __builtin_prefetch(bytes.data() + BlockOffset(h, block + 16));
    const std::uint8_t* p = bytes.data() + offset;  // 6 bytes are there (header check)
    const unsigned next = ReadLe16(p + kBlockNextAt);
    const unsigned back = ReadLe16(p + kBlockPreviousAt);
    const int lastOffset = static_cast<std::int16_t>(ReadLe16(p + kBlockLastRecordAt));
    if (back != previous) {
      return Damaged(name, BlockLabel(block) + " links back to block " + std::to_string(back) +
                               " but follows " +
                               (previous ? BlockLabel(previous) : "the header") +
                               " in the chain");
    }
    const unsigned count = static_cast<unsigned>(lastOffset + recordSize) / recordSize;
    if (lastOffset < -recordSize || static_cast<int>(count) * recordSize != lastOffset + recordSize ||
        lastOffset + recordSize + 6u > h.blockSize) {
      return Damaged(name, BlockLabel(block) + " has the impossible last record offset " +
                               std::to_string(lastOffset));
    }
    if (offset + kBlockRecordsAt + std::uint64_t{count} * recordSize > bytes.size()) {
      return Damaged(name, BlockLabel(block) + " is cut short: its " + std::to_string(count) +
                               " records need " +
                               std::to_string(offset + kBlockRecordsAt + std::uint64_t{count} * recordSize) +
                               " bytes, the file has " + std::to_string(bytes.size()));
    }
    ++blocks;
    if (count == 0) {
      // Only an emptied table keeps a lone empty block in its chain.
      if (blocks != 1 || next != 0 || h.recordCount != 0) {
        return Damaged(name, BlockLabel(block) + " in the chain holds no records (a free block)");
      }
    } else {
      ChainBlock entry;
      entry.block = static_cast<std::uint16_t>(block);
      entry.count = static_cast<std::uint16_t>(count);
      entry.firstRecord = static_cast<std::uint32_t>(records);
      entry.offset = static_cast<std::uint32_t>(offset + kBlockRecordsAt);
      chain.push_back(entry);
      records += count;
      if (records > h.recordCount) {
        return Damaged(name, "the block chain holds more than the header's " +
                                 std::to_string(h.recordCount) + " records (at " +
                                 BlockLabel(block) + ")");
      }
    }
    previous = block;
    block = next;
  }
  if (records != h.recordCount) {
    return Damaged(name, "the block chain holds " + std::to_string(records) +
                             " records, the header counts " + std::to_string(h.recordCount));
  }
  if (blocks != h.blocksInUse) {
    return Damaged(name, "the block chain has " + std::to_string(blocks) +
                             " blocks, the header counts " + std::to_string(h.blocksInUse) +
                             " in use");
  }
  if (previous != h.lastBlock) {
    return Damaged(name, "the block chain ends at block " + std::to_string(previous) +
                             ", the header names block " + std::to_string(h.lastBlock));
  }
  return {};
}

Status Table::AttachIndex(std::span<const std::uint8_t> bytes, std::string_view name) {
  index_.reset();
  PrimaryIndex index;
  Status s = PrimaryIndex::Parse(bytes, name, header_, bytes_, chain_, index);
  if (s.ok()) index_ = std::move(index);
  return s;
}

const std::uint8_t* Table::Record(Position position) const {
  if (position.chainIndex >= chain_.size()) return nullptr;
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
    return Status(ErrorCode::BadArgument,
                  name_ + ": a search on " + std::to_string(fields) + " key fields, the table has " +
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
        return Status(ErrorCode::Unsupported,
                      name_ + ": key field " + std::to_string(i + 1) +
                          " is alpha and the table's sort order (" +
                          SortOrderName(header_.sortOrder) + ") is not byte order");
      }
    }
  }
  if (path == SearchPath::Auto) path = index_ ? SearchPath::Index : SearchPath::Chain;

  const std::uint8_t* k = key.data();
  std::size_t start = 0;
  switch (path) {
    case SearchPath::Index:
      if (!index_) {
        return Status(ErrorCode::BadArgument, name_ + ": no primary index is attached");
      }
      start = index_->StartBlock(k, keySize);
      break;
    case SearchPath::Chain: {
      // The last block whose first record is below the key.
      std::size_t lo = 0, hi = chain_.size();
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(bytes_.data() + chain_[mid].offset, k, keySize) < 0) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      start = lo > 0 ? lo - 1 : 0;
      break;
    }
    default:
      break;
  }
  for (std::size_t ci = start; ci < chain_.size(); ++ci) {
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

void Cursor::Seek(Position position) {
  const Table& t = *table_;
  base_ = t.bytes_.data();
  recordSize_ = t.header_.recordSize;
  end_ = t.chain_.data() + t.chain_.size();
  record_ = t.Record(position);
  if (record_ == nullptr) {
    block_ = end_;
    inBlock_ = count_ = 0;
    return;
  }
  block_ = t.chain_.data() + position.chainIndex;
  inBlock_ = position.inBlock;
  count_ = block_->count;
}

Position Cursor::position() const {
  if (record_ == nullptr) return table_->End();
  return {static_cast<std::uint32_t>(block_ - table_->chain_.data()), inBlock_};
}

bool Cursor::NextBlock() {
  if (++block_ >= end_) {
    block_ = end_;
    record_ = nullptr;
    inBlock_ = count_ = 0;
    return false;
  }
  inBlock_ = 0;
  count_ = block_->count;
  record_ = base_ + block_->offset;
  return true;
}

}  // namespace agendo::paradox
