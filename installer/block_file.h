// The agendo executable seen as a file of raw bytes in which the settings
// block is found by its ID pattern, read and rewritten in place.
//
// The file is opened for reading and writing, never created or truncated.
// Its modification time is read at opening and set back at closing, so a
// store leaves the file with the date it had. Every operation gives a
// status whose message is "<path>: <reason>" (the path in its visible form).
//
// Runs of agenset on one file take turns through a lock on the file
// (flock): shared while a block is only read, exclusive from reading the
// block that is to be changed to the end of its write. A lock held by
// another program is waited for up to LockWait.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <time.h>

#include "common/status.h"

namespace agendo::installer {

// The search goes backwards through the file in windows of this size.
inline constexpr std::size_t SearchWindowSize = 4096;

inline constexpr int LockWaitSeconds = 10;

enum class FileLock { None, Shared, Exclusive };

struct BlockFile {
  int fd = -1;
  std::string path;
  dev_t device = 0;  // which file the path named at opening
  ino_t inode = 0;
  off_t sizeAtOpen = 0;
  timespec modifiedAtOpen{};
  timespec changedAtOpen{};  // the status change time, which no program can set back
  bool written = false;      // a write reached the file (in part or whole)
};

// Opens an existing regular file for reading and writing (or only for
// reading), takes the lock, and then keeps its size and times. Anything but
// a regular file (a FIFO, a device) is refused at once, without waiting.
Status OpenBlockFile(BlockFile& file, const std::string& path, bool forWriting = true,
                     FileLock lock = FileLock::None);

// Takes the lock on the open file (or gives it up with None), waiting up
// to LockWaitSeconds for another program's lock.
Status LockBlockFile(BlockFile& file, FileLock lock);

// Searches the file for the pattern, from the last window towards the start
// (consecutive windows overlap by `length` bytes, so an occurrence across a
// seam is found). Gives the first occurrence inside the window nearest the
// end of the file that holds one; position stays empty when the pattern is
// absent.
Status FindBytes(BlockFile& file, const std::uint8_t* pattern, std::size_t length,
                 std::optional<std::uint64_t>& position);

// Reads exactly count bytes at the position (fewer: Damaged, the file ends
// inside the block).
Status ReadBlockAt(BlockFile& file, std::uint64_t position, void* buffer, std::size_t count);

// Writes count bytes at the position with a single write and flushes them to
// the disk. Just before writing it checks that the path still names the file
// opened, that the file still has its size, modification time and status
// change time from the opening (a program that sets the modification time
// back, as agenset does, still changes the latter) and still holds `expect`
// (expectLength bytes, typically the block as it was read) at the position;
// otherwise nothing is written (Changed). A short write is undone by writing
// back the bytes that stood there before.
Status WriteBlockAt(BlockFile& file, std::uint64_t position, const void* buffer, std::size_t count,
                    const std::uint8_t* expect, std::size_t expectLength);

// Sets the modification time back to its value at opening when something
// was written, and closes the file. A file that was not written keeps the
// time it has, which is another program's when that one changed it. The
// file is closed in any case; the status tells the first failure.
Status CloseBlockFile(BlockFile& file);

}  // namespace agendo::installer
