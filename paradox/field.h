// Field descriptors of a Paradox table: type, size and place in a record.
#pragma once

#include <cstdint>
#include <string>

namespace agendo::paradox {

// The type codes as they stand in the header's field list.
enum class FieldType : std::uint8_t {
  Alpha = 0x01,
  Date = 0x02,
  Short = 0x03,
  Long = 0x04,
  Money = 0x05,
  Number = 0x06,
  Logical = 0x09,
  Memo = 0x0C,
  Blob = 0x0D,
  FormattedMemo = 0x0E,
  Ole = 0x0F,
  Graphic = 0x10,
  Time = 0x14,
  Timestamp = 0x15,
  AutoIncrement = 0x16,
  Bcd = 0x17,
  Bytes = 0x18,
};

struct Field {
  std::string name;  // empty in index files
  FieldType type = FieldType::Alpha;
  std::uint16_t size = 0;     // bytes in the record
  std::uint16_t offset = 0;   // from the start of the record
  std::uint8_t decimals = 0;  // BCD only
};

// The letter Paradox shows for a type: A D S I $ N L M B F O G T @ + # Y.
char TypeLetter(FieldType type);
// "alpha", "date", "short number", ... for messages.
const char* TypeDescription(FieldType type);
// A field written as "A5", "S", "D", "#2" for messages.
std::string FieldTypeText(const Field& field);

}  // namespace agendo::paradox
