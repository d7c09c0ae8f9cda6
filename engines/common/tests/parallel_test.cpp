#include "engines/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engines/engine_error.h"

namespace engines {
namespace {

TEST(ParallelFor, RunsEveryIndexOnceAndPassesTheFirstError) {
  for (double work : {1.0, 1e9}) {  // on this thread alone, then shared
    std::vector<int> runs(1000, 0);
    ParallelFor(1000, work, [&](int i) { ++runs[i]; });
    EXPECT_EQ(runs, std::vector<int>(1000, 1));
    EXPECT_THROW(ParallelFor(100, work,
                             [](int i) {
                               if (i == 37) throw std::runtime_error("37");
                             }),
                 std::runtime_error);
    // Nested calls run inline instead of waiting for the pool.
    std::vector<int> nested(64, 0);
    ParallelFor(8, work, [&](int i) { ParallelFor(8, work, [&](int j) { nested[i * 8 + j] += 1; }); });
    EXPECT_EQ(nested, std::vector<int>(64, 1));
  }
}

// Threads the system will not make (a process or address-space limit) leave
// the work to those it made, down to the calling thread alone: every index
// still runs once. Each case runs in a process of its own, so that the pool
// is made under the limit.
TEST(ParallelForDeathTest, RunsOnTheThreadsThatCouldBeMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int made : {0, 1, 3}) {
    SCOPED_TRACE(made);
    EXPECT_EXIT(
        {
          ::setenv(kThreadsVariable, "8", 1);
          LimitThreadsForTesting(made);
          std::vector<int> runs(1000, 0);
          ParallelFor(1000, 1e9, [&](int i) { ++runs[i]; });
          std::_Exit(runs == std::vector<int>(1000, 1) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(StartThreads, GivesTheThreadsThatCouldBeMade) {
  // {threads the system makes, threads returned}: all five, or half of those
  // made once one is refused.
  for (const auto& [made, kept] : {std::pair{-1, 5}, {5, 5}, {4, 2}, {3, 1}, {1, 0}, {0, 0}}) {
    SCOPED_TRACE(made);
    LimitThreadsForTesting(made);
    std::atomic<int> ran{0};
    std::vector<std::thread> threads = StartThreads(5, [&] { ++ran; });
    LimitThreadsForTesting(-1);
    EXPECT_EQ(threads.size(), static_cast<std::size_t>(kept));
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, kept);
  }
}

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
