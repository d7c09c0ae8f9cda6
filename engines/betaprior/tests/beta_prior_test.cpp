#include "betaprior/beta_prior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace engines::betaprior {
namespace {

PriorStatement Statement(float conf, int op, float p1, float mode) {
  PriorStatement s;
  s.conf = conf;
  s.op = op;
  s.p1 = p1;
  s.mode = mode;
  return s;
}

struct FitCase {
  float conf;
  int op;
  float p1;
  float mode;
  double a;  // exact root
  double b;
};

// Exact roots of I_x(A, B(A)) = T with the inputs rounded to single precision,
// by scipy 1.10 (Cephes betainc; reference/beta_prior.py):
//   x, m = f32(p1), f32(mode) (mirrored: 1 - f32(p1), 1 - f32(mode)); B = lambda A: (A-1)/m + 2 - A
//   brentq(lambda A: betainc(A, B(A), x) - T, lo, hi, xtol=1e-14, rtol=1e-15)
// Mode 0 and 1: the closed forms log(conf)/log(1 - p1) etc. in double from the single inputs.
// The engine's bisection stops at |residual| < 1e-9, so it agrees to about 1e-8 relative.
constexpr FitCase kFits[] = {
    {.95f, 0, .8f, .9f, 42.573197796460, 5.619245423289},
    {.95f, 1, .1f, .02f, 1.839001882915, 42.111093200497},
    {.95f, 0, .7f, .9f, 15.034221836445, 2.559358394916},
    {.95f, 1, .05f, 0.0f, 1.0, 58.403969273184},
    {.6f, 0, .45f, .5f, 3.433270270997, 3.433270270997},
    {.95f, 1, .375f, .25f, 11.521937647514, 32.565812942543},
    {.95f, 0, .625f, .75f, 32.565812942543, 11.521937647514},
    // Large shapes: the scan's 500 and 10000 steps.
    {.9f, 1, .305f, .3f, 4197.329395110376, 9792.434699433736},
    {.92f, 1, .302f, .3f, 31254.055580526383, 72924.792214945555},
    {.92f, 1, .301118f, .3f, 99796.206318671364, 232856.468191883003},
    // Bracketed only by the scan's last value A = 100021, beyond maxA = 100001.
    {.92f, 1, .3011168f, .3f, 100009.067602565265, 233353.144492774270},
};

TEST(FitBetaPrior, AgreesWithIndependentRoots) {
  for (const FitCase& c : kFits) {
    SCOPED_TRACE(testing::Message() << c.conf << " " << c.op << " " << c.p1 << " " << c.mode);
    const auto fit = FitBetaPrior(Statement(c.conf, c.op, c.p1, c.mode), SearchSettings{});
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->a, c.a, 1e-8 * c.a);
    EXPECT_NEAR(fit->b, c.b, 1e-8 * c.b);
  }
}

// The values the bisection itself reaches with the default settings, computed by the
// same scan and bisection over scipy 1.10's betainc (reference/beta_prior.py).
TEST(FitBetaPrior, ReproducesTheBisectionEndPoints) {
  const struct {
    float conf;
    int op;
    float p1, mode;
    double a, b;
  } cases[] = {
      {.95f, 0, .8f, .9f, 42.573197408332, 5.619245380163},
      {.95f, 1, .1f, .02f, 1.839001880959, 42.111093104633},
      {.95f, 0, .7f, .9f, 15.034221859689, 2.559358397499},
  };
  for (const auto& c : cases) {
    const auto fit = FitBetaPrior(Statement(c.conf, c.op, c.p1, c.mode), SearchSettings{});
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->a, c.a, 1e-10 * c.a);
    EXPECT_NEAR(fit->b, c.b, 1e-10 * c.b);
  }
}

TEST(FitBetaPrior, MirroredStatementGivesSwappedShapes) {
  // 1 - .625 and 1 - .75 are exact, so the two searches run on identical numbers.
  const auto high = FitBetaPrior(Statement(.95f, 0, .625f, .75f), SearchSettings{});
  const auto low = FitBetaPrior(Statement(.95f, 1, .375f, .25f), SearchSettings{});
  ASSERT_TRUE(high && low);
  EXPECT_EQ(high->a, low->b);
  EXPECT_EQ(high->b, low->a);
}

TEST(FitBetaPrior, UniformWithoutScanWhenModeAndStatementAreCentral) {
  const auto fit = FitBetaPrior(Statement(.5f, 0, .5f, .5f), SearchSettings{});
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(fit->a, 1.0);
  EXPECT_EQ(fit->b, 1.0);
}

