// The built-in engine over fuzzed tables: sequences of engine operations
// (positioning, searches, record buffers, field getters and putters with any
// field number, date encoding, closing and reopening, stale handles) checked
// against a model of what each must give.
//
// Input: the engine's sort order, a table built as in the reader target but
// shaped like the appointment table (13 fields, key kind and date, some
// types swapped now and then), then operations until the input ends. The
// table is written to the process's temporary directory as APP.DB, with
// APP.PX beside it when it has a key.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "collect/engine.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/paradox_builder.h"
#include "paradox/values.h"
#include "testing/temp_dir.h"

namespace agendo::fuzz {
namespace {

// What the engine must hold after each step, kept in plain vectors so that each answer can be
// worked out by a simple walk. In a table in key order posKnown and bufferKnown stay true from
// Open on: a search loses the position only when the table is unordered or the buffer already
// unknown, and the buffer is lost only by a read from an unknown position.
struct Model {
  std::vector<std::string> records;  // chain order
  std::vector<PxField> fields;
  std::vector<int> offsets;
  int keyFields = 0;
  // Set from the input's shape byte, not by looking at the rows, so a table that happens to be
  // sorted may still count as unordered.
  bool ordered = false;  // records ascending by key
  bool alphaKeyNonAscii = false;
  bool open = false;
  std::size_t pos = 0;      // records.size(): at the end
  // First record or a reopening makes it true again; until then results that depend on the
  // position go unchecked.
  bool posKnown = true;     // false after a search in a table out of key order
  // Putters do not make it true again, since they set one field and leave the others unknown.
  // Reading a row from a known position or reopening does.
  bool bufferKnown = true;  // false after reading a row from an unknown position
  std::string buffer;       // the record buffer
};

// The text lives in one static buffer that the next call overwrites, so it has to be copied at
// once, as Expect does.
const char* Name(EngineResult r) {
  static char text[16];
  std::snprintf(text, sizeof text, "%u", r);
  return text;
}

class Run {
 public:
  Run(FuzzInput& in) : in_(in) {}

  // The table has to exist before Open, and expectOpen_ needs the sort byte MakeTable picks. Each
  // step takes at least one byte while input is left, so the loop ends.
  void Go() {
    int sort = in_.Byte() % 4;
    engine_.EngineSetup(64, 2, 2, 1, 2, sort);
    engine_.EngineInit();
    MakeTable();
    static constexpr std::uint8_t Bytes[] = {0x00, 0xB7, 0x82, 0xF0};
    // Setup value 1 opens only a table with byte 0xB7, while value 2 opens both 0x82 and 0xE6. No
    // setup value matches 0x4C, so such a table must be refused and the steps then run with
    // nothing open.
    expectOpen_ = Bytes[sort] == tableSort_ || (sort == 2 && tableSort_ == 0xE6);
    Open();
    while (in_.Left() > 0) Step();
  }

