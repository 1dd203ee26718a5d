// Writes Paradox table bytes in memory for the fuzz targets: a .DB (keyed
// or not) from field descriptions and raw records, and a one-level .PX
// primary index for it, laid out as paradox/header.cc describes (the offsets
// named in paradox/header.h): a little-endian header, the field list at 0x58
// (version 3.x and every .PX) or 0x78 (4.x and later), blocks of 1..32 KB
// each opening with next, previous and the signed offset of the last record.
//
// The tables of the other tests come from testing/paradox_tables.h. This
// builder stays the fuzz targets' own: their corpora and regression inputs
// are bytes decoded into a PxTable, so its output must not change.
//
// Damage is asked for explicitly (a wrong record count, a chain that loops
// or points past the end, a cut last block), so a target can build sound
// tables that reach deep code and broken ones that test the checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace agendo::fuzz {

enum PxType : std::uint8_t {
  PxAlpha = 0x01,
  PxDate = 0x02,
  PxShort = 0x03,
  PxLong = 0x04,
  PxMoney = 0x05,
  PxNumber = 0x06,
  PxLogical = 0x09,
  PxMemo = 0x0C,
  PxTime = 0x14,
  PxTimestamp = 0x15,
  PxAutoInc = 0x16,
  PxBcd = 0x17,
  PxBytes = 0x18,
};

struct PxField {
  std::uint8_t type = PxShort;
  std::uint8_t size = 2;
  std::string name;
};

struct PxTable {
  std::uint8_t version = 0x09;     // byte 0x39
  std::uint8_t fileType = 0;       // 0 keyed, 2 not keyed
  std::uint8_t blockSizeCode = 1;  // KB per block
  std::uint8_t sortOrder = 0;
  std::uint16_t codePage = 437;
  bool exactHeader = false;  // header size = what it holds, not 0x800
  int keyFields = 2;
  std::vector<PxField> fields;
  // Each record's bytes (cut or zero-padded to the record size), in chain
  // order. recordsPerBlock[i] records go into the i-th block of the chain
  // (the rest fill blocks up to capacity).
  std::vector<std::string> records;
  std::vector<int> recordsPerBlock;
  // Physical order of the chain's blocks: chainOrder[i] is the block number
  // (from 1) of the i-th block of the chain; empty: 1, 2, 3, ...
  std::vector<int> chainOrder;
  int freeBlocks = 0;  // empty blocks after the chain's, outside it

  // Damage.
  std::int32_t recordCountDelta = 0;    // added to the header's record count
  int loopToBlock = 0;                  // the last block's next points here
  bool nextPastEnd = false;             // the last block's next is past the file
  std::size_t cutBytes = 0;             // bytes cut off the end of the file
  std::int16_t lastOffsetOverride = 0;  // non-zero: the first block's offset word
  bool encrypted = false;
};

// The 13 fields of the organiser's appointment table
// (collect/appointment_table.h).
std::vector<PxField> AppointmentFields();

int RecordSize(const PxTable& table);
std::string BuildTable(const PxTable& table);
// A primary index over the first keyFields fields of a keyed table built
// by BuildTable: one level, one entry per data block of the chain.
std::string BuildPrimaryIndex(const PxTable& table);

// Field values as stored in records (big-endian, top bit flipped).
std::string PxShortValue(std::int16_t v);
std::string PxLongValue(std::int32_t v);
// Days since 1 January of year 1 (1 January 1900 = 693596).
std::string PxDateValue(std::int32_t days);
std::string PxAlphaValue(std::string_view text, std::size_t size);
inline std::string PxBlank(std::size_t size) { return std::string(size, '\0'); }
// The date value of a day number of the report program (day 0 = 1 January 1900).
inline std::int32_t PxDaysOf(std::uint16_t serial) { return 693596 + serial; }

}  // namespace agendo::fuzz
