/*
 * Tests the model catalogue: choosing a regression model and a variance model with numeric
 * settings, model values and analytic derivatives, start estimates, and full fits through
 * RunModelFit. The choice is global state, and each model keeps its own settings between choices,
 * so the fixture puts the load-time choices back after every test. The Fit helper sizes its arrays
 * from ModelParamHigh, so a model must be chosen before Run is called. Most tests build data from
 * ModelValue at known parameters and check that the fit gives those parameters back, or compare
 * against reference values computed elsewhere.
 */
#include "numlib/model_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "numlib_testing.h"

namespace numlib {
namespace {

using testing::AbsNear;
using testing::RelNear;
using testing::Vec0;
using testing::Vec1;

// Fills a settings vector from index 0 in the order given, so five settings use indices 0 to 4.
Vector Settings(std::initializer_list<extended> s) {
  Vector v(4);
  int i = 0;
  for (extended x : s) v[i++] = x;
  return v;
}

// Restores the catalogue's load-time selection and settings after each test.
class ModelsTest : public ::testing::Test {
 protected:
  // Each call stores that model's settings again. Model 0 comes last, so it ends up as the current
  // choice with variance model 0.
  void TearDown() override {
    SelectModel(1, 0, Settings({2, 1}));
    SelectModel(2, 0, Settings({2}));
    SelectModel(3, 0, Settings({1, 1, 1}));
    SelectModel(4, 0, Settings({1, 0}));
    SelectModel(5, 0, Settings({0}));
    SelectModel(9, 0, Settings({0, 1, 1, 1, 1}));
    SelectModel(11, 0, Settings({0, 0}));
    SelectModel(0, 0, Settings({}));
  }
};

// Bundles the inputs and outputs of RunModelFit. Fields that Run does not reallocate keep what a
// test stored in them. Theta[1] carries the variance model's parameter in, and Theta[0] receives
// the residual variance.
struct Fit {
  Vector x, y, theta = Vector(3), b, bmin, bmax, ycalc, s;
  Matrix u, v;
  RegressionTestResults test{};

