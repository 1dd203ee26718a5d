// A small reader of the Paradox bytes mkappdb writes, used to rework the
// header pxlib wrote, to check the primary index and by the tests. It knows
// the layout, not the table: it gives offsets and raw values.
//
// Header (little-endian): 0x00 record size, 0x02 header size, 0x04 file type
// (0 keyed .DB, 1 .PX), 0x05 block size in KiB, 0x06 record count (long),
// 0x0A blocks in use, 0x0C blocks in file, 0x0E first block, 0x10 last
// block, 0x1E index root block, 0x20 index levels (.PX), 0x21 field count,
// 0x23 key field count, 0x29 sort order, 0x39 version byte (0x09 4.x,
// 0x0C 7.x), 0x6A code page (.DB from 4.x). The field list (type, size per
// field) starts at 0x78 in a .DB from 4.x on, at 0x58 in a .PX. In a .DB a
// 4-byte pointer and one per field follow it, then the table name area (79
// bytes up to 5.x, 261 in 7.x), the field names each ended by NUL, the field
// numbers (one LE word each) and the sort order's name ended by NUL. A .PX
// has one pointer and its table name after the field list.
//
// Data blocks are numbered from 1; block n starts at header size + (n - 1) x
// block size with the words next, previous and last record offset (signed,
// from the end of these 6 bytes; records = offset / record size + 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace mkappdb {

using agendo::ErrorCode;
using agendo::Status;

struct RawField {
  int type = 0;
  int size = 0;
};

struct RawHeader {
  int record_size = 0;
  int header_size = 0;
  int file_type = 0;
  int block_size = 0;  // bytes
  std::uint32_t records = 0;
  int blocks_used = 0;
  int blocks_in_file = 0;
  int first_block = 0;
  int last_block = 0;
  int index_root = 0;
  int index_levels = 0;
  int field_count = 0;
  int key_fields = 0;
  int sort_order = 0;
  int version = 0;
  int code_page = 0;  // 0 where the file has none
  std::vector<RawField> fields;
  // .DB only: where the table name area and the parts after it lie.
  std::size_t name_area = 0, name_area_size = 0;
  std::string table_name;
  std::vector<std::string> field_names;
  std::vector<int> field_numbers;
  std::string sort_order_name;
  std::size_t names_end = 0;  // just after the sort order's name
};

struct RawBlock {
  int number = 0;
  int next = 0;
  int previous = 0;
  int count = 0;
  std::size_t records = 0;  // offset of the first record in the file
};

std::uint16_t Word(std::string_view bytes, std::size_t at);
std::uint32_t Long(std::string_view bytes, std::size_t at);

Status ParseHeader(std::string_view file, RawHeader& header);
// The blocks along the chain from the first block, checked for loops, ends
// past the file and a record count that differs from the header's.
Status WalkChain(std::string_view file, const RawHeader& header, std::vector<RawBlock>& chain);
// Every index entry names the right child, its first key and record count,
// and the level-1 entries cover the data chain in order.
Status CheckPrimaryIndex(std::string_view db, std::string_view px);

}  // namespace mkappdb
