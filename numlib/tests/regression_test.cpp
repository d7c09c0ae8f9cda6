/*
 * Tests the least-squares fits and their statistics against numpy and scipy values. A fit fills
 * the coefficients b from index lb to ub and a matrix v. CheckFit rebuilds nothing itself: the
 * caller forms the fitted values, then CheckFit passes them with v to RegressionTests or its
 * weighted form, which scale v by the residual variance into the covariance and fill
 * RegressionTestResults. Only after that does ParameterTStatistics run, reading the scaled v.
 * Further cases cover rank-deficient and non-converging designs, a blocked reduction across
 * threads, degenerate statistics, correlations, a nonlinear decay fit and slices that leave the
 * arrays.
 */
#include "numlib/regression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "numlib_testing.h"
#include "platform/parallel.h"

namespace numlib {
namespace {

using testing::AbsNear;
using testing::Mat1;
using testing::RelNear;
using testing::Vec1;

// Reference values: numpy least squares and scipy.stats, /usr/bin/python3
// with b = lstsq(sqrt(w) X, sqrt(w) y); SST, SSR about the plain mean of y;
// cov = Vr inv(X^T W X); F.sf(F, p - 1, n - p); 2 t.sf(|t|, n - p).

struct Expected {
  // Expected coefficients in order from lb: e.b[0] pairs with b[lb], so a fit with lb 0 and ub 2
  // uses all three entries.
  extended b[3];
  // Residual variance (SSE over n - p, as the edge cases show), R squared and its adjusted form,
  // the F statistic and its upper-tail probability.
  extended vr, r2, r2a, f, prob;
  // Standard errors of the coefficients, indexed like e.b.
  extended se[3];
  // Two-tailed t probabilities of the coefficients, indexed like e.b.
  extended pt[3];
};

// Checks one fit. v is taken by reference because the regression tests overwrite it with the
// scaled covariance, and ParameterTStatistics must read that scaled matrix, so the two calls
// cannot be swapped. A null w selects the unweighted tests.
void CheckFit(const Vector& b, Matrix& v, const Vector& y, const Vector& ycalc, const Vector* w, int n, int lb, int ub,
              const Expected& e) {
  // Coefficients are checked straight from the fit, before any test touches v.
  for (int j = lb; j <= ub; ++j) EXPECT_TRUE(RelNear(b[j], e.b[j - lb], 1e-12L)) << j;
  // Zero-initialised so every field starts from a known value before the tests fill it.
  RegressionTestResults t{};
  if (w)
    WeightedRegressionTests(y, ycalc, *w, n, lb, ub, v, t);
  else
    RegressionTests(y, ycalc, n, lb, ub, v, t);
  EXPECT_TRUE(RelNear(t.vr, e.vr, 1e-12L));
  EXPECT_TRUE(RelNear(t.r2, e.r2, 1e-13L));
  EXPECT_TRUE(RelNear(t.r2a, e.r2a, 1e-13L));
  EXPECT_TRUE(RelNear(t.f, e.f, 1e-11L));
  EXPECT_TRUE(RelNear(t.prob, e.prob, 1e-9L));
  // Sized ub so every index up to ub exists; the fits here also read index 0 of Vectors built this
  // way, so lb 0 is covered.
  Vector se(ub), tv(ub), pr(ub);
  // Standard errors are the square roots of the diagonal of the scaled v. tv receives the t
  // values, which are checked here only through their probabilities pr.
  ParameterTStatistics(b, v, n, lb, ub, se, tv, pr);
  for (int j = lb; j <= ub; ++j) {
    EXPECT_TRUE(RelNear(se[j], e.se[j - lb], 1e-12L)) << j;
    EXPECT_TRUE(RelNear(pr[j], e.pt[j - lb], 1e-9L)) << j;
  }
}

TEST(RegressLine, UnweightedAndWeighted) {
  // Five points close to y = 2x. The weights differ, so the weighted fit moves the slope from 1.99
  // to 2.02.
  const Vector x = Vec1({1, 2, 3, 4, 5}), y = Vec1({2.1L, 3.9L, 6.2L, 7.8L, 10.1L}), w = Vec1({1, 2, 0.5L, 1, 3});
  Vector b(1), yc(5);
  Matrix v(1, 1);
  // b holds the intercept b[0] and the slope b[1]; v receives the unscaled matrix that CheckFit
  // hands to the tests.
  ASSERT_EQ(StraightLineFit(x, y, 5, b, v), FitStatus::Ok);
  // Fitted values are rebuilt from the returned coefficients, because the tests take ycalc rather
  // than b.
  for (int i = 1; i <= 5; ++i) yc[i] = b[0] + b[1] * x[i];
  // Two parameters from index 0 over five points leave 3 degrees of freedom, so F has 1 and 3.
  CheckFit(b, v, y, yc, nullptr, 5, 0, 1,
           {{0.05000000000000302L, 1.989999999999999L},
            0.03566666666666674L,
            0.9973053289009762L,
            0.9964071052013016L,
            1110.30841121495L,
            5.9415391117553796e-05L,
            {0.19807406022327465L, 0.05972157622389646L},
            {0.8170151781751147L, 5.941539111755379e-05L}});
  // Reuses b and v: the weighted fit overwrites both, including the v already scaled by the
  // unweighted tests.
  ASSERT_EQ(WeightedStraightLineFit(x, y, w, 5, b, v), FitStatus::Ok);
  for (int i = 1; i <= 5; ++i) yc[i] = b[0] + b[1] * x[i];
  CheckFit(b, v, y, yc, &w, 5, 0, 1,
           {{-0.055430711610487696L, 2.0202247191011233L},
            0.03712858926342082L,
            0.9985623747365052L,
            0.9980831663153403L,
            2083.7746805648885L,
            2.3144340911747383e-05L,
            {0.1704793325645853L, 0.04567138930792204L},
            {0.7664263068134023L, 2.5433486334782476e-05L}});
  // All abscissas equal: Singular, B and V untouched.
  Vector b2 = Vec1({7});
  // Only three points are used (n 3), even though y holds five.
  EXPECT_EQ(StraightLineFit(Vec1({2, 2, 2}), y, 3, b2, v), FitStatus::Singular);
  EXPECT_EQ(b2, Vec1({7}));
}

TEST(RegressPolynomial, SecondDegreeWithStandardErrors) {
  const Vector x = Vec1({0, 0.5L, 1.3L, 2, 2.7L, 3.1L, 4, 5.2L});
  const Vector y = Vec1({1.02L, 1.31L, 2.58L, 4.11L, 6.0L, 7.5L, 10.9L, 16.8L});
  Vector b(2), yc(8);
  Matrix v(2, 2);
  // Degree 2 fills b[0] to b[2], with the constant first.
  ASSERT_EQ(PolynomialFit(x, y, 8, 2, b, v), FitStatus::Ok);
  // Horner form of b0 + b1 x + b2 x^2.
  for (int i = 1; i <= 8; ++i) yc[i] = b[0] + (b[1] + b[2] * x[i]) * x[i];
  // Three parameters over eight points leave 5 degrees of freedom.
  CheckFit(b, v, y, yc, nullptr, 8, 0, 2,
           {{0.9577341335263L, 0.6445672866278622L, 0.4620561922159347L},
            0.0054908330675817905L,
            0.99986565056812L,
            0.999811910795368L,
            18605.691824887985L,
            2.0921344254220022e-10L,
            {0.058188994097347034L, 0.052628722841159575L, 0.009934009799712653L},
            {1.5109783523370754e-05L, 6.42015547173441e-05L, 8.675697004445466e-08L}});
  // With unit weights the weighted twin gives the same fit.
  Vector bw(2);
  Matrix vw(2, 2);
  // With unit weights every weighted sum equals the plain one, so the estimates must match the
  // unweighted reference to 1e-12.
  ASSERT_EQ(WeightedPolynomialFit(x, y, Vec1({1, 1, 1, 1, 1, 1, 1, 1}), 8, 2, bw, vw), FitStatus::Ok);
  // The booleans pick one reference per j: at j = 1 only the middle term survives, giving
  // 0.6445672866278622.
  for (int j = 0; j <= 2; ++j)
    EXPECT_TRUE(RelNear(
        bw[j], 0.9577341335263L * (j == 0) + 0.6445672866278622L * (j == 1) + 0.4620561922159347L * (j == 2), 1e-12L));
}

TEST(RegressMultiple, WithAndWithoutConstantTerm) {
  // Each row is one regressor over seven observations, read as u[1][i] and u[2][i].
  const Matrix u = Mat1({{1, 2, 3, 4, 5, 6, 7}, {2, 1, 4, 3, 6, 5, 8}});
  const Vector y = Vec1({3.1L, 3.9L, 7.2L, 7.1L, 10.8L, 10.2L, 14.9L});
  Vector b(2), yc(7);
  Matrix v(2, 2);
  // true adds a constant term in b[0]; b[1] and b[2] multiply the two regressors.
  ASSERT_EQ(MultipleLinearFit(u, y, 7, 2, true, b, v), FitStatus::Ok);
  for (int i = 1; i <= 7; ++i) yc[i] = b[0] + b[1] * u[1][i] + b[2] * u[2][i];
  CheckFit(b, v, y, yc, nullptr, 7, 0, 2,
           {{0.6619047619047594L, 0.8761904761904777L, 0.9666666666666662L},
            0.21380952380952384L,
            0.9916443352687223L,
            0.9874665029030835L,
            237.35857461024523L,
            6.981713310153703e-05L,
            {0.3916087668884022L, 0.19701931371650916L, 0.17658016750347577L},
            {0.16625010851060332L, 0.011270790696162237L, 0.00541862769643516L}});
  // A marker value in b1[0] shows whether the fit writes below index 1.
  Vector b1 = Vec1({0, 0});
  b1[0] = 42;
  ASSERT_EQ(MultipleLinearFit(u, y, 7, 2, false, b1, v), FitStatus::Ok);
  EXPECT_EQ(b1[0], 42);  // not a parameter without the constant term
  // Slopes through the origin differ from those of the fit with a constant (0.876 and 0.967).
  EXPECT_TRUE(RelNear(b1[1], 0.9887966804979244L, 1e-12L));
  EXPECT_TRUE(RelNear(b1[2], 0.9858921161825734L, 1e-12L));
}

// Many observations, so that the design is reduced in several blocks of
// rows: the exact least-squares solution (reference/multiple_fit_reference.py),
// and the same estimates and covariance on one thread as on all.
TEST(RegressMultiple, ManyObservationsInBlocks) {
  // 20000 observations, so the reduction runs over several row blocks.
  constexpr int kN = 20000;
  Matrix u(2, kN);
  Vector y(kN);
  for (int i = 1; i <= kN; ++i) {
    // Regressors are deterministic residues: u1 is (37 i mod 101) / 10, in 0 to 10, and u2 is (i^2
    // mod 97) / 7.
    u[1][i] = extended(i * 37 % 101) / 10;
    u[2][i] = extended(i * i % 97) / 7;
    // The true model is 1.5 + 2 u1 - 0.5 u2. The added term (13 i mod 11) - 5, over 100, lies
    // between -0.05 and 0.05, so the estimates land near the true values but not on them.
    y[i] = 1.5L + 2 * u[1][i] - 0.5L * u[2][i] + extended((i * 13) % 11 - 5) / 100;
  }
  Vector b(2);
  Matrix v(2, 2);
  ASSERT_EQ(MultipleLinearFit(u, y, kN, 2, true, b, v), FitStatus::Ok);
  // Exact least-squares solution. It is compared to 1e-15, so the blocked reduction must keep full
  // precision.
  const extended beta[] = {1.4999746561683356L, 2.0000000891909404L, -0.49999665999636594L};
  const extended se[] = {0.0005677269766175782L, 7.670248184979827e-05L, 5.160675606310049e-05L};
  Vector yc(kN);
  for (int i = 1; i <= kN; ++i) yc[i] = b[0] + b[1] * u[1][i] + b[2] * u[2][i];
  // A copy takes the scaling by RegressionTests, leaving v raw for the exact comparison with the
  // one-thread run below.
  Matrix cov = v;
  RegressionTestResults tests{};
  RegressionTests(y, yc, kN, 0, 2, cov, tests);
  for (int j = 0; j <= 2; ++j) {
    EXPECT_TRUE(RelNear(b[j], beta[j], 1e-15L)) << j;
    // The square root of each scaled diagonal entry is that coefficient's standard error.
    EXPECT_TRUE(RelNear(std::sqrt(cov[j][j]), se[j], 1e-13L)) << j;
  }

  Vector b1(2);
  Matrix v1(2, 2);
  // The same fit, forced onto one thread. Results are compared with EXPECT_EQ, so estimates and
  // matrix must be bitwise equal whatever the thread count.
  platform::RunOnOneThread([&] { ASSERT_EQ(MultipleLinearFit(u, y, kN, 2, true, b1, v1), FitStatus::Ok); });
  EXPECT_EQ(b1, b);
  EXPECT_EQ(v1, v);
}

// Two identical regressors: the design has a zero singular value, which is
// dropped; the minimum-norm solution splits the slope evenly.
TEST(RegressMultiple, RankDeficientDesignGivesTheMinimumNormSolution) {
  // Two identical regressors make the design rank-deficient.
  const Matrix u = Mat1({{1, 2, 3, 4}, {1, 2, 3, 4}});
  const Vector y = Vec1({3, 5, 7, 9});
  Vector b(2);
  Matrix v(2, 2);
  // y = 1 + 2x exactly, so the constant is 1 and the slope 2 is shared as 1 and 1, the split with
  // the smallest norm.
  ASSERT_EQ(MultipleLinearFit(u, y, 4, 2, true, b, v), FitStatus::Ok);
  EXPECT_TRUE(AbsNear(b[0], 1, 1e-15L));
  EXPECT_TRUE(AbsNear(b[1], 1, 1e-15L));
  EXPECT_TRUE(AbsNear(b[2], 1, 1e-15L));
  // The two identical columns must receive equal variances.
  EXPECT_TRUE(AbsNear(v[1][1], v[2][2], 1e-15L));
}

// A NaN in the design keeps the decomposition from converging: the fit says
// so in its own status and leaves B untouched.
TEST(RegressMultiple, DecompositionWithoutConvergenceIsReported) {
  // A single regressor with a NaN in its third observation.
  const Matrix u = Mat1({{1, 2, std::nanl(""), 4}});
  const Vector y = Vec1({3, 5, 7, 9});
  // Vec1 sets b[1] to 7, and b[0] is then set to 8, so both entries can be checked for being left
  // alone.
  Vector b = Vec1({7});
  b[0] = 8;
  Matrix v(1, 1);
  EXPECT_EQ(MultipleLinearFit(u, y, 4, 1, true, b, v), FitStatus::NoConvergence);
  EXPECT_EQ(b[0], 8);
  EXPECT_EQ(b[1], 7);
}

TEST(RegressTests, EdgeCases) {
  const Vector y = Vec1({1, 2, 3}), yc = Vec1({1, 2, 3});
  // A nonzero v shows that a perfect fit zeroes it.
  Matrix v = Mat1({{2, 1}, {1, 2}});
  RegressionTestResults t{};
  // A perfect fit: Vr 0, F LargestReal, Prob 0, zero covariance.
  RegressionTests(y, yc, 3, 1, 2, v, t);
  EXPECT_EQ(t.vr, 0);
  EXPECT_EQ(t.f, kLargestReal);
  EXPECT_EQ(t.prob, 0);
  EXPECT_EQ(v, Mat1({{0, 0}, {0, 0}}));
  // With zero covariance the standard errors are 0 and the t values kLargestReal, so their
  // probabilities are 0.
  Vector b = Vec1({1, 2}), se(2), tv(2), pr(2);
  ParameterTStatistics(b, v, 3, 1, 2, se, tv, pr);
  EXPECT_EQ(se[1], 0);
  EXPECT_EQ(tv[2], kLargestReal);
  EXPECT_EQ(pr[1], 0);
  // No more observations than parameters.
  v = Mat1({{2}});
  // The residual is 0.5, yet vr stays 0: with one observation and one parameter there are no
  // degrees of freedom.
  RegressionTests(Vec1({1}), Vec1({1.5L}), 1, 1, 1, v, t);
  EXPECT_EQ(t.vr, 0);
  EXPECT_EQ(t.r2, 1);
  EXPECT_EQ(t.r2a, 0);
  EXPECT_EQ(t.f, 0);
  EXPECT_EQ(t.prob, 1);
  // One parameter: F 0 with probability 1, whatever the residuals.
  v = Mat1({{0.25L}});
  // Residuals are -1, 0 and 2.
  RegressionTests(Vec1({1, 2, 4}), Vec1({2, 2, 2}), 3, 1, 1, v, t);
  EXPECT_EQ(t.f, 0);
  EXPECT_EQ(t.prob, 1);
  EXPECT_EQ(t.vr, 2.5L);  // SSE 5 over 2 degrees of freedom
  // v is scaled by vr: 0.25 times 2.5.
  EXPECT_EQ(v[1][1], 0.625L);
}

TEST(RegressCorrelation, FromCovariance) {
  const Matrix v = Mat1({{4, 2, -1}, {2, 9, 0}, {-1, 0, 1}});
  Matrix r(3, 3);
  // r[i][j] = v[i][j] / sqrt(v[i][i] v[j][j]) over indices 1 to 3. So r[1][2] = 2 / sqrt(4 * 9)
  // and r[3][1] = -1 / sqrt(1 * 4); a zero covariance stays 0, and the diagonal is 1.
  CovarianceToCorrelation(v, 1, 3, r);
  EXPECT_EQ(r[1][1], 1);
  EXPECT_TRUE(RelNear(r[1][2], 2.0L / 6, 1e-18L));
  EXPECT_TRUE(RelNear(r[3][1], -0.5L, 1e-18L));
  EXPECT_EQ(r[2][3], 0);
}

// Model b1 exp(-b2 x), with parameters from index 1.
extended Decay(extended x, const Vector& b) { return b[1] * std::exp(-b[2] * x); }
// Analytic partial derivatives. The one for b2 uses -x y, which equals -x b1 exp(-b2 x) only when
// y is the model value at x for the current b.
void DecayDerivatives(ModelFunc, extended x, extended y, Vector& b, Vector& d) {
  d[1] = std::exp(-b[2] * x);
  d[2] = -x * y;
}
// Finite differences of the model f for parameters 1 to 2, the same slice as the analytic version.
void DecayNumerical(ModelFunc f, extended x, extended y, Vector& b, Vector& d) {
  NumericalModelDerivatives(f, x, y, b, d, 1, 2);
}

// scipy.optimize.curve_fit(a exp(-k x)) with xtol = ftol = gtol = 1e-15:
// a = 5.082332960942778, k = 0.5083727187752124, SE 0.04991366847941635,
// 0.009105941507620792.
TEST(RegressNonlinear, ExponentialDecayWithStandardErrors) {
  const Vector x = Vec1({0, 1, 2, 3, 4, 5, 6}), y = Vec1({5.1L, 3.0L, 1.9L, 1.05L, 0.72L, 0.38L, 0.26L});
  // Both derivative procedures must reach the same curve_fit solution.
  for (ModelDerivProc deriv : {ModelDerivProc{DecayDerivatives}, ModelDerivProc{DecayNumerical}}) {
    Vector b = Vec1({4, 0.3L}), yc(7);
    Matrix v(2, 2);
    // Parameter bounds of plus or minus 1e10 do not bind at this solution.
    ASSERT_EQ(
        NonlinearFit(Decay, deriv, x, y, 7, 1, 2, 100, 1e-12L, b, Vec1({-1e10L, -1e10L}), Vec1({1e10L, 1e10L}), v),
        FitStatus::Ok);
    EXPECT_TRUE(RelNear(b[1], 5.082332960942778L, 1e-9L));
    EXPECT_TRUE(RelNear(b[2], 0.5083727187752124L, 1e-9L));
    for (int i = 1; i <= 7; ++i) yc[i] = Decay(x[i], b);
    RegressionTestResults t{};
    RegressionTests(y, yc, 7, 1, 2, v, t);
    // Standard errors come from the covariance scaled by RegressionTests. Their 1e-6 tolerance is
    // wider than the 1e-9 used for the estimates.
    EXPECT_TRUE(RelNear(std::sqrt(v[1][1]), 0.04991366847941635L, 1e-6L));
    EXPECT_TRUE(RelNear(std::sqrt(v[2][2]), 0.009105941507620792L, 1e-6L));
  }
}

TEST(RegressNonlinear, NumericalDerivativesStepAZeroParameter) {
  // b2 is 0, so a step proportional to the parameter would be zero.
  Vector b = Vec1({2, 0}), d(2);
  const Vector saved = b;
  NumericalModelDerivatives(Decay, 1.5L, Decay(1.5L, b), b, d, 1, 2);
  // Every perturbation of b is undone before the call returns.
  EXPECT_EQ(b, saved);
  // The derivative for b1 is exp(-0 * 1.5) = 1.
  EXPECT_TRUE(RelNear(d[1], 1, 1e-9L));
  EXPECT_TRUE(RelNear(d[2], -3, 1e-8L));  // -x b1 at b2 = 0
}

TEST(RegressInput, SlicesOutsideTheArraysThrow) {
  Vector b(1);
  Matrix v(1, 1);
  // n 3 exceeds both two-element inputs, so the slice leaves the arrays.
  EXPECT_THROW((void)StraightLineFit(Vec1({1, 2}), Vec1({1, 2}), 3, b, v), std::out_of_range);
  // Degree 3 on two points reaches past the arrays and the sizes of b and v.
  EXPECT_THROW((void)PolynomialFit(Vec1({1, 2}), Vec1({1, 2}), 2, 3, b, v), std::out_of_range);
}

}  // namespace
}  // namespace numlib
