/*
 * Reads Paradox table and index files held in memory and checks them against their own headers and
 * each other. ParseHeader fills a RawHeader, WalkChain uses its sizes to follow the data blocks,
 * and CheckPrimaryIndex runs both over the table before it descends the index from its root with
 * IndexWalk. Word and Long do no bounds check, so their callers compare offsets with the file's
 * size first. A failure comes back as a Damaged status whose text names the place.
 */
#include "tools/raw_table.h"

#include <algorithm>
#include <set>

#include "paradox/header.h"

namespace mkappdb {

namespace paradox = agendo::paradox;

// The casts keep a byte of 0x80 or more from being sign-extended: the bytes 34 92 give 0x9234.
// Both `at` and `at + 1` must lie inside `b`.
std::uint16_t Word(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

// The low word comes first: 78 56 34 12 gives 0x12345678. The high word is widened before the
// shift, which could otherwise overflow an int.
std::uint32_t Long(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(Word(b, at)) | static_cast<std::uint32_t>(Word(b, at + 2))
                                                       << 16;
}

namespace {

// A NUL-ended text starting at `at`, not reaching `end`.
bool TakeName(std::string_view b, std::size_t& at, std::size_t end, std::string& out) {
  // On failure `at` and `out` keep their values. On success `at` moves past the NUL, so calls in a
  // row read names that follow each other.
  std::size_t nul = b.find('\0', at);
  if (nul == std::string_view::npos || nul >= end) return false;
  out.assign(b.substr(at, nul - at));
  at = nul + 1;
  return true;
}

// An index entry's block number and record count: S-encoded (big-endian,
// top bit flipped) but unsigned, as block numbers go up to 65535.
int DecodeIndexWord(std::string_view b, std::size_t at) {
  // The bytes 80 05 give 5 and 1C 40 give 40000, which a signed 16-bit result could not hold.
  int raw = static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]);
  return raw ^ 0x8000;
}

}  // namespace

Status ParseHeader(std::string_view b, RawHeader& h) {
  // Clears what an earlier call left, as the field lists below are appended to.
  h = RawHeader{};
  if (b.size() < paradox::kFieldList3xAt) {
    return {ErrorCode::Damaged,
            "header: file of " + std::to_string(b.size()) + " bytes is too short"};
  }
  h.record_size = Word(b, paradox::kRecordSizeAt);
  h.header_size = Word(b, paradox::kHeaderSizeAt);
  h.file_type = static_cast<unsigned char>(b[paradox::kFileTypeAt]);
  h.block_size = static_cast<unsigned char>(b[paradox::kBlockSizeAt]) * 1024;
  h.records = Long(b, paradox::kRecordCountAt);
  h.blocks_used = Word(b, paradox::kBlocksInUseAt);
  h.blocks_in_file = Word(b, paradox::kBlocksInFileAt);
  h.first_block = Word(b, paradox::kFirstBlockAt);
  h.last_block = Word(b, paradox::kLastBlockAt);
  h.index_root = Word(b, paradox::kIndexRootAt);
  h.index_levels = static_cast<unsigned char>(b[paradox::kIndexLevelsAt]);
  h.field_count = static_cast<std::int16_t>(Word(b, paradox::kFieldCountAt));
  h.key_fields = static_cast<std::int16_t>(Word(b, paradox::kKeyFieldsAt));
  h.sort_order = static_cast<unsigned char>(b[paradox::kSortOrderAt]);
  h.version = static_cast<unsigned char>(b[paradox::kVersionAt]);
  const bool index = h.file_type == 1;
  const std::size_t end = std::min<std::size_t>(b.size(), h.header_size);
  const std::size_t list =
      (index || h.version < 5) ? paradox::kFieldList3xAt : paradox::kFieldList4xAt;
  // The count is tested for range first, since a negative one would wrap in the unsigned sum that
  // follows.
  if (h.field_count < 1 || h.field_count > 255 || list + 2 * h.field_count + 4 > end) {
    return {ErrorCode::Damaged,
            "header: field count " + std::to_string(h.field_count) + " does not fit"};
  }
  // This word lies past the length tested at the top; the field list test has since shown that the
  // file reaches beyond it.
  if (!index && h.version >= 5) h.code_page = Word(b, paradox::kCodePageAt);
  for (int i = 0; i < h.field_count; ++i) {
    h.fields.push_back({static_cast<unsigned char>(b[list + 2 * i]),
                        static_cast<unsigned char>(b[list + 2 * i + 1])});
  }
  // With 13 fields a .DB from 4.x on has its name area at 120 + 26 + 4 + 52 = 202; a .PX of 2
  // fields has it at 88 + 4 + 4 = 96.
  h.name_area = list + 2 * h.field_count + 4 + (index ? 0 : 4 * h.field_count);
  h.name_area_size = h.version <= 0x0B ? paradox::kTableNameSize : paradox::kTableNameSize7x;
  if (h.name_area + h.name_area_size > end && !index) {
    return {ErrorCode::Damaged, "header: table name area passes the header's end"};
  }
  std::size_t at = h.name_area;
  std::size_t name_end = std::min(end, h.name_area + h.name_area_size);
  std::size_t nul = b.find('\0', at);
  // Without a NUL, npos loses to `name_end` and the name fills its area. In a .PX the area may
  // pass the header, so `name_end` is clipped to it; `at` is never beyond `end`, which keeps the
  // length from wrapping.
  h.table_name.assign(b.substr(at, std::min(nul, name_end) - at));
  if (index) return {};
  at = h.name_area + h.name_area_size;
  for (int i = 0; i < h.field_count; ++i) {
    std::string name;
    if (!TakeName(b, at, end, name)) {
      return {ErrorCode::Damaged,
              "header: field name " + std::to_string(i + 1) + " is not ended within the header"};
    }
    h.field_names.push_back(name);
  }
  if (h.version >= 5) {
    if (at + 2 * h.field_count > end) {
      return {ErrorCode::Damaged, "header: field numbers pass the header's end"};
    }
    for (int i = 0; i < h.field_count; ++i) h.field_numbers.push_back(Word(b, at + 2 * i));
    at += 2 * h.field_count;
    if (!TakeName(b, at, end, h.sort_order_name)) {
      return {ErrorCode::Damaged, "header: sort order name is not ended within the header"};
    }
  }
  h.names_end = at;
  return {};
}

