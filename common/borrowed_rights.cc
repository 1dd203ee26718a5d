/*
 * Compares the real, effective and saved IDs, overwrites the last two where they differ, then
 * reads all six again. The first step that fails returns an Unsupported status naming that step.
 */
#include "common/borrowed_rights.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace agendo {
namespace {

// The reason comes from errno, so it must still hold the error of the step that failed.
Status Failed(const char* what) {
  return {ErrorCode::Unsupported, std::string("cannot give up the rights of a set-ID run: ") +
                                      what + ": " + std::strerror(errno)};
}

}  // namespace

Status DropBorrowedRights() {
  uid_t ru = 0, eu = 0, su = 0;
  gid_t rg = 0, eg = 0, sg = 0;
  if (::getresuid(&ru, &eu, &su) != 0) return Failed("getresuid");
  if (::getresgid(&rg, &eg, &sg) != 0) return Failed("getresgid");
  if (rg != eg || rg != sg) {
    if (::setresgid(rg, rg, rg) != 0) return Failed("setresgid");
  }
  if (ru != eu || ru != su) {
    if (::setresuid(ru, ru, ru) != 0) return Failed("setresuid");
  }
  uid_t u[3] = {};
  gid_t g[3] = {};
  if (::getresuid(&u[0], &u[1], &u[2]) != 0 || ::getresgid(&g[0], &g[1], &g[2]) != 0)
    return Failed("checking the IDs");
  for (int i = 0; i < 3; ++i) {
    if (u[i] != ru || g[i] != rg) {
      // No system call failed here, so errno is set by hand to give Failed a reason.
      errno = EPERM;
      return Failed("the IDs did not change");
    }
  }
  return {};
}

}  // namespace agendo
