// Zone files (TZif) and their closing TZ strings: the input is the file.
// Whatever it holds, reading it ends in a zone or a message; a zone's
// changes lie in the export's span, ascending, each from the offset before
// it to a new one, and its VTIMEZONE is one whole component.
#include <cstdint>
#include <string>
#include <string_view>

#include "export/zone_file.h"
#include "export/zone_observances.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo::exporting;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ZoneFile zone;
  const agendo::Status read = ReadZoneFile(bytes, "z", zone);
  FUZZ_CHECK(read.ok() || read.message().rfind("Zone File z: ", 0) == 0, read.message());
  if (!read.ok()) return 0;
  FUZZ_CHECK(!zone.types.empty(), "no types");
  ZoneChanges changes;
  if (!ZoneChangesOf(zone, "z", changes).ok()) return 0;
  std::int32_t offset = changes.firstOffset;
  std::int64_t last = ZoneSpanBegin;
  for (const OffsetChange& c : changes.changes) {
    FUZZ_CHECK(c.at > last && c.at <= ZoneSpanEnd, std::to_string(c.at));
    FUZZ_CHECK(c.from == offset && c.to != offset, std::to_string(c.at));
    last = c.at;
    offset = c.to;
  }
  FUZZ_CHECK(changes.ruleFirst <= changes.changes.size(), "ruleFirst");
  const std::string text = VtimezoneText(changes, "z");
  FUZZ_CHECK(text.rfind("BEGIN:VTIMEZONE\r\nTZID:z\r\n", 0) == 0, text);
  FUZZ_CHECK(text.size() >= 15 && text.compare(text.size() - 15, 15, "END:VTIMEZONE\r\n") == 0,
             text);
  return 0;
}