TEST(FitBetaPrior, ClosedFormsAtModeOneSetTheSecondShapeToOne) {
  // numpy (reference/beta_prior.py): f = lambda v: float(np.float32(v))
  //   np.log(1 - f(.95)) / np.log(f(.7)), np.log(f(.95)) / np.log(f(.3))
  const auto greater = FitBetaPrior(Statement(.95f, 0, .7f, 1.0f), SearchSettings{});
  const auto less = FitBetaPrior(Statement(.95f, 1, .3f, 1.0f), SearchSettings{});
  ASSERT_TRUE(greater && less);
  EXPECT_EQ(greater->b, 1.0);
  EXPECT_NEAR(greater->a, 8.399053376216, 1e-11);
  EXPECT_EQ(less->b, 1.0);
  EXPECT_NEAR(less->a, 0.042603378120, 1e-11);
}

TEST(FitBetaPrior, GivenShapesPassThroughSinglePrecision) {
  PriorStatement s;
  s.given = 1;
  s.a = 0.3f;
  s.b = 12345.678f;
  const auto fit = FitBetaPrior(s, SearchSettings{});
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(fit->a, 0.300000011920928955078125);
  EXPECT_EQ(fit->b, double(12345.678f));
}

TEST(FitBetaPrior, UnfittableStatementsGiveNothing) {
  PriorStatement givenZero;
  givenZero.given = 1;
  givenZero.a = 0.0f;
  givenZero.b = 2.0f;
  PriorStatement givenHuge = givenZero;
  givenHuge.a = 1e18f;
  givenHuge.b = 1e18f;
  const PriorStatement cases[] = {
      Statement(.95f, 2, .8f, 0.0f),  // closed form with an op other than 0 and 1
      Statement(.95f, 3, .8f, 1.0f),
      Statement(1.0f, 0, .8f, .9f),  // certainty
      Statement(0.0f, 1, .1f, 0.0f),
      Statement(.95f, 0, 1.0f, 0.0f),  // p1 at an end of the unit interval
      Statement(.95f, 1, 0.0f, .3f),
      Statement(.95f, 0, .8f, 1.5f),    // mode outside [0, 1]
      Statement(.99f, 1, .3015f, .3f),  // root beyond the scan
      Statement(.99f, 1, .2f, .3f),     // no sign change: P(X < .2) never reaches .99
      givenZero,
      givenHuge,
  };
  for (const PriorStatement& s : cases) {
    SCOPED_TRACE(testing::Message() << s.conf << " " << s.op << " " << s.p1 << " " << s.mode);
    EXPECT_FALSE(FitBetaPrior(s, SearchSettings{}).has_value());
  }
}

TEST(FitBetaPrior, ScanLimitAndIterationLimit) {
  // Mode .9 is searched on the mirrored variable: the search's first shape is the
  // output's b (5.619), bracketed by the scan's first step [1, 31].
  const PriorStatement s = Statement(.95f, 0, .8f, .9f);
  const double m = 1.0 - double(.9f);
  const auto second = [m](double a) { return (a - 1.0) / m + 2.0 - a; };

  // A scan limit of 20 stops after the first step, at A = 31 beyond the limit; the
  // sign change found there still counts.
  SearchSettings low;
  low.maxA = 20.0f;
  auto fit = FitBetaPrior(s, low);
  ASSERT_TRUE(fit.has_value());
  EXPECT_NEAR(fit->b, 5.619245380163, 1e-9);

  // Out of steps before the tolerance is met: no fit, never the scan's grid
  // value (no step or one) or the last midpoint (three steps: 16, 8.5, 4.75)
  // in place of the root.
  for (const int maxIter : {0, 1, 3}) {
    SearchSettings limited;
    limited.maxIter = maxIter;
    EXPECT_FALSE(FitBetaPrior(s, limited).has_value()) << maxIter;
  }
  // Enough steps to meet the tolerance: the converged pair.
  SearchSettings enough;
  enough.maxIter = 60;
  fit = FitBetaPrior(s, enough);
  ASSERT_TRUE(fit.has_value());
  EXPECT_NEAR(fit->b, 5.619245380163, 1e-9);
  EXPECT_EQ(fit->a, second(fit->b));

  // No tolerance to meet: the bisection still ends once the bracket stops shrinking.
  SearchSettings exact;
  exact.tol = 0.0;
  exact.maxIter = 2000000000;
  fit = FitBetaPrior(s, exact);
  ASSERT_TRUE(fit.has_value());
  EXPECT_NEAR(fit->b, 5.619245423289, 1e-8);
}

struct TableCase {
  int i;
  double x;
  double density;
  double quantile;
};

