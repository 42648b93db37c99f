// Retrying a system call that a signal interrupted.
#include "core/sys_retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace qth::testing {
namespace {

TEST(RetryEintr, RepeatsOnlyInterruptedCalls) {
  struct Case {
    const char* name;
    std::vector<std::pair<long, int>> results;  // each call's result and errno
    long want;
    int want_errno;
    std::size_t calls;
  };
  const Case cases[] = {
      {"success at once", {{7, 0}}, 7, 0, 1},
      {"interrupted twice, then success", {{-1, EINTR}, {-1, EINTR}, {0, 0}}, 0, 0, 3},
      {"another error ends it", {{-1, EINTR}, {-1, EAGAIN}, {5, 0}}, -1, EAGAIN, 2},
      // Only -1 means failure: a negative count is returned as it is.
      {"a result other than -1 with EINTR set", {{-2, EINTR}, {3, 0}}, -2, EINTR, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t calls = 0;
    const long got = retry_eintr([&] {
      const auto [result, error] = c.results[calls++];
      errno = error;
      return result;
    });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(errno, c.want_errno);
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
}  // namespace qth::testing
