/*
 * Turns a TableLayout into files by way of pxlib: the field list and header settings come first,
 * then the raw records, and last the primary index, which pxlib derives from the table document
 * while that is still open. The first failure becomes the returned text and skips the steps after
 * it.
 */
#include "paradox/testing/pxlib_tables.h"

extern "C" {
#include <paradox.h>
}

#include <vector>

namespace agendo::paradox::testing {

namespace {

pxfield_t* Fields(pxdoc_t* doc, const TableLayout& layout, int count) {
  // Array and names come from the document's own allocator, so table and index each need their own
  // set.
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * count, "fields"));
  for (int i = 0; i < count; ++i) {
    const FieldLayout& f = layout.fields[static_cast<std::size_t>(i)];
    fields[i].px_fname = PX_strdup(doc, f.name.c_str());
    fields[i].px_ftype = static_cast<char>(f.type);
    // A Bcd field has 17 bytes whatever its layout size, which goes into px_fdc instead: size 2
    // gives length 17 and px_fdc 2.
    fields[i].px_flen = f.type == FieldType::Bcd ? 17 : FieldBytes(f);
    fields[i].px_fdc = f.type == FieldType::Bcd ? f.size : 0;
  }
  return fields;
}

}  // namespace

std::string WriteWithPxlib(const TableLayout& layout, const std::string& dbPath,
                           const std::string& pxPath) {
  PX_boot();
  pxdoc_t* doc = PX_new();
  const int n = static_cast<int>(layout.fields.size());
  if (PX_create_file(doc, Fields(doc, layout, n), n, dbPath.c_str(),
                     layout.keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) < 0) {
    PX_delete(doc);
    return "pxlib cannot create " + dbPath;
  }
  if (layout.keyFields > 0) PX_set_value(doc, "numprimkeys", static_cast<float>(layout.keyFields));
  PX_set_value(doc, "codepage", static_cast<float>(layout.codePage));
  PX_set_parameter(doc, "tablename", "TEST");
  doc->px_head->px_sortorder = static_cast<char>(layout.sortOrder);
  doc->px_head->px_refintegrity = 0;
  std::string error;
  for (const Bytes& record : layout.records) {
    // The records are const and pxlib takes a plain char pointer, hence the copy.
    std::vector<char> buffer(record.begin(), record.end());
    if (PX_put_record(doc, buffer.data()) < 0) {
      error = "pxlib cannot write a record to " + dbPath;
      break;
    }
  }
  if (error.empty() && layout.keyFields > 0 && !pxPath.empty()) {
    pxdoc_t* index = PX_new();
    // The index holds just the key, the first keyFields fields of the layout.
    if (PX_create_file(index, Fields(index, layout, layout.keyFields), layout.keyFields,
                       pxPath.c_str(), pxfFileTypPrimIndex) < 0) {
      error = "pxlib cannot create " + pxPath;
    } else if (PX_write_primary_index(doc, index) < 0) {
      error = "pxlib cannot write the index " + pxPath;
    }
    PX_close(index);
    PX_delete(index);
  }
  PX_close(doc);
  PX_delete(doc);
  return error;
}

}  // namespace agendo::paradox::testing