 private:
  // Runs once for each Run, as it appends to the model's offsets. The shape byte is used several
  // times over: all of it picks the version, bit 3 the block size, 0x80 a changed field, 0x40 an
  // unsorted table and 0x20 a missing index.
  void MakeTable() {
    PxTable t;
    t.fields = AppointmentFields();
    std::uint8_t shape = in_.Byte();
    static constexpr std::uint8_t Versions[] = {0x03, 0x04, 0x09, 0x0B, 0x0C};
    t.version = Versions[shape % 5];
    t.blockSizeCode = static_cast<std::uint8_t>(1 + (shape >> 3) % 2);
    static constexpr std::uint8_t Sorts[] = {0x00, 0xB7, 0x82, 0xF0, 0xE6, 0x4C};
    t.sortOrder = tableSort_ = Sorts[in_.Byte() % std::size(Sorts)];
    // Done before any size or offset is worked out, because the new type may have another width.
    // When it hits the first field, seeking a kind must fail with a type error.
    if (shape & 0x80) {  // a field of another type
      PxField& f = t.fields[in_.Byte() % t.fields.size()];
      f = in_.Bool() ? PxField{PxLong, 4, f.name} : PxField{PxAlpha, 3, f.name};
    }
    t.keyFields = in_.Byte() % 3;  // 0: no key
    t.fileType = t.keyFields > 0 ? 0 : 2;
    int recordSize = fuzz::RecordSize(t);
    int count = in_.Range(0, 120);
    for (int i = 0; i < count; ++i) {
      std::string r;
      for (const PxField& f : t.fields) {
        // One byte makes one field, from narrow ranges so that equal keys are common: shorts run
        // from -1 to 2 and dates over 128 days. The high bit makes a short or a date blank.
        std::uint8_t v = in_.Byte();
        switch (f.type) {
          case PxShort:
            r += (v & 0x80) ? PxBlank(2) : PxShortValue(static_cast<std::int16_t>(v % 4 - 1));
            break;
          case PxDate:
            r += (v & 0x80) ? PxBlank(4)
                            : PxDateValue(PxDaysOf(static_cast<std::uint16_t>(34700 + v)));
            break;
          case PxLong: r += PxLongValue(v); break;
          default:
            // The length runs from empty to the full field. With size 3 and v = 30 the text is 30
            // % 4 = 2 letters of 'A' + 4, "EE".
            r += PxAlphaValue(std::string(v % (f.size + 1), static_cast<char>('A' + v % 26)),
                              f.size);
            break;
        }
      }
      // The key comparisons and field offsets count on every record having exactly this length.
      r.resize(recordSize, '\0');
      t.records.push_back(r);
    }
    int keySize = 0;
    for (int k = 0; k < t.keyFields; ++k) keySize += t.fields[k].size;
    model_.ordered = t.keyFields > 0 && !(shape & 0x40);
    if (model_.ordered) {
      // Compares the stored bytes of the leading key fields, the same comparison the model's
      // searches use. Being stable, it leaves rows with equal keys in the order they were made.
      std::stable_sort(t.records.begin(), t.records.end(),
                       [keySize](const std::string& a, const std::string& b) {
                         return std::memcmp(a.data(), b.data(), keySize) < 0;
                       });
    }
    int fills = in_.Byte() % 4;
    for (int i = 0; i < fills; ++i) t.recordsPerBlock.push_back(1 + in_.Byte() % 8);
    // Copied after the sort, so that an index into the model's records is the row's place in the
    // chain.
    model_.records = t.records;
    model_.fields = t.fields;
    model_.keyFields = t.keyFields;
    int offset = 0;
    for (const PxField& f : t.fields) {
      model_.offsets.push_back(offset);
      offset += f.size;
    }
    for (int k = 0; k < t.keyFields; ++k) {
      if (t.fields[k].type == PxAlpha && t.sortOrder != 0) model_.alphaKeyNonAscii = true;
    }
    path_ = testing::ProcessTempDir().Write("APP.DB", fuzz::BuildTable(t));
    // An index only for a table in key order: for one out of order the
    // engine's index search and the model's walk need not agree.
    if (model_.ordered && !(shape & 0x20)) {
      testing::ProcessTempDir().Write("APP.PX", BuildPrimaryIndex(t));
    } else {
      // The directory is shared by all inputs of the process, so an index left by an earlier one
      // would otherwise lie beside a table it does not describe.
      testing::ProcessTempDir().Remove("APP.PX");
    }
  }

  // Used for the first opening and for each later one. When the opening is refused the old record
  // handle stays in record_, and model_.open is what marks it as invalid.
  void Open() {
    EngineResult r = engine_.EngineOpenTable(path_, 0, false, table_);
    Expect(r == (expectOpen_ ? EngineOk : EngineSortOrderDiffers), "open", r);
    model_.open = r == EngineOk;
    if (!model_.open) return;
    r = engine_.EngineOpenRecord(table_, record_);
    Expect(r == EngineOk, "open record", r);
    // A fresh table stands on its first row with a zeroed buffer. For an empty table 0 equals
    // End(), so it starts at the end.
    model_.pos = 0;
    model_.posKnown = true;
    model_.bufferKnown = true;
    model_.buffer.assign(RecordSize(), '\0');
  }