Status WalkChain(std::string_view b, const RawHeader& h, std::vector<RawBlock>& chain) {
  chain.clear();
  if (h.record_size <= 0 || h.block_size <= 0) {
    return {ErrorCode::Damaged, "chain: record size or block size is 0"};
  }
  std::set<int> seen;
  std::uint64_t total = 0;
  for (int n = h.first_block; n != 0;) {
    std::size_t at = h.header_size + static_cast<std::size_t>(n - 1) * h.block_size;
    if (n < 0 || at + 6 > b.size()) {
      return {ErrorCode::Damaged,
              "chain: block " + std::to_string(n) + " lies past the end of the file"};
    }
    // Without this a chain that leads back to itself would never end.
    if (!seen.insert(n).second) {
      return {ErrorCode::Damaged, "chain: block " + std::to_string(n) + " is reached twice"};
    }
    RawBlock block;
    block.number = n;
    block.next = Word(b, at + paradox::kBlockNextAt);
    block.previous = Word(b, at + paradox::kBlockPreviousAt);
    // The offset is that of the last record, not a length: with records of 100 bytes, 200 means 3
    // records, 0 means 1 and a negative value an empty block.
    int last = static_cast<std::int16_t>(Word(b, at + paradox::kBlockLastRecordAt));
    block.count = last < 0 ? 0 : last / h.record_size + 1;
    block.records = at + paradox::kBlockRecordsAt;
    // The records must fit the file, which may be cut, and also their own block, or they would run
    // into the next one.
    if (block.records + static_cast<std::size_t>(block.count) * h.record_size > b.size() ||
        6 + block.count * h.record_size > h.block_size) {
      return {ErrorCode::Damaged,
              "chain: block " + std::to_string(n) + " holds more records than fit"};
    }
    total += block.count;
    chain.push_back(block);
    n = block.next;
  }
  if (total != h.records) {
    return {ErrorCode::Damaged, "chain: " + std::to_string(total) +
                                    " records in the chain, header says " +
                                    std::to_string(h.records)};
  }
  return {};
}

namespace {

// State of one descent through the index. Visit adds to `data_children` and `seen` and never
// clears them, so each check needs a new object; `error` tells why Visit returned false.
struct IndexWalk {
  std::string_view db, px;
  RawHeader dbh, pxh;
  std::vector<RawBlock> chain;
  std::size_t key_size = 0;
  std::vector<int> data_children;
  std::set<int> seen;
  std::string error;

