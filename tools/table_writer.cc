/*
 * Writes a table and its primary index through pxlib, both built in memory and saved at the end.
 * The WriteTable that takes a vector sorts the rows with KeyOrder and passes them to the one that
 * takes a RowSource, which checks the options, puts the records, lets pxlib build the index and
 * then corrects the header bytes. CheckPrimaryIndex has to accept the pair before SaveFile is
 * called, so a failure up to there leaves the files on disk as they were. RowKey gives the order
 * that both the sort and the row check rely on.
 */
#include "tools/table_writer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <numeric>

#include "collect/appointment_table.h"
#include "paradox/header.h"
#include "tools/px_memory.h"
#include "tools/raw_table.h"

namespace mkappdb {

namespace paradox = agendo::paradox;

namespace {

// The fields of collect/appointment_table.h; pxlib's type codes are the
// table's own type bytes.
const std::vector<PxFieldLayout>& TableFields() {
  static const std::vector<PxFieldLayout> fields = [] {
    std::vector<PxFieldLayout> list;
    for (const agendo::AppointmentField& f : agendo::kAppointmentFields) {
      list.push_back({f.name, static_cast<char>(f.type), f.size});
    }
    return list;
  }();
  return fields;
}

// Flipping the top bit makes unsigned order follow signed order: -1 gives 0x7FFF, 0 gives 0x8000
// and 1 gives 0x8001. A blank is 0 and so comes first.
std::uint32_t Enc16(const Short& v) { return v ? (static_cast<std::uint16_t>(*v) ^ 0x8000u) : 0u; }
std::uint32_t Enc32(const Date& v) {
  return v ? (static_cast<std::uint32_t>(*v) ^ 0x80000000u) : 0u;
}

// A blank writes nothing; it consists of the zeros FillRecord has put there.
void PutShort(pxdoc_t* doc, char* at, const Short& v) {
  if (v) PX_put_data_short(doc, at, 2, static_cast<short>(*v));
}
void PutDate(pxdoc_t* doc, char* at, const Date& v) {
  if (v) PX_put_data_long(doc, at, 4, *v);
}
// pxlib copies an alpha value up to its first NUL; a value holding a NUL is
// stored byte for byte as given.
void PutAlpha(pxdoc_t* doc, char* at, int width, const std::string& v) {
  if (v.empty()) return;
  if (v.find('\0') != std::string::npos) {
    // At most `width` bytes, so a long value cannot run into the next field.
    std::copy_n(v.data(), std::min<std::size_t>(v.size(), width), at);
    return;
  }
  std::string copy = v;
  PX_put_data_alpha(doc, at, width, copy.data());
}

char* At(char* record, agendo::TableField field) {
  return record + agendo::AppointmentFieldOf(field).offset;
}

void FillRecord(pxdoc_t* doc, const Row& r, char* buf) {
  // WriteTable uses one buffer for all rows; without this a blank would show the value of the row
  // before.
  std::fill_n(buf, kRecordSize, 0);
  PutShort(doc, At(buf, agendo::FieldKind), r.kind);
  PutDate(doc, At(buf, agendo::FieldDate), r.date);
  PutAlpha(doc, At(buf, agendo::FieldStartTime), kStartWidth, r.start);
  PutShort(doc, At(buf, agendo::FieldDuration), r.duration);
  PutAlpha(doc, At(buf, agendo::FieldSpare5), kSpare5Width, r.spare5);
  PutDate(doc, At(buf, agendo::FieldLastDate), r.last_date);
  PutShort(doc, At(buf, agendo::FieldMark), r.mark);
  PutShort(doc, At(buf, agendo::FieldRepeatType), r.type);
  PutShort(doc, At(buf, agendo::FieldSpare9), r.spare9);
  PutShort(doc, At(buf, agendo::FieldHoliday), r.holiday);
  PutShort(doc, At(buf, agendo::FieldConfirmed), r.confirmed);
  PutAlpha(doc, At(buf, agendo::FieldDescription), kTextWidth, r.text);
  PutAlpha(doc, At(buf, agendo::FieldNoteName), kNoteWidth, r.note);
}

// Blocks the rows take, and the index block size (KiB) whose two levels reach
// them all: pxlib writes at most two index levels.
long BlocksNeeded(const TableOptions& o, std::size_t rows) {
  if (o.fill.empty()) {
    int per = RecordsPerBlock(o);
    return static_cast<long>((rows + per - 1) / per);
  }
  long blocks = 0;
  // The fill counts repeat in turn: {3, 1} with 10 rows reaches 3, 4, 7, 8, 11 and so takes 5
  // blocks. Each count has to be at least 1, which CheckOptions ensures, or the loop might not
  // end.
  for (std::size_t done = 0; done < rows; ++blocks) done += o.fill[blocks % o.fill.size()];
  return blocks;
}

int IndexBlockKib(const TableOptions& o, long data_blocks) {
  if (o.index_block_kib > 0) return o.index_block_kib;
  int kib = o.block_kib;
  while (kib < 32) {
    // An entry has 12 bytes, the 6-byte key and 6 more. With 1 KiB there are 84 entries, enough
    // for 84 x 84 = 7056 data blocks; 8000 blocks would need 96 level-1 blocks, so the size
    // doubles to 2 KiB with 170 entries.
    long entries = (kib * 1024L - 6) / 12;
    if ((data_blocks + entries - 1) / entries <= entries) break;
    kib = std::min(32, kib * 2);
  }
  return kib;
}

void PutWord(std::string& b, std::size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

// The kind sits above the 32 bits of the date, so one comparison orders by kind and then by date.
std::uint64_t RowKey(const Row& row) {
  return static_cast<std::uint64_t>(Enc16(row.kind)) << 32 | Enc32(row.date);
}

std::vector<std::size_t> KeyOrder(const std::vector<Row>& rows) {
  std::vector<std::uint64_t> keys(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = RowKey(rows[i]);
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so rows with the same key keep the order they were given in: keys 5, 2, 5 give 1, 0,
  // 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  return order;
}

std::string IndexFileName(std::string_view table_name) {
  std::string name(table_name);
  std::size_t dot = name.rfind('.');
  // The first letter of the extension decides the case: app.db gives app.px, APP.DB gives APP.PX,
  // and a name without a dot gets .PX.
  bool lower = dot != std::string::npos && dot + 1 < name.size() &&
               std::islower(static_cast<unsigned char>(name[dot + 1]));
  if (dot != std::string::npos) name.resize(dot);
  return name + (lower ? ".px" : ".PX");
}

std::string SortOrderName(int sort_order) {
  switch (sort_order) {
    case 0x00: return "ascii";
    case 0xB7: return "intl";
    case 0x82: return "nordan";
    case 0xE6: return "nordan40";
    case 0xF0: return "swedfin";
    // An empty name makes RewriteHeader keep the one already in the header.
    default: return "";
  }
}

int RecordsPerBlock(const TableOptions& o) { return (o.block_kib * 1024 - 6) / kRecordSize; }

Status CheckOptions(const TableOptions& o) {
  auto fail = [](std::string text) { return Status(ErrorCode::BadArgument, std::move(text)); };
  if (o.block_kib < 1 || o.block_kib > 32) return fail("block size must be 1 to 32 KiB");
  if (o.index_block_kib < 0 || o.index_block_kib > 32)
    return fail("index block size must be 1 to 32 KiB");
  if (o.sort_order < 0 || o.sort_order > 255) return fail("sort order must be 0 to 255");
  if (o.code_page < 1 || o.code_page > 65535) return fail("code page must be 1 to 65535");
  if (o.version != 4 && o.version != 7) return fail("version must be 4 or 7");
  for (int f : o.fill)
    if (f < 1 || f > RecordsPerBlock(o))
      return fail("fill " + std::to_string(f) + " is not 1 to " +
                  std::to_string(RecordsPerBlock(o)) + " records a block");
  // The name is joined to the folder, so a path in it would lead elsewhere.
  if (o.name.empty() || o.name.find('/') != std::string::npos || o.name == "." || o.name == "..")
    return fail("table name '" + o.name + "' is not a plain file name");
  return {};
}

Status RewriteHeader(std::string& db, int version) {
  RawHeader h;
  // Has to run while the old version byte is in place, as that byte decides how long the table
  // name area is taken to be.
  if (Status s = ParseHeader(db, h); !s.ok()) return s;
  const std::size_t area = version == 4 ? paradox::kTableNameSize : paradox::kTableNameSize7x;
  std::string sort = SortOrderName(h.sort_order);
  if (sort.empty()) sort = h.sort_order_name;
  // Cut to one byte less than the area, so that a NUL still ends it.
  std::string tail = h.table_name.substr(0, area - 1);
  tail.resize(area, '\0');
  for (const std::string& name : h.field_names) tail += name + '\0';
  for (int number : h.field_numbers) {
    tail += static_cast<char>(number & 0xFF);
    tail += static_cast<char>(number >> 8);
  }
  tail += sort + '\0';
  // The first data block starts at `header_size`, so the names must end before it.
  if (h.name_area + tail.size() > static_cast<std::size_t>(h.header_size)) {
    return {ErrorCode::Damaged, "header: the reworked names do not fit the header"};
  }
  // Clears up to the further of the old and new ends. Going from an area of 261 bytes to 79 moves
  // the field names 182 bytes towards the front, and remains of the old ones would otherwise stay
  // behind them.
  std::fill(db.begin() + h.name_area, db.begin() + std::max(h.names_end, h.name_area + tail.size()),
            '\0');
  std::copy(tail.begin(), tail.end(), db.begin() + h.name_area);
  db[paradox::kVersionAt] = static_cast<char>(version == 4 ? 0x09 : 0x0C);
  PutWord(db, paradox::kFileVersionAt, version == 4 ? 0x0109 : 0x010C);
  PutWord(db, paradox::kFileVersionAt + 2, version == 4 ? 0x0109 : 0x010C);
  return {};
}

Status WriteTable(const TableOptions& o, const RowSource& rows, const std::string& dir) {
  if (Status s = CheckOptions(o); !s.ok()) return s;
  const long blocks = BlocksNeeded(o, rows.count);
  if (blocks > 65535) {
    return {ErrorCode::BadArgument, std::to_string(rows.count) + " rows need " +
                                        std::to_string(blocks) +
                                        " blocks, more than 65535: take larger blocks"};
  }
  PxMemoryDoc db;
  if (Status s = db.Create(TableFields(), pxfFileTypIndexDB); !s.ok()) return s;
  pxdoc_t* doc = db.doc();
  // pxlib writes the header when a value is set and, once records exist, on
  // closing: the plain fields go first so that even an empty table has them.
  doc->px_head->px_maxtablesize = o.block_kib;
  doc->px_head->px_sortorder = static_cast<char>(o.sort_order);
  doc->px_head->px_refintegrity = 0;
  PX_set_value(doc, "numprimkeys", agendo::kAppointmentKeyFields);
  PX_set_value(doc, "codepage", static_cast<float>(o.code_page));
  PX_set_parameter(doc, "tablename", o.name.c_str());

  const int per_block = RecordsPerBlock(o);
  char buf[kRecordSize];
  Row row;
  std::uint64_t last_key = 0;
  long block = 0;
  int in_block = 0;
  for (std::size_t i = 0; i < rows.count; ++i) {
    // The same Row goes to each call, so `get` has to set every field or a value of the row before
    // stays in it.
    rows.get(i, row);
    std::uint64_t key = RowKey(row);
    // Equal keys pass; only a step back is refused, as the index is built from the blocks in the
    // order the records were put.
    if (key < last_key) {
      return {ErrorCode::BadArgument, "row " + std::to_string(i + 1) + " is out of key order"};
    }
    last_key = key;
    if (!o.fill.empty() && in_block == o.fill[block % o.fill.size()]) {
      ++block;
      in_block = 0;
    }
    FillRecord(doc, row, buf);
    // With a fill, the record number jumps to the first slot of the next block. At 10 records a
    // block and a fill of {3, 1}, the rows go to 0, 1, 2, 10, 20, 21 and so on, which leaves the
    // rest of each block free.
    long pos = o.fill.empty() ? static_cast<long>(i) : block * per_block + in_block;
    if (PX_put_recordn(doc, buf, static_cast<int>(pos)) < 0) {
      return {ErrorCode::Unwritable,
              "pxlib: cannot put row " + std::to_string(i + 1) + ": " + db.errors()};
    }
    ++in_block;
  }

  std::filesystem::path folder(dir);
  std::filesystem::path px_path = folder / IndexFileName(o.name);
  PxMemoryDoc px;
  if (o.write_index) {
    std::vector<PxFieldLayout> keys(TableFields().begin(),
                                    TableFields().begin() + agendo::kAppointmentKeyFields);
    if (Status s = px.Create(keys, pxfFileTypPrimIndex); !s.ok()) return s;
    px.doc()->px_head->px_maxtablesize = IndexBlockKib(o, blocks);
    px.doc()->px_head->px_sortorder = static_cast<char>(o.sort_order);
    px.doc()->px_head->px_refintegrity = 0;
    // Reads the table's records, so `db` must still be open and hold all rows.
    if (PX_write_primary_index(doc, px.doc()) < 0) {
      return {ErrorCode::Unwritable,
              "pxlib: cannot write the primary index: " + px.errors() + db.errors()};
    }
    if (Status s = px.Close(); !s.ok()) return s;
    // pxlib leaves the header of an empty index as it first wrote it.
    std::string& pxb = px.bytes();
    pxb[paradox::kBlockSizeAt] = static_cast<char>(IndexBlockKib(o, blocks));
    pxb[paradox::kSortOrderAt] = static_cast<char>(o.sort_order);
    pxb[paradox::kVersionAt] = static_cast<char>(o.version == 4 ? 0x09 : 0x0C);
  }
  if (Status s = db.Close(); !s.ok()) return s;
  // Comes after Close, as pxlib writes the header again on closing and would undo the change.
  if (Status s = RewriteHeader(db.bytes(), o.version); !s.ok()) return s;
  if (o.write_index) {
    if (Status s = CheckPrimaryIndex(db.bytes(), px.bytes()); !s.ok())
      return {s.code(), "the index pxlib wrote is not sound (" + s.message() + ")"};
  }

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (Status s = SaveFile((folder / o.name).string(), db.bytes()); !s.ok()) return s;
  if (o.write_index) return SaveFile(px_path.string(), px.bytes());
  std::filesystem::remove(px_path, ec);  // a stale index would not match the table
  return {};
}

Status WriteTable(const TableOptions& o, const std::vector<Row>& rows, const std::string& dir) {
  std::vector<std::size_t> order = KeyOrder(rows);
  // The lambda refers to `rows` and `order`; both live until the call below returns.
  RowSource source{rows.size(), [&](std::size_t i, Row& out) { out = rows[order[i]]; }};
  return WriteTable(o, source, dir);
}

}  // namespace mkappdb
