#include "numlib/multiply_with_carry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace numlib {
namespace {

// References from an independent Python transcription of the recurrences
// (/usr/bin/python3: t = 18000 x1 + c1, t = 30903 x2 + c2, mod 2^32).
TEST(MultiplyWithCarry, SeededStreamMatchesReference) {
  SeedMwc(1802, 9373);
  EXPECT_EQ(NextMwc32(), -283065285);
  EXPECT_EQ(NextMwc32(), 2079260528);
  EXPECT_EQ(NextMwc32(), 269317527);
  SeedMwc(1802, 9373);
  EXPECT_EQ(MwcUniform(), (-283065285.0L + 2147483648.0L) / 4294967296.0L);
}

TEST(MultiplyWithCarry, ZeroSeedsGiveOneHalfForever) {
  SeedMwc(0, 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(MwcUniform(), 0.5L);
}

TEST(MultiplyWithCarry, UniformStaysBelowOne) {
  // The largest value the formula can give is (2^31 - 1 + 2^31) / 2^32 < 1.
  EXPECT_LT((2147483647.0L + 2147483648.0L) * 0x1p-32L, 1.0L);
  SeedMwc(-1, -1);  // any 32-bit words are valid seeds
  for (int i = 0; i < 100000; ++i) {
    const long double u = MwcUniform();
    ASSERT_GE(u, 0.0L);
    ASSERT_LT(u, 1.0L);
  }
}

TEST(MultiplyWithCarry, GaussUsesTwoUniformsAndKeepsTheSine) {
  GaussSpare = {0.0L, false};
  SeedMwc(1802, 9373);
  const long double u1 = MwcUniform();
  const long double u2 = MwcUniform();
  const long double r = std::sqrt(-2.0L * std::log(u1));
  const long double theta = 6.283185307179586477L * u2;
  const long double after = MwcUniform();

  SeedMwc(1802, 9373);
  EXPECT_EQ(MwcGauss(), r * std::cos(theta));
  EXPECT_TRUE(GaussSpare.valid);
  SeedMwc(1802, 9373);  // reseeding keeps the saved value
  EXPECT_EQ(MwcGauss(), r * std::sin(theta));
  EXPECT_FALSE(GaussSpare.valid);
  SeedMwc(1802, 9373);
  MwcUniform();
  MwcUniform();
  EXPECT_EQ(MwcUniform(), after);
  SeedMwc(1802, 9373);
  GaussSpare.valid = false;
  EXPECT_EQ(MwcNormal(3.0L, 2.0L), 3.0L + 2.0L * (r * std::cos(theta)));
}

// Run-time generator: seed := seed x 134775813 + 1, draw = high word of seed x n.
// From seed 0 the first three draws below 2147483647 are 0, 67387906 and
// 1849087502 (Python: s = (s*134775813+1) % 2**32; (s*2147483647) >> 32).
TEST(RuntimeRandomGenerator, DrawsFromSeedZero) {
  RuntimeRandomSeed = 0;
  EXPECT_EQ(RuntimeRandomBelow(2147483647), 0);
  EXPECT_EQ(RuntimeRandomSeed, 1u);
  EXPECT_EQ(RuntimeRandomBelow(2147483647), 67387906);
  EXPECT_EQ(RuntimeRandomBelow(2147483647), 1849087502);
  RuntimeRandomSeed = 0xFFFFFFFFu;
  const std::uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
  EXPECT_EQ(RuntimeRandomReal(), static_cast<long double>(next) / 4294967296.0L);
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t d = RuntimeRandomBelow(10000);
    ASSERT_GE(d, 0);
    ASSERT_LT(d, 10000);
  }
  EXPECT_EQ(RuntimeRandomBelow(0), 0);
  EXPECT_EQ(RuntimeRandomBelow(-5), 0);
}

TEST(RuntimeRandomGenerator, RandomizeReadsTheClock) {
  RuntimeRandomSeed = 0;
  RuntimeRandomize();
  const std::uint32_t first = RuntimeRandomSeed;
  // Two readings of a nanosecond clock far enough apart differ.
  timespec pause{0, 2000};
  nanosleep(&pause, nullptr);
  RuntimeRandomize();
  EXPECT_NE(RuntimeRandomSeed, first);
}

}  // namespace
}  // namespace numlib

namespace numlib {
namespace {

TEST(NormalVectors, CorrelatedDrawsAllDeviatesBeforeFormingX) {
  // Covariance [[4, 2], [2, 5]] has the factor L = [[2, 0], [1, 2]].
  Vector m(2), x(2);
  m[1] = 10.0L;
  m[2] = -1.0L;
  Matrix l(2, 2);
  l[1][1] = 2.0L;
  l[2][1] = 1.0L;
  l[2][2] = 2.0L;
  l[1][2] = 99.0L;  // above the diagonal: never read
  GaussSpare = {0.0L, false};
  SeedMwc(1802, 9373);
  const long double z1 = MwcGauss(), z2 = MwcGauss();
  GaussSpare = {0.0L, false};
  SeedMwc(1802, 9373);
  CorrelatedNormalVector(m, l, 1, 2, x);
  EXPECT_EQ(x[1], 10.0L + 2.0L * z1);
  EXPECT_EQ(x[2], -1.0L + (1.0L * z1 + 2.0L * z2));
  EXPECT_EQ(x[0], 0.0L);
}

TEST(NormalVectors, IndependentInIndexOrder) {
  Vector m(3), s(3), x(3);
  for (int i = 1; i <= 3; ++i) {
    m[i] = i;
    s[i] = 0.5L * i;
  }
  GaussSpare = {0.0L, false};
  SeedMwc(7, 11);
  long double z[4];
  for (int i = 1; i <= 3; ++i) z[i] = MwcGauss();
  GaussSpare = {0.0L, false};
  SeedMwc(7, 11);
  IndependentNormalVector(m, s, 1, 3, x);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(x[i], m[i] + s[i] * z[i]);
}

TEST(NormalVectors, SliceOutsideAnArrayIsRefusedBeforeAnyDraw) {
  Vector m(2), s(2), x(1);
  Matrix l(2, 2);
  SeedMwc(5, 5);
  GaussSpare = {0.0L, false};
  EXPECT_THROW(IndependentNormalVector(m, s, 1, 2, x), std::out_of_range);
  EXPECT_THROW(CorrelatedNormalVector(m, l, 1, 2, x), std::out_of_range);
  EXPECT_THROW(CorrelatedNormalVector(m, l, -1, 1, m), std::out_of_range);
  EXPECT_EQ(MwcState.x1, 5u);  // nothing drawn
  EXPECT_FALSE(GaussSpare.valid);
  IndependentNormalVector(m, s, 2, 1, x);  // an empty slice does nothing
}

}  // namespace
}  // namespace numlib
