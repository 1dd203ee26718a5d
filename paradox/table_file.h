// The thin file layer over Table: maps a table (and the primary index
// beside it) into memory, so that only the parts a run reads are brought
// in. Nothing is ever written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "paradox/mapping_guard.h"
#include "paradox/status.h"
#include "paradox/table.h"

namespace agendo::paradox {

// Reads a whole regular file. NotFound when nothing is there; Unreadable for
// a directory or another kind of file, a refused open, a read error or a
// file that does not fit in memory; NotATable, without reading it, for a
// file larger than any Paradox table or index.
Status ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

// A file's bytes for as long as it lives: mapped read-only, or read into
// memory when the file cannot be mapped (an empty file, some file systems).
// The file is read only, never changed. When another program cuts it short
// while it is mapped, the bytes past the cut read as zeros and cutShort()
// tells so.
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Failures as ReadFileBytes gives them.
  Status Load(const std::string& path);
  // The file's length of zero bytes, of which only the first 64 KiB (the
  // header) are brought in now; Bring brings more, mapped from the file
  // (or read). Only the parts brought in take memory. Failures as
  // ReadFileBytes gives them.
  Status LoadOnDemand(const std::string& path);
  // Brings in [offset, offset + length) of a file loaded on demand, in
  // pieces of 64 KiB (each once); a part the file no longer holds reads as
  // zeros and makes cutShort() true.
  void Bring(std::uint64_t offset, std::size_t length);
  std::span<const std::uint8_t> bytes() const;
  // The pages mapped from the file leave the process's memory; they are
  // read from the file (the page cache) again when next touched, so the
  // bytes stay as they were. Bytes read into memory stay.
  void LetGo();
  bool cutShort() const { return guard_.CutShort() || cut_; }

 private:
  void Release();
  MappingGuard guard_;
  void* map_ = nullptr;
  std::size_t size_ = 0;
  std::vector<std::uint8_t> copy_;
  int fd_ = -1;                // a file loaded on demand
  std::vector<bool> brought_;  // its pieces read
  std::vector<bool> mapped_;   // of those, the ones mapped from the file
  bool wholeMapped_ = false;   // Load mapped the whole file
  bool watched_ = false;       // pieces are mapped from the file, not read
  bool cut_ = false;
};

// The index file of a table: the same name with the extension .PX, in any
// letter case (the spelling that matches the table's wins). Empty when there
// is none.
std::string FindIndexFile(const std::string& tablePath);

class TableFile {
 public:
  // Reads and checks the table's header; messages name it by `path`. An
  // index beside it is attached when it passes its check; the table's
  // blocks are then brought in (FileBytes::LoadOnDemand) as the reading
  // reaches them, so that memory follows the blocks visited. Otherwise the
  // table is mapped whole, searches follow the chain and indexStatus()
  // tells why (NotFound when there is no index).
  static Status Open(const std::string& path, std::unique_ptr<TableFile>& file);

  const Table& table() const { return table_; }
  const Status& indexStatus() const { return indexStatus_; }
  // Whether the table or its index was found cut short by another program
  // since opening: what was read from them since is not to be trusted.
  bool cutShort() const { return tableBytes_.cutShort() || indexBytes_.cutShort(); }
  // The pages of the table and its index read so far leave memory
  // (FileBytes::LetGo): a walk of the whole table need not keep every block
  // resident.
  void LetGoOfPages() {
    tableBytes_.LetGo();
    indexBytes_.LetGo();
  }

 private:
  TableFile() = default;
  FileBytes tableBytes_;
  FileBytes indexBytes_;
  Table table_;
  Status indexStatus_;
};

}  // namespace agendo::paradox
