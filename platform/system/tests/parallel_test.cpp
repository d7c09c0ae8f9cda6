#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/progress.h"

namespace platform {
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
  // Shared work asked to stay on one thread runs on the caller alone.
  const auto caller = std::this_thread::get_id();
  std::vector<std::thread::id> ran(100);
  RunOnOneThread([&] { ParallelFor(100, 1e9, [&](int i) { ran[i] = std::this_thread::get_id(); }); });
  EXPECT_EQ(ran, std::vector<std::thread::id>(100, caller));
}

// The workers compute as the caller would: in its rounding mode, and with
// the faults they raise reported to it (a division by zero in any index).
TEST(ParallelFor, BodiesRunInTheCallersFloatingPointEnvironment) {
  std::vector<double> quotients(64);
  volatile double one = 1, ten = 10, zero = 0;
  std::fesetround(FE_DOWNWARD);
  std::feclearexcept(FE_ALL_EXCEPT);
  ParallelFor(64, 1e9, [&](int i) { quotients[i] = i == 63 ? one / zero : one / ten; });
  const bool divided = std::fetestexcept(FE_DIVBYZERO) != 0;
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(divided);
  const double down = std::nextafter(0.1, 0.0);  // 0.1 to nearest lies above a tenth
  for (int i = 0; i < 63; ++i) EXPECT_EQ(quotients[i], down) << i;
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
          SetPoolThreads(8);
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

// A progress that records what it receives (in millionths) and from where.
class RecordedProgress : public Progress {
 public:
  void Report(long long done, long long total, std::string_view) override {
    parts.push_back(static_cast<double>(done) / static_cast<double>(total));
    threads.push_back(std::this_thread::get_id());
  }
  [[nodiscard]] bool CancelRequested() const override { return false; }
  std::vector<double> parts;
  std::vector<std::thread::id> threads;
};

// Shared work reports from the calling thread only, as it goes, up to the
// whole; a loop inside it is quiet, stages share the whole out in order, and
// without a scope nothing is reported.
TEST(ParallelForReporting, ReportsFromTheCallerOnly) {
  RecordedProgress progress;
  std::vector<int> runs(1000, 0);
  {
    const ProgressScope scope(&progress);
    ParallelForReporting(1000, 1e9, [&](int i) {
      ++runs[i];
      const ProgressLoop inner;  // quiet inside the shared loop
      inner.Report(1, 1);
    });
  }
  EXPECT_EQ(runs, std::vector<int>(1000, 1));
  ASSERT_FALSE(progress.parts.empty());
  EXPECT_EQ(progress.parts.back(), 1.0);
  for (std::size_t k = 1; k < progress.parts.size(); ++k) EXPECT_GE(progress.parts[k], progress.parts[k - 1]);
  for (const std::thread::id& t : progress.threads) EXPECT_EQ(t, std::this_thread::get_id());

  progress.parts.clear();
  {
    const ProgressScope scope(&progress);
    ProgressStages stages(4);
    stages.Next();
    ParallelForReporting(2, 1, [](int) {});  // on this thread: 0, 1/2, 2/2 of the second quarter
    stages.Next();
    {
      ProgressStages halves(2);
      halves.Next();
      ParallelForReporting(1, 1, [](int) {});  // the second half of the third quarter
    }
  }
  EXPECT_EQ(progress.parts, (std::vector<double>{0.25, 0.375, 0.5, 0.625, 0.75}));

  progress.parts.clear();
  ParallelForReporting(10, 1, [](int) {});  // no scope: nobody listens
  EXPECT_TRUE(progress.parts.empty());
}

}  // namespace
}  // namespace platform
