/*
 * Tests the random deviate generators in two ways. Branch tests feed a Script of fixed uniforms,
 * so each expected value is traced by hand and Left() shows exactly how many uniforms a branch
 * consumed; error tests catch DeviateError through RaisedText and compare its message.
 * Distribution tests draw 100000 deviates from a seeded Mersenne Twister and require a
 * goodness-of-fit p-value above 1e-3: equal-probability chi-square cells from Boost quantiles for
 * continuous laws, Kolmogorov-Smirnov against a tabulated distribution function for von Mises, and
 * merged-cell chi-square against Boost probabilities for counts. The generators accept any
 * callable source, including a plain UniformFunc.
 */
#include "numlib/random_deviates.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/cauchy.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/special_functions/bessel.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "numlib/mersenne_twister.h"

namespace numlib {
namespace {

constexpr long double kPi = 3.141592653589793238L;
// NaN and the infinities serve only to check that non-finite parameters are refused.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

// A uniform source that plays back a fixed list and fails when it runs out,
// so a test also pins down how many uniforms a branch consumes.
struct Script {
  // Uniforms are returned in order; next indexes the one the following call returns.
  std::vector<long double> values;
  std::size_t next = 0;
  long double operator()() {
    // Running out throws std::logic_error, not DeviateError, so RaisedText lets it escape and the
    // test fails rather than reporting a message.
    if (next >= values.size()) throw std::logic_error("script exhausted");
    return values[next++];
  }
  // Zero after a call shows the branch consumed exactly the scripted uniforms.
  std::size_t Left() const { return values.size() - next; }
};

// The library's Mersenne Twister as a uniform source, seeded for repeatable runs.
class MtSource {
 public:
  // The constructor creates the state and the destructor frees it; copying is deleted so each
  // state has one owner.
  explicit MtSource(std::uint32_t seed) { MtCreate(state_, seed); }
  ~MtSource() { MtFree(state_); }
  MtSource(const MtSource&) = delete;
  MtSource& operator=(const MtSource&) = delete;
  long double operator()() { return MtUniform(state_); }

