/*
 * Looks up the generated tables below a root directory named in the environment, and takes one
 * table file through four walks: three decode its fields, one only reads its bytes. The decoding
 * walks reduce values to the same unsigned sums, so two WalkSums from one table can be compared
 * with ==. Each walk opens and closes the file itself, so a timed call covers the whole trip, and
 * a file that cannot be opened gives false with a message. Results go back through reference
 * parameters that each walk first resets to zero.
 */
#include "bench/bench_tables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "collect/appointment_table.h"
#include "collect/engine.h"
#include "paradox/table_file.h"
#include "paradox/values.h"

extern "C" {
#include <paradox.h>
}

namespace agendo::bench {

namespace fs = std::filesystem;
namespace px = agendo::paradox;

// An unset or empty variable gives an empty list, and so does a root that cannot be opened,
// because the iterator then reports through ec and starts at its end. Directories without an
// APP.DB are passed over.
std::vector<BenchTable> FindBenchTables() {
  std::vector<BenchTable> tables;
  const char* root = std::getenv("AGENDO_BENCH_TABLES");
  if (root == nullptr || *root == '\0') return tables;
  std::error_code ec;
  // The root is made absolute because the benchmark's main changes its working directory after
  // this call; a relative table path would then lead elsewhere.
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::absolute(root), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("rows-", 0) != 0) continue;
    // Five characters skip "rows-", so "rows-10000" gives 10000.
    const long rows = std::strtol(name.c_str() + 5, nullptr, 10);
    for (const char* variant : {"px", "nopx"}) {
      const fs::path dir = entry.path() / variant;
      if (!fs::exists(dir / "APP.DB")) continue;
      tables.push_back({rows, dir.string(), fs::exists(dir / "APP.PX")});
    }
  }
  // Directory iteration has no fixed order, hence the sort. For equal rows a.index > b.index puts
  // true before false, so px comes before nopx.
  std::sort(tables.begin(), tables.end(), [](const BenchTable& a, const BenchTable& b) {
    return a.rows != b.rows ? a.rows < b.rows : a.index > b.index;
  });
  return tables;
}

namespace {

// Keeps the compiler from dropping a read whose bytes nobody looks at.
void benchmark_keep(const char* p) { asm volatile("" : : "r"(p) : "memory"); }

// The fields in record order, with what decoding each takes.
struct FieldPlan {
  px::FieldType type;
  std::size_t offset, size;
};

}  // namespace

// The field descriptions are copied once into a flat plan, and the record loop then needs just
// type, offset and size. The record pointer is fetched anew after each step of the cursor.
bool WalkWithReader(const std::string& path, WalkSums& sums, std::string& error) {
  sums = {};
  std::unique_ptr<px::TableFile> file;
  px::Status s = px::TableFile::Open(path, file);
  if (!s.ok()) {
    error = s.message();
    return false;
  }
  const px::Table& table = file->table();
  std::vector<FieldPlan> plan;
  for (const px::Field& f : table.fields()) plan.push_back({f.type, f.offset, f.size});
  for (px::Cursor c(table); !c.AtEnd(); c.Next()) {
    const std::uint8_t* record = c.record();
    for (const FieldPlan& f : plan) {
      const std::uint8_t* p = record + f.offset;
      switch (f.type) {
        case px::FieldType::Short:
          // The cast to unsigned keeps negative values well defined in the sum: -1 adds 65535. The
          // other walks must cast the same way or their sums would differ. A field without a value
          // adds 0.
          sums.numbers += static_cast<std::uint16_t>(px::DecodeShort(p).value_or(0));
          break;
        case px::FieldType::Date:
        case px::FieldType::Long:
          sums.numbers += static_cast<std::uint32_t>(px::DecodeLong(p).value_or(0));
          break;
        case px::FieldType::Alpha: sums.textBytes += px::DecodeAlpha(p, f.size).size(); break;
        default: break;
      }
    }
    ++sums.rows;
  }
  return true;
}

