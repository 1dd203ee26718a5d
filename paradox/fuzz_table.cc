// libFuzzer entry: the input's first two bytes give the length of a table
// file, the rest after it is taken as its primary index. Whatever parses is
// walked, decoded and searched.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "paradox/table.h"
#include "paradox/values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo::paradox;
  if (size < 2) return 0;
  std::size_t tableSize = static_cast<std::size_t>(data[0] | (data[1] << 8)) * 4;
  data += 2;
  size -= 2;
  if (tableSize > size) tableSize = size;
  const std::span<const std::uint8_t> tableBytes(data, tableSize);
  const std::span<const std::uint8_t> indexBytes(data + tableSize, size - tableSize);
  Table table;
  if (!Table::Parse(tableBytes, "FUZZ.DB", table).ok()) return 0;
  (void)table.AttachIndex(indexBytes, "FUZZ.PX");
  std::uint64_t sum = 0;
  for (Cursor c(table); !c.AtEnd(); c.Next()) {
    for (const Field& f : table.fields()) sum += DecodeField(f, c.record()).raw.size();
  }
  if (table.header().keyFields > 0) {
    std::vector<std::uint8_t> key(table.recordSize(), 0x80);
    for (int fields = 1; fields <= table.header().keyFields; ++fields) {
      for (SearchPath path : {SearchPath::Auto, SearchPath::Chain, SearchPath::Walk}) {
        Position p;
        (void)table.FindAtOrAfter(key, fields, p, path);
        sum += table.RecordNumber(p);
      }
    }
  }
  return sum == 0xFFFFFFFFFFFFFFFFu ? 1 : 0;
}
