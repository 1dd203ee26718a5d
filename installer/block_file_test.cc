#include "installer/block_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "common/config_block.h"
#include "installer/testing/id_pattern.h"

namespace agendo::installer {
namespace {

using testing::Bytes;
using testing::IdPattern;

class BlockFileTest : public ::testing::Test {
 protected:
  // A file of `size` filler bytes with the pattern at each of the positions.
  std::string Make(std::size_t size, std::vector<std::size_t> at = {}) {
    Bytes bytes(size);
    // 7 and 251 have no common factor, so the filler runs through 251 different values before it
    // repeats. That period does not divide the 4096-byte window, so bytes taken from the wrong
    // window do not look like the right ones.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 % 251);
    // The copy has no bounds check: each position must leave room for the whole pattern before the
    // end of the file.
    for (std::size_t p : at) std::copy(IdPattern().begin(), IdPattern().end(), bytes.begin() + p);
    const std::string path = dir.File("agendo");
    testing::WriteFileBytes(path, bytes);
    // Set after the write, which would otherwise leave the current time on the file.
    testing::SetModified(path);
    return path;
  }

  testing::TempDir dir;
};

TEST_F(BlockFileTest, FindBytesSearchesBackwardsInOverlappingWindows) {
  const std::size_t W = SearchWindowSize, L = IdPatternSize;
  struct Case {
    const char* what;
    std::size_t size;
    std::vector<std::size_t> at;
    bool found;
    std::size_t position;
  };
  // A file of 3 * W bytes is searched as [2W, 3W), [W + L, 2W + L), [2L, W + 2L) and finally [0,
  // 3L). The seam cases start five bytes before the first and the second of these windows, at 2W -
  // 5 and W + L - 5, so the pattern is whole only in the window searched next.
  const std::vector<Case> cases = {
      {"shorter than a window", 1000, {100}, true, 100},
      {"at the very end", 3 * W, {3 * W - L}, true, 3 * W - L},
      {"at the very start", 3 * W, {0}, true, 0},
      {"across the first seam", 3 * W, {2 * W - 5}, true, 2 * W - 5},
      {"across the second seam", 3 * W, {3 * W - 2 * W + L - 5}, true, 3 * W - 2 * W + L - 5},
      {"absent", 3 * W, {}, false, 0},
      {"absent, short file", 100, {}, false, 0},
      {"file shorter than the pattern", 5, {}, false, 0},
      {"empty file", 0, {}, false, 0},
      {"exactly one window", W, {0}, true, 0},
      {"window nearest the end wins", 3 * W, {10, 3 * W - 100}, true, 3 * W - 100},
      {"lowest in that window", 3 * W, {3 * W - 200, 3 * W - 100}, true, 3 * W - 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockFile file;
    ASSERT_TRUE(OpenBlockFile(file, Make(c.size, c.at)).ok());
    // Starts with a value so that the absent cases prove FindBytes clears it. Absence is not an
    // error: the status is ok in every case and the empty position alone tells it.
    std::optional<std::uint64_t> position = 99;
    const Status searched = FindBytes(file, IdPattern().data(), L, position);
    EXPECT_EQ(position.has_value(), c.found);
    EXPECT_TRUE(searched.ok()) << searched.message();
    if (c.found) {
      EXPECT_EQ(position, c.position);
    }
    EXPECT_TRUE(CloseBlockFile(file).ok());
  }
}

// One file is reused for all offsets: the pattern is written, found, and covered with the saved
// filler again, so there is only one occurrence at a time. The size gives windows starting at W +
// 100, 100 + L and 0, so the pattern crosses both seams at every alignment.
TEST_F(BlockFileTest, FindBytesFindsThePatternAtEveryPosition) {
  const std::size_t size = 2 * SearchWindowSize + 100;
  const std::string path = Make(size);
  const Bytes filler = testing::ReadFileBytes(path);
  BlockFile file;
  ASSERT_TRUE(OpenBlockFile(file, path).ok());
  for (std::size_t p = 0; p + IdPatternSize <= size; ++p) {
    ASSERT_EQ(pwrite(file.fd, IdPattern().data(), IdPatternSize, static_cast<off_t>(p)),
              static_cast<ssize_t>(IdPatternSize));
    std::optional<std::uint64_t> position;
    ASSERT_TRUE(FindBytes(file, IdPattern().data(), IdPatternSize, position).ok()) << p;
    ASSERT_EQ(position, p);
    ASSERT_EQ(pwrite(file.fd, filler.data() + p, IdPatternSize, static_cast<off_t>(p)),
              static_cast<ssize_t>(IdPatternSize));
  }
  EXPECT_TRUE(CloseBlockFile(file).ok());
}

TEST_F(BlockFileTest, OpenNeverCreatesAndReportsSystemErrors) {
  BlockFile file;
  const Status missing = OpenBlockFile(file, dir.File("missing"));
  EXPECT_EQ(missing.code(), ErrorCode::NotFound);
  EXPECT_EQ(missing.message(), dir.File("missing") + ": " + std::strerror(ENOENT));
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  // The same BlockFile can be used again without closing, because a failed open leaves no
  // descriptor in it. A directory is refused as well.
  EXPECT_FALSE(OpenBlockFile(file, dir.path()).ok());
}

TEST_F(BlockFileTest, ReadOnlyFileDoesNotOpen) {
  const std::string path = Make(1000, {10});
  if (!dir.MakeReadOnly(path)) GTEST_SKIP() << "cannot make a file unwritable here";
  BlockFile file;
  const Status opened = OpenBlockFile(file, path);
  EXPECT_EQ(opened.code(), ErrorCode::Unwritable);
  // Permission bits give EACCES and an immutable file gives EPERM, so either text is accepted.
  EXPECT_TRUE(opened.message() == path + ": " + std::strerror(EPERM) ||
              opened.message() == path + ": " + std::strerror(EACCES))
      << opened.message();
}

TEST_F(BlockFileTest, ShortReadAtTheBlockPosition) {
  const std::string path = Make(2000, {2000 - 300});
  BlockFile file;
  ASSERT_TRUE(OpenBlockFile(file, path).ok());
  std::optional<std::uint64_t> position;
  ASSERT_TRUE(FindBytes(file, IdPattern().data(), IdPatternSize, position).ok());
  ASSERT_TRUE(position);
  std::uint8_t block[ConfigBlockSize];
  // Finding the pattern does not prove that the whole block is there: it starts at 1700 of 2000
  // bytes, so a read of 300 succeeds and a full block runs past the end.
  EXPECT_EQ(ReadBlockAt(file, *position, block, ConfigBlockSize).code(), ErrorCode::Damaged);
  EXPECT_TRUE(ReadBlockAt(file, *position, block, 300).ok());
}

TEST_F(BlockFileTest, WriteChangesOnlyTheBlockAndKeepsSizeAndTime) {
  const std::size_t at = 5000;
  const std::string path = Make(9000, {at});
  const Bytes before = testing::ReadFileBytes(path);

  BlockFile file;
  ASSERT_TRUE(OpenBlockFile(file, path).ok());
  std::uint8_t block[ConfigBlockSize];
  ASSERT_TRUE(ReadBlockAt(file, at, block, ConfigBlockSize).ok());
  // Flipping all bits makes each byte after the pattern differ from the file, so a byte that was
  // not stored shows up in the comparison below. The pattern stays, as later searches depend on
  // it.
  for (std::size_t i = IdPatternSize; i < ConfigBlockSize; ++i) block[i] ^= 0xFF;
  ASSERT_TRUE(
      WriteBlockAt(file, at, block, ConfigBlockSize, IdPattern().data(), IdPatternSize).ok());
  ASSERT_TRUE(CloseBlockFile(file).ok());

  const Bytes after = testing::ReadFileBytes(path);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    const bool inBlock = i >= at + IdPatternSize && i < at + ConfigBlockSize;
    ASSERT_EQ(after[i], inBlock ? before[i] ^ 0xFF : before[i]) << i;
  }
  EXPECT_TRUE(testing::SameTime(testing::Modified(path), testing::kOldTime));
}

TEST_F(BlockFileTest, WriteRefusesAFileChangedSinceOpening) {
  struct Case {
    const char* what;
    void (*change)(int fd);
  };
  // Offset 101 is the pattern's second byte, and writing at 3000 extends the 2000-byte file. The
  // byte at 1500 leaves both size and pattern as they were, so only the new modification time set
  // below can reveal it.
  const std::vector<Case> cases = {
      {"pattern overwritten", [](int fd) { ASSERT_EQ(pwrite(fd, "X", 1, 101), 1); }},
      {"file grown", [](int fd) { ASSERT_EQ(pwrite(fd, "X", 1, 3000), 1); }},
      {"file cut", [](int fd) { ASSERT_EQ(ftruncate(fd, 1000), 0); }},
      {"byte outside the block", [](int fd) { ASSERT_EQ(pwrite(fd, "X", 1, 1500), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Make(2000, {100});
    BlockFile file;
    ASSERT_TRUE(OpenBlockFile(file, path).ok());
    int other = open(path.c_str(), O_RDWR);
    c.change(other);
    close(other);
    const timespec otherTime = {1234567890, 0};
    testing::SetModified(path, otherTime);
    const Bytes changed = testing::ReadFileBytes(path);
    std::uint8_t block[ConfigBlockSize] = {};
    EXPECT_EQ(
        WriteBlockAt(file, 100, block, ConfigBlockSize, IdPattern().data(), IdPatternSize).code(),
        ErrorCode::Changed);
    EXPECT_TRUE(CloseBlockFile(file).ok());
    EXPECT_EQ(testing::ReadFileBytes(path), changed);
    // Nothing was written, so the other program's date stays.
    EXPECT_TRUE(testing::SameTime(testing::Modified(path), otherTime));
  }
}

TEST_F(BlockFileTest, WriteRefusesAFileReplacedOrRemovedSinceOpening) {
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replaced by a new copy" : "removed");
    const std::string path = Make(2000, {100});
    BlockFile file;
    ASSERT_TRUE(OpenBlockFile(file, path).ok());
    const Bytes bytes = testing::ReadFileBytes(path);
    std::filesystem::remove(path);
    if (replace) {
      // The copy has the same bytes and date, so only its inode tells it from the opened file.
      // That file is still held open here, so its inode number cannot be given to the copy.
      testing::WriteFileBytes(path + ".new", bytes);
      testing::SetModified(path + ".new");
      std::filesystem::rename(path + ".new", path);
    }
    std::uint8_t block[ConfigBlockSize];
    std::copy(bytes.begin() + 100, bytes.begin() + 100 + ConfigBlockSize, block);
    block[200] ^= 1;
    // The opened file still has its size, its date and the expected bytes, so only the check of
    // the path can refuse this write.
    EXPECT_EQ(
        WriteBlockAt(file, 100, block, ConfigBlockSize, bytes.data() + 100, ConfigBlockSize).code(),
        ErrorCode::Changed);
    EXPECT_TRUE(CloseBlockFile(file).ok());
    if (replace) {
      EXPECT_EQ(testing::ReadFileBytes(path), bytes);
    }
  }
}

}  // namespace
}  // namespace agendo::installer