  std::string DataKey(int block) const {
    for (const RawBlock& c : chain)
      if (c.number == block && c.count > 0) return std::string(db.substr(c.records, key_size));
    return {};
  }
  // -1 stands for a block outside the chain; an entry's count is never negative, so the two cannot
  // match.
  int DataCount(int block) const {
    for (const RawBlock& c : chain)
      if (c.number == block) return c.count;
    return -1;
  }

  // Checks one index block; gives its first key and the records under it.
  bool Visit(int n, int level, std::string& first_key, long& records) {
    std::size_t at = pxh.header_size + static_cast<std::size_t>(n - 1) * pxh.block_size;
    // `n` is tested before `at` is used, as block 0 would wrap the offset. `seen` also bounds the
    // recursion, since no index block can be entered twice.
    if (n < 1 || at + 6 > px.size() || !seen.insert(n).second) {
      error = "index: block " + std::to_string(n) + " is out of the file or reached twice";
      return false;
    }
    int last = static_cast<std::int16_t>(Word(px, at + paradox::kBlockLastRecordAt));
    // CheckPrimaryIndex has shown the record size to be key size + 6, so it cannot be 0 here.
    int count = last < 0 ? 0 : last / pxh.record_size + 1;
    if (at + 6 + static_cast<std::size_t>(count) * pxh.record_size > px.size()) {
      error = "index: block " + std::to_string(n) + " is cut short";
      return false;
    }
    records = 0;
    for (int i = 0; i < count; ++i) {
      std::size_t e = at + 6 + static_cast<std::size_t>(i) * pxh.record_size;
      std::string key(px.substr(e, key_size));
      int child = DecodeIndexWord(px, e + key_size);
      int under = DecodeIndexWord(px, e + key_size + 2);
      std::string where = "index: block " + std::to_string(n) + " entry " + std::to_string(i + 1);
      std::string child_key;
      long child_records = 0;
      // Level 1 entries point at data blocks, higher ones at index blocks. The children are pushed
      // from left to right across the whole level, which is the order the chain is later compared
      // with.
      if (level == 1) {
        child_key = DataKey(child);
        child_records = DataCount(child);
        data_children.push_back(child);
      } else if (!Visit(child, level - 1, child_key, child_records)) {
        return false;
      }
      if (child_key != key) {
        error = where + ": key differs from the first key of block " + std::to_string(child);
        return false;
      }
      if (child_records != under) {
        error = where + ": " + std::to_string(under) + " records, block " + std::to_string(child) +
                " holds " + std::to_string(child_records);
        return false;
      }
      if (i == 0) first_key = key;
      // The sum goes up to the caller, which compares it with the count in its own entry.
      records += under;
    }
    return true;
  }
};

}  // namespace

Status CheckPrimaryIndex(std::string_view db, std::string_view px) {
  IndexWalk w{db, px, {}, {}, {}, 0, {}, {}, {}};
  if (Status s = ParseHeader(db, w.dbh); !s.ok()) return s;
  if (Status s = WalkChain(db, w.dbh, w.chain); !s.ok()) return s;
  if (Status s = ParseHeader(px, w.pxh); !s.ok()) return s;
  if (w.pxh.file_type != 1 || w.pxh.field_count != w.dbh.key_fields || w.dbh.key_fields < 1) {
    return {ErrorCode::Damaged, "index: not a primary index of the table's key fields"};
  }
  for (int i = 0; i < w.dbh.key_fields; ++i) w.key_size += w.dbh.fields[i].size;
  // A short and a date as key make 2 + 4 bytes, so the index record has 12.
  if (static_cast<std::size_t>(w.pxh.record_size) != w.key_size + 6) {
    return {ErrorCode::Damaged,
            "index: record size " + std::to_string(w.pxh.record_size) + " is not key size + 6"};
  }
  std::string first;
  long records = 0;
  // Visit refuses block 0, so a table without blocks has to be let through here.
  if (w.chain.empty() && w.pxh.index_root == 0) return {};  // an empty table
  if (!w.Visit(w.pxh.index_root, w.pxh.index_levels, first, records)) {
    return {ErrorCode::Damaged, w.error};
  }
  std::vector<int> chain_blocks;
  for (const RawBlock& c : w.chain) chain_blocks.push_back(c.number);
  // Equal lists mean that no data block is missing, extra or out of turn.
  if (w.data_children != chain_blocks) {
    return {ErrorCode::Damaged, "index: level 1 names " + std::to_string(w.data_children.size()) +
                                    " blocks, the chain has " +
                                    std::to_string(chain_blocks.size()) + " (or another order)"};
  }
  return {};
}

}  // namespace mkappdb
