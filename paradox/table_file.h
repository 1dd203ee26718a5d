// The thin file layer over Table: reads a table (and the primary index
// beside it) into memory. Nothing is ever written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paradox/status.h"
#include "paradox/table.h"

namespace agendo::paradox {

// Reads a whole regular file. NotFound when nothing is there; Unreadable for
// a directory or another kind of file, a refused open, a read error or a
// file that does not fit in memory; NotATable, without reading it, for a
// file larger than any Paradox table or index.
Status ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

// The index file of a table: the same name with the extension .PX, in any
// letter case (the spelling that matches the table's wins). Empty when there
// is none.
std::string FindIndexFile(const std::string& tablePath);

class TableFile {
 public:
  // Reads and checks the table; messages name it by `path`. An index beside
  // it is attached when it passes its check; otherwise searches follow the
  // chain and indexStatus() tells why (NotFound when there is no index).
  static Status Open(const std::string& path, std::unique_ptr<TableFile>& file);

  const Table& table() const { return table_; }
  const Status& indexStatus() const { return indexStatus_; }

 private:
  TableFile() = default;
  std::vector<std::uint8_t> tableBytes_;
  std::vector<std::uint8_t> indexBytes_;
  Table table_;
  Status indexStatus_;
};

}  // namespace agendo::paradox
