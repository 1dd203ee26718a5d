// The Paradox reader: header, block chain, cursor, every field decoder and
// the key search by every path, over fuzzed tables.
//
// Input: a mode byte, then
//   raw (mode bit 0 clear): a u32 length, that many table bytes, the rest a
//     primary index (tried when mode bit 1 is set);
//   built (mode bit 0 set): a table described field by field and record by
//     record (fuzz/paradox_builder.h), sound unless a damage byte asks
//     otherwise, with its primary index.
// Then search keys are taken from the rest of the input.
//
// What must hold: a sound table parses and gives back exactly its records in
// chain order; an index built for it attaches; a table that loops, points
// past its end, miscounts its records or is encrypted is refused; a walk
// gives recordCount() records; the walk search finds the first record at or
// after the key; on a table in key order every path finds that same record.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/paradox_builder.h"
#include "paradox/table.h"
#include "paradox/values.h"

namespace agendo::fuzz {
namespace {

using paradox::Cursor;
using paradox::Position;
using paradox::SearchPath;
using paradox::Table;

struct Built {
  std::string db, px;
  PxTable layout;
  bool sound = true;
  bool mustFail = false;
  bool inKeyOrder = false;
};

int KeySize(const PxTable& t, int fields) {
  int size = 0;
  for (int i = 0; i < fields && i < static_cast<int>(t.fields.size()); ++i)
    size += t.fields[i].size;
  return size;
}

PxField FuzzField(FuzzInput& in, int number) {
  static constexpr PxType Types[] = {PxAlpha,   PxDate, PxShort,     PxLong,    PxMoney, PxNumber,
                                     PxLogical, PxTime, PxTimestamp, PxAutoInc, PxBytes, PxMemo};
  PxField f;
  f.type = Types[in.Byte() % std::size(Types)];
  f.name = "F" + std::to_string(number);
  switch (f.type) {
    case PxAlpha:
    case PxBytes: f.size = static_cast<std::uint8_t>(1 + in.Byte() % 40); break;
    case PxShort: f.size = 2; break;
    case PxLogical: f.size = 1; break;
    case PxMoney:
    case PxNumber:
    case PxTimestamp: f.size = 8; break;
    case PxMemo: f.size = static_cast<std::uint8_t>(10 + in.Byte() % 10); break;
    default: f.size = 4; break;
  }
  return f;
}

Built BuildFromInput(FuzzInput& in) {
  Built b;
  PxTable& t = b.layout;
  static constexpr std::uint8_t Versions[] = {0x03, 0x04, 0x09, 0x0B, 0x0C};
  static constexpr std::uint8_t Sorts[] = {0x00, 0x00, 0xB7, 0x82, 0xF0, 0x4C};
  std::uint8_t shape = in.Byte();
  t.version = Versions[shape % 5];
  t.blockSizeCode = static_cast<std::uint8_t>(1 + (shape >> 3) % 4);
  t.exactHeader = shape & 0x20;
  t.sortOrder = Sorts[in.Byte() % std::size(Sorts)];
  int fieldCount = 1 + in.Byte() % 8;
  for (int i = 0; i < fieldCount; ++i) t.fields.push_back(FuzzField(in, i + 1));
  t.keyFields = in.Byte() % (std::min(fieldCount, 3) + 1);
  t.fileType = t.keyFields > 0 ? 0 : 2;
  const int recordSize = RecordSize(t);
  int records = in.Range(0, 300);
  std::string pattern = in.Text(255);  // record bytes cycle through it
  if (pattern.empty()) pattern = "\x80\x01";
  std::size_t at = 0;
  for (int r = 0; r < records; ++r) {
    std::string rec(recordSize, '\0');
    for (char& c : rec) c = pattern[at++ % pattern.size()];
    at += r;  // every record different
    t.records.push_back(std::move(rec));
  }
  const int keySize = KeySize(t, t.keyFields);
  b.inKeyOrder = t.keyFields > 0 && (in.Byte() & 3) != 0;
  if (b.inKeyOrder) {
    std::stable_sort(t.records.begin(), t.records.end(),
                     [keySize](const std::string& x, const std::string& y) {
                       return std::memcmp(x.data(), y.data(), keySize) < 0;
                     });
  }
  int fills = in.Byte() % 9;
  if (fills == 8) {
    // A block or so per record: many blocks, an index of several levels.
    t.recordsPerBlock.assign(t.records.size(), 1 + in.Byte() % 2);
  } else {
    for (int i = 0; i < fills; ++i) t.recordsPerBlock.push_back(1 + in.Byte());
  }
  // A shuffled physical order of the chain's blocks.
  int blockCount = 0;
  {
    int capacity = std::max(1, (t.blockSizeCode * 1024 - 6) / std::max(1, recordSize));
    int left = records;
    for (std::size_t i = 0; left > 0; ++i, ++blockCount) {
      int n =
          i < t.recordsPerBlock.size() ? std::clamp(t.recordsPerBlock[i], 1, capacity) : capacity;
      left -= std::min(n, left);
    }
  }
  if (in.Bool() && blockCount > 1) {
    t.chainOrder.resize(blockCount);
    for (int i = 0; i < blockCount; ++i) t.chainOrder[i] = i + 1;
    for (int i = blockCount - 1; i > 0; --i)
      std::swap(t.chainOrder[i], t.chainOrder[in.Byte() % (i + 1)]);
  }
  t.freeBlocks = in.Byte() % 4;

  std::uint8_t damage = in.Byte();
  switch (damage % 16) {
    case 1:
      t.recordCountDelta = static_cast<std::int8_t>(in.Byte()) | 1;
      b.mustFail = true;
      break;
    case 2:
      if (blockCount > 0) {
        t.loopToBlock = (t.chainOrder.empty() ? 1 + in.Byte() % blockCount
                                              : t.chainOrder[in.Byte() % blockCount]);
        b.mustFail = true;
      }
      break;
    case 3:
      if (blockCount > 0) {
        t.nextPastEnd = true;
        b.mustFail = true;
      }
      break;
    case 4: t.cutBytes = in.U16(); break;
    case 5: t.lastOffsetOverride = in.I16(); break;
    case 6:
      t.encrypted = true;
      b.mustFail = true;
      break;
    default: break;
  }
  b.sound = damage % 16 == 0 || damage % 16 > 6;
  b.db = BuildTable(t);
  if (t.keyFields > 0) b.px = BuildPrimaryIndex(t);
  return b;
}

std::string Show(const Table& t, Position p) {
  return "record " + std::to_string(t.RecordNumber(p)) + " (block " + std::to_string(p.chainIndex) +
         ", " + std::to_string(p.inBlock) + ")";
}

void CheckSearches(FuzzInput& in, const Table& table, bool inKeyOrder, const std::string& where) {
  const int keyFields = table.header().keyFields;
  if (keyFields < 1) return;
  std::vector<const std::uint8_t*> records;
  Cursor reading(table);
  for (; !reading.AtEnd(); reading.Next()) records.push_back(reading.record());
  // With an index, blocks that disagree with it are found here.
  if (!reading.status().ok()) {
    FUZZ_CHECK(reading.status().code() == paradox::ErrorCode::Damaged,
               where + ": " + reading.status().message());
    return;
  }
  // In key order along the chain, as read? Only then need the paths agree.
  const std::size_t fullKey = table.header().keySize;
  bool ordered = inKeyOrder;
  for (std::size_t i = 1; ordered && i < records.size(); ++i) {
    ordered = std::memcmp(records[i - 1], records[i], fullKey) <= 0;
  }
  for (int round = 0; round < 4 && (round == 0 || in.Left() > 0); ++round) {
    int fields = 1 + in.Byte() % keyFields;
    std::vector<std::uint8_t> key(table.recordSize(), 0);
    std::uint8_t how = in.Byte();
    if (!records.empty() && (how & 1)) {
      // A key of a record, perhaps nudged by one.
      std::memcpy(key.data(), records[in.U16() % records.size()], table.recordSize());
      if (how & 2)
        key[fullKey - 1] = static_cast<std::uint8_t>(key[fullKey - 1] + ((how & 4) ? 1 : -1));
    } else {
      for (std::size_t i = 0; i < fullKey; ++i) key[i] = in.Byte();
    }
    const paradox::Field& last = table.fields()[fields - 1];
    const std::size_t keySize = last.offset + last.size;
    std::size_t expected = records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (std::memcmp(records[i], key.data(), keySize) >= 0) {
        expected = i;
        break;
      }
    }
    std::string at = where + " search on " + std::to_string(fields) + " fields";
    Position walk;
    paradox::Status s = table.FindAtOrAfter(key, fields, walk, SearchPath::Walk);
    if (!s.ok()) {
      FUZZ_CHECK(s.code() == paradox::ErrorCode::Unsupported, at + ": " + s.message());
      continue;
    }
    FUZZ_CHECK(table.RecordNumber(walk) == expected, at + ": walk finds " + Show(table, walk) +
                                                         ", expected record " +
                                                         std::to_string(expected));
    if (!ordered) continue;
    for (SearchPath path : {SearchPath::Auto, SearchPath::Chain, SearchPath::Index}) {
      if (path == SearchPath::Index && !table.hasIndex()) continue;
      Position p;
      paradox::Status ps = table.FindAtOrAfter(key, fields, p, path);
      FUZZ_CHECK(ps.ok(), at + ": " + ps.message());
      FUZZ_CHECK(p == walk, at + " path " + std::to_string(static_cast<int>(path)) + " finds " +
                                Show(table, p) + ", the walk " + Show(table, walk));
    }
  }
}

void CheckTable(FuzzInput& in, std::span<const std::uint8_t> db, std::span<const std::uint8_t> px,
                const Built* built) {
  Table table;
  paradox::Status s = Table::Parse(db, "FUZZ.DB", table);
  std::string where = "table of " + std::to_string(db.size()) + " bytes";
  if (built != nullptr) {
    where += " (built: " + std::to_string(built->layout.fields.size()) + " fields, " +
             std::to_string(built->layout.records.size()) + " records, version " +
             std::to_string(built->layout.version) + ")";
    if (built->sound) FUZZ_CHECK(s.ok(), where + " is refused: " + s.message());
  }
  if (!s.ok()) {
    FUZZ_CHECK(!s.message().empty(), where);
    return;
  }
  // The walk: recordCount() records, numbered in order, each decodable;
  // or damage found on the way, before the last record.
  std::uint32_t n = 0;
  std::vector<const std::uint8_t*> chainRecords;
  Cursor c(table);
  for (; !c.AtEnd(); c.Next(), ++n) {
    chainRecords.push_back(c.record());
    FUZZ_CHECK(table.RecordNumber(c.position()) == n, where);
    FUZZ_CHECK(table.Record(c.position()) == c.record(), where);
    for (const paradox::Field& f : table.fields()) {
      paradox::Value v = paradox::DecodeField(f, c.record());
      FUZZ_CHECK(v.raw.size() == f.size, where);
      if (f.type == paradox::FieldType::Date && !v.blank && v.integer >= 1 &&
          v.integer <= paradox::MaxDayCount) {
        paradox::CivilDate d = paradox::CivilFromDayCount(static_cast<std::int32_t>(v.integer));
        FUZZ_CHECK(paradox::CivilDateIsValid(d.year, d.month, d.day) &&
                       paradox::DayCountFromCivil(d.year, d.month, d.day) == v.integer,
                   where + " day count " + std::to_string(v.integer));
      }
    }
    if (built != nullptr && built->sound && n < built->layout.records.size()) {
      FUZZ_CHECK(std::memcmp(c.record(), built->layout.records[n].data(), table.recordSize()) == 0,
                 where + ": record " + std::to_string(n) + " differs from the one written");
    }
  }
  if (!c.status().ok()) {
    FUZZ_CHECK(c.status().code() == paradox::ErrorCode::Damaged,
               where + ": " + c.status().message());
    FUZZ_CHECK(!c.status().message().empty() && n <= table.recordCount(), where);
    if (built != nullptr) FUZZ_CHECK(!built->sound, where + " is refused: " + c.status().message());
    // Searches on the damaged table end in an error or a record, never worse.
    if (table.header().keyFields > 0) {
      std::vector<std::uint8_t> key(table.recordSize(), 0);
      for (std::size_t i = 0; i < table.header().keySize; ++i) key[i] = in.Byte();
      Position p;
      (void)table.FindAtOrAfter(key, 1, p, SearchPath::Chain);
      (void)table.FindAtOrAfter(key, 1, p, SearchPath::Walk);
    }
    return;
  }
  if (built != nullptr && built->mustFail) FUZZ_CHECK(false, where + " is read although damaged");
  FUZZ_CHECK(n == table.recordCount(),
             where + ": the walk gives " + std::to_string(n) + " records");
  if (built != nullptr && built->sound) FUZZ_CHECK(n == built->layout.records.size(), where);

  if (!px.empty()) {
    paradox::Status is = table.AttachIndex(px, "FUZZ.PX");
    if (built != nullptr && built->sound && built->inKeyOrder && n > 0) {
      FUZZ_CHECK(is.ok(), where + ": its index is refused: " + is.message());
    }
    FUZZ_CHECK(is.ok() == table.hasIndex(), where);
    if (is.ok()) {
      // An index the walk finds no fault with leads through the same chain.
      Cursor ic(table);
      std::size_t i = 0;
      for (; !ic.AtEnd(); ic.Next(), ++i) {
        FUZZ_CHECK(i < chainRecords.size() && ic.record() == chainRecords[i],
                   where + ": the index's chain differs at record " + std::to_string(i));
      }
      if (ic.status().ok()) {
        FUZZ_CHECK(i == chainRecords.size(), where + ": the index's chain is shorter");
      } else if (built != nullptr && built->sound && built->inKeyOrder) {
        FUZZ_CHECK(false, where + ": its sound index is refused: " + ic.status().message());
      }
    }
  }
  CheckSearches(in, table, built != nullptr && built->inKeyOrder, where);
}

}  // namespace
}  // namespace agendo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo::fuzz;
  FuzzInput in(data, size);
  std::uint8_t mode = in.Byte();
  if (mode & 1) {
    Built b = BuildFromInput(in);
    auto bytes = [](const std::string& s) {
      return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()),
                                           s.size());
    };
    CheckTable(in, bytes(b.db), bytes(b.px), &b);
    return 0;
  }
  std::string db = in.Bytes(in.U32());
  std::string px = (mode & 2) ? in.Rest() : std::string();
  std::vector<std::uint8_t> dbBytes(db.begin(), db.end()), pxBytes(px.begin(), px.end());
  CheckTable(in, dbBytes, pxBytes, nullptr);
  return 0;
}
