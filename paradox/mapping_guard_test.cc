// A mapped file cut short by another program: reads past the cut give zeros
// and are reported, never a SIGBUS that ends the process; a SIGBUS that is
// not about a watched mapping still ends it.
#include "paradox/mapping_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "paradox/table_file.h"
#include "testing/temp_dir.h"

namespace agendo::paradox {
namespace {

class CutFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("cut.db");
    fd_ = ::open(path_.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(fd_, 0);
    std::vector<char> bytes(3 * kPage);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void TearDown() override { ::close(fd_); }
  void CutTo(off_t size) { ASSERT_EQ(::ftruncate(fd_, size), 0); }

  static const std::size_t kPage;
  ::agendo::testing::TempDir dir_;
  int fd_ = -1;
  std::string path_;
};
const std::size_t CutFileTest::kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

TEST_F(CutFileTest, ReadsPastTheCutGiveZerosAndAreReported) {
  FileBytes file;
  ASSERT_TRUE(file.Load(path_).ok());
  auto bytes = file.bytes();
  ASSERT_EQ(bytes.size(), 3 * kPage);
  EXPECT_EQ(bytes[kPage + 1], 'a' + (kPage + 1) % 26);
  EXPECT_FALSE(file.cutShort());

  CutTo(static_cast<off_t>(kPage));
  EXPECT_EQ(bytes[1], 'b');  // before the cut: as it was
  EXPECT_EQ(bytes[2 * kPage + 5], 0);
  EXPECT_TRUE(file.cutShort());
  EXPECT_EQ(bytes[kPage + 1], 0);  // the rest of the mapping is zeros now
  EXPECT_EQ(bytes[1], 'b');
}

// Pages let go are read from the file again when next touched: the bytes
// stay the same, mapped whole or piece by piece, and a cut after the letting
// go still reads as zeros and is reported.
TEST_F(CutFileTest, PagesLetGoComeBackAsTheyWere) {
  for (const bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "on demand" : "whole");
    FileBytes file;
    ASSERT_TRUE((onDemand ? file.LoadOnDemand(path_) : file.Load(path_)).ok());
    const auto bytes = file.bytes();
    const std::string before(bytes.begin(), bytes.end());
    file.LetGo();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), before);
    file.LetGo();
    if (!onDemand) continue;
    CutTo(static_cast<off_t>(kPage));
    EXPECT_EQ(bytes[1], 'b');
    EXPECT_EQ(bytes[2 * kPage + 5], 0);
    EXPECT_TRUE(file.cutShort());
  }
}

TEST_F(CutFileTest, EachMappingKnowsItsOwnCut) {
  FileBytes first, second;
  ASSERT_TRUE(first.Load(path_).ok());
  ASSERT_TRUE(second.Load(path_).ok());
  CutTo(0);
  EXPECT_EQ(second.bytes()[kPage], 0);
  EXPECT_TRUE(second.cutShort());
  EXPECT_FALSE(first.cutShort());
}

TEST_F(CutFileTest, ABusErrorElsewhereStillEndsTheProcess) {
  FileBytes watched;
  ASSERT_TRUE(watched.Load(path_).ok());
  EXPECT_DEATH(
      {
        void* map = ::mmap(nullptr, 3 * kPage, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (map == MAP_FAILED) std::abort();
        if (::ftruncate(fd_, 0) != 0) std::abort();
        volatile const char* p = static_cast<const char*>(map) + 2 * kPage;
        (void)*p;
        std::exit(0);
      },
      "");
  EXPECT_DEATH(
      {
        ::raise(SIGBUS);
        std::exit(0);
      },
      "");
}

}  // namespace
}  // namespace agendo::paradox