  int RecordSize() const {
    int size = 0;
    for (const PxField& f : model_.fields) size += f.size;
    return size;
  }
  std::size_t End() const { return model_.records.size(); }

  // The detail text is built only when the check fails. A failure that was expected must still
  // come with an error text that is not empty.
  void Expect(bool ok, const char* what, EngineResult r) {
    FUZZ_CHECK(ok, std::string(what) + " gives " + Name(r) + ": " + engine_.EngineErrorText(r) +
                       " (step " + std::to_string(step_) + ", " + std::to_string(End()) +
                       " records, at " + std::to_string(model_.pos) + ")");
    if (r != EngineOk) FUZZ_CHECK(!engine_.EngineErrorText(r).empty(), what);
  }

  // What a getter or putter on `field` must give: the field's number and
  // type are checked first.
  EngineResult FieldResult(int field, PxType type) const {
    // Fields count from 1. Step draws 0 to 14, so with 13 fields both 0 and 14 fall outside.
    if (field < 1 || field > static_cast<int>(model_.fields.size())) return EngineBadFieldNumber;
    return model_.fields[field - 1].type == type ? EngineOk : EngineFieldTypeDiffers;
  }

  void Step() {
    ++step_;
    // Pages let go now and then change nothing that is read (no input is
    // taken for it, so the inputs keep their meaning).
    if (step_ % 5 == 0 && model_.open) {
      const EngineResult let = engine_.EngineLetGoOfPages(table_);
      Expect(let == EngineOk, "let go of pages", let);
    }
    std::uint8_t op = in_.Byte();
    TableHandle t = table_;
    RecordHandle rec = record_;
    if ((op & 0xE0) == 0xE0) {  // a stale or made-up handle
      // Both steps are at least 1, so neither handle can equal the current one. For op 0xE0 (224)
      // the table handle moves by 3 and the record handle by 5, and 224 % 14 = 0 asks for the
      // first record.
      t += 1 + op % 3;
      rec += 1 + op % 5;
    }
    // The open flag is needed as well as the handles, because table_ and record_ keep their old
    // numbers after a close.
    const bool valid = model_.open && t == table_ && rec == record_;
    const bool tableValid = model_.open && t == table_;
    // Read for every operation, used or not, so that the bytes which follow keep their place.
    int field = in_.Byte() % 15;
    EngineResult r;
    switch (op % 14) {
      case 0:
        r = engine_.EngineFirstRecord(t);
        Expect(r == (tableValid ? EngineOk : EngineBadTableHandle), "first", r);
        if (tableValid) {
          model_.pos = 0;
          model_.posKnown = true;
        }
        break;
      case 1:
        r = engine_.EngineNextRecord(t);
        if (!tableValid) {
          Expect(r == EngineBadTableHandle, "next", r);
        } else if (!model_.posKnown) {
        } else if (model_.pos >= End()) {
          Expect(r == EngineEndOfTable, "next at the end", r);
        } else {
          // Stepping off the last row moves the position to End() and reports the end; a further
          // step reports it again without moving. With 3 rows, going on from row 2 gives position
          // 3.
          ++model_.pos;
          Expect(r == (model_.pos < End() ? EngineOk : EngineEndOfTable), "next", r);
        }
        break;
      case 2:
        r = engine_.EngineGetRecord(t, rec);
        if (!valid) {
          Expect(r == EngineBadTableHandle || r == EngineBadRecordHandle, "get record", r);
        } else if (!model_.posKnown) {
          // A failed read leaves the buffer's state as it was; only a successful one fills it with
          // a row the model cannot name.
          if (r == EngineOk) model_.bufferKnown = false;
        } else if (model_.pos >= End()) {
          Expect(r == EngineEndOfTable, "get record at the end", r);
        } else {
          Expect(r == EngineOk, "get record", r);
          model_.buffer = model_.records[model_.pos];
          model_.bufferKnown = true;
        }
        break;
      case 3: {
        std::int16_t v = in_.I16();
        r = engine_.EnginePutShort(rec, field, v);
        // Field operations take no table handle, so only the record handle and the open flag
        // decide here.
        EngineResult want =
            model_.open && rec == record_ ? FieldResult(field, PxShort) : EngineBadRecordHandle;
        Expect(r == want, "put short", r);
        // Replaces the same number of bytes, which keeps later offsets right. The edited buffer is
        // also the key of the next search.
        if (r == EngineOk) model_.buffer.replace(model_.offsets[field - 1], 2, PxShortValue(v));
        break;
      }
      case 4: {
        // Takes either any 32-bit value or a day count made from a 16-bit date. Values out of
        // range are stored as well, and the getter's CheckDate meets them later.
        EngineDate v = in_.Bool() ? in_.I32() : PxDaysOf(in_.U16());
        r = engine_.EnginePutDate(rec, field, v);
        EngineResult want =
            model_.open && rec == record_ ? FieldResult(field, PxDate) : EngineBadRecordHandle;
        Expect(r == want, "put date", r);
        if (r == EngineOk)
          model_.buffer.replace(model_.offsets[field - 1], 4, v == 0 ? PxBlank(4) : PxDateValue(v));
        break;
      }
      case 5: Search(t, rec, in_.Byte() % 4, in_.Byte() % 3); break;
      case 6: {
        // Starts at a value that shows up a getter which succeeds without writing, unless the
        // field itself holds 99. A blank field must read as 0.
        std::int16_t v = 99;
        r = engine_.EngineGetShort(rec, field, v);
        EngineResult want =
            model_.open && rec == record_ ? FieldResult(field, PxShort) : EngineBadRecordHandle;
        Expect(r == want, "get short", r);
        if (r == EngineOk && model_.bufferKnown) {
          auto d =
              paradox::DecodeShort(reinterpret_cast<const std::uint8_t*>(model_.buffer.data()) +
                                   model_.offsets[field - 1]);
          Expect(v == d.value_or(0), "get short value", r);
        }
        break;
      }
      case 7: {
        EngineDate v = 99;
        r = engine_.EngineGetDate(rec, field, v);
        EngineResult want =
            model_.open && rec == record_ ? FieldResult(field, PxDate) : EngineBadRecordHandle;
        Expect(r == want, "get date", r);
        if (r == EngineOk) CheckDate(v);
        if (r == EngineOk && model_.bufferKnown) {
          auto d = paradox::DecodeLong(reinterpret_cast<const std::uint8_t*>(model_.buffer.data()) +
                                       model_.offsets[field - 1]);
          Expect(v == d.value_or(0), "get date value", r);
        }
        break;
      }
      case 8: {
        std::string v = "x";
        r = engine_.EngineGetAlpha(rec, field, v);
        EngineResult want =
            model_.open && rec == record_ ? FieldResult(field, PxAlpha) : EngineBadRecordHandle;
        Expect(r == want, "get alpha", r);
        if (r == EngineOk && model_.bufferKnown) {
          std::string raw =
              model_.buffer.substr(model_.offsets[field - 1], model_.fields[field - 1].size);
          // The text ends at the first zero byte, or fills the whole field when there is none.
          Expect(v == raw.substr(0, raw.find('\0')), "get alpha value", r);
        }
        break;
      }
      case 9: {
        const std::uint8_t b = in_.Byte();
        // Kinds run from -1 to 3, one past the largest stored in a row, so a seek can also run off
        // the end. For b = 7 the kind is 7 % 5 - 1 = 1, and 7 / 5 = 1 makes it a skip.
        std::int16_t kind = static_cast<std::int16_t>(b % 5 - 1);
        const bool skip = b / 5 % 2 == 1;  // EngineSkipToKind: never back
        r = skip ? engine_.EngineSkipToKind(t, kind) : engine_.EngineSeekKind(t, kind);
        if (!tableValid) {
          Expect(r == EngineBadTableHandle, "seek kind", r);
        } else if (model_.keyFields < 1 || model_.fields[0].type != PxShort) {
          Expect(r == EngineFieldTypeDiffers, "seek kind without a kind key", r);
        } else if (!model_.ordered) {
          // The row reached depends on the engine's path, so the result is left unchecked and the
          // position counts as unknown.
          model_.posKnown = false;
        } else if (!skip || model_.pos >= End()) {  // at the end a skip is a seek
          std::string key = PxShortValue(kind);
          SearchModel(key, 2, true, r, skip ? "skip to kind" : "seek kind");
        } else {
          const std::size_t from = model_.pos;
          std::size_t found = End();
          for (std::size_t i = 0; i < End(); ++i) {
            if (std::memcmp(model_.records[i].data(), PxShortValue(kind).data(), 2) >= 0) {
              found = i;
              break;
            }
          }
          // A skip moves at least one row on. With kinds 0, 1, 1, 2 and the position at 2,
          // skipping to 1 finds row 1, which is behind, and so goes to row 3; from row 3 a skip to
          // 0 ends at 4, the end.
          model_.pos = found > from ? found : from + 1;
          Expect(r == (model_.pos < End() ? EngineOk : EngineEndOfTable), "skip to kind", r);
        }
        break;
      }
      case 10: {
        bool atEnd = false;
        r = engine_.EngineAtEnd(t, atEnd);
        Expect(r == (tableValid ? EngineOk : EngineBadTableHandle), "at end", r);
        if (tableValid && model_.posKnown)
          Expect(atEnd == (model_.pos >= End()), "at end value", r);
        // Starts at a count no table can have, so an engine that leaves it untouched fails the
        // check.
        std::int32_t count = -1;
        r = engine_.EngineRecordCount(t, count);
        if (tableValid)
          Expect(r == EngineOk && count == static_cast<std::int32_t>(End()), "record count", r);
        int codePage = 0;
        r = engine_.EngineTableCodePage(t, codePage);
        if (tableValid) Expect(r == EngineOk && codePage > 0, "code page", r);
        break;
      }
      case 11: {
        int month = static_cast<std::int8_t>(in_.Byte()),
            day = static_cast<std::int8_t>(in_.Byte());
        int year = in_.I16();
        EngineDate d = 5;
        r = engine_.EngineEncodeDate(month, day, year, d);
        // A refused date must also clear the result, which is why d starts at 5.
        Expect(r == EngineOk || (r == EngineBadDate && d == 0), "encode date", r);
        if (r == EngineOk) {
          int m2, d2, y2;
          r = engine_.EngineDecodeDate(d, m2, d2, y2);
          Expect(r == EngineOk && m2 == month && d2 == day && y2 == year, "date round trip", r);
        }
        CheckDate(in_.I32());
        break;
      }
      case 12:
        r = engine_.EngineCloseTable(t);
        Expect(r == (tableValid ? EngineOk : EngineBadTableHandle), "close", r);
        if (tableValid) {
          // Once closed, a table can come back only through the exit operation below, since
          // closing again finds no valid handle and never reaches Open.
          model_.open = false;
          if (in_.Bool()) Open();  // a new handle; the old ones are stale now
        }
        break;
      case 13:
        // Setup is not repeated after the exit, so the sort order given in Go must still hold for
        // expectOpen_ to be right.
        engine_.EngineExit();
        model_.open = false;
        engine_.EngineInit();
        if (in_.Bool()) Open();
        break;
    }
  }

