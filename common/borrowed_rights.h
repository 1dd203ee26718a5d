// The rights a set-user-ID or set-group-ID executable lends the process.
// Both programs read and write files the user names (tables, notes, report
// files, the executable to set up); they do so with the user's own rights,
// whoever owns the executable and whatever mode bits it carries.
#pragma once

#include "common/status.h"

namespace agendo {

// Sets the effective and saved group and user IDs to the real ones when
// they differ, group first (while the rights to change it are still held),
// and checks that the change took. The supplementary groups are left as they
// are: a set-ID start does not change them, so they are the caller's own.
// A failure's message says which change failed and why.
Status DropBorrowedRights();

}  // namespace agendo