 private:
  MtState* state_ = nullptr;
};

// Runs call and returns the message of a DeviateError, or a fixed text when nothing is thrown, so
// a missing error shows as a text mismatch; any other exception passes through.
template <class Call>
std::string RaisedText(Call call) {
  try {
    call();
  } catch (const DeviateError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// ---------------------------------------------------------------- branches

TEST(DeviateBranches, ExponentialAndUnitGammaSkipTinyUniforms) {
  // The first two uniforms are skipped and only 0.3 is used; Left() being 0 proves all three were
  // read.
  Script s{{0.0L, 1e-4000L, 0.3L}};
  EXPECT_EQ(GammaDeviate(s, 1.0L), -std::log(0.3L));
  EXPECT_EQ(s.Left(), 0u);
  Script t{{0.3L}};
  // One uniform suffices for two degrees of freedom.
  EXPECT_EQ(ChiSquareDeviate(2, t), -2.0L * std::log(0.3L));  // Df 2: twice an exponential
}

TEST(DeviateBranches, LevaAcceptsInsideTheInnerBoundAndGuardsTinyU) {
  Script s{{0.5L, 0.5L}};  // V = 0, Q well inside the inner bound
  EXPECT_EQ(RatioNormalDeviate(s), 0.0L);
  Script far{{0.5L, 0.99L}};  // Q above the outer bound: rejected without the log test
  far.values.insert(far.values.end(), {0.5L, 0.75L});
  // The expected value is the second pair's result, 1.7156 (0.75 - 0.5) / 0.5, reached after the
  // first pair is rejected.
  EXPECT_EQ(RatioNormalDeviate(far), 1.7156L * 0.25L / 0.5L);
  EXPECT_EQ(far.Left(), 0u);
  // An accepted U below DoubleTiny would divide by (almost) zero.
  Script tiny{{1e-2000L, 0.5L}};
  // The failure surfaces as a DeviateError with this text.
  EXPECT_EQ(RaisedText([&] { RatioNormalDeviate(tiny); }), "Divide By Zero");
}

TEST(DeviateBranches, PoissonMethodsSplitAtTen) {
  // Mean 10: one uniform against the cumulative table (P(X<=9) = 0.4579,
  // P(X<=10) = 0.5830); Mean 10.5: the normal method, accepted at once.
  Script table{{0.5L}};
  // Mean 10 still uses the table: 0.5 lies between 0.4579 and 0.5830, so the count is 10, from one
  // uniform.
  EXPECT_EQ(PoissonDeviate(10.0L, table), 10);
  EXPECT_EQ(table.Left(), 0u);
  Script normal{{0.5L, 0.5L}};
  // Mean 10.5 takes the normal method and consumes exactly two uniforms before accepting 10.
  EXPECT_EQ(PoissonDeviate(10.5L, normal), 10);
  EXPECT_EQ(normal.Left(), 0u);
  Script none{{}};
  // Non-positive means return 0 without drawing, since the empty script would throw.
  EXPECT_EQ(PoissonDeviate(0.0L, none), 0);
  EXPECT_EQ(PoissonDeviate(-3.0L, none), 0);
  Script zero{{0.0001L}};  // below e^-2: count 0
  // With mean 2, P(X = 0) = e^-2; a uniform of 0.0001 lies below it, so the count is 0.
  EXPECT_EQ(PoissonDeviate(2.0L, zero), 0);
}

TEST(DeviateBranches, NegBinomialIntegralShapeIsASumOfGeometricCounts) {
  const long double p = 0.8L;
  const long double l = 1.0L / std::log(p);
  Script s{{0.0L, 0.3L, 0.05L, 0.6L, 0.999L}};  // 0 redrawn; last uniform for the empty inversion
  // Each term is one geometric count, trunc(log u / log p): for p = 0.8, u = 0.3, 0.05 and 0.6
  // give 5, 13 and 2, so the expected sum is 20.
  const long double expected =
      std::trunc(l * std::log(0.3L)) + std::trunc(l * std::log(0.05L)) + std::trunc(l * std::log(0.6L));
  // Adding 0.5 before the cast rounds the floating sum to the nearest integer.
  EXPECT_EQ(NegBinomialDeviate(s, 3.0L, p), static_cast<std::int64_t>(expected + 0.5L));
  // The redrawn 0, the three counts and the last uniform use up the script exactly.
  EXPECT_EQ(s.Left(), 0u);
  // Inversion alone (p <= 0.7): P(0) = 0.6^2 = 0.36, P(1) = 2 0.4 0.36 = 0.288.
  Script inv{{0.5L}};
  // 0.5 exceeds P(0) = 0.36 but not P(0) + P(1) = 0.648, so the count is 1.
  EXPECT_EQ(NegBinomialDeviate(inv, 2.0L, 0.4L), 1);
}

TEST(DeviateBranches, BetaSwapsRolesOfTheShapes) {
  // Both calls must finish within these eight uniforms, or the script would throw.
  const std::vector<long double> u = {0.3L, 0.6L, 0.8L, 0.4L, 0.1L, 0.9L, 0.55L, 0.35L};
  Script a{u}, b{u};
  const long double x = BetaDeviate(a, 2.0L, 5.0L);
  const long double y = BetaDeviate(b, 5.0L, 2.0L);
  // Swapping the shapes with identical uniforms mirrors the result about 1/2 and consumes the same
  // number of uniforms.
  EXPECT_EQ(x, 1.0L - y);
  EXPECT_EQ(a.Left(), b.Left());
}

TEST(DeviateBranches, VonMisesSingleStripSignFromTheLastUniform) {
  // Kappa 0: the remainder 0.25 - 1 gives the position 0.75 within the one
  // strip [0, pi]; H = 0 ends the comparison chain at once; W > 0.5 keeps the sign.
  Script pos{{0.25L, 0.7L}};
  EXPECT_EQ(VonMisesDeviate(pos, 0.0L), 0.75L * kPi);
  Script neg{{0.25L, 0.3L}};
  // W = 0.3, below 0.5, negates the same angle.
  EXPECT_EQ(VonMisesDeviate(neg, 0.0L), -0.75L * kPi);
}

TEST(DeviateBranches, CauchyRejectsPointsOnTheAxisAndOutsideTheDisc) {
  // The expected ratio 0.5 / 0.25 is the third pair, 0.75 and 0.625, taken to 2u - 1; the same map
  // puts 0.9, 0.5 on the axis and 0.99, 0.99 outside the unit disc, so both are rejected.
  Script s{{0.9L, 0.5L, 0.99L, 0.99L, 0.75L, 0.625L}};
  EXPECT_EQ(CauchyDeviate(s), 0.5L / 0.25L);
  EXPECT_EQ(s.Left(), 0u);
}

TEST(DeviateBranches, GammaBelowOneNeverReturnsASentinel) {
  // Shapes far below one, down to 1e-4000, must still give finite, non-negative deviates under
  // 100.
  MtSource u(12345);
  for (long double a : {1e-25L, 1e-300L, 1e-4000L, 0.01L}) {
    for (int i = 0; i < 2000; ++i) {
      const long double x = GammaDeviate(u, a);
      ASSERT_TRUE(std::isfinite(x));
      ASSERT_GE(x, 0.0L);
      ASSERT_LT(x, 100.0L) << a;  // far from 99999
    }
  }
  // Shape 0.001: about half the deviates lie below double's smallest value,
  // yet they are returned as computed rather than replaced.
  int belowDouble = 0;
  for (int i = 0; i < 1000; ++i) {
    const long double x = GammaDeviate(u, 0.001L);
    // Counts positive deviates smaller than the least positive double; at least one must occur and
    // be returned as computed.
    if (x > 0.0L && x < 4.9e-324L) ++belowDouble;
  }
  EXPECT_GT(belowDouble, 0);
}

TEST(DeviateErrors, TextsOfTheInvalidArguments) {
  Script none{{}};
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* text;
  };
  // Non-positive gamma and chi-square shapes report Invalid Shape; every other refused parameter,
  // a non-finite shape included, reports Invalid Value.
  const Case cases[] = {
      {"gamma 0", [&] { GammaDeviate(none, 0.0L); }, "Invalid Shape"},
      {"gamma -1", [&] { GammaDeviate(none, -1.0L); }, "Invalid Shape"},
      {"above one 1", [&] { GammaShapeAboveOne(none, 1.0L); }, "Invalid Shape"},
      {"chi-square 0", [&] { ChiSquareDeviate(0, none); }, "Invalid Shape"},
      {"beta a 0", [&] { BetaDeviate(none, 0.0L, 1.0L); }, "Invalid Value"},
      {"beta b -1", [&] { BetaDeviate(none, 1.0L, -1.0L); }, "Invalid Value"},
      {"negbin k 0", [&] { NegBinomialDeviate(none, 0.0L, 0.5L); }, "Invalid Value"},
      {"negbin p 0", [&] { NegBinomialDeviate(none, 1.0L, 0.0L); }, "Invalid Value"},
      {"negbin p 1", [&] { NegBinomialDeviate(none, 1.0L, 1.0L); }, "Invalid Value"},
      {"negbin shape too large", [&] { NegBinomialDeviate(none, 1e6L, 0.5L); }, "Invalid Value"},
      {"von Mises -0.1", [&] { VonMisesDeviate(none, -0.1L); }, "Invalid Value"},
      {"von Mises 10", [&] { VonMisesDeviate(none, 10.0L); }, "Invalid Value"},
      {"log-gamma 0", [&] { DeviateLogGamma(0.0L); }, "Invalid Value"},
      {"log-gamma -2", [&] { DeviateLogGamma(-2.0L); }, "Invalid Value"},
      // Non-finite parameters are refused before any uniform is drawn.
      {"gamma NaN", [&] { GammaDeviate(none, kNaN); }, "Invalid Value"},
      {"gamma inf", [&] { GammaDeviate(none, kInf); }, "Invalid Value"},
      {"gamma -inf", [&] { GammaDeviate(none, -kInf); }, "Invalid Value"},
      {"above one NaN", [&] { GammaShapeAboveOne(none, kNaN); }, "Invalid Value"},
      {"below one NaN", [&] { GammaShapeBelowOne(none, kNaN); }, "Invalid Value"},
      {"beta NaN", [&] { BetaDeviate(none, kNaN, 1.0L); }, "Invalid Value"},
      {"beta inf", [&] { BetaDeviate(none, 2.0L, kInf); }, "Invalid Value"},
      {"negbin k inf", [&] { NegBinomialDeviate(none, kInf, 0.8L); }, "Invalid Value"},
      {"negbin p NaN", [&] { NegBinomialDeviate(none, 2.0L, kNaN); }, "Invalid Value"},
      {"negbin k beyond a 64-bit count", [&] { NegBinomialDeviate(none, 1e30L, 0.9L); }, "Invalid Value"},
      {"von Mises NaN", [&] { VonMisesDeviate(none, kNaN); }, "Invalid Value"},
      {"Poisson NaN", [&] { PoissonDeviate(kNaN, none); }, "Invalid Value"},
      {"Poisson inf", [&] { PoissonDeviate(kInf, none); }, "Invalid Value"},
      {"Poisson beyond a 64-bit count", [&] { PoissonDeviate(1e30L, none); }, "Invalid Value"},
      {"log-gamma NaN", [&] { DeviateLogGamma(kNaN); }, "Invalid Value"},
  };
  // The case name is printed on failure so a mismatch points to its case.
  for (const Case& c : cases) EXPECT_EQ(RaisedText(c.call), c.text) << c.name;
  // next still being 0 shows that every refusal happened before any uniform was drawn.
  EXPECT_EQ(none.next, 0u);
}

// Reference values: scipy.special.gammaln (/usr/bin/python3) — ln Gamma(0.5)
// = 0.5723649429247001, ln|Gamma(-0.5)| = 1.2655121234846454,
// ln Gamma(100) = 359.1342053695754, ln|Gamma(-2.5)| = -0.05624371649767405.
TEST(DeviateLogGammaValues, DoublePrecisionAccuracy) {
  // ln |Gamma| at 1 and 2 is exactly 0; the negative arguments check the logarithm of the absolute
  // value.
  struct Case {
    long double x, expected;
  } const cases[] = {
      {1.0L, 0.0L},
      {2.0L, 0.0L},
      {0.5L, 0.5723649429247001L},
      {-0.5L, 1.2655121234846454L},
      {100.0L, 359.1342053695754L},
      {-2.5L, -0.05624371649767405L},
  };
  // The 1e-14 tolerance is relative, with a floor of 1 so the zero results get an absolute bound.
  for (const Case& c : cases)
    EXPECT_NEAR(DeviateLogGamma(c.x), c.expected, 1e-14L * std::max(1.0L, std::fabs(c.expected))) << c.x;
}

// ---------------------------------------------------------- distributions

constexpr int kDraws = 100000;

// Kolmogorov's limiting survival function P(sqrt(n) D > lambda).
double KolmogorovSurvival(double lambda) {
  // Below 0.2 the survival probability differs from 1 by far less than the 1e-3 threshold used, so
  // the series is skipped.
  if (lambda < 0.2) return 1.0;
  double sum = 0.0;
  // The alternating series 2 sum (-1)^(k-1) exp(-2 k^2 lambda^2); its terms fall off fast once
  // lambda is at least 0.2.
  for (int k = 1; k <= 100; ++k) sum += (k % 2 ? 2.0 : -2.0) * std::exp(-2.0 * k * k * lambda * lambda);
  // Clamped so the result stays a probability even if the truncated sum lands above 1.
  return std::min(1.0, sum);
}

// x is taken by value and sorted; D is the largest gap between the law's distribution function and
// either side of each empirical step, i / n and (i + 1) / n, and the limiting law turns sqrt(n) D
// into a p-value.
double KsPValue(std::vector<double> x, const std::function<double(double)>& cdf) {
  std::sort(x.begin(), x.end());
  const double n = static_cast<double>(x.size());
  double d = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double f = cdf(x[i]);
    d = std::max({d, (i + 1) / n - f, f - i / n});
  }
  return KolmogorovSurvival(std::sqrt(n) * d);
}

// Chi-square goodness of fit over the counts 0..; cells with expected counts
// below 5 are merged into their neighbours (the upper tail into one cell).
double ChiSquarePValue(const std::vector<std::int64_t>& x, const std::function<double(std::int64_t)>& pmf) {
  const double n = static_cast<double>(x.size());
  std::int64_t top = *std::max_element(x.begin(), x.end());
  std::vector<double> observed(top + 2, 0.0);
  for (std::int64_t v : x) observed[v] += 1.0;
  // obsCell and expCell accumulate the open cell; used is the expected count already assigned to
  // closed cells.
  double stat = 0.0, obsCell = 0.0, expCell = 0.0, used = 0.0;
  int cells = 0;
  for (std::int64_t k = 0; k <= top; ++k) {
    obsCell += observed[k];
    expCell += n * pmf(k);
    // A cell closes only when its expected count reaches 5 and at least 5 expected remain, so no
    // cell, tail included, falls below 5. For mean 0.05 and n = 100000, counts 0 and 1 close cells
    // of about 95123 and 4756; adding count 2 leaves about 2 remaining, so counts from 2 up fall
    // into the tail.
    if (expCell >= 5.0 && (n - used - expCell) >= 5.0) {
      stat += (obsCell - expCell) * (obsCell - expCell) / expCell;
      used += expCell;
      obsCell = expCell = 0.0;
      ++cells;
    }
  }
  // Every draw lies in 0..top, so the subtracted total is n and the tail's observed count reduces
  // to the open cell's tally.
  const double obsTail = n - [&] {
    double s = 0.0;
    for (std::int64_t k = 0; k <= top; ++k) s += observed[k];
    return s;
  }() + obsCell;
  // The tail's expected count is everything not yet assigned, which includes the probability above
  // top.
  const double expTail = n - used;
  stat += (obsTail - expTail) * (obsTail - expTail) / expTail;
  ++cells;
  // Degrees of freedom are the number of cells less one.
  return boost::math::cdf(boost::math::complement(boost::math::chi_squared(cells - 1), stat));
}

// Chi-square over 100 cells of equal probability whose bounds are the law's
// quantiles (only 99 quantile evaluations per law).
double EquiprobableChiSquarePValue(std::vector<double> x, const std::function<double(double)>& quantile) {
  // With 100000 draws each cell expects 1000.
  constexpr int kCells = 100;
  std::sort(x.begin(), x.end());
  std::vector<double> counts(kCells, 0.0);
  std::size_t from = 0;
  for (int c = 0; c < kCells; ++c) {
    // lower_bound counts the sorted draws below the next quantile; the last cell takes everything
    // left, so quantile(1), possibly infinite, is never evaluated.
    const std::size_t to =
        c + 1 == kCells
            ? x.size()
            : static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), quantile((c + 1.0) / kCells)) - x.begin());
    counts[c] = static_cast<double>(to - from);
    from = to;
  }
  const double expected = static_cast<double>(x.size()) / kCells;
  double stat = 0.0;
  for (double o : counts) stat += (o - expected) * (o - expected) / expected;
  return boost::math::cdf(boost::math::complement(boost::math::chi_squared(kCells - 1), stat));
}