  void CheckDate(EngineDate v) {
    int m = -1, d = -1, y = -1;
    EngineResult r = engine_.EngineDecodeDate(v, m, d, y);
    // Zero is the blank date and decodes without error to all zeros. Other values from 1 to
    // MaxDayCount must survive decoding and encoding unchanged.
    if (v == 0) {
      Expect(r == EngineOk && m == 0 && d == 0 && y == 0, "decode blank date", r);
    } else if (v < 1 || v > paradox::MaxDayCount) {
      Expect(r == EngineBadDate, "decode out of range", r);
    } else {
      Expect(r == EngineOk && paradox::CivilDateIsValid(y, m, d), "decode date", r);
      EngineDate back = 0;
      r = engine_.EngineEncodeDate(m, d, y, back);
      Expect(r == EngineOk && back == v, "decode then encode", r);
    }
  }

  // The checks follow the engine's order: handles, then arguments, then the alpha rule. A bad
  // handle is therefore reported even when the arguments are bad too.
  void Search(TableHandle t, RecordHandle rec, int fields, int mode) {
    EngineResult r = engine_.EngineSearchKey(t, rec, fields, mode);
    if (!model_.open || t != table_ || rec != record_) {
      Expect(r == EngineBadTableHandle || r == EngineBadRecordHandle, "search", r);
      return;
    }
    if (mode > 1 || fields < 1 || fields > model_.keyFields) {
      Expect(r == EngineBadArgument, "search with bad arguments", r);
      return;
    }
    bool alpha = false;
    // Only the fields searched on count, so a search on a short first field is allowed even when
    // the second key field is alpha.
    for (int k = 0; k < fields; ++k) alpha = alpha || model_.fields[k].type == PxAlpha;
    if (alpha && model_.alphaKeyNonAscii) {
      Expect(r == EngineBadArgument, "search on an alpha key under a sort order", r);
      return;
    }
    if (!model_.ordered || !model_.bufferKnown) {
      // Out of key order the row found depends on the path taken.
      model_.posKnown = false;
      return;
    }
    // Key fields are the first fields of the record, so the end of the last one searched is the
    // length of the key's prefix.
    int keySize = model_.offsets[fields - 1] + model_.fields[fields - 1].size;
    SearchModel(model_.buffer, keySize, mode == EngineSearchClosest, r, "search");
  }

