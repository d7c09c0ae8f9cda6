#include "numlib/minimisers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "numlib_testing.h"

namespace numlib {
namespace {

using testing::AbsNear;
using testing::RelNear;
using testing::Vec1;

extended Rosenbrock(const Vector& x) {
  const extended a = 1 - x[1], b = x[2] - x[1] * x[1];
  return a * a + 100 * b * b;
}

// Counts the evaluations of an objective.
struct Counted {
  ObjectiveFunc f;
  int calls = 0;
  ObjectiveFunc Func() {
    return [this](const Vector& x) {
      ++calls;
      return f(x);
    };
  }
};

TEST(OptimDerivatives, StepIsMachineEpsilonToThePower0333) {
  // /usr/bin/python3 -c "import mpmath as m; m.mp.prec=80; print(m.mpf('1.08420217248550444e-19')**m.mpf('0.333'))"
  EXPECT_TRUE(RelNear(kDerivativeStep, 4.8382880524677292205e-7L, 1e-15L));
}

// Gradient and Hessian by differences against the analytic ones of a smooth
// function, at points with zero and non-zero coordinates; X is left bit for bit.
TEST(OptimDerivatives, AgreeWithAnalyticDerivatives) {
  const ObjectiveFunc f = [](const Vector& x) {
    return std::exp(x[1]) * std::sin(x[2]) + x[1] * x[1] * x[3] + x[3] * x[3] * x[3];
  };
  for (const Vector& point : {Vec1({0.3L, -1.1L, 2.5L}), Vec1({0.0L, 0.7L, -0.4L})}) {
    const extended a = point[1], b = point[2], c = point[3];
    const extended grad[4] = {0, std::exp(a) * std::sin(b) + 2 * a * c, std::exp(a) * std::cos(b), a * a + 3 * c * c};
    const extended hess[4][4] = {{0, 0, 0, 0},
                                 {0, std::exp(a) * std::sin(b) + 2 * c, std::exp(a) * std::cos(b), 2 * a},
                                 {0, std::exp(a) * std::cos(b), -std::exp(a) * std::sin(b), 0},
                                 {0, 2 * a, 0, 6 * c}};
    Vector x = point, g(3), g2(3);
    Matrix h(3, 3);
    GradientByDifferences(f, x, 1, 3, g);
    EXPECT_EQ(x, point);
    FiniteDifferenceHessian(f, x, 1, 3, g2, h);
    EXPECT_EQ(x, point);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_TRUE(AbsNear(g[i], grad[i], 1e-6L * std::fabs(grad[i]) + 1e-9L)) << i;
      EXPECT_TRUE(AbsNear(g2[i], grad[i], 1e-6L * std::fabs(grad[i]) + 1e-9L)) << i;
      for (int j = 1; j <= 3; ++j) {
        // The mixed terms are one-sided: first-order in the step.
        EXPECT_TRUE(AbsNear(h[i][j], hess[i][j], 1e-5L * (1 + std::fabs(hess[i][j])))) << i << "," << j;
        EXPECT_EQ(h[i][j], h[j][i]);
      }
    }
  }
}

TEST(OptimDerivatives, EvaluationCounts) {
  Counted c{Rosenbrock};
  Vector x = Vec1({1, 2, 3, 4}), g(4);
  Matrix h(4, 4);
  GradientByDifferences(c.Func(), x, 1, 4, g);
  EXPECT_EQ(c.calls, 8);
  c.calls = 0;
  FiniteDifferenceHessian(c.Func(), x, 1, 4, g, h);
  EXPECT_EQ(c.calls, 1 + 8 + 6);
}

// ---------------------------------------------------------------------------
// One-dimensional search
// ---------------------------------------------------------------------------

TEST(OptimLine, GoldenSectionFindsTheMinimum) {
  const LineFunc f = [](extended r) { return (r - 2.5L) * (r - 2.5L) + 1; };
  extended xmin = 0, ymin = 0;
  EXPECT_EQ(GoldenSectionSearch(f, 0, 1, 200, 1e-12L, xmin, ymin), OptimStatus::Ok);
  EXPECT_TRUE(AbsNear(xmin, 2.5L, 1e-9L));
  EXPECT_TRUE(AbsNear(ymin, 1, 1e-17L));
  // Tol 0 is raised to sqrt(MachineEpsilon); the search still converges.
  EXPECT_EQ(GoldenSectionSearch(f, 0, 1, 200, 0, xmin, ymin), OptimStatus::Ok);
  EXPECT_TRUE(AbsNear(xmin, 2.5L, 1e-8L));
  // The iteration limit comes first: -3 with the best point so far.
  EXPECT_EQ(GoldenSectionSearch(f, 0, 1, 3, 1e-12L, xmin, ymin), OptimStatus::IterLimit);
  EXPECT_TRUE(AbsNear(xmin, 2.5L, 1.0L));
}

TEST(OptimLine, BracketingOrdersThePoints) {
  const LineFunc f = [](extended r) { return (r + 4) * (r + 4); };
  extended a = 1, b = 0, c, fa, fb, fc;
  EXPECT_EQ(BracketMinimum(f, a, b, c, fa, fb, fc), OptimStatus::Ok);
  EXPECT_LT(a, c);
  EXPECT_LE(fb, fa);
  EXPECT_LE(fb, fc);
  EXPECT_LE(a, -4);
  EXPECT_GE(c, -4);
  EXPECT_EQ(fa, f(a));
  EXPECT_EQ(fc, f(c));
}

// A function without a minimum along the line: the bracketing stops after its
// step limit instead of running on forever.
TEST(OptimLine, UnboundedDirectionStopsWithACode) {
  int calls = 0;
  const LineFunc f = [&](extended r) {
    ++calls;
    return -r;
  };
  extended a = 0, b = 1, c, fa, fb, fc;
  EXPECT_EQ(BracketMinimum(f, a, b, c, fa, fb, fc), OptimStatus::IterLimit);
  EXPECT_EQ(calls, 3 + kMaxBracketSteps);
  extended xmin = 0, ymin = 0;
  EXPECT_EQ(GoldenSectionSearch(f, 0, 1, 100, 0.01L, xmin, ymin), OptimStatus::IterLimit);
  EXPECT_EQ(ymin, -xmin);
  EXPECT_GT(xmin, 1e30L);

  Vector x = Vec1({1, 1}), dx = Vec1({1, 0});
  extended fmin = 0;
  const ObjectiveFunc g = [](const Vector& v) { return -v[1]; };
  EXPECT_EQ(LineMinimise(g, x, dx, 1, 2, 100, 0.01L, fmin), OptimStatus::IterLimit);
  EXPECT_EQ(x, Vec1({1, 1}));  // unmoved on failure
}

TEST(OptimLine, LineMinimiseMovesAlongTheDirection) {
  Vector x = Vec1({0, 5}), dx = Vec1({1, 1});
  x[0] = 99;  // outside the slice: untouched
  extended fmin = 0;
  const ObjectiveFunc f = [](const Vector& v) { return (v[1] - 3) * (v[1] - 3) + (v[2] - 8) * (v[2] - 8); };
  EXPECT_EQ(LineMinimise(f, x, dx, 1, 2, 100, 1e-9L, fmin), OptimStatus::Ok);
  EXPECT_TRUE(AbsNear(x[1], 3, 1e-7L));
  EXPECT_TRUE(AbsNear(x[2], 8, 1e-7L));
  EXPECT_EQ(x[0], 99);
  EXPECT_TRUE(AbsNear(fmin, 0, 1e-13L));
}

TEST(OptimConvergence, RelativeAndAbsoluteTolerance) {
  EXPECT_TRUE(ParametersConverged(Vec1({1000, 0}), Vec1({1000.5L, 0.0005L}), 1, 2, 1e-3L));
  EXPECT_FALSE(ParametersConverged(Vec1({1000, 0}), Vec1({1001.5L, 0}), 1, 2, 1e-3L));
  EXPECT_FALSE(ParametersConverged(Vec1({1, 0}), Vec1({1, 0.002L}), 1, 2, 1e-3L));
  EXPECT_FALSE(ParametersConverged(Vec1({1}), Vec1({1}), 1, 1, 0));  // strict
  EXPECT_EQ(LargestAbsolute(Vec1({1, -7, 3}), 1, 3), 7);
}

// ---------------------------------------------------------------------------
// Minimisers on Rosenbrock's valley from (-1.2, 1)
// ---------------------------------------------------------------------------

TEST(OptimMinimisers, RosenbrockFromTheClassicStart) {
  for (int method = 0; method < 3; ++method) {
    Vector x = Vec1({-1.2L, 1});
    Matrix hinv(2, 2);
    extended fmin = -1;
    const OptimStatus code =
        method == 0   ? SimplexMinimise(Rosenbrock, x, 1, 2, 5000, 1e-10L, fmin)
        : method == 1 ? MarquardtMinimise(Rosenbrock, FiniteDifferenceHessian, x, 1, 2, 1000, 1e-10L, fmin, hinv)
                      : BfgsMinimise(Rosenbrock, GradientByDifferences, x, 1, 2, 1000, 1e-10L, fmin, hinv);
    EXPECT_EQ(code, OptimStatus::Ok) << method;
    EXPECT_TRUE(AbsNear(x[1], 1, 1e-4L)) << method;
    EXPECT_TRUE(AbsNear(x[2], 1, 1e-4L)) << method;
    EXPECT_TRUE(AbsNear(fmin, 0, 1e-8L)) << method;
    if (method != 0) {
      // The inverse Hessian at (1, 1) is [[0.5, 1], [1, 2.005]].
      EXPECT_TRUE(AbsNear(hinv[1][1], 0.5L, 0.05L)) << method;
      EXPECT_TRUE(AbsNear(hinv[2][2], 2.005L, 0.2L)) << method;
    }
  }
}

// An objective that reads a parameter outside Lb..Ub (held fixed at 5) sees
// the caller's value in every trial point of every method.
TEST(OptimMinimisers, ParametersOutsideTheRangeKeepTheirValues) {
  const ObjectiveFunc f = [](const Vector& x) { return (x[1] - x[0]) * (x[1] - x[0]) + (x[2] + 1) * (x[2] + 1); };
  for (int method = 0; method < 3; ++method) {
    Vector x = Vec1({1, 1});
    x[0] = 5;
    Matrix hinv(2, 2);
    extended fmin = -1;
    const OptimStatus code = method == 0 ? SimplexMinimise(f, x, 1, 2, 5000, 1e-12L, fmin)
                             : method == 1
                                 ? MarquardtMinimise(f, FiniteDifferenceHessian, x, 1, 2, 100, 1e-12L, fmin, hinv)
                                 : BfgsMinimise(f, GradientByDifferences, x, 1, 2, 100, 1e-12L, fmin, hinv);
    EXPECT_EQ(code, OptimStatus::Ok) << method;
    EXPECT_TRUE(AbsNear(x[1], 5, 1e-6L)) << method;
    EXPECT_TRUE(AbsNear(x[2], -1, 1e-6L)) << method;
    EXPECT_EQ(x[0], 5);
  }
}

// ---------------------------------------------------------------------------
// Simplex
// ---------------------------------------------------------------------------

TEST(OptimSimplex, ParameterStartingAtZeroMoves) {
  const ObjectiveFunc f = [](const Vector& x) { return (x[1] - 2) * (x[1] - 2) + (x[2] + 3) * (x[2] + 3); };
  Vector x = Vec1({0, 0});
  extended fmin = 0;
  EXPECT_EQ(SimplexMinimise(f, x, 1, 2, 2000, 1e-12L, fmin), OptimStatus::Ok);
  EXPECT_TRUE(AbsNear(x[1], 2, 1e-9L));
  EXPECT_TRUE(AbsNear(x[2], -3, 1e-9L));
  EXPECT_EQ(fmin, f(x));
}

// A function whose contraction fails forces shrinks; the values ranked next
// are those of the moved vertices, so FMin is the value at the returned X.
TEST(OptimSimplex, ValuesAfterAShrinkBelongToTheVertices) {
  const ObjectiveFunc f = [](const Vector& x) {
    return std::fabs(x[1] - 0.3L) + std::fabs(x[2] + 0.7L) + 0.5L * std::fabs(x[1] + x[2]);
  };
  for (int maxIter : {1, 2, 5, 17, 40, 400}) {
    Vector x = Vec1({1, 1});
    extended fmin = 0;
    (void)SimplexMinimise(f, x, 1, 2, maxIter, 1e-12L, fmin);
    EXPECT_EQ(fmin, f(x)) << maxIter;
  }
}

TEST(OptimSimplex, IterationLimitAndCodes) {
  Counted c{Rosenbrock};
  Vector x = Vec1({-1.2L, 1});
  extended fmin = 0;
  EXPECT_EQ(SimplexMinimise(c.Func(), x, 1, 2, 0, 1e-10L, fmin), OptimStatus::IterLimit);  // one iteration still runs
  EXPECT_GE(c.calls, 3 + 1);
  EXPECT_LE(fmin, Rosenbrock(Vec1({-1.2L, 1})));
  // A large tolerance ends at once with 0.
  x = Vec1({-1.2L, 1});
  EXPECT_EQ(SimplexMinimise(Rosenbrock, x, 1, 2, 10, 100, fmin), OptimStatus::Ok);
  EXPECT_THROW((void)SimplexMinimise(Rosenbrock, x, 1, 3, 10, 1, fmin), std::out_of_range);
}

// ---------------------------------------------------------------------------
// Marquardt
// ---------------------------------------------------------------------------

TEST(OptimMarquardt, Codes) {
  Matrix hinv(2, 2);
  extended fmin = 0;
  // x2 does not enter: the Hessian is singular in the first trial; X and FMin
  // keep the start.
  const ObjectiveFunc flat2 = [](const Vector& x) { return (x[1] - 1) * (x[1] - 1) + 1; };
  Vector x = Vec1({3, 4});
  EXPECT_EQ(MarquardtMinimise(flat2, FiniteDifferenceHessian, x, 1, 2, 50, 1e-10L, fmin, hinv), OptimStatus::Singular);
  EXPECT_EQ(x, Vec1({3, 4}));
  EXPECT_EQ(fmin, 5);

  // One iteration allowed: -3 with X and FMin from that iteration's line search.
  x = Vec1({-1.2L, 1});
  EXPECT_EQ(MarquardtMinimise(Rosenbrock, FiniteDifferenceHessian, x, 1, 2, 1, 1e-10L, fmin, hinv),
            OptimStatus::IterLimit);
  EXPECT_EQ(fmin, Rosenbrock(x));
  EXPECT_LT(fmin, Rosenbrock(Vec1({-1.2L, 1})));

  // A negative objective whose Newton step lowers it by less than 1e-10 of its
  // size never counts as decreased: the damping limit ends the run.
  const ObjectiveFunc tiny = [](const Vector& v) { return (v[1] - 1e-6L) * (v[1] - 1e-6L) - 1; };
  Vector t = Vec1({0});
  Matrix h1(1, 1);
  EXPECT_EQ(MarquardtMinimise(tiny, FiniteDifferenceHessian, t, 1, 1, 50, 1e-10L, fmin, h1), OptimStatus::Damping);
}

// An exactly zero objective with a zero gradient is a perfect fit: success.
TEST(OptimMarquardt, PerfectFitIsASuccess) {
  const ObjectiveFunc f = [](const Vector& x) { return (x[1] - 1) * (x[1] - 1) + (x[2] - 2) * (x[2] - 2); };
  Vector x = Vec1({1, 2});
  Matrix hinv(2, 2);
  extended fmin = -1;
  EXPECT_EQ(MarquardtMinimise(f, FiniteDifferenceHessian, x, 1, 2, 10, 1e-10L, fmin, hinv), OptimStatus::Ok);
  EXPECT_EQ(x, Vec1({1, 2}));
  EXPECT_EQ(fmin, 0);
  EXPECT_TRUE(RelNear(hinv[1][1], 0.5L, 1e-6L));
}

// ---------------------------------------------------------------------------
// BFGS
// ---------------------------------------------------------------------------

TEST(OptimBfgs, ZeroGradientAtTheStartReturnsAtOnce) {
  const ObjectiveFunc f = [](const Vector& x) { return x[1] * x[1] + x[2] * x[2] + 7; };
  Vector x = Vec1({0, 0});
  Matrix hinv(2, 2);
  hinv[1][2] = 5;
  extended fmin = 0;
  EXPECT_EQ(BfgsMinimise(f, GradientByDifferences, x, 1, 2, 100, 1e-10L, fmin, hinv), OptimStatus::Ok);
  EXPECT_EQ(fmin, 7);
  EXPECT_EQ(hinv, ([] {
              Matrix m(2, 2);
              m[1][1] = m[2][2] = 1;
              return m;
            }()));
}

// Bowls whose minimum the run reaches, exactly or as closely as the
// objective's values tell, report convergence, with FMin the value at the
// returned X. At an exact minimum the gradient vanishes; at an inexact one
// no point along the line is lower, so the line search closes in on X
// without meeting its relative tolerance: neither is a failure.
TEST(OptimBfgs, ConvergedRunsReportConvergence) {
  const ObjectiveFunc bowl = [](const Vector& x) { return (x[1] - 3) * (x[1] - 3) + (x[2] + 1) * (x[2] + 1) + 5; };
  const ObjectiveFunc zeroBowl = [](const Vector& x) { return (x[1] - 3) * (x[1] - 3) + (x[2] + 1) * (x[2] + 1); };
  const ObjectiveFunc inexact = [](const Vector& x) {
    return (x[1] - 1.0L / 3) * (x[1] - 1.0L / 3) + (x[2] - 0.1L) * (x[2] - 0.1L) + 5;
  };
  const ObjectiveFunc rotated = [](const Vector& x) {
    const extended a = x[1] + x[2] - 1, b = x[1] - 2 * x[2];
    return a * a + 4 * b * b + 2;
  };
  // As a spreadsheet gives it: parameters and value in double precision.
  const ObjectiveFunc cells = [](const Vector& x) {
    const double a = static_cast<double>(x[1]), b = static_cast<double>(x[2]);
    return static_cast<extended>((a - 3) * (a - 3) + 2 * (b + 1) * (b + 1) + 5);
  };
  const ObjectiveFunc inexactCells = [](const Vector& x) {
    const double a = static_cast<double>(x[1]), b = static_cast<double>(x[2]);
    return static_cast<extended>((a - 1.0 / 3) * (a - 1.0 / 3) + (b - 0.1) * (b - 0.1) + 5);
  };
  const struct {
    const char* name;
    const ObjectiveFunc& f;
    extended start1, start2, tol;
    extended min1, min2, value, near;  // the minimum and how near X must come
  } cases[] = {
      {"exact minimum, tol 1e-3", bowl, 1, 1, 1e-3L, 3, -1, 5, 0},
      {"exact minimum, tol 1e-10", bowl, 1, 1, 1e-10L, 3, -1, 5, 0},
      {"exact minimum from afar", bowl, 10, -7, 1e-10L, 3, -1, 5, 1e-9L},
      {"start at the minimum", bowl, 3, -1, 1e-10L, 3, -1, 5, 0},
      {"minimum value 0", zeroBowl, 1, 1, 1e-3L, 3, -1, 0, 0},
      {"inexact minimum", inexact, 1, 1, 1e-3L, 1.0L / 3, 0.1L, 5, 1e-9L},
      {"inexact minimum, tol 1e-10", inexact, 1, 1, 1e-10L, 1.0L / 3, 0.1L, 5, 1e-9L},
      {"rotated bowl, tol 1e-10", rotated, 1, 1, 1e-10L, 2.0L / 3, 1.0L / 3, 2, 1e-9L},
      {"values in double precision", cells, 0.5L, 0.5L, 1e-10L, 3, -1, 5, 1e-7L},
      {"inexact minimum in double precision", inexactCells, 1, 1, 1e-3L, 1.0L / 3, 0.1L, 5, 1e-7L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vector x = Vec1({c.start1, c.start2});
    Matrix hinv(2, 2);
    extended fmin = -1;
    EXPECT_EQ(BfgsMinimise(c.f, GradientByDifferences, x, 1, 2, 100, c.tol, fmin, hinv), OptimStatus::Ok);
    EXPECT_TRUE(AbsNear(x[1], c.min1, c.near));
    EXPECT_TRUE(AbsNear(x[2], c.min2, c.near));
    EXPECT_EQ(fmin, c.f(x));
    EXPECT_TRUE(AbsNear(fmin, c.value, 1e-15L));
  }
}

// Runs that find no minimum say so: a direction along which the objective
// falls without bound (the line search finds no minimum; X stays), functions
// that keep falling towards an asymptote, and the iteration limit.
TEST(OptimBfgs, RunsWithoutAMinimumDoNotReportConvergence) {
  const ObjectiveFunc linear = [](const Vector& x) { return -x[1] - 2 * x[2]; };
  const ObjectiveFunc cubic = [](const Vector& x) { return x[1] * x[1] * x[1] + x[2] * x[2]; };
  // Far out, the steepest descent is shorter than the parameters' resolution:
  // the line search sees no other point, which is no sign of a minimum.
  const ObjectiveFunc arcTangent = [](const Vector& x) { return std::atan(x[1]) + x[2] * x[2]; };
  const ObjectiveFunc exponential = [](const Vector& x) { return std::exp(-x[1]) + x[2] * x[2]; };
  const struct {
    const char* name;
    const ObjectiveFunc& f;
    extended start1, start2;
    int maxIter;
    bool staysAtStart;  // the first line search failed: X is where it started
  } cases[] = {
      {"unbounded plane", linear, 0, 0, 100, true},        {"cubic", cubic, 1, 1, 100, true},
      {"arc tangent", arcTangent, 1, 1, 100, false},       {"exponential", exponential, 0, 1, 100, false},
      {"iteration limit", Rosenbrock, -1.2L, 1, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vector x = Vec1({c.start1, c.start2});
    Matrix hinv(2, 2);
    extended fmin = 0;
    EXPECT_EQ(BfgsMinimise(c.f, GradientByDifferences, x, 1, 2, c.maxIter, 1e-10L, fmin, hinv), OptimStatus::IterLimit);
    if (c.staysAtStart) {
      EXPECT_EQ(x, Vec1({c.start1, c.start2}));
    }
  }
}

}  // namespace
}  // namespace numlib