  Fit(Vector xs, Vector ys) : x(std::move(xs)), y(std::move(ys)) {}
  // B is reallocated only when it is too short, so a B set before the call survives for a fit with
  // Start false. Bmin, Bmax, V, YCalc and S are rebuilt on every call.
  FitStatus Run(int n, bool start = true, int maxIter = 100, extended tol = 1e-14L) {
    const int high = ModelParamHigh();
    if (b.Ub() < high) b.Alloc(high);
    bmin.Alloc(high);
    bmax.Alloc(high);
    // Bounds of plus and minus 1e100 leave every parameter from index 0 to High free.
    for (int j = 0; j <= high; ++j) bmin[j] = -1e100L, bmax[j] = 1e100L;
    v.Alloc(high, high);
    ycalc.Alloc(n);
    s.Alloc(n);
    // U is allocated only when empty, so a test that filled in its own independent variables keeps
    // them.
    if (u.Empty()) u.Alloc(1, n);
    return RunModelFit(x, u, y, n, start, maxIter, tol, theta, b, bmin, bmax, v, ycalc, s, test);
  }
};

// Noise-free data of each catalogue model; the fit must give back the
// parameters it was made with.
struct NoiseFree {
  int model;
  std::vector<extended> settings;
  std::vector<extended> b;  // true parameters from index 0 (unused entries 0)
  extended x0, dx;
  int n;
};

// For each case, selects the model, builds data from the true parameters and fits with a start
// estimate. It checks the fitted parameters to 1e-8 relative and checks that the residual variance
// is essentially zero.
TEST_F(ModelsTest, NoiseFreeDataGiveBackTheParameters) {
  const NoiseFree cases[] = {
      {0, {}, {1.5L, -0.7L}, 1, 1, 8},
      {2, {3}, {1, -2, 0.5L, 0.1L}, -2, 0.5L, 12},
      {3, {1, 1, 1}, {2, 3, 0.5L}, 0, 0.5L, 15},
      {3, {2, 1, 0}, {0, 1.5L, -0.2L, 0.3L}, 0.25L, 0.5L, 15},
      {4, {1, 0}, {0, 5, 0.6L}, 0, 0.25L, 30},
      {4, {2, 0}, {0, 5, 1.2L, 2, 0.15L}, 0, 0.25L, 41},
      {4, {1, 1}, {1.5L, 5, 0.6L}, 1, 0.25L, 30},
      {5, {1}, {1, 4, 0.8L}, 0, 0.25L, 25},
      {5, {0}, {0, 4, 0.8L}, 0.5L, 0.25L, 25},
      {6, {}, {3, 0.9L, 0.2L}, 0.5L, 0.5L, 20},
      {7, {}, {2.5L, 0.7L}, 0.5L, 0.5L, 12},
      {8, {}, {10, 2}, 0.5L, 0.5L, 12},
      {9, {10, 1, 1, 1, 1}, {1, 3, 0.8L}, 0.5L, 0.5L, 14},
      {9, {10, 1, 1, 2, 0}, {2, 3, 0.8L}, 0.5L, 0.5L, 14},  // B[0] fixed at C4
      {9, {0, 2, 1.5L, 1, 1}, {1, 3, 0.3L}, 2, 1, 12},      // substrate as x
      {9, {10, 0, 1, 1, 1}, {1, 3, 0.8L}, 0.5L, 0.5L, 14},  // C2 = 0: enzyme as x
      {10, {}, {10, 2, 1.5L}, 0.25L, 0.5L, 16},
      {11, {1, 0}, {1, 6, 1.3L, 4}, 0, 0.5L, 17},
      {11, {0, 1}, {0, 6, 1.3L, 4, 0.7L}, 0, 0.5L, 17},
      {12, {}, {2, 9, 4.5L, 0}, 2, 0.25L, 21},
  };
  for (const NoiseFree& c : cases) {
    Vector s(4);
    for (std::size_t k = 0; k < c.settings.size(); ++k) s[static_cast<int>(k)] = c.settings[k];
    SelectModel(c.model, 0, s);
    Vector truth(ModelParamHigh());
    // The bound on Ub drops listed entries beyond the model's parameter count.
    for (std::size_t k = 0; k < c.b.size() && static_cast<int>(k) <= truth.Ub(); ++k)
      truth[static_cast<int>(k)] = c.b[k];
    Fit f{Vector(c.n), Vector(c.n)};
    for (int i = 1; i <= c.n; ++i) {
      // The x values are evenly spaced. The first case gives x = 1 to 8.
      f.x[i] = c.x0 + (i - 1) * c.dx;
      f.y[i] = ModelValue(f.x[i], truth);
    }
    EXPECT_EQ(f.Run(c.n), FitStatus::Ok) << "model " << c.model;
    // Only indices from ModelParamLow up are fitted. An entry below Low, such as B[0] in the model
    // 9 case with the factor fixed, is not checked.
    for (int j = ModelParamLow(); j <= ModelParamHigh(); ++j)
      EXPECT_TRUE(RelNear(f.b[j], truth[j], 1e-8L)) << "model " << c.model << " parameter " << j;
    EXPECT_TRUE(AbsNear(f.test.vr, 0, 1e-20L)) << "model " << c.model;
  }
}

TEST_F(ModelsTest, MultipleLinearNoiseFree) {
  SelectModel(1, 0, Settings({2, 1}));
  Fit f{Vector(8), Vector(8)};
  // The second regressor is i squared mod 5 (1, 4, 4, 1, 0, ...), so the two columns are not
  // collinear.
  f.u.Alloc(2, 8);
  for (int i = 1; i <= 8; ++i) {
    f.u[1][i] = i;
    f.u[2][i] = (i * i) % 5;
    f.y[i] = 0.5L + 2 * f.u[1][i] - f.u[2][i];
  }
  ASSERT_EQ(f.Run(8), FitStatus::Ok);
  EXPECT_TRUE(RelNear(f.b[0], 0.5L, 1e-12L));
  EXPECT_TRUE(RelNear(f.b[1], 2, 1e-12L));
  EXPECT_TRUE(RelNear(f.b[2], -1, 1e-12L));
  EXPECT_TRUE(AbsNear(f.ycalc[3], f.y[3], 1e-15L));
  // ModelValue refuses model 1 with a logic_error, even with fitted parameters.
  EXPECT_THROW((void)ModelValue(1, f.b), std::logic_error);
}

TEST_F(ModelsTest, SelectionSettingsPersist) {
  SelectModel(2, 0, Settings({1}));
  EXPECT_EQ(ModelParamHigh(), 2);  // a degree of 1 keeps the previous one
  // Half-way degrees round to even: 3.5 gives 4 and 2.5 gives 2.
  SelectModel(2, 0, Settings({3.5L}));
  EXPECT_EQ(ModelParamHigh(), 4);
  SelectModel(2, 0, Settings({2.5L}));
  EXPECT_EQ(ModelParamHigh(), 2);
  // For model 4, High is twice the first setting, so 2 gives 4 here and 3 gives 6 further down. A
  // second setting of 1 keeps B[0] fitted.
  SelectModel(4, 0, Settings({2, 1}));
  EXPECT_EQ(ModelParamLow(), 0);
  EXPECT_EQ(ModelParamHigh(), 4);
  SelectModel(4, 0, Settings({0, 0.999L}));
  EXPECT_EQ(ModelParamLow(), 1);   // constant term off
  EXPECT_EQ(ModelParamHigh(), 4);  // count kept
  // With both settings on, model 11 runs from B[0] to B[4].
  SelectModel(11, 0, Settings({1, 1}));
  EXPECT_EQ(ModelParamLow(), 0);
  EXPECT_EQ(ModelParamHigh(), 4);
  SelectModel(0, 0, Settings({}));
  SelectModel(4, 0, Settings({3, 0}));  // a later selection of model 4 sees its own settings
  EXPECT_EQ(ModelParamHigh(), 6);
  // Model numbers run from 0 to 12 and variance models from 0 to 5, so 13 and 6 are both refused.
  EXPECT_THROW(SelectModel(13, 0, Settings({})), std::invalid_argument);
  EXPECT_THROW(SelectModel(0, 6, Settings({})), std::invalid_argument);
  EXPECT_EQ(CurrentSelection().model, 4);  // refused before anything is stored
  SelectModel(2, 0, Settings({1e30L}));    // beyond any degree: not taken
  EXPECT_EQ(ModelParamHigh(), 2);
  EXPECT_STREQ(kModelNameTable[12], "Acid/Base titration curve");
  EXPECT_STREQ(kVarianceModelNameTable[2], "2nd degree polynomial");
}

TEST_F(ModelsTest, VarianceModels) {
  const Vector theta = Vec1({0.5L, 0.25L, 2});
  // Worked values at 3 with Theta 0.5, 0.25, 2 at indices 1 to 3. Model 1 gives 2.5, model 2 gives
  // (0.75 + 0.5)·3 + 1 = 4.75, model 4 gives exp(0.5·3) and model 5 gives 3^0.5.
  const extended expected[] = {1,
                               1 + 0.5L * 3,
                               (0.25L * 3 + 0.5L) * 3 + 1,
                               ((2 * 3 + 0.25L) * 3 + 0.5L) * 3 + 1,
                               std::exp(1.5L),
                               std::pow(3.0L, 0.5L)};
  // The number of Theta entries each variance model uses, from 0 for the constant model up to 3
  // for the cubic.
  const int counts[] = {0, 1, 2, 3, 1, 1};
  for (int m = 0; m < 6; ++m) {
    SelectModel(0, m, Settings({}));
    EXPECT_TRUE(RelNear(VarianceOfModel(theta, 3), expected[m], 1e-18L)) << m;
    EXPECT_EQ(VarianceParamCount(), counts[m]);
  }
}

// Analytic derivatives of models 3 to 12 against central differences of
// their values.
TEST_F(ModelsTest, DerivativesAgreeWithDifferences) {
  struct Case {
    int model;
    std::vector<extended> settings, b;
    extended x;
  };
  const Case cases[] = {
      {3, {2, 2, 1}, {1, 2, 0.5L, 0.3L, 0.1L}, 1.7L},
      {4, {2, 1}, {1, 5, 1.2L, 2, 0.15L}, 1.3L},
      {5, {1}, {1, 4, 0.8L}, 1.3L},
      {6, {}, {3, 0.9L, 0.2L}, 1.3L},
      {7, {}, {2.5L, 0.7L}, 1.3L},
      {8, {}, {10, 2}, 1.3L},
      {9, {10, 1, 1, 1, 1}, {1.2L, 3, 0.8L}, 2.5L},
      {9, {0, 2, 1.5L, 1, 1}, {1.2L, 3, 0.3L}, 4},
      {10, {}, {10, 2, 1.5L}, 1.3L},
      {11, {1, 1}, {1, 6, 1.3L, 4, 0.7L}, 2.6L},
      {11, {0, 0}, {0, 6, 1.3L, 4}, 2.6L},
      {12, {}, {2, 9, 4.5L}, 4.2L},
  };
  for (const Case& c : cases) {
    Vector s(4);
    for (std::size_t k = 0; k < c.settings.size(); ++k) s[static_cast<int>(k)] = c.settings[k];
    SelectModel(c.model, 0, s);
    Vector b(ModelParamHigh()), d(ModelParamHigh());
    for (std::size_t k = 0; k < c.b.size(); ++k) b[static_cast<int>(k)] = c.b[k];
    // The model's value at B is passed in alongside ModelValue itself.
    ModelDerivatives(ModelValue, c.x, ModelValue(c.x, b), b, d);
    for (int j = ModelParamLow(); j <= ModelParamHigh(); ++j) {
      // The 1e-3 keeps the step non-zero when a parameter is 0; for example, B[0] = 0 gives h =
      // 1e-9. A central difference errs by order h squared, which lies well inside 1e-8.
      const extended h = 1e-6L * (std::fabs(b[j]) + 1e-3L);
      Vector bp = b, bm = b;
      bp[j] += h;
      bm[j] -= h;
      const extended numeric = (ModelValue(c.x, bp) - ModelValue(c.x, bm)) / (2 * h);
      EXPECT_TRUE(AbsNear(d[j], numeric, 1e-8L * (1 + std::fabs(numeric)))) << "model " << c.model << " " << j;
    }
  }
}

TEST_F(ModelsTest, StartAndRefinementRules) {
  // Model 0 without a start: the tests describe the B given.
  SelectModel(0, 0, Settings({}));
  Fit f{Vec1({1, 2, 3}), Vec1({1, 2, 4})};
  // Only B[1] is set. The fitted values 1, 2, 3 show that B[0] stays 0, the line y = x.
  f.b = Vector(1);
  f.b[1] = 1;
  ASSERT_EQ(f.Run(3, false), FitStatus::Ok);
  EXPECT_EQ(f.ycalc, Vec1({1, 2, 3}));
  EXPECT_EQ(f.theta[0], 1);  // SSE 1 over 1 degree of freedom
  // With variance model 0, each S is the square root of Theta[0], here 1.
  EXPECT_EQ(f.s[2], 1);

  // MaxIter 0: a nonlinear model keeps its start estimate.
  SelectModel(7, 0, Settings({}));
  Fit p{Vec1({1, 2, 3, 4}), Vec1({2, 2.9L, 3.7L, 4.1L})};
  ASSERT_EQ(p.Run(4, true, 0), FitStatus::Ok);
  const Vector start = p.b;
  // This run starts from its own estimate again and then refines it, so B must move away from the
  // bare start.
  ASSERT_EQ(p.Run(4, true, 100), FitStatus::Ok);
  EXPECT_NE(p.b, start);

  // Two exponentials whose integrals give complex rates: -2, nothing written.
  SelectModel(4, 0, Settings({2, 0}));
  Fit e{Vector(20), Vector(20)};
  for (int i = 1; i <= 20; ++i) {
    e.x[i] = i * 0.3L;
    e.y[i] = std::exp(-0.2L * e.x[i]) * std::cos(2 * e.x[i]);
  }
  // 77 is a sentinel: any write to Theta would overwrite it.
  e.theta[0] = 77;
  EXPECT_EQ(e.Run(20), FitStatus::TooFewRealRoots);
  EXPECT_EQ(e.theta[0], 77);  // nothing written
}

// The logistic start sorts the data by x; with weights each weight moves with
// its observation, so a fit of shuffled data equals the fit of sorted data.
TEST_F(ModelsTest, SortingModelsKeepWeightsWithTheirObservations) {
  const std::vector<extended> xs = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<extended> ys;
  const extended noise[] = {0.05L, -0.08L, 0.1L, -0.02L, 0.07L, -0.05L, 0.02L, -0.01L, 0.01L};
  // Logistic data y = 1 + 5 / (1 + exp(4 - 1.3x)) with small fixed noise added, so the fit has a
  // non-zero residual variance.
  for (std::size_t i = 0; i < xs.size(); ++i) ys.push_back(1 + 5 / (1 + std::exp(-1.3L * xs[i] + 4)) + noise[i]);
  // A permutation of 0 to 8. Observation i of the shuffled set is observation order[i - 1] of the
  // sorted set.
  const int order[] = {8, 3, 0, 6, 1, 7, 4, 2, 5};
  for (int model : {11, 12}) {
    SelectModel(model, 5, Settings({1, 0}));
    Fit sorted{Vector(9), Vector(9)}, shuffled{Vector(9), Vector(9)};
    // With variance model 5 and Theta[1] = 1.5, the weights depend on each y, so a weight left at
    // its old position would change the fit.
    sorted.theta[1] = 1.5L;
    shuffled.theta[1] = 1.5L;
    for (int i = 1; i <= 9; ++i) {
      sorted.x[i] = xs[i - 1];
      sorted.y[i] = ys[i - 1];
      shuffled.x[i] = xs[order[i - 1]];
      shuffled.y[i] = ys[order[i - 1]];
    }
    ASSERT_EQ(sorted.Run(9), FitStatus::Ok) << model;
    ASSERT_EQ(shuffled.Run(9), FitStatus::Ok) << model;
    EXPECT_EQ(shuffled.x, sorted.x);  // the caller's data end sorted
    for (int j = ModelParamLow(); j <= ModelParamHigh(); ++j)
      EXPECT_TRUE(RelNear(shuffled.b[j], sorted.b[j], 1e-12L)) << model << " " << j;
    // After sorting, index 4 in both fits refers to the same observation, so S and YCalc there
    // must agree.
    EXPECT_TRUE(RelNear(shuffled.s[4], sorted.s[4], 1e-12L));
    EXPECT_TRUE(RelNear(shuffled.ycalc[4], sorted.ycalc[4], 1e-12L));
  }
}

// A noisy power-law fit against scipy.optimize.curve_fit(a x^b, xtol = ftol =
// gtol = 1e-15): a = 2.46258098110933, b = 0.7449552021854132, SE
// 0.0852205925429981, 0.022780899240574703; Vr = SSE / 4 = 0.019915943676289204,
// R2 = SSR / SST = 0.9931440445469543, F = 1653.5825292770216,
// f.sf(F, 1, 4) = 2.185498953322669e-06.
TEST_F(ModelsTest, NoisyPowerFitAgainstScipy) {
  SelectModel(7, 0, Settings({}));
  Fit f{Vec1({1, 2, 3, 4, 5, 6}), Vec1({2.4L, 4.2L, 5.5L, 7.1L, 8.0L, 9.4L})};
  ASSERT_EQ(f.Run(6, true, 100, 1e-12L), FitStatus::Ok);
  EXPECT_TRUE(RelNear(f.b[0], 2.46258098110933L, 1e-9L));
  EXPECT_TRUE(RelNear(f.b[1], 0.7449552021854132L, 1e-9L));
  // V is the parameter covariance matrix; the square roots of its diagonal are the standard
  // errors.
  EXPECT_TRUE(RelNear(std::sqrt(f.v[0][0]), 0.0852205925429981L, 1e-6L));
  EXPECT_TRUE(RelNear(std::sqrt(f.v[1][1]), 0.022780899240574703L, 1e-6L));
  EXPECT_TRUE(RelNear(f.test.vr, 0.019915943676289204L, 1e-9L));
  EXPECT_TRUE(RelNear(f.test.r2, 0.9931440445469543L, 1e-9L));
  EXPECT_TRUE(RelNear(f.test.f, 1653.5825292770216L, 1e-8L));
  EXPECT_TRUE(RelNear(f.test.prob, 2.185498953322669e-06L, 1e-7L));
  EXPECT_EQ(f.theta[0], f.test.vr);
  // Under variance model 0, every S is the square root of the residual variance.
  EXPECT_TRUE(RelNear(f.s[1], std::sqrt(f.test.vr), 1e-18L));
}

// Variance model 5 with Theta[1] = 2 weights each observation by 1 / y^2.
TEST_F(ModelsTest, WeightedFitFollowsTheVarianceModel) {
  SelectModel(0, 5, Settings({}));
  Fit f{Vec1({1, 2, 3, 4, 5}), Vec1({2.1L, 3.9L, 6.2L, 7.8L, 10.1L})};
  f.theta[1] = 2;
  ASSERT_EQ(f.Run(5), FitStatus::Ok);
  Vector w(5), b(1);
  Matrix v(1, 1);
  // These weights reproduce variance model 5, whose variance is proportional to y^Theta[1] = y².
  for (int i = 1; i <= 5; ++i) w[i] = 1 / (f.y[i] * f.y[i]);
  ASSERT_EQ(WeightedStraightLineFit(f.x, f.y, w, 5, b, v), FitStatus::Ok);
  EXPECT_TRUE(RelNear(f.b[0], b[0], 1e-15L));
  EXPECT_TRUE(RelNear(f.b[1], b[1], 1e-15L));
  // S[3] = sqrt(Theta[0] · y[3]²) = sqrt(Theta[0]) · 6.2.
  EXPECT_TRUE(RelNear(f.s[3], std::sqrt(f.theta[0]) * 6.2L, 1e-15L));
}

// Model 9 with B[0] not fitted: the factor is the constant C4 whatever the
// vector holds at 0, in values, derivatives and a fit from given parameters.
// Reference (mpmath, dps 30): 2 (10 - 3 W((10/3) exp(10/3 - 0.8 * 2.5)))
// = 8.617872520149794386309968.
TEST_F(ModelsTest, IntegratedMichaelisFixedFactorIsTheConstant) {
  // Settings are read as C1 to C5 from index 0, so C4 is 2, the factor in the reference value.
  SelectModel(9, 0, Settings({10, 1, 1, 2, 0}));
  ASSERT_EQ(ModelParamLow(), 1);
  // The two vectors differ only at index 0, 5 against 2.
  const Vector given = Vec0({5, 3, 0.8L}), fixed = Vec0({2, 3, 0.8L});
  // Even with B[0] = 5, the value matches the reference built with factor 2.
  EXPECT_TRUE(RelNear(ModelValue(2.5L, given), 8.617872520149794386309968L, 1e-17L));
  Vector bg = given, bf = fixed, dg(2), df(2);
  ModelDerivatives(ModelValue, 2.5L, ModelValue(2.5L, bg), bg, dg);
  ModelDerivatives(ModelValue, 2.5L, ModelValue(2.5L, bf), bf, df);
  EXPECT_EQ(dg[1], df[1]);
  EXPECT_EQ(dg[2], df[2]);

  Fit f{Vector(6), Vector(6)};
  for (int i = 1; i <= 6; ++i) {
    f.x[i] = 0.5L * i;
    f.y[i] = ModelValue(f.x[i], fixed);
  }
  f.b = given;
  // Start false with MaxIter 0 evaluates the fit at the given B. A zero residual variance confirms
  // that B[0] = 5 was ignored.
  ASSERT_EQ(f.Run(6, false, 0), FitStatus::Ok);
  EXPECT_TRUE(AbsNear(f.test.vr, 0, 1e-30L));
}

// Model 6 on four observations: the early slope uses observation 2 (not 0).
TEST_F(ModelsTest, ExponentialLinearStartOnFewObservations) {
  SelectModel(6, 0, Settings({}));
  Fit f{Vec1({1, 2, 3, 4}), Vec1({1, 1.6L, 1.9L, 2.1L})};
  f.b.Alloc(2);
  Vector w(4);
  ASSERT_EQ(FitModelStart(0, f.x, f.u, f.y, w, 4, f.b, f.v), FitStatus::Ok);
  // i1 = Round(3.6) = 4 = N -> 3; B2 = 0.2; B0 = 2.1 - 0.8 = 1.3; i2 = 2:
  // B1 = (0.6 - 0.2) / 1.3.
  EXPECT_TRUE(RelNear(f.b[2], 0.2L, 1e-17L));
  EXPECT_TRUE(RelNear(f.b[0], 1.3L, 1e-17L));
  // B1 = (0.6 − 0.2) / 1.3 = 0.4 / 1.3, as traced above.
  EXPECT_TRUE(RelNear(f.b[1], 0.4L / 1.3L, 1e-16L));
}

}  // namespace
}  // namespace numlib
