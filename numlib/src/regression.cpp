/*
 * Provides linear and nonlinear least-squares fits on points kFirstPoint..n. Each weighted and
 * unweighted entry point passes an optional weight pointer to a shared core. Multiple linear fits
 * triangularise the weighted design by Householder steps, then solve R by singular values and
 * return the unscaled covariance. Nonlinear fits hand the Marquardt minimiser a bounded
 * sum-of-squares objective and a Gauss–Newton matrix. RegressionTests rescales that covariance in
 * place by the residual variance, and ParameterTStatistics and CovarianceToCorrelation then read
 * it. So the order is fit, then tests, then statistics.
 */
#include "numlib/regression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/distribution_functions.h"
#include "numlib/minimisers.h"
#include "numlib/vector_statistics.h"

namespace numlib {

namespace {

void RequireObservations(const char* routine, const Vector& v, int n) {
  // An n below kFirstPoint, meaning no observation, is a range error.
  if (n < kFirstPoint) detail::ThrowOutOfRange(routine);
  RequireSlice(routine, v, kFirstPoint, n);
}

// The fit status of a minimiser's outcome.
FitStatus FitStatusOf(OptimStatus status) {
  switch (status) {
    case OptimStatus::Ok: return FitStatus::Ok;
    case OptimStatus::Singular: return FitStatus::Singular;
    case OptimStatus::Damping: return FitStatus::Damping;
    // IterLimit falls through to the final return.
    case OptimStatus::IterLimit: break;
  }
  return FitStatus::IterLimit;
}

FitStatus StraightLineFitCore(const Vector& x, const Vector& y, const Vector* weights, int n, Vector& b, Matrix& v) {
  RequireObservations("StraightLineFit", x, n);
  RequireObservations("StraightLineFit", y, n);
  if (weights) RequireObservations("StraightLineFit", *weights, n);
  RequireSlice("StraightLineFit", b, 0, 1);
  RequireBlock("StraightLineFit", v, 0, 1, 0, 1);
  extended s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = kFirstPoint; i <= n; ++i) {
    const extended w = weights ? (*weights)[i] : 1.0L;
    const extended wx = w * x[i];
    s += w;
    sx += wx;
    sy += w * y[i];
    sxx += wx * x[i];
    sxy += wx * y[i];
  }
  // The determinant of the normal matrix [[s, sx], [sx, sxx]]. The negated test also rejects NaN.
  // Example: x = 1, 2, 3 unweighted gives s = 3, sx = 6, sxx = 14 and d = 6. If every x is equal,
  // d = 0.
  const extended d = s * sxx - sx * sx;
  if (!(d > 0)) return FitStatus::Singular;
  // v is the inverse of the normal matrix, the covariance before scaling by the residual variance.
  v[0][0] = sxx / d;
  v[0][1] = v[1][0] = -sx / d;
  v[1][1] = s / d;
  b[0] = v[0][0] * sy + v[0][1] * sxy;
  b[1] = v[1][0] * sy + v[1][1] * sxy;
  return FitStatus::Ok;
}

FitStatus MultipleLinearFitCore(const Matrix& x, const Vector& y, const Vector* w, int pointCount, int nVar,
                                bool constTerm, Vector& coefficients, Matrix& covariance) {
  RequireObservations("MultipleLinearFit", y, pointCount);
  if (w) RequireObservations("MultipleLinearFit", *w, pointCount);
  if (nVar < 0) detail::ThrowOutOfRange("MultipleLinearFit");
  RequireBlock("MultipleLinearFit", x, 1, nVar, kFirstPoint, pointCount);
  // With a constant term, parameter 0 is the intercept column.
  const int lb = constTerm ? 0 : 1;
  RequireSlice("MultipleLinearFit", coefficients, lb, nVar);
  RequireBlock("MultipleLinearFit", covariance, lb, nVar, lb, nVar);
  const int n = pointCount - kFirstPoint + 1;
  const int params = nVar - lb + 1;
  // This happens, for example, when nVar is 0 with no constant term.
  if (params < 1) return FitStatus::Ok;  // no parameter to fit
  // The design of the parameters lb..nVar, each row times sqrt(W[i]) (the
  // constant column holding sqrt(W[i])), with the observations beside it as
  // a last column: its triangle holds R and Q^T y.
  const Matrix triangle = HouseholderTriangle(n, params + 1, [&](int first, int count, extended* columns) {
    std::vector<extended> sw(static_cast<std::size_t>(count), 1.0L);
    // first is a 0-based row offset. Each of the params + 1 columns occupies count consecutive
    // entries.
    const int i0 = first + kFirstPoint;
    if (w)
      for (int t = 0; t < count; ++t) sw[t] = std::sqrt((*w)[i0 + t]);
    for (int q = 0; q <= params; ++q) {
      extended* column = columns + static_cast<std::size_t>(q) * count;
      const int j = lb + q;
      if (q == params) {
        for (int t = 0; t < count; ++t) column[t] = sw[t] * y[i0 + t];
      } else if (j == 0) {
        // The constant column holds only the weight roots.
        std::copy(sw.begin(), sw.end(), column);
      } else {
        for (int t = 0; t < count; ++t) column[t] = sw[t] * x[j][i0 + t];
      }
    }
  });
  // The singular values of R are those of the design, and its right singular
  // vectors too: small ones are dropped as in a decomposition of the design
  // itself (the minimum-norm solution of a rank-deficient design).
  Matrix u(nVar, nVar), v(nVar, nVar);
  Vector s(nVar), qty(nVar);
  for (int i = lb; i <= nVar; ++i) {
    // Only the upper triangle of the first params rows is copied.
    for (int j = i; j <= nVar; ++j) u[i][j] = triangle[i - lb][j - lb];
    qty[i] = triangle[i - lb][params];
  }
  // A failed decomposition is reported as NoConvergence.
  if (SingularValueDecompose(u, lb, nVar, nVar, s, v).status != MatrixStatus::Ok) return FitStatus::NoConvergence;
  // The tolerance scales with the number of points.
  ZeroSmallSingularValues(s, lb, nVar, kMachineEpsilon * n);
  SolveBySingularValues(u, s, v, qty, lb, nVar, nVar, coefficients);
  for (int i = lb; i <= nVar; ++i)
    for (int j = i; j <= nVar; ++j) {
      extended sum = 0;
      for (int k = lb; k <= nVar; ++k)
        if (s[k] > 0) sum += v[i][k] * v[j][k] / (s[k] * s[k]);
      covariance[i][j] = covariance[j][i] = sum;
    }
  return FitStatus::Ok;
}

// U[k][i] := X[i]^k, k = 1..Deg, by repeated multiplication.
Matrix PowerDesignMatrix(const Vector& x, int n, int deg) {
  RequireObservations("PolynomialFit", x, n);
  // At least one row, so that deg 0 still builds a matrix.
  Matrix u(deg < 1 ? 1 : deg, n);
  for (int i = kFirstPoint; i <= n; ++i) {
    extended p = 1;
    // u[k][i] = x^k by chained multiplication. Example: x = 2 gives 2, 4, 8.
    for (int k = 1; k <= deg; ++k) u[k][i] = p *= x[i];
  }
  return u;
}

FitStatus GenericNonlinearFit(ModelFunc func, ModelDerivProc deriv, const Vector& x, const Vector& y,
                              const Vector* weights, int pointCount, int first, int last, int maxIter, extended tol,
                              Vector& estimates, const Vector& bMin, const Vector& bMax, Matrix& v) {
  RequireObservations("NonlinearFit", x, pointCount);
  RequireObservations("NonlinearFit", y, pointCount);
  if (weights) RequireObservations("NonlinearFit", *weights, pointCount);
  if (first > last || first < 0) detail::ThrowOutOfRange("NonlinearFit");
  RequireSlice("NonlinearFit", estimates, first, last);
  RequireSlice("NonlinearFit", bMin, first, last);
  RequireSlice("NonlinearFit", bMax, first, last);

  const ObjectiveFunc objective = [&](const Vector& b) -> extended {
    for (int j = first; j <= last; ++j)
      if (b[j] < bMin[j] || b[j] > bMax[j]) return kObjectiveWall;
    extended sum = 0;
    // The sum stops early once it passes the wall, and the result is capped at it.
    for (int i = kFirstPoint; i <= pointCount && !(sum > kObjectiveWall); ++i) {
      const extended r = y[i] - func(x[i], b);
      sum += weights ? (*weights)[i] * r * r : r * r;
    }
    return sum > kObjectiveWall ? kObjectiveWall : sum;
  };
  // Half the gradient and half the Gauss-Newton matrix of the sum of squares,
  // from the model values at b itself.
  Vector d(last);
  // The objective argument is ignored, because the derivatives come from deriv. g = -Σ w·r·d_j and
  // h = Σ w·d_j·d_k over the upper triangle.
  const HessianProc hessian = [&](const ObjectiveFunc&, Vector& b, int lb, int ub, Vector& g, Matrix& h) {
    for (int j = lb; j <= ub; ++j) {
      g[j] = 0;
      for (int k = j; k <= ub; ++k) h[j][k] = 0;
    }
    for (int i = kFirstPoint; i <= pointCount; ++i) {
      const extended yc = func(x[i], b);
      const extended w = weights ? (*weights)[i] : 1.0L;
      const extended r = y[i] - yc;
      // deriv receives the model value yc and not the observation, because a forward difference
      // needs f(b).
      deriv(func, x[i], yc, b, d);
      for (int j = lb; j <= ub; ++j) {
        g[j] -= w * r * d[j];
        const extended wd = w * d[j];
        for (int k = j; k <= ub; ++k) h[j][k] += wd * d[k];
      }
    }
    // Mirrors h into its lower triangle.
    for (int j = lb; j <= ub; ++j)
      for (int k = j + 1; k <= ub; ++k) h[k][j] = h[j][k];
  };
  extended fmin = 0;
  return FitStatusOf(MarquardtMinimise(objective, hessian, estimates, first, last, maxIter, tol, fmin, v));
}

void RegressionTestsCore(const Vector& y, const Vector& yCalc, const Vector* w, int pointCount, int lb, int ub,
                         Matrix& v, RegressionTestResults& test) {
  RequireObservations("RegressionTests", y, pointCount);
  RequireObservations("RegressionTests", yCalc, pointCount);
  if (w) RequireObservations("RegressionTests", *w, pointCount);
  RequireBlock("RegressionTests", v, lb, ub, lb, ub);
  const int n = pointCount - kFirstPoint + 1;
  const int p = ub - lb + 1;
  // With p ≥ n there are no residual degrees of freedom, so fixed values are set.
  if (p < n) {
    const extended ybar = VectorMean(y, kFirstPoint, pointCount);
    extended sst, ssr, sse;
    if (w) {
      sst = WeightedSumSquaredDeviations(y, *w, kFirstPoint, pointCount, ybar);
      ssr = WeightedSumSquaredDeviations(yCalc, *w, kFirstPoint, pointCount, ybar);
      sse = WeightedSumSquaredDifferences(y, yCalc, *w, kFirstPoint, pointCount);
    } else {
      sst = SumSquaredDeviations(y, kFirstPoint, pointCount, ybar);
      ssr = SumSquaredDeviations(yCalc, kFirstPoint, pointCount, ybar);
      sse = SumSquaredDifferences(y, yCalc, kFirstPoint, pointCount);
    }
    test.r2 = ssr / sst;
    // Example: n = 10, p = 2 and r2 = 0.9 give 1 - 9·0.1/8 = 0.8875.
    test.r2a = 1 - (n - 1) * (1 - test.r2) / (n - p);
    test.vr = sse / (n - p);
    if (p == 1) {  // no regression degree of freedom
      test.f = 0;
      test.prob = 1;
    } else if (test.vr > 0) {
      test.f = (ssr / (p - 1)) / test.vr;
      // The upper-tail probability of F with (p - 1, n - p) degrees of freedom.
      test.prob = FDistUpperTail(p - 1, n - p, test.f);
    } else {
      // A zero residual variance gives a maximal F and probability 0.
      test.f = kLargestReal;
      test.prob = 0;
    }
  } else {
    test.vr = 0;
    test.r2 = 1;
    test.r2a = 0;
    test.f = 0;
    test.prob = 1;
  }
  for (int j = lb; j <= ub; ++j)
    for (int k = j; k <= ub; ++k) v[k][j] = v[j][k] = test.vr * v[j][k];
}

}  // namespace

