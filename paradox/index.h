// A table's primary index (.PX), checked against the table's block chain.
// The layout is described in index.cc.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "paradox/header.h"
#include "paradox/status.h"

namespace agendo::paradox {

// One data block of a table's chain, in chain order.
struct ChainBlock {
  std::uint16_t block = 0;        // block number, from 1
  std::uint16_t count = 0;        // records in it
  std::uint32_t firstRecord = 0;  // records before it along the chain
  std::uint32_t offset = 0;       // of its first record in the file
};

class PrimaryIndex {
 public:
  // Reads the index and the table's chain from it, without reading the
  // table's blocks: the index's key fields are the table's, every index
  // block lies inside the file and is reached once at its level, and the
  // entries of level 1 name distinct data blocks of the file, each with a
  // record count a block can hold, as many blocks and records as the
  // table's header counts, from its first block to its last. Whether the
  // data blocks agree (links, counts, first keys) is for the table to check
  // when it reaches them; then the index leads where a walk along the chain
  // does.
  static Status Parse(std::span<const std::uint8_t> bytes, std::string_view name,
                      const Header& table, std::vector<ChainBlock>& chain, PrimaryIndex& index);

  // The key that the index gives the first record of the chain's block
  // `chainIndex`.
  const std::uint8_t* FirstKey(std::size_t chainIndex) const {
    return bytes_.data() + firstKeys_[chainIndex];
  }

  // The chain position of the block to scan first for the first record whose
  // leading `keySize` key bytes are at or after `key`: the block of the last
  // level-1 entry that is below the key, or the first block when none is.
  std::size_t StartBlock(const std::uint8_t* key, std::size_t keySize) const;

  const Header& header() const { return header_; }

 private:
  struct Walk;
  std::span<const std::uint8_t> bytes_;
  Header header_;
  // For each index block: the chain position of the first data block under it.
  std::vector<std::uint32_t> firstChainIndex_;
  // For each block of the chain: where its level-1 entry lies in the file.
  std::vector<std::uint32_t> firstKeys_;
};

}  // namespace agendo::paradox