void ExpectRows(const std::vector<DensityRow>& rows, const std::vector<TableCase>& cases) {
  for (const TableCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.i);
    const DensityRow& r = rows.at(static_cast<size_t>(c.i));
    EXPECT_EQ(r.x, c.x);
    // Single-precision values: one unit in the last place.
    EXPECT_NEAR(r.density, c.density, 1.2e-7 * c.density);
    EXPECT_NEAR(r.quantile, c.quantile, 1.2e-7 * c.quantile);
    EXPECT_EQ(r.density, double(float(r.density)));
    EXPECT_EQ(r.quantile, double(float(r.quantile)));
  }
}

// Density by mpmath (40 digits) rounded to single; quantile by scipy 1.10's Cephes
// betaincinv with the shapes rounded to single below shape 200 (checked against
// scipy.stats.beta.ppf), x = float32(i) / float32(200) (reference/beta_prior.py):
//   f32(exp((a-1)*log(x) + (b-1)*log(1-x) - (loggamma(a)+loggamma(b)-loggamma(a+b))))
TEST(BetaDensityTable, GeneralCaseAgreesWithReferences) {
  auto rows = BetaDensityTable(42.573197408332, 5.619245380163, 200);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 201u);
  ExpectRows(*rows, {{0, 0.0, 0.0, 0.0},
                     {1, 0.004999999888241291, 0, 0.738759935},
                     {100, 0.5, 3.74701671e-07, 0.888705611},
                     {150, 0.75, 0.31902954, 0.916825414},
                     {180, 0.89999997615814209, 9.06704807, 0.937900424},
                     {199, 0.99500000476837158, 0.000574739417, 0.970201731},
                     {200, 1.0, 0.0, 1.0}});

  rows = BetaDensityTable(0.5, 0.5, 200);
  ASSERT_TRUE(rows.has_value());
  ExpectRows(*rows, {{1, 0.004999999888241291, 4.51287794, 6.16837569e-05},
                     {100, 0.5, 0.636619747, 0.5},
                     {199, 0.99500000476837158, 4.51287985, 0.999938309}});

  rows = BetaDensityTable(2.5, 700.0, 200);
  ASSERT_TRUE(rows.has_value());
  ExpectRows(*rows, {{1, 0.004999999888241291, 104.006279, 0.000293743564},
                     {2, 0.0099999997764825821, 8.69505119, 0.000395425421},
                     {10, 0.05000000074505806, 2.93444505e-11, 0.000816988118}});
}

TEST(BetaDensityTable, LargeShapesStayFinite) {
  const auto rows = BetaDensityTable(30000.0, 70000.0, 200);
  ASSERT_TRUE(rows.has_value());
  for (const DensityRow& r : *rows) {
    EXPECT_TRUE(std::isfinite(r.density) && std::isfinite(r.quantile));
  }
  ExpectRows(*rows, {{1, 0.004999999888241291, 0, 0.296274841},
                     {59, 0.29499998688697815, 0.695375979, 0.299218208},
                     {60, 0.30000001192092896, 275.295471, 0.299239099},
                     {61, 0.30500000715255737, 0.735843539, 0.299259841},
                     {199, 0.99500000476837158, 0, 0.303740203}});
}

TEST(BetaDensityTable, UniformHasZeroEndRows) {
  const auto rows = BetaDensityTable(1.0, 1.0, 200);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->front().density, 0.0);
  EXPECT_EQ(rows->back().density, 0.0);
  for (size_t i = 1; i + 1 < rows->size(); ++i) {
    EXPECT_EQ((*rows)[i].density, 1.0);
    EXPECT_EQ((*rows)[i].quantile, (*rows)[i].x);
  }
}

TEST(BetaDensityTable, OneShapeEqualToOneUsesClosedForms) {
  const double b = 58.403969273184;
  auto rows = BetaDensityTable(1.0, b, 4);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 5u);
  for (const DensityRow& r : *rows) {
    EXPECT_EQ(r.density, double(float(b * std::pow(1.0 - r.x, b - 1.0))));
    EXPECT_EQ(r.quantile, 1.0 - std::pow(1.0 - r.x, 1.0 / b));  // kept in double
  }
  EXPECT_EQ(rows->front().density, double(float(b)));
  EXPECT_EQ(rows->back().density, 0.0);

  rows = BetaDensityTable(3.5, 1.0, 4);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->front().density, 0.0);
  EXPECT_EQ(rows->back().density, 3.5);
  EXPECT_EQ((*rows)[1].quantile, std::pow(0.25, 1.0 / 3.5));
}

TEST(BetaDensityTable, NumberOfPointsSetsRows) {
  const auto rows = BetaDensityTable(2.0, 3.0, 7);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 8u);
  EXPECT_EQ((*rows)[3].x, double(3.0f / 7.0f));
  EXPECT_FALSE(BetaDensityTable(2.0, 3.0, 0).has_value());
  EXPECT_FALSE(BetaDensityTable(-2.0, 3.0, 10).has_value());
}

}  // namespace
}  // namespace engines::betaprior
