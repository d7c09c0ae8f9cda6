#include "numlib/simulated_annealing.h"

#include <gtest/gtest.h>

#include <vector>

#include "numlib/multiply_with_carry.h"
#include "numlib_testing.h"

namespace numlib {
namespace {

using testing::AbsNear;
using testing::Vec1;

extended Bowl(const Vector& x) { return (x[1] - 1.5L) * (x[1] - 1.5L) + 3 * (x[2] + 2) * (x[2] + 2); }

TEST(Annealing, ReproducesARunFromTheSameSeedAndSolvesAConvexBox) {
  const Vector lo = Vec1({-5, -5}), hi = Vec1({5, 5});
  Vector x1 = Vec1({4, 4}), x2 = Vec1({4, 4});
  extended f1 = 0, f2 = 0;
  SeedMwc(4711, 815);
  const OptimStatus c1 = SimulatedAnnealing(Bowl, x1, lo, hi, 1, 2, 500, 1e-8L, f1, MwcUniform);
  SeedMwc(4711, 815);
  const OptimStatus c2 = SimulatedAnnealing(Bowl, x2, lo, hi, 1, 2, 500, 1e-8L, f2, MwcUniform);
  EXPECT_EQ(c1, OptimStatus::Ok);
  EXPECT_EQ(c2, c1);
  EXPECT_EQ(x1, x2);
  EXPECT_EQ(f1, f2);
  EXPECT_TRUE(AbsNear(x1[1], 1.5L, 1e-4L));
  EXPECT_TRUE(AbsNear(x1[2], -2, 1e-4L));
  EXPECT_EQ(f1, Bowl(x1));
}

// The clock-seeded entry solves the same problem; it leaves the generators
// reseeded.
TEST(Annealing, ClockSeededRun) {
  const Vector lo = Vec1({-5, -5}), hi = Vec1({5, 5});
  Vector x = Vec1({-4, 3});
  extended f = 0;
  SeedMwc(1, 1);
  const MwcGeneratorState before = MwcState;
  EXPECT_EQ(SimulatedAnnealing(Bowl, x, lo, hi, 1, 2, 500, 1e-8L, f), OptimStatus::Ok);
  EXPECT_TRUE(AbsNear(x[1], 1.5L, 1e-4L));
  EXPECT_TRUE(AbsNear(x[2], -2, 1e-4L));
  EXPECT_FALSE(MwcState.x1 == before.x1 && MwcState.x2 == before.x2);
}

TEST(Annealing, StartOutsideTheBoxAndZeroRange) {
  // The start (outside the box) is the best point ever evaluated: kept as is.
  const ObjectiveFunc f = [](const Vector& x) { return x[1] * x[1] + (x[2] - 3) * (x[2] - 3); };
  Vector x = Vec1({0, 3});
  extended fmin = -1;
  SeedMwc(7, 9);
  EXPECT_EQ(SimulatedAnnealing(f, x, Vec1({1, 3}), Vec1({2, 3}), 1, 2, 20, 1e-8L, fmin, MwcUniform),
            OptimStatus::IterLimit);
  EXPECT_EQ(x, Vec1({0, 3}));
  EXPECT_EQ(fmin, 0);
  // A coordinate with zero range never moves; the other finds the bound.
  x = Vec1({1.5L, 3});
  SeedMwc(7, 9);
  (void)SimulatedAnnealing(f, x, Vec1({1, 3}), Vec1({2, 3}), 1, 2, 500, 1e-8L, fmin, MwcUniform);
  EXPECT_EQ(x[2], 3);
  EXPECT_TRUE(AbsNear(x[1], 1, 1e-6L));
}

// Scripted uniforms: 50 temperature probes at x = 2 (start x = 10, value 10),
// then a trial to x = 6 whose acceptance draw is 0.5, then a trial that does
// not move. Measured from the current point (value 2), the trial is uphill by 4
// and exp(-4) < 0.5 rejects it, so the next trial is made from x = 2.
std::vector<long double> Script;
std::size_t ScriptPos = 0;
long double Scripted() { return ScriptPos < Script.size() ? Script[ScriptPos++] : 0.5L; }

TEST(Annealing, MetropolisReferenceIsTheCurrentPoint) {
  Script.assign(50, 0.2L);
  Script.push_back(0.9L);  // trial move: 2 + 5 (2 0.9 - 1) = 6
  Script.push_back(0.5L);  // acceptance draw
  Script.push_back(0.5L);  // next trial: no move
  ScriptPos = 0;
  std::vector<extended> points;
  const ObjectiveFunc f = [&](const Vector& x) {
    points.push_back(x[1]);
    return x[1];
  };
  Vector x = Vec1({10});
  extended fmin = 0;
  (void)SimulatedAnnealing(f, x, Vec1({0}), Vec1({10}), 1, 1, 0, 1e-8L, fmin, Scripted);
  ASSERT_GE(points.size(), 54u);
  EXPECT_EQ(points[51], 2);  // last probe (start, its repeat, 50 probes)
  EXPECT_EQ(points[52], 6);
  EXPECT_EQ(points[53], 2);
  EXPECT_EQ(fmin, 2);
  EXPECT_EQ(x[1], 2);
}

TEST(Annealing, AcceptanceRule) {
  Script = {0.5L, 0.5L};
  ScriptPos = 0;
  EXPECT_TRUE(AnnealingAccept(-1, 1, Scripted));
  EXPECT_EQ(ScriptPos, 0u);                          // a decrease draws nothing
  EXPECT_TRUE(AnnealingAccept(0.6L, 1, Scripted));   // exp(-0.6) = 0.549 > 0.5
  EXPECT_FALSE(AnnealingAccept(0.7L, 1, Scripted));  // exp(-0.7) = 0.497
}

}  // namespace
}  // namespace numlib
