// The iCalendar module's file, made ready for dlopen without trusting more
// than the place it comes from.
//
// A place is trusted when the file and every folder on the way to it (after
// symlinks are resolved) belong to root or to the user running agendo and
// no one else can write to them: not the file's or folder's group, not
// others, except in a sticky folder such as /tmp, where only an entry's owner
// can replace it. The file's bytes are then copied into a sealed memory file
// of this process, so that a module truncated or rewritten while it is in use
// cannot fault the run, and the copy's ELF layout is checked to lie within
// its bytes before the loader maps it.
#pragma once

#include <sys/types.h>

#include <string>

#include "common/status.h"

namespace agendo::exporting {

// A sealed private copy of the module; its descriptor closes with it.
class ModuleCopy {
 public:
  ModuleCopy() = default;
  ~ModuleCopy();
  ModuleCopy(ModuleCopy&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ModuleCopy& operator=(ModuleCopy&& other) noexcept;
  ModuleCopy(const ModuleCopy&) = delete;
  ModuleCopy& operator=(const ModuleCopy&) = delete;

  // The name dlopen opens it by.
  std::string LoaderPath() const;

 private:
  friend Status CopyTrustedModule(const std::string& path, ModuleCopy& copy);
  int fd_ = -1;
};

// Whether the `size` bytes of the file `fd` (a private copy: they cannot
// change) hold an ELF shared object of this machine whose pieces the loader
// reads all lie within them; a failure's message starts with `place`.
Status CheckModuleLayout(int fd, off_t size, const std::string& place);

// The module at `path` copied into `copy`. NotFound when there is no file
// there; otherwise a failure's message names the place and says why it is
// not trusted, or what is wrong with the file.
Status CopyTrustedModule(const std::string& path, ModuleCopy& copy);

}  // namespace agendo::exporting