// Draws kDraws deviates and narrows them to double for the Boost-based tests.
template <class Draw>
std::vector<double> Sample(Draw draw) {
  std::vector<double> x(kDraws);
  for (double& v : x) v = static_cast<double>(draw());
  return x;
}

// The shapes cover gamma below, near and above one, a very large gamma shape, and beta shapes on
// both sides of one.
TEST(DeviateDistributions, ContinuousLawsPassChiSquare) {
  namespace bm = boost::math;
  MtSource u(20240607);
  struct Law {
    const char* name;
    std::function<long double()> draw;
    std::function<double(double)> quantile;
  };
  const Law laws[] = {
      {"normal", [&] { return RatioNormalDeviate(u); }, [](double x) { return bm::quantile(bm::normal(), x); }},
      {"exponential", [&] { return ExponentialDeviate(u); },
       [](double x) { return bm::quantile(bm::exponential(1.0), x); }},
      {"gamma 0.3", [&] { return GammaDeviate(u, 0.3L); },
       [](double x) { return bm::quantile(bm::gamma_distribution<>(0.3), x); }},
      {"gamma 0.9", [&] { return GammaDeviate(u, 0.9L); },
       [](double x) { return bm::quantile(bm::gamma_distribution<>(0.9), x); }},
      {"gamma 3.7", [&] { return GammaDeviate(u, 3.7L); },
       [](double x) { return bm::quantile(bm::gamma_distribution<>(3.7), x); }},
      {"gamma 1000", [&] { return GammaDeviate(u, 1000.0L); },
       [](double x) { return bm::quantile(bm::gamma_distribution<>(1000.0), x); }},
      {"chi-square 5", [&] { return ChiSquareDeviate(5, u); },
       [](double x) { return bm::quantile(bm::chi_squared(5), x); }},
      {"beta 2 5", [&] { return BetaDeviate(u, 2.0L, 5.0L); },
       [](double x) { return bm::quantile(bm::beta_distribution<>(2, 5), x); }},
      {"beta 7.5 1.5", [&] { return BetaDeviate(u, 7.5L, 1.5L); },
       [](double x) { return bm::quantile(bm::beta_distribution<>(7.5, 1.5), x); }},
      {"beta 0.5 0.7", [&] { return BetaDeviate(u, 0.5L, 0.7L); },
       [](double x) { return bm::quantile(bm::beta_distribution<>(0.5, 0.7), x); }},
      {"beta 3 0.4", [&] { return BetaDeviate(u, 3.0L, 0.4L); },
       [](double x) { return bm::quantile(bm::beta_distribution<>(3.0, 0.4), x); }},
      {"Cauchy", [&] { return CauchyDeviate(u); }, [](double x) { return bm::quantile(bm::cauchy(), x); }},
  };
  // Each law takes fresh draws from the one twister, so the samples follow one another in its
  // stream.
  for (const Law& law : laws) EXPECT_GT(EquiprobableChiSquarePValue(Sample(law.draw), law.quantile), 1e-3) << law.name;
}

