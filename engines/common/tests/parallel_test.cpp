#include "engines/parallel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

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

}  // namespace
}  // namespace engines