  // Finds the first row whose leading bytes are not below the key, hence the first of several
  // equal ones; this needs a table in key order. For keys 0, 1, 1, 3 a search for 1 gives row 1,
  // while 2 gives row 3 if closest and no match if exact.
  void SearchModel(const std::string& key, int keySize, bool closest, EngineResult r,
                   const char* what) {
    std::size_t found = End();
    for (std::size_t i = 0; i < End(); ++i) {
      if (std::memcmp(model_.records[i].data(), key.data(), keySize) >= 0) {
        found = i;
        break;
      }
    }
    if (closest) {
      Expect(r == (found < End() ? EngineOk : EngineEndOfTable), what, r);
      model_.pos = found;
      return;
    }
    bool match =
        found < End() && std::memcmp(model_.records[found].data(), key.data(), keySize) == 0;
    if (match) {
      Expect(r == EngineOk, what, r);
      model_.pos = found;
    } else {
      Expect(r == EngineNoMatch, what, r);  // the position is kept
    }
  }

  FuzzInput& in_;
  Engine engine_;
  Model model_;
  std::string path_;
  std::uint8_t tableSort_ = 0;
  bool expectOpen_ = false;
  // Both handles keep their last values after a close or an exit, which lets later steps try them
  // as stale ones.
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  int step_ = 0;
};

}  // namespace
}  // namespace agendo::fuzz

// Model and handles start anew for each input, while the files in the temporary directory remain.
// A broken check aborts the process, so returning 0 means that every check held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  agendo::fuzz::FuzzInput in(data, size);
  agendo::fuzz::Run(in).Go();
  return 0;
}