void SetNonlinearOptimiser(std::uint8_t code) { FitOptimiser = code; }

FitStatus StraightLineFit(const Vector& x, const Vector& y, int n, Vector& b, Matrix& v) {
  return StraightLineFitCore(x, y, nullptr, n, b, v);
}

FitStatus WeightedStraightLineFit(const Vector& x, const Vector& y, const Vector& w, int n, Vector& b, Matrix& v) {
  return StraightLineFitCore(x, y, &w, n, b, v);
}

FitStatus MultipleLinearFit(const Matrix& x, const Vector& y, int n, int nVar, bool constTerm, Vector& b, Matrix& v) {
  return MultipleLinearFitCore(x, y, nullptr, n, nVar, constTerm, b, v);
}

FitStatus WeightedMultipleLinearFit(const Matrix& x, const Vector& y, const Vector& w, int n, int nVar, bool constTerm,
                                    Vector& b, Matrix& v) {
  return MultipleLinearFitCore(x, y, &w, n, nVar, constTerm, b, v);
}

FitStatus PolynomialFit(const Vector& x, const Vector& y, int n, int deg, Vector& b, Matrix& v) {
  // Polynomial fits always include the constant term b[0], with rows 1..deg holding the powers.
  return MultipleLinearFitCore(PowerDesignMatrix(x, n, deg), y, nullptr, n, deg, true, b, v);
}

