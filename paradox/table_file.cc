#include "paradox/table_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

namespace agendo::paradox {

namespace {

Status Fail(ErrorCode code, const std::string& path, const std::string& text) {
  return Status(code, path + ": " + text);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The largest Paradox file: a header of up to 65,535 bytes and 65,535
// blocks of 32 KiB. A larger file is no table or index, and is not read.
constexpr std::uint64_t MaxParadoxFileBytes = 65535 + 65535ull * 32768;

// Files loaded on demand are read in pieces of 64 KiB: few reads for a
// walk along the file, little memory for a few blocks here and there.
constexpr std::size_t Piece = 65536;

bool Allocate(std::vector<std::uint8_t>& bytes, std::size_t size) {
  try {
    bytes.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens a regular file for reading; fd -1 and the failure otherwise.
// Non-blocking, so that a FIFO given as the table is refused, not waited on.
Status OpenRegular(const std::string& path, int& fd, std::size_t& size) {
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Fail(ErrorCode::NotFound, path, "no such file");
    return Fail(ErrorCode::Unreadable, path,
                std::string("cannot be opened: ") + std::strerror(error));
  }
  struct stat st;
  Status status;
  if (::fstat(fd, &st) != 0) {
    status =
        Fail(ErrorCode::Unreadable, path, std::string("cannot be read: ") + std::strerror(errno));
  } else if (S_ISDIR(st.st_mode)) {
    status = Fail(ErrorCode::Unreadable, path, "is a directory, not a table file");
  } else if (!S_ISREG(st.st_mode)) {
    status = Fail(ErrorCode::Unreadable, path, "is not a regular file");
  } else if (static_cast<std::uint64_t>(st.st_size) > MaxParadoxFileBytes) {
    status = Fail(ErrorCode::NotATable, path,
                  "not a Paradox file (" + std::to_string(st.st_size) +
                      " bytes, more than a table or index can hold)");
  }
  if (!status.ok()) {
    ::close(fd);
    fd = -1;
    return status;
  }
  size = static_cast<std::size_t>(st.st_size);
  return status;
}

Status ReadOpen(const std::string& path, int fd, std::size_t size,
                std::vector<std::uint8_t>& bytes) {
  if (!Allocate(bytes, size)) {
    return Fail(ErrorCode::Unreadable, path,
                "cannot be read: " + std::to_string(size) + " bytes do not fit in memory");
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      return Fail(ErrorCode::Unreadable, path, std::string("read error: ") + std::strerror(errno));
    }
    if (n == 0) break;  // the file shrank while being read
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return {};
}

}  // namespace

Status ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  int fd = -1;
  std::size_t size = 0;
  Status status = OpenRegular(path, fd, size);
  if (!status.ok()) return status;
  status = ReadOpen(path, fd, size, bytes);
  ::close(fd);
  return status;
}

FileBytes::~FileBytes() { Release(); }

void FileBytes::Release() {
  guard_.Release();
  if (map_ != nullptr) ::munmap(map_, size_);
  if (fd_ >= 0) ::close(fd_);
  map_ = nullptr;
  size_ = 0;
  fd_ = -1;
  brought_.clear();
  mapped_.clear();
  wholeMapped_ = false;
  watched_ = false;
  cut_ = false;
  copy_.clear();
}

Status FileBytes::LoadOnDemand(const std::string& path) {
  Release();
  int fd = -1;
  std::size_t size = 0;
  Status status = OpenRegular(path, fd, size);
  if (!status.ok()) return status;
  // Untouched pages of an anonymous mapping take no memory.
  void* map = size > 0 ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                       : MAP_FAILED;
  if (map == MAP_FAILED) {
    status = ReadOpen(path, fd, size, copy_);  // empty, or no room: read whole
    ::close(fd);
    return status;
  }
  map_ = map;
  size_ = size;
  fd_ = fd;
  // Pieces are mapped from the file when a cut can be caught, else read.
  watched_ = guard_.Watch(map, size);
  brought_.assign(size / Piece + 1, false);
  mapped_.assign(brought_.size(), false);
  Bring(0, Piece);  // the header: at most 65,535 bytes
  return {};
}

void FileBytes::Bring(std::uint64_t offset, std::size_t length) {
  if (fd_ < 0 || offset >= size_ || length == 0) return;
  const std::uint64_t last = std::min<std::uint64_t>(offset + length, size_) - 1;
  for (std::size_t piece = offset / Piece; piece <= last / Piece; ++piece) {
    if (brought_[piece]) continue;
    brought_[piece] = true;
    const std::size_t start = piece * Piece;
    const std::size_t size = std::min(Piece, size_ - start);
    auto* target = static_cast<std::uint8_t*>(map_) + start;
    // The file's pages in place of the zeros: shared with the page cache,
    // and only this piece's pages are counted as the process's.
    if (watched_ && ::mmap(target, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd_,
                           static_cast<off_t>(start)) != MAP_FAILED) {
      mapped_[piece] = true;
      continue;
    }
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pread(fd_, target + done, size - done, static_cast<off_t>(start + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        cut_ = true;  // shrunk since it was opened, or unreadable: the rest stays zeros
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
}

void FileBytes::LetGo() {
  if (map_ == nullptr) return;
  auto* base = static_cast<std::uint8_t*>(map_);
  if (wholeMapped_) {
    ::madvise(base, size_, MADV_DONTNEED);
    return;
  }
  // Runs of pieces mapped from the file; a piece read into the anonymous
  // mapping would come back as zeros.
  for (std::size_t piece = 0; piece < mapped_.size();) {
    if (!mapped_[piece]) {
      ++piece;
      continue;
    }
    std::size_t end = piece;
    while (end < mapped_.size() && mapped_[end]) ++end;
    const std::size_t start = piece * Piece;
    ::madvise(base + start, std::min(end * Piece, size_) - start, MADV_DONTNEED);
    piece = end;
  }
}

std::span<const std::uint8_t> FileBytes::bytes() const {
  if (map_ != nullptr) return {static_cast<const std::uint8_t*>(map_), size_};
  return copy_;
}

Status FileBytes::Load(const std::string& path) {
  Release();
  int fd = -1;
  std::size_t size = 0;
  Status status = OpenRegular(path, fd, size);
  if (!status.ok()) return status;
  void* map = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  if (map != MAP_FAILED && !guard_.Watch(map, size)) {
    ::munmap(map, size);  // unwatched, a cut would end the process: read it
    map = MAP_FAILED;
  }
  if (map != MAP_FAILED) {
    map_ = map;
    size_ = size;
    wholeMapped_ = true;
  } else {
    status = ReadOpen(path, fd, size, copy_);  // empty, or a file that cannot be mapped
  }
  ::close(fd);
  return status;
}

std::string FindIndexFile(const std::string& tablePath) {
  namespace fs = std::filesystem;
  const fs::path table(tablePath);
  const std::string stem = table.stem().string();
  const std::string extension = table.extension().string();
  const bool lower =
      !extension.empty() && std::islower(static_cast<unsigned char>(extension.back()));
  const fs::path preferred = table.parent_path() / (stem + (lower ? ".px" : ".PX"));
  if (IsRegularFile(preferred.string())) return preferred.string();

  const std::string wanted = stem + ".px";
  const fs::path directory = table.has_parent_path() ? table.parent_path() : fs::path(".");
  std::error_code error;
  fs::directory_iterator it(directory, error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (SameIgnoringCase(name, wanted)) {
      const fs::path found = table.parent_path() / name;
      if (IsRegularFile(found.string())) return found.string();
    }
  }
  return {};
}

Status TableFile::Open(const std::string& path, std::unique_ptr<TableFile>& file) {
  file.reset();
  std::unique_ptr<TableFile> f(new TableFile);
  const std::string indexPath = FindIndexFile(path);
  if (!indexPath.empty()) {
    // Through the index a run reads only the blocks of its rows.
    Status s = f->tableBytes_.LoadOnDemand(path);
    if (!s.ok()) return s;
    s = Table::Parse(f->tableBytes_.bytes(), path, f->table_);
    if (!s.ok()) return s;
    if (f->table_.header().keyFields > 0) {
      f->indexStatus_ = f->indexBytes_.Load(indexPath);
      if (f->indexStatus_.ok()) {
        f->indexStatus_ = f->table_.AttachIndex(f->indexBytes_.bytes(), indexPath);
      }
      if (f->table_.hasIndex()) {
        FileBytes* bytes = &f->tableBytes_;
        f->table_.SetLoader([bytes](std::uint64_t at, std::size_t n) { bytes->Bring(at, n); });
        file = std::move(f);
        return {};
      }
    }
  }
  // Without an index the chain is followed from the first block, mostly
  // along the file: mapped, with the system's read-ahead.
  Status s = f->tableBytes_.Load(path);
  if (!s.ok()) return s;
  s = Table::Parse(f->tableBytes_.bytes(), path, f->table_);
  if (!s.ok()) return s;
  if (f->table_.header().keyFields == 0) {
    f->indexStatus_ = Status(ErrorCode::NotFound, path + ": a table without key has no index");
  } else if (indexPath.empty()) {
    f->indexStatus_ = Status(ErrorCode::NotFound, path + ": no primary index beside it");
  }  // else the index was refused above, for the reason kept
  file = std::move(f);
  return {};
}

}  // namespace agendo::paradox
