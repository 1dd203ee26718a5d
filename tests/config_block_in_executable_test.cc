// The settings block inside the built agendo executable: its 367 shipped
// bytes stand in the file unaltered, its 12-byte IdPattern occurs once, at
// the block's start, and the program takes its values from those bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/config_block.h"
#include "testing/files.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"

namespace agendo {
namespace {

using testing::ReadWholeFile;
using testing::RunProgram;

const std::string kProgram = std::string(AGENDO_BIN_DIR) + "/agendo";

std::string ShippedBytes() {
  ConfigBlock block = ShippedConfigBlock();
  return std::string(reinterpret_cast<const char*>(&block), ConfigBlockSize);
}

std::size_t CountOccurrences(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

class ConfigBlockInExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = ReadWholeFile(kProgram);
    ASSERT_FALSE(image_.empty()) << "cannot read " << kProgram;
  }

  // Writes the image with `patch` applied at the block's offset + `offset`
  // into a temporary directory as an executable, and gives its path.
  std::string PatchedCopy(std::size_t offset, const std::string& patch) {
    std::size_t at = image_.find(ShippedBytes());
    EXPECT_NE(at, std::string::npos);
    std::string copy = image_;
    copy.replace(at + offset, patch.size(), patch);
    std::string path = dir_.Write("agendo", copy);
    chmod(path.c_str(), 0755);
    return path;
  }

  std::string image_;
  testing::TempDir dir_;
};

TEST_F(ConfigBlockInExecutableTest, ShippedBlockStandsOnceAtTheIdPattern) {
  const std::string block = ShippedBytes();
  const std::string pattern = block.substr(0, IdPatternSize);
  ASSERT_EQ(pattern, std::string("\x0B"
                                 "AGENDO 1.03"));
  EXPECT_EQ(CountOccurrences(image_, pattern), 1u);
  std::size_t at = image_.find(block);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(image_.find(pattern), at);
}

TEST_F(ConfigBlockInExecutableTest, ProgramReadsItsDefaultsFromTheBlockBytes) {
  // IdString: a changed character and a shorter length byte.
  std::string path = PatchedCopy(1, "Z");
  auto run = RunProgram(path, {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "ZGENDO 1.03\n");

  path = PatchedCopy(0, "\x06");
  run = RunProgram(path, {"/H"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "AGENDO: AGENDO preview report for SK2  (c) the agendo authors");
}

}  // namespace
}  // namespace agendo
