#include "engines/random_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>

#include "engines/engine_error.h"

namespace engines {
namespace {

class SeedVariable : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv(kSeedVariable); }
};

TEST_F(SeedVariable, FixesTheSeedWhenSetAndRefusesMalformedValues) {
  setenv(kSeedVariable, "12345", 1);
  EXPECT_EQ(SeedFromEnvironmentOrClock(), 12345u);
  for (const char* bad : {"", "-1", "12x", "1.5", " 7", "99999999999999999999999"}) {
    setenv(kSeedVariable, bad, 1);
    EXPECT_THROW(SeedFromEnvironmentOrClock(), EngineError) << bad;
  }
  unsetenv(kSeedVariable);
  EXPECT_NE(SeedFromEnvironmentOrClock(), SeedFromEnvironmentOrClock());  // nanosecond clock
}

TEST(RandomSource, SameSeedSameStream) {
  RandomSource a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 20; ++i) {
    const double u = a.Uniform();
    EXPECT_EQ(u, b.Uniform());
    differs |= (u != c.Uniform());
    EXPECT_EQ(a.Binomial(50, 0.3), b.Binomial(50, 0.3));
    EXPECT_EQ(a.Beta(2, 3), b.Beta(2, 3));
    EXPECT_EQ(a.Hypergeometric(10, 30, 100), b.Hypergeometric(10, 30, 100));
  }
  EXPECT_TRUE(differs);
}

TEST(RandomSource, DeviatesHaveTheirMeans) {
  RandomSource r(2026);
  const int draws = 20000;
  double beta = 0, binomial = 0, hyper = 0;
  for (int i = 0; i < draws; ++i) {
    beta += r.Beta(90, 10);
    binomial += r.Binomial(40, 0.25);
    hyper += r.Hypergeometric(20, 300, 1000);
  }
  // Means 0.9, 10 and 6, each within about five standard errors.
  EXPECT_NEAR(beta / draws, 0.9, 5 * 0.0298 / std::sqrt(draws));
  EXPECT_NEAR(binomial / draws, 10.0, 5 * 2.74 / std::sqrt(draws));
  EXPECT_NEAR(hyper / draws, 6.0, 5 * 2.03 / std::sqrt(draws));
}

TEST(RandomSource, EdgeArgumentsAndBadArguments) {
  RandomSource r(1);
  EXPECT_EQ(r.Binomial(0, 0.5), 0);
  EXPECT_EQ(r.Binomial(10, 1.0), 10);
  EXPECT_EQ(r.Hypergeometric(10, 10, 10), 10);
  EXPECT_THROW(r.Binomial(10, 1.5), EngineError);
  EXPECT_THROW(r.Binomial(-1, 0.5), EngineError);
  EXPECT_THROW(r.Beta(0, 1), EngineError);
  EXPECT_THROW(r.Hypergeometric(11, 5, 10), EngineError);
}

}  // namespace
}  // namespace engines
