// Closed standard descriptors are taken by /dev/null, so the next file the
// program opens gets a number above 2.
#include "common/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace agendo {
namespace {

bool IsDevNull(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
}

TEST(StandardStreams, ClosedOnesOpenOnDevNull) {
  // Each set of closed descriptors in a child of its own; the child's status
  // says what went wrong: 1 not reopened, 2 an open one changed, 3 the next
  // file took a standard number.
  for (const std::vector<int>& closed : std::vector<std::vector<int>>{{0}, {2}, {0, 1, 2}, {1}}) {
    SCOPED_TRACE(closed.size());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int keep = ::open("/dev/zero", O_RDONLY);  // stands for an open one
      ::dup2(keep, 1);
      for (int fd : closed) ::close(fd);
      OpenClosedStandardStreams();
      for (int fd = 0; fd <= 2; ++fd) {
        const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        if (wasClosed && !IsDevNull(fd)) ::_exit(1);
        if (!wasClosed && fd == 1 && IsDevNull(fd)) ::_exit(2);
      }
      if (::open("/dev/null", O_RDONLY) <= 2) ::_exit(3);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace agendo
