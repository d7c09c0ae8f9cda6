#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <string>

#include "engines/engine_error.h"
#include "engines/parallel.h"

namespace engines {
namespace {

// The pools take their size from ENGINE_THREADS, else from the processors the
// process may run on (its affinity mask), not from the machine's count.
TEST(WorkerThreads, FollowsTheOverrideElseTheAffinityMask) {
  ASSERT_EQ(::unsetenv(kThreadsVariable), 0);
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(WorkerThreads(), static_cast<unsigned>(CPU_COUNT(&allowed)));
  // One processor for this thread alone.
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(WorkerThreads(), 1u);
  ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);

  for (const char* good : {"1", "3", "1024"}) {
    ASSERT_EQ(::setenv(kThreadsVariable, good, 1), 0);
    EXPECT_EQ(WorkerThreads(), static_cast<unsigned>(std::atoi(good)));
  }
  for (const char* bad : {"0", "1025", "-2", "2x", " 2", "", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    ASSERT_EQ(::setenv(kThreadsVariable, bad, 1), 0);
    try {
      WorkerThreads();
      ADD_FAILURE() << "accepted";
    } catch (const EngineError& e) {
      EXPECT_EQ(std::string(e.what()), "the environment variable ENGINE_THREADS must be a whole number from 1 to 1024");
    }
  }
  ASSERT_EQ(::unsetenv(kThreadsVariable), 0);
}

}  // namespace
}  // namespace engines