// The von Mises law on [-pi, pi], its distribution function by the
// trapezoidal rule on a fine grid (density exp(k cos t) / (2 pi I0(k))).
std::function<double(double)> VonMisesCdf(double kappa) {
  const int n = 200000;
  // Held by shared_ptr so the returned function can be copied and still keep the table alive.
  auto table = std::make_shared<std::vector<double>>(n + 1, 0.0);
  const double h = 2.0 * M_PI / n;
  const double norm = 2.0 * M_PI * boost::math::cyl_bessel_i(0, kappa);
  // Captures kappa and norm by reference; it is used only while the table is filled, before they
  // go out of scope.
  auto f = [&](double t) { return std::exp(kappa * std::cos(t)) / norm; };
  // table[i] is the integral of the density from -pi to -pi + i h.
  for (int i = 1; i <= n; ++i) (*table)[i] = (*table)[i - 1] + h * (f(-M_PI + (i - 1) * h) + f(-M_PI + i * h)) / 2;
  return [table, h](double x) {  // n, a constant, needs no capture
    const double pos = (x + M_PI) / h;
    // Clamping keeps x = pi inside the last interval: pos = n gives i = n - 1 and frac = 1, hence
    // table[n].
    const int i = std::clamp(static_cast<int>(pos), 0, n - 1);
    const double frac = pos - i;
    return (*table)[i] + frac * ((*table)[i + 1] - (*table)[i]);
  };
}

