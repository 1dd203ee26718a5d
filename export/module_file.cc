/*
 * Takes a shared object from a path to a sealed in-memory copy that dlopen can open.
 * CopyTrustedModule resolves the path, checks the owner and mode of each folder and of the opened
 * file, then copies the bytes, seals the copy and checks its ELF layout. The order matters: the
 * layout is read from the sealed copy, so the bytes checked are the bytes loaded later. ModuleCopy
 * owns the descriptor, and the path it gives works only while that descriptor is open.
 */
#include "export/module_file.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

// The running program's own ELF header (the linker defines the symbol).
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace agendo::exporting {
namespace {

// Far above any build of the module; a larger file is not one.
constexpr off_t kLargestModule = off_t{256} << 20;

Status Fails(ErrorCode code, const std::string& message) { return {code, message}; }

// Reads errno, so it must be called before another system call can change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Why the file or folder with `st` lets someone other than `user` or root
// change it; empty when it does not.
std::string WhyUntrusted(const struct stat& st, uid_t user) {
  // The owner is tested before the sticky bit because the owner of a sticky folder can still
  // replace the entries in it.
  if (st.st_uid != 0 && st.st_uid != user) return "is owned by user " + std::to_string(st.st_uid);
  // The bit counts for folders only. A root-owned folder of mode 1777 passes, one of mode 0775 is
  // refused for its group.
  const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
  if (sticky) return {};
  if (st.st_mode & S_IWOTH) return "is writable by others";
  if (st.st_mode & S_IWGRP) return "is writable by its group";
  return {};
}

std::string Untrusted(const std::string& place, const std::string& what, const std::string& why) {
  return place + " is not a trusted place: " + what + " " + why;
}

// Every folder from / down to the one holding `real` (a resolved path).
Status CheckFolders(const std::string& place, const std::string& real, uid_t user) {
  // An `end` of 0 stands for the root. For /usr/lib/x.so the folders are /, /usr and /usr/lib;
  // then find returns npos and the loop stops before the file itself, which the caller checks once
  // it is open.
  for (std::size_t end = 0; end != std::string::npos; end = real.find('/', end + 1)) {
    const std::string folder = end == 0 ? "/" : real.substr(0, end);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return Fails(ErrorCode::Unreadable, SystemError(folder));
    // lstat does not follow links, so a folder replaced by a symlink since the path was resolved
    // fails here.
    if (!S_ISDIR(st.st_mode)) return Fails(ErrorCode::Unreadable, folder + ": not a folder");
    if (std::string why = WhyUntrusted(st, user); !why.empty())
      return Fails(ErrorCode::Unsupported, Untrusted(place, folder, why));
  }
  return {};
}

}  // namespace

// The loader maps and reads what the ELF header and program headers point
// at, then follows the dynamic section's addresses; every piece must lie
// within the `size` bytes of the file, every address within a segment.
Status CheckModuleLayout(int fd, off_t size, const std::string& place) {
  const auto damaged = [&](const std::string& why) {
    return Fails(ErrorCode::Damaged, place + ": " + why);
  };
  const auto total = static_cast<std::uint64_t>(size);
  const auto within = [](std::uint64_t offset, std::uint64_t length, std::uint64_t limit) {
    // Subtracting avoids the overflow that offset + length could have with values from the file.
    // With offset 90, length 20 and limit 100, 20 <= 10 is false.
    return offset <= limit && length <= limit - offset;
  };
  const std::string cut = "file is truncated or damaged: its layout reaches past its " +
                          std::to_string(size) + " bytes";
  ElfW(Ehdr) header{};
  if (size < static_cast<off_t>(sizeof header) ||
      ::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
    return damaged("file too short");
  // The running program's header gives the expected class, byte order and machine, so no
  // architecture is named here.
  const ElfW(Ehdr)& own = __ehdr_start;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return damaged("invalid ELF header");
  if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] ||
      header.e_ident[EI_DATA] != own.e_ident[EI_DATA] || header.e_machine != own.e_machine)
    return damaged("built for another machine");
  if (header.e_type != ET_DYN) return damaged("not a shared object");
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
    return damaged("no program headers");
  // The entry size was checked above, so the table can be read straight into an array of this
  // type.
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  const std::size_t tableSize = segments.size() * sizeof(ElfW(Phdr));
  if (!within(header.e_phoff, tableSize, total) ||
      ::pread(fd, segments.data(), tableSize, static_cast<off_t>(header.e_phoff)) !=
          static_cast<ssize_t>(tableSize))
    return damaged(cut);
  // An offset of 0 means that there is no section table, which a shared object can do without.
  if (header.e_shoff != 0 &&
      !within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, total))
    return damaged(cut);
  const ElfW(Phdr)* dynamic = nullptr;
  for (const ElfW(Phdr) & segment : segments) {
    if (!within(segment.p_offset, segment.p_filesz, total)) return damaged(cut);
    // More memory than file bytes is normal, as the rest is filled with zeros; the reverse is
    // contradictory.
    if (segment.p_type == PT_LOAD && segment.p_filesz > segment.p_memsz)
      return damaged("a segment is larger in the file than in memory");
    // The pointer stays valid because `segments` is not resized after this.
    if (segment.p_type == PT_DYNAMIC) dynamic = &segment;
  }
  if (dynamic == nullptr) return damaged("no dynamic section");
  // An address the loader follows: inside a loaded segment's bytes.
  const auto mapped = [&](std::uint64_t address) {
    for (const ElfW(Phdr) & segment : segments) {
      // The comparison with p_vaddr comes first so that the subtraction cannot wrap. The limit is
      // the file size, not the memory size: with a start of 0x1000 and 0x200 file bytes, 0x11ff is
      // accepted and 0x1200 is not.
      if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
          address - segment.p_vaddr < segment.p_filesz)
        return true;
    }
    return false;
  };
  // The division drops an incomplete entry at the end. The segment was found to lie within the
  // file, which also bounds this allocation.
  std::vector<ElfW(Dyn)> entries(dynamic->p_filesz / sizeof(ElfW(Dyn)));
  const std::size_t dynamicSize = entries.size() * sizeof(ElfW(Dyn));
  if (::pread(fd, entries.data(), dynamicSize, static_cast<off_t>(dynamic->p_offset)) !=
      static_cast<ssize_t>(dynamicSize))
    return damaged(cut);
  for (const ElfW(Dyn) & entry : entries) {
    switch (entry.d_tag) {
      case DT_STRTAB:
      case DT_SYMTAB:
      case DT_RELA:
      case DT_REL:
      case DT_JMPREL:
      case DT_HASH:
      case DT_GNU_HASH:
      case DT_VERSYM:
      case DT_VERNEED:
      case DT_VERDEF:
      case DT_INIT_ARRAY:
      case DT_FINI_ARRAY:
        if (!mapped(entry.d_un.d_ptr))
          return damaged("the dynamic section points outside the file");
        break;
      default: break;
    }
    // DT_NULL ends the table and what follows it is ignored. The test stands outside the switch
    // because a break in there would leave only the switch.
    if (entry.d_tag == DT_NULL) break;
  }
  return {};
}

