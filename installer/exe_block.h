// The settings block of an agendo executable, loaded for editing and stored
// back in place: the steps the form and the --show and --set options share,
// and the messages for what can go wrong on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/config_block.h"
#include "common/file_search.h"
#include "common/status.h"
#include "installer/block_file.h"

namespace agendo::installer {

// The executable stays open from loading to storing; one that goes away
// unstored closes it untouched. `loaded` keeps the block as it was read: the
// store checks that it still stands there, so that nothing another program
// wrote meanwhile is lost.
struct ExeBlock {
  BlockFile file;
  std::uint64_t position = 0;
  ConfigBlock loaded{};
  ExeBlock() = default;
  ExeBlock(const ExeBlock&) = delete;
  ExeBlock& operator=(const ExeBlock&) = delete;
  ~ExeBlock();
};

// Opens `path`, or when it is empty the agendo that the search finds, and
// reads the block that begins with the ID pattern of `own` (the running
// program's block). `progress` is told of each step. Opened only for
// reading, the file cannot be stored.
//
// The block is read under a shared lock, given up once it is read (the form
// keeps no lock while it is open; its store checks for another's write);
// with `lockToStore` under an exclusive lock kept until StoreExeBlock or the
// end of `exe`, so that a change made from the block read loses no other.
//
// A failure's message is the lines to show: the message of the layout, then
// the file and the system's reason, and when the file belongs to another
// user the way to defaults of one's own; each line ends with a line end.
// NotFound when the search finds no agendo, Unsupported when the file holds
// no settings block of this version.
Status LoadExeBlock(const std::string& path, const ConfigBlock& own, const SearchPlaces& places,
                    ExeBlock& exe, const std::function<void(std::string_view)>& progress = {},
                    bool forWriting = true, bool lockToStore = false);

// Takes the exclusive lock (if not held), checks that the file is as it was
// loaded, writes the block at its place, keeps the file's size and time and
// closes it.
// A failure's message is the lines to show, as for LoadExeBlock.
Status StoreExeBlock(ExeBlock& exe, const ConfigBlock& block);

}  // namespace agendo::installer