TEST(DeviateDistributions, VonMisesPassesKolmogorovSmirnov) {
  MtSource u(777);
  for (long double kappa : {0.0L, 0.3L, 0.8L, 4.2L, 9.9L}) {
    const auto x = Sample([&] { return VonMisesDeviate(u, kappa); });
    // Every deviate must lie in [-pi, pi].
    for (double v : x) ASSERT_LE(std::fabs(v), M_PI);
    EXPECT_GT(KsPValue(x, VonMisesCdf(static_cast<double>(kappa))), 1e-3) << kappa;
  }
}

TEST(DeviateDistributions, CountLawsPassChiSquare) {
  namespace bm = boost::math;
  MtSource u(4242);
  // Means on both sides of the split at 10, including 10 and 10.5 themselves, plus very small and
  // large means.
  for (long double mean : {0.05L, 3.5L, 10.0L, 10.5L, 47.3L, 1000.0L}) {
    std::vector<std::int64_t> x(kDraws);
    for (auto& v : x) v = PoissonDeviate(mean, u);
    const bm::poisson law(static_cast<double>(mean));
    EXPECT_GT(ChiSquarePValue(x, [&](std::int64_t k) { return bm::pdf(law, static_cast<double>(k)); }), 1e-3)
        << "Poisson " << static_cast<double>(mean);
  }
  struct NegBin {
    long double k, p;
  } const negbins[] = {{2.5L, 0.4L}, {3.0L, 0.8L}, {2.6L, 0.85L}, {0.4L, 0.95L}, {7.0L, 0.1L}};
  for (const NegBin& c : negbins) {
    std::vector<std::int64_t> x(kDraws);
    for (auto& v : x) v = NegBinomialDeviate(u, c.k, c.p);
    // Boost counts failures with success probability 1 - p.
    const bm::negative_binomial law(static_cast<double>(c.k), static_cast<double>(1.0L - c.p));
    EXPECT_GT(ChiSquarePValue(x, [&](std::int64_t k) { return bm::pdf(law, static_cast<double>(k)); }), 1e-3)
        << "negative binomial " << static_cast<double>(c.k) << " " << static_cast<double>(c.p);
  }
}

// UniformFunc is filled from a captureless lambda, which converts to a plain function pointer; the
// generator's state is static because such a function cannot capture.
TEST(DeviateDistributions, GenericOverAPlainFunctionPointer) {
  static std::uint32_t state = 1;
  const UniformFunc lcg = [] {
    // The same 32-bit recurrence as the run-time generator, scaled into [0, 1).
    state = state * 134775813u + 1u;
    return static_cast<long double>(state) * 0x1p-32L;
  };
  long double sum = 0.0L;
  for (int i = 0; i < 10000; ++i) sum += GammaDeviate(lcg, 2.0L);
  // Gamma with shape 2 has mean 2 and variance 2, so the mean of 10000 draws has a standard
  // deviation near 0.014 and the 0.1 bound is about seven of them.
  EXPECT_NEAR(sum / 10000.0L, 2.0L, 0.1L);
}

}  // namespace
}  // namespace numlib
