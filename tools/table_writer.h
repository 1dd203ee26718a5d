// Writes the appointment table with Debian's pxlib, an implementation of the
// Paradox format independent of our reader: the .DB, and the .PX primary
// index on the two key fields. pxlib writes 7.x headers only; a 4.x table is
// made by reworking the header area after pxlib is done (table name area of
// 79 bytes instead of 261, version bytes 0x09 and 0x0109).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/folder.h"

namespace mkappdb {

// Rows handed to the writer one by one, already in key order.
struct RowSource {
  std::size_t count = 0;
  std::function<void(std::size_t index, Row& row)> get;
};

// The key of a row as its stored bytes compare: kind, then date.
std::uint64_t RowKey(const Row& row);
// Row numbers in key order; rows with equal keys keep their order.
std::vector<std::size_t> KeyOrder(const std::vector<Row>& rows);

// "APP.DB" gives "APP.PX", "app.db" gives "app.px".
std::string IndexFileName(std::string_view table_name);
// The name a header carries for a sort order byte; empty when not known.
std::string SortOrderName(int sort_order);
Status CheckOptions(const TableOptions& options);
// Records a data block of the options' size holds.
int RecordsPerBlock(const TableOptions& options);

// Writes dir/<name> and, when asked, its .PX; the rows must be in key order.
Status WriteTable(const TableOptions& options, const RowSource& rows, const std::string& dir);
// Sorts the rows into key order first.
Status WriteTable(const TableOptions& options, const std::vector<Row>& rows,
                  const std::string& dir);

// Reworks a 7.x .DB header written by pxlib for the given version (4 or 7)
// and puts the sort order's name in it.
Status RewriteHeader(std::string& db, int version);

}  // namespace mkappdb