namespace {

// The `size` bytes of `from` into the new memory file `to`; false when
// fewer are there.
bool CopyBytes(int from, int to, off_t size) {
  char buffer[1 << 16];
  off_t copied = 0;
  while (copied < size) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // An end of file before `size` bytes means that the file has shrunk since its size was taken.
    if (n <= 0) return false;
    // write may take fewer bytes than it is given, so the rest is offered again.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    copied += n;
  }
  // A last read that brings more than `size` bytes shows that the file has grown, which is a
  // failure too.
  return copied == size;
}

}  // namespace

ModuleCopy::~ModuleCopy() {
  if (fd_ >= 0) ::close(fd_);
}

ModuleCopy& ModuleCopy::operator=(ModuleCopy&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    // The source gives up the descriptor, so that it is closed once and not by both destructors.
    other.fd_ = -1;
  }
  return *this;
}

std::string ModuleCopy::LoaderPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

Status CopyTrustedModule(const std::string& path, ModuleCopy& copy) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr)
    return Fails(ClassifySystemError(errno, ErrorCode::Unreadable), SystemError(path));
  const std::string real = resolved;
  const uid_t user = ::getuid();
  if (Status s = CheckFolders(path, real, user); !s.ok()) return s;

  // O_NOFOLLOW refuses a symlink put in the file's place since the path was resolved. O_NONBLOCK
  // keeps the open from waiting on a FIFO, which the regular-file test then turns away.
  const int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fails(ClassifySystemError(errno, ErrorCode::Unreadable), SystemError(path));
  ModuleCopy file;  // closes fd on every return
  file.fd_ = fd;
  struct stat st {};
  // The facts are taken from the open descriptor, not from the path, so they belong to the file
  // whose bytes are copied.
  if (::fstat(fd, &st) != 0) return Fails(ErrorCode::Unreadable, SystemError(path));
  if (!S_ISREG(st.st_mode)) return Fails(ErrorCode::Unreadable, path + ": not a regular file");
  if (std::string why = WhyUntrusted(st, user); !why.empty())
    return Fails(ErrorCode::Unsupported, Untrusted(path, real, why));
  if (st.st_size > kLargestModule) return Fails(ErrorCode::Damaged, path + ": file too large");

  ModuleCopy made;
  // Without MFD_ALLOW_SEALING the seals below would be refused. The name is just a label and need
  // not be unique.
  made.fd_ = ::memfd_create("agendo-ical.so", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (made.fd_ < 0) return Fails(ErrorCode::NoMemory, SystemError(path + ": no private copy"));
  if (!CopyBytes(fd, made.fd_, st.st_size))
    return Fails(ErrorCode::Damaged, path + ": changed or failed while being read");
  // The seals come after the copying, as F_SEAL_WRITE would stop it; F_SEAL_SEAL fixes the set of
  // seals.
  if (::fcntl(made.fd_, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
    return Fails(ErrorCode::Unsupported, SystemError(path + ": the private copy cannot be sealed"));
  if (Status s = CheckModuleLayout(made.fd_, st.st_size, path); !s.ok()) return s;
  // The caller's copy is replaced only now, so a failure leaves it as it was.
  copy = std::move(made);
  return {};
}

}  // namespace agendo::exporting