FitStatus WeightedPolynomialFit(const Vector& x, const Vector& y, const Vector& w, int n, int deg, Vector& b,
                                Matrix& v) {
  return MultipleLinearFitCore(PowerDesignMatrix(x, n, deg), y, &w, n, deg, true, b, v);
}

FitStatus NonlinearFit(ModelFunc func, ModelDerivProc deriv, const Vector& x, const Vector& y, int n, int lb, int ub,
                       int maxIter, extended tol, Vector& b, const Vector& bMin, const Vector& bMax, Matrix& v) {
  return GenericNonlinearFit(func, deriv, x, y, nullptr, n, lb, ub, maxIter, tol, b, bMin, bMax, v);
}

FitStatus WeightedNonlinearFit(ModelFunc func, ModelDerivProc deriv, const Vector& x, const Vector& y, const Vector& w,
                               int n, int lb, int ub, int maxIter, extended tol, Vector& b, const Vector& bMin,
                               const Vector& bMax, Matrix& v) {
  return GenericNonlinearFit(func, deriv, x, y, &w, n, lb, ub, maxIter, tol, b, bMin, bMax, v);
}

void NumericalModelDerivatives(ModelFunc func, extended x, extended y, Vector& b, Vector& d, int lb, int ub) {
  static const extended kStep = std::sqrt(kMachineEpsilon);
  for (int j = lb; j <= ub; ++j) {
    const extended saved = b[j];
    // The step is √ε relative to |b[j]|, or absolute when b[j] is 0. y must be func(x, b) for the
    // forward difference.
    b[j] = saved + (saved == 0 ? kStep : kStep * std::fabs(saved));
    // Dividing by the step actually taken keeps rounding in b[j] out of the quotient.
    d[j] = (func(x, b) - y) / (b[j] - saved);
    b[j] = saved;
  }
}

