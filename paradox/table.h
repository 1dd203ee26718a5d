// A Paradox table (.DB, versions 3.0 to 7.x) read from bytes in memory.
//
//   Table table;
//   Status s = Table::Parse(bytes, "APP.DB", table);   // the header checked
//   s = table.AttachIndex(pxBytes, "APP.PX");          // optional; searches use it
//   Cursor c(table);
//   for (; !c.AtEnd(); c.Next()) {
//     const std::uint8_t* record = c.record();
//     auto kind = DecodeShort(record + table.fields()[0].offset);
//   }
//   s = c.status();                                    // damage the walk met
//
// Parse reads the header only. The data blocks are checked when they are
// first reached, by a cursor, a search or Reach: a block that links wrongly,
// lies outside the file, is free, is cut short or disagrees with the
// header's counts (or with the index) is Damaged, and so is every later
// reach of a block not checked before. Without an index the chain is learnt
// by following it from the first block; with one it is the index's list of
// blocks. Blocks never reached are never read. Within a checked block the
// cursor moves without checks and without allocating. The table never
// writes and keeps pointers into `bytes`, which must outlive it (and its
// cursors).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "paradox/field.h"
#include "paradox/header.h"
#include "paradox/index.h"
#include "paradox/status.h"

namespace agendo::paradox {

// A record's place along the chain: record `inBlock` (from 0) of the chain's
// block `chainIndex` (from 0). End() lies after every record.
struct Position {
  std::uint32_t chainIndex = 0;
  std::uint32_t inBlock = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// How FindAtOrAfter finds its block: through the primary index when one is
// attached (Auto), by a binary search over the chain's blocks by their first
// keys (Chain), or by reading every record from the first (Walk). All give
// the same record for a sound table.
enum class SearchPath { Auto, Index, Chain, Walk };

class Table {
 public:
  static Status Parse(std::span<const std::uint8_t> bytes, std::string_view name, Table& table);
  // Checks a primary index against the table (see PrimaryIndex::Parse).
  // When it fails the table keeps no index and searches follow the chain.
  // Like the table's, the index's bytes must outlive the table.
  // The chain is then the index's; when the index is refused, the one
  // followed from the first block. What was read of the chain before is
  // checked again.
  Status AttachIndex(std::span<const std::uint8_t> bytes, std::string_view name);
  // For bytes that are not all there from the start: `bring` is called with
  // a block's place in the file (offset, length) before the block is first
  // read, and fills those bytes (what it cannot fill reads as zeros).
  using Loader = std::function<void(std::uint64_t offset, std::size_t length)>;
  void SetLoader(Loader bring) { bring_ = std::move(bring); }

  const std::string& name() const { return name_; }
  const Header& header() const { return header_; }
  const std::vector<Field>& fields() const { return header_.fields; }
  std::uint32_t recordCount() const { return header_.recordCount; }
  int codePage() const { return header_.codePage; }
  // The chain's blocks known so far: all of them with an index or after
  // ReachAll, else those the reading has reached.
  std::span<const ChainBlock> chain() const { return chain_; }
  bool hasIndex() const { return index_.has_value(); }
  std::size_t recordSize() const { return header_.recordSize; }

  // Checks the chain's block `chainIndex` unless it was checked before;
  // `exists` false when the chain is shorter (after checking all of it).
  Status Reach(std::size_t chainIndex, bool& exists) const;
  // Checks the whole chain.
  Status ReachAll() const;

  Position Begin() const { return {}; }
  Position End() const { return {EndIndex, 0}; }
  // The record's bytes; null at the end or for a position outside the
  // checked blocks.
  const std::uint8_t* Record(Position position) const;
  // The record's number along the chain from 0; recordCount() at the end.
  std::uint32_t RecordNumber(Position position) const;

  // The first record whose first `fields` key fields are at or after the
  // values in `key` (laid out as in a record: the key fields come first).
  // Sets `found` to End() when there is none. Key bytes are compared as
  // unsigned bytes, which is the key order of every number and date type
  // and of alpha fields under the ASCII sort order; an alpha key under
  // another sort order is Unsupported.
  Status FindAtOrAfter(std::span<const std::uint8_t> key, int fields, Position& found,
                       SearchPath path = SearchPath::Auto) const;

 private:
  friend class Cursor;
  static constexpr std::uint32_t EndIndex = 0xFFFFFFFFu;
  // Following the chain from the first block, one block a step.
  struct Walk {
    unsigned next = 0;  // the block to check next; 0 when the chain ended
    unsigned previous = 0;
    unsigned blocks = 0;
    std::uint64_t records = 0;
    std::vector<bool> visited;
  };
  void StartOver();  // no index, nothing of the chain known
  Status StepWalk() const;
  Status CheckIndexed(std::size_t chainIndex) const;
  Status Fail(std::string text) const;
  void Bring(unsigned block) const;

  std::span<const std::uint8_t> bytes_;
  std::string name_;
  Header header_;
  std::optional<PrimaryIndex> index_;
  Loader bring_;
  // Lazily filled and checked; a const table still learns its chain.
  mutable std::vector<ChainBlock> chain_;
  mutable std::vector<bool> checked_;  // per chain entry (with an index)
  mutable Walk walk_;
  mutable Status damage_;  // the first damage found; every later unchecked reach fails with it
};

class Cursor {
 public:
  // Stands on the table's first record (at the end when it has none).
  explicit Cursor(const Table& table) : table_(&table) { Seek(table.Begin()); }

  void Seek(Position position);
  bool AtEnd() const { return record_ == nullptr; }
  // Ok, or the damage of the block a move came to (the cursor then stands
  // at the end).
  const Status& status() const { return status_; }
  const std::uint8_t* record() const { return record_; }  // null at the end
  Position position() const;

  // Moves to the next record; false (and at the end) when there is none.
  bool Next() {
    if (record_ == nullptr) return false;
    if (++inBlock_ < count_) {
      record_ += recordSize_;
      return true;
    }
    return NextBlock();
  }

 private:
  bool NextBlock();

  void ToEnd();

  const Table* table_;
  const std::uint8_t* record_ = nullptr;
  std::uint32_t chainIndex_ = 0;
  std::uint32_t inBlock_ = 0;
  std::uint32_t count_ = 0;
  std::size_t recordSize_ = 0;
  Status status_;
};

}  // namespace agendo::paradox
