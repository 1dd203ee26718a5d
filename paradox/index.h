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
  std::uint16_t block = 0;  // block number, from 1
  std::uint16_t count = 0;  // records in it
  std::uint32_t firstRecord = 0;  // records before it along the chain
  std::uint32_t offset = 0;  // of its first record in the file
};

class PrimaryIndex {
 public:
  // Reads the index and checks that it describes exactly the table's chain:
  // the index's key fields are the table's, every index block lies inside
  // the file and is reached once at its level, and the entries of level 1
  // name the chain's blocks in chain order with their record counts and
  // first keys. After that the index leads where a walk along the chain does.
  static Status Parse(std::span<const std::uint8_t> bytes, std::string_view name,
                      const Header& table, std::span<const std::uint8_t> tableBytes,
                      std::span<const ChainBlock> chain, PrimaryIndex& index);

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
};

}  // namespace agendo::paradox