void RegressionTests(const Vector& y, const Vector& yCalc, int n, int lb, int ub, Matrix& v,
                     RegressionTestResults& test) {
  RegressionTestsCore(y, yCalc, nullptr, n, lb, ub, v, test);
}

void WeightedRegressionTests(const Vector& y, const Vector& yCalc, const Vector& w, int n, int lb, int ub, Matrix& v,
                             RegressionTestResults& test) {
  RegressionTestsCore(y, yCalc, &w, n, lb, ub, v, test);
}

void ParameterTStatistics(const Vector& b, const Matrix& v, int n, int lb, int ub, Vector& se, Vector& t,
                          Vector& prob) {
  // The degrees of freedom are the number of points minus the number of parameters.
  const int df = (n - kFirstPoint + 1) - (ub - lb + 1);
  for (int j = lb; j <= ub; ++j) {
    if (v[j][j] > 0) {
      se[j] = std::sqrt(v[j][j]);
      t[j] = b[j] / se[j];
      prob[j] = StudentTwoTail(df, t[j]);
    } else {
      se[j] = 0;
      t[j] = kLargestReal;
      prob[j] = 0;
    }
  }
}

void CovarianceToCorrelation(const Matrix& v, int lb, int ub, Matrix& r) {
  for (int i = lb; i <= ub; ++i) {
    r[i][i] = 1;
    // r[i][j] = v[i][j]/sqrt(v[i][i]·v[j][j]), with 1 on the diagonal.
    for (int j = i + 1; j <= ub; ++j) r[i][j] = r[j][i] = v[i][j] / std::sqrt(v[j][j] * v[i][i]);
  }
}

}  // namespace numlib