// Each record is copied into one reused buffer and its fields are decoded from there. FieldPlan is
// filled from pxlib's own header data, so the cast of px_ftype relies on FieldType having the same
// numeric codes.
bool WalkWithPxlib(const std::string& path, WalkSums& sums, std::string& error) {
  sums = {};
  pxdoc_t* doc = PX_new();
  if (doc == nullptr || PX_open_file(doc, path.c_str()) != 0) {
    error = path + ": pxlib cannot open it";
    if (doc) PX_delete(doc);
    return false;
  }
  const int records = PX_get_num_records(doc);
  const int fields = PX_get_num_fields(doc);
  std::vector<FieldPlan> plan;
  std::size_t offset = 0;
  for (int f = 0; f < fields; ++f) {
    const pxfield_t* field = PX_get_field(doc, f);
    plan.push_back({static_cast<px::FieldType>(field->px_ftype), offset,
                    static_cast<std::size_t>(field->px_flen)});
    // Offsets are the running sum of the field lengths: lengths 2, 4 and 5 put the fourth field at
    // 11.
    offset += static_cast<std::size_t>(field->px_flen);
  }
  std::vector<char> buffer(static_cast<std::size_t>(PX_get_recordsize(doc)));
  bool ok = true;
  for (int n = 0; n < records && ok; ++n) {
    if (PX_get_record(doc, n, buffer.data()) == nullptr) {
      error = path + ": pxlib cannot read record " + std::to_string(n);
      // Leaves the loop instead of returning, so that the document is still closed and deleted
      // below.
      ok = false;
      break;
    }
    for (const FieldPlan& f : plan) {
      char* at = buffer.data() + f.offset;
      switch (f.type) {
        case px::FieldType::Short: {
          short v = 0;
          // A result above 0 means a value was there; a blank adds nothing, which matches the 0
          // the reader's walk adds.
          if (PX_get_data_short(doc, at, 2, &v) > 0) sums.numbers += static_cast<std::uint16_t>(v);
          break;
        }
        case px::FieldType::Date:
        case px::FieldType::Long: {
          long v = 0;
          // pxlib misreads blank 4-byte values on 64-bit machines: judge
          // blanks by the bytes.
          if (!px::AllZero(reinterpret_cast<const std::uint8_t*>(at), 4) &&
              PX_get_data_long(doc, at, 4, &v) > 0) {
            sums.numbers += static_cast<std::uint32_t>(v);
          }
          break;
        }
        case px::FieldType::Alpha: {
          char* v = nullptr;
          if (PX_get_data_alpha(doc, at, static_cast<int>(f.size), &v) > 0 && v != nullptr) {
            sums.textBytes += std::strlen(v);
            // pxlib allocated the string, so it goes back through the document's own free
            // function.
            doc->free(doc, v);
          }
          break;
        }
        default: break;
      }
    }
    ++sums.rows;
  }
  PX_close(doc);
  PX_delete(doc);
  return ok;
}

// Goes through handles: one for the table, one for a record that each EngineGetRecord fills again.
bool WalkWithEngine(const std::string& path, WalkSums& sums, std::string& error) {
  sums = {};
  Engine e;
  TableHandle table = 0;
  RecordHandle record = 0;
  EngineResult r = e.EngineOpenTable(path, 0, false, table);
  if (r == EngineOk) r = e.EngineOpenRecord(table, record);
  if (r != EngineOk) {
    error = e.EngineErrorText(r);
    return false;
  }
  bool atEnd = false;
  std::string text;
  for (e.EngineAtEnd(table, atEnd); !atEnd; e.EngineAtEnd(table, atEnd)) {
    if (e.EngineGetRecord(table, record) != EngineOk) break;
    for (int number = 1; number <= kAppointmentFieldCount; ++number) {
      // Engine field numbers start at 1 and the array at 0. The table has just Short, Date and
      // Alpha fields, so three branches cover all 13.
      const px::FieldType type = kAppointmentFields[static_cast<std::size_t>(number) - 1].type;
      if (type == px::FieldType::Short) {
        std::int16_t v = 0;
        e.EngineGetShort(record, number, v);
        sums.numbers += static_cast<std::uint16_t>(v);
      } else if (type == px::FieldType::Date) {
        EngineDate v = 0;
        e.EngineGetDate(record, number, v);
        sums.numbers += static_cast<std::uint32_t>(v);
      } else if (type == px::FieldType::Alpha) {
        e.EngineGetAlpha(record, number, text);
        sums.textBytes += text.size();
      }
    }
    ++sums.rows;
    if (e.EngineNextRecord(table) != EngineOk) break;
  }
  e.EngineCloseTable(table);
  return true;
}

bool ReadFileBytesPlain(const std::string& path, bool whole, std::uint64_t& bytes,
                        std::string& error) {
  bytes = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    error = path + ": cannot be opened";
    if (fd >= 0) ::close(fd);
    return false;
  }
  // Static, so the 65536 bytes are allocated on the first call and later iterations do not pay for
  // them.
  static std::vector<char> piece(1 << 16);
  const std::size_t size = whole ? static_cast<std::size_t>(st.st_size) : piece.size();
  // new char[size] leaves the bytes uninitialised; a vector would first fill them with zeros and
  // add that time to the read.
  std::unique_ptr<char[]> fresh(whole ? new char[size] : nullptr);
  char* buffer = whole ? fresh.get() : piece.data();
  for (;;) {
    // A whole read continues behind the bytes it already has, since read may return fewer than
    // asked. Pieces overwrite the buffer from its start: 150000 bytes arrive as, for example,
    // 65536, 65536 and 18928.
    const std::size_t at = whole ? bytes : 0;
    if (whole && at >= size) break;
    const ssize_t n = ::read(fd, buffer + at, size - at);
    if (n <= 0) break;
    bytes += static_cast<std::uint64_t>(n);
  }
  benchmark_keep(buffer);
  ::close(fd);
  return true;
}

}  // namespace agendo::bench
