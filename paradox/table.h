// A Paradox table (.DB, versions 3.0 to 7.x) read from bytes in memory.
//
//   Table table;
//   Status s = Table::Parse(bytes, "APP.DB", table);   // header and chain checked
//   s = table.AttachIndex(pxBytes, "APP.PX");          // optional; searches use it
//   for (Cursor c(table); !c.AtEnd(); c.Next()) {
//     const std::uint8_t* record = c.record();
//     auto kind = DecodeShort(record + table.fields()[0].offset);
//   }
//
// Parse follows the block chain once from the first block and refuses a
// chain that loops, leaves the file, runs into a free block, is cut short or
// disagrees with the header's counts; the cursor then walks the checked chain
// without further checks and without allocating. The table never writes and
// keeps pointers into `bytes`, which must outlive it (and its cursors).
#pragma once

#include <cstdint>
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
// block `chainIndex` (from 0). chainIndex == chain().size() is the end.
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
  Status AttachIndex(std::span<const std::uint8_t> bytes, std::string_view name);

  const std::string& name() const { return name_; }
  const Header& header() const { return header_; }
  const std::vector<Field>& fields() const { return header_.fields; }
  std::uint32_t recordCount() const { return header_.recordCount; }
  int codePage() const { return header_.codePage; }
  std::span<const ChainBlock> chain() const { return chain_; }
  bool hasIndex() const { return index_.has_value(); }
  std::size_t recordSize() const { return header_.recordSize; }

  Position Begin() const { return {}; }
  Position End() const { return {static_cast<std::uint32_t>(chain_.size()), 0}; }
  // The record's bytes; null at the end or for a position outside the chain.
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
  std::span<const std::uint8_t> bytes_;
  std::string name_;
  Header header_;
  std::vector<ChainBlock> chain_;
  std::optional<PrimaryIndex> index_;
};

class Cursor {
 public:
  // Stands on the table's first record (at the end when it has none).
  explicit Cursor(const Table& table) : table_(&table) { Seek(table.Begin()); }

  void Seek(Position position);
  bool AtEnd() const { return record_ == nullptr; }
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

  const Table* table_;
  const std::uint8_t* base_ = nullptr;
  const ChainBlock* block_ = nullptr;
  const ChainBlock* end_ = nullptr;
  const std::uint8_t* record_ = nullptr;
  std::uint32_t inBlock_ = 0;
  std::uint32_t count_ = 0;
  std::size_t recordSize_ = 0;
};

}  // namespace agendo::paradox
