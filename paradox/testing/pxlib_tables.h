// Test support: tables written by Debian's pxlib, an independent Paradox
// writer (version 7.x files), to check the reader against.
#pragma once

#include <string>

#include "testing/paradox_tables.h"

namespace agendo::paradox::testing {

// Writes layout's fields, key, sort order, code page and raw records (in key
// order) to `dbPath`, and its primary index to `pxPath` when the table has
// a key and `pxPath` is not empty. Gives an error text, empty on success.
std::string WriteWithPxlib(const TableLayout& layout, const std::string& dbPath,
                           const std::string& pxPath);

}  // namespace agendo::paradox::testing
