#include "numlib/minimisers.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/progress.h"

namespace numlib {

const extended kDerivativeStep = RealPower(kMachineEpsilon, 0.333L);

namespace {

constexpr extended kGold = 1.6180339887498948482L;
constexpr extended kCGold = 0.38196601125010515177L;  // 2 - Gold

// Step of the finite differences for one parameter.
extended DifferenceStep(extended x) { return x == 0 ? kDerivativeStep : kDerivativeStep * std::fabs(x); }

void RequireParameters(const char* routine, const Vector& x, int lb, int ub) {
  if (lb > ub || lb < 0) detail::ThrowOutOfRange(routine);
  RequireSlice(routine, x, lb, ub);
}

}  // namespace

extended LargestAbsolute(const Vector& v, int lb, int ub) {
  extended m = 0.0L;
  for (int i = lb; i <= ub; ++i) m = RealMax(m, std::fabs(v[i]));
  return m;
}

bool ParametersConverged(const Vector& oldX, const Vector& x, int lb, int ub, extended tol) {
  for (int i = lb; i <= ub; ++i)
    if (!(std::fabs(x[i] - oldX[i]) < RealMax(tol, tol * std::fabs(oldX[i])))) return false;
  return true;
}

// ---------------------------------------------------------------------------
// One-dimensional minimisation
// ---------------------------------------------------------------------------

OptimStatus BracketMinimum(const LineFunc& f, extended& a, extended& b, extended& c, extended& fa, extended& fb,
                           extended& fc) {
  if (b < a) std::swap(a, b);
  fa = f(a);
  fb = f(b);
  if (fa < fb) {  // go downhill from A to B
    std::swap(a, b);
    std::swap(fa, fb);
  }
  c = b + kGold * (b - a);
  fc = f(c);
  int steps = 0;
  while (fc < fb) {
    if (++steps > kMaxBracketSteps) break;
    a = b;
    b = c;
    fa = fb;
    fb = fc;
    c = b + kGold * (b - a);
    fc = f(c);
  }
  if (c < a) {
    std::swap(a, c);
    std::swap(fa, fc);
  }
  return steps > kMaxBracketSteps ? OptimStatus::IterLimit : OptimStatus::Ok;
}

namespace {

// How a line search ended.
enum class LineOutcome {
  Minimum,    // the tolerance was met
  Unbounded,  // the bracketing still went downhill at its step limit: no minimum along the line
  StepLimit,  // the steps ran out first
};

LineOutcome GoldenSection(const LineFunc& f, extended a, extended b, int maxIter, extended tol, extended& xMin,
                          extended& yMin) {
  static const extended kMinTol = std::sqrt(kMachineEpsilon);
  if (tol < kMinTol) tol = kMinTol;
  extended c, fa, fb, fc;
  if (BracketMinimum(f, a, b, c, fa, fb, fc) != OptimStatus::Ok) {
    // Still going downhill: report the lowest point reached.
    xMin = a, yMin = fa;
    if (fb < yMin) xMin = b, yMin = fb;
    if (fc < yMin) xMin = c, yMin = fc;
    return LineOutcome::Unbounded;
  }
  extended x0 = a, x3 = c, x1, x2, f1, f2;
  if (c - b > b - a) {
    x1 = b;
    f1 = fb;
    x2 = b + kCGold * (c - b);
    f2 = f(x2);
  } else {
    x2 = b;
    f2 = fb;
    x1 = b - kCGold * (b - a);
    f1 = f(x1);
  }
  int iter = 0;
  while (iter <= maxIter && std::fabs(x3 - x0) > tol * (std::fabs(x1) + std::fabs(x2))) {
    if (f1 <= f2) {
      x3 = x2;
      x2 = x1;
      f2 = f1;
      x1 = x2 - kCGold * (x2 - x0);
      f1 = f(x1);
    } else {
      x0 = x1;
      x1 = x2;
      f1 = f2;
      x2 = x1 + kCGold * (x3 - x1);
      f2 = f(x2);
    }
    ++iter;
  }
  if (f2 <= f1) {
    xMin = x2;
    yMin = f2;
  } else {
    xMin = x1;
    yMin = f1;
  }
  return iter > maxIter ? LineOutcome::StepLimit : LineOutcome::Minimum;
}

OptimStatus LineStatus(LineOutcome outcome) {
  return outcome == LineOutcome::Minimum ? OptimStatus::Ok : OptimStatus::IterLimit;
}

// LineMinimise, with how its search ended.
LineOutcome MinimiseAlong(const ObjectiveFunc& func, Vector& x, const Vector& deltaX, int lb, int ub, int maxIter,
                          extended tol, extended& fMin) {
  // The trial point origin + R direction; outside lb..ub it holds the
  // caller's values, which the objective may read (fixed parameters).
  Vector w = x;
  const LineFunc line = [&](extended r) {
    for (int i = lb; i <= ub; ++i) w[i] = x[i] + r * deltaX[i];
    return func(w);
  };
  extended r = 0.0L;
  const LineOutcome outcome = GoldenSection(line, 0.0L, 1.0L, maxIter, tol, r, fMin);
  if (outcome == LineOutcome::Minimum)
    for (int i = lb; i <= ub; ++i) x[i] += r * deltaX[i];
  return outcome;
}

}  // namespace

OptimStatus GoldenSectionSearch(const LineFunc& f, extended a, extended b, int maxIter, extended tol, extended& xMin,
                                extended& yMin) {
  return LineStatus(GoldenSection(f, a, b, maxIter, tol, xMin, yMin));
}

OptimStatus LineMinimise(const ObjectiveFunc& func, Vector& x, const Vector& deltaX, int lb, int ub, int maxIter,
                         extended tol, extended& fMin) {
  RequireParameters("LineMinimise", x, lb, ub);
  RequireSlice("LineMinimise", deltaX, lb, ub);
  return LineStatus(MinimiseAlong(func, x, deltaX, lb, ub, maxIter, tol, fMin));
}

// ---------------------------------------------------------------------------
// Finite differences
// ---------------------------------------------------------------------------

void GradientByDifferences(const ObjectiveFunc& func, Vector& x, int lb, int ub, Vector& g) {
  RequireParameters("GradientByDifferences", x, lb, ub);
  RequireSlice("GradientByDifferences", g, lb, ub);
  for (int i = lb; i <= ub; ++i) {
    const extended saved = x[i];
    const extended h = DifferenceStep(saved);
    x[i] = saved - h;
    const extended f1 = func(x);
    x[i] = saved + h;
    const extended f2 = func(x);
    x[i] = saved;
    g[i] = (f2 - f1) / (2 * h);
  }
}

void FiniteDifferenceHessian(const ObjectiveFunc& func, Vector& x, int lb, int ub, Vector& g, Matrix& hessian) {
  RequireParameters("FiniteDifferenceHessian", x, lb, ub);
  RequireSlice("FiniteDifferenceHessian", g, lb, ub);
  RequireBlock("FiniteDifferenceHessian", hessian, lb, ub, lb, ub);
  Vector h(ub), xp(ub), xm(ub), fp(ub), fm(ub), saved(ub);
  const extended f0 = func(x);
  for (int i = lb; i <= ub; ++i) {
    saved[i] = x[i];
    h[i] = DifferenceStep(x[i]);
    xp[i] = x[i] + h[i];
    xm[i] = x[i] - h[i];
  }
  for (int i = lb; i <= ub; ++i) {
    x[i] = xm[i];
    fm[i] = func(x);
    x[i] = xp[i];
    fp[i] = func(x);
    x[i] = saved[i];
  }
  for (int i = lb; i <= ub; ++i) {
    g[i] = (fp[i] - fm[i]) / (2 * h[i]);
    hessian[i][i] = (fp[i] + fm[i] - 2 * f0) / (h[i] * h[i]);
  }
  for (int i = lb; i < ub; ++i) {
    x[i] = xp[i];
    for (int j = i + 1; j <= ub; ++j) {
      x[j] = xp[j];
      const extended fij = func(x);
      hessian[i][j] = hessian[j][i] = (fij - fp[i] - fp[j] + f0) / (h[i] * h[j]);
      x[j] = saved[j];
    }
    x[i] = saved[i];
  }
}

// ---------------------------------------------------------------------------
// Nelder-Mead simplex
// ---------------------------------------------------------------------------

OptimStatus SimplexMinimise(const ObjectiveFunc& func, Vector& x, int lb, int ub, int maxIter, extended tol,
                            extended& fMin) {
  RequireParameters("SimplexMinimise", x, lb, ub);
  const platform::ProgressLoop progress;
  const int n = ub - lb + 1;
  const int last = ub + 1;  // vertices Lb..Ub + 1
  // Every point the objective sees is a copy of X, so that elements outside
  // Lb..Ub keep the caller's values.
  std::vector<Vector> p(static_cast<std::size_t>(last) + 1, x);
  Vector y(last), pbar(ub), pr = x, prr = x;
  for (int i = lb; i <= ub; ++i) {
    // A parameter at 0 gets an absolute offset, or it could never move.
    p[i][i] = x[i] != 0 ? 1.5L * x[i] : kSimplexZeroStep;
  }
  for (int k = lb; k <= last; ++k) y[k] = func(p[k]);

  int iter = 1, ilo = lb, ihi = lb;
  extended delta;
  do {
    ilo = ihi = lb;
    for (int k = lb + 1; k <= last; ++k) {
      if (y[k] < y[ilo])
        ilo = k;
      else if (y[k] > y[ihi])
        ihi = k;
    }
    for (int j = lb; j <= ub; ++j) {
      extended s = 0.0L;
      for (int k = lb; k <= last; ++k)
        if (k != ihi) s += p[k][j];
      pbar[j] = s / n;
    }
    for (int j = lb; j <= ub; ++j) pr[j] = 2 * pbar[j] - p[ihi][j];
    const extended yr = func(pr);
    if (yr < y[ilo]) {
      for (int j = lb; j <= ub; ++j) prr[j] = 3 * pr[j] - 2 * pbar[j];
      const extended yrr = func(prr);
      if (yrr < y[ilo]) {
        CopyVectorSlice(p[ihi], prr, lb, ub);
        y[ihi] = yrr;
      } else {
        CopyVectorSlice(p[ihi], pr, lb, ub);
        y[ihi] = yr;
      }
    } else {
      bool better = false;
      for (int k = lb; k <= last && !better; ++k) better = k != ihi && yr < y[k];
      if (better) {
        CopyVectorSlice(p[ihi], pr, lb, ub);
        y[ihi] = yr;
      } else {
        if (yr <= y[ihi]) {
          CopyVectorSlice(p[ihi], pr, lb, ub);
          y[ihi] = yr;
        }
        for (int j = lb; j <= ub; ++j) prr[j] = (p[ihi][j] + pbar[j]) / 2;
        const extended yrr = func(prr);
        if (yrr <= y[ihi]) {
          CopyVectorSlice(p[ihi], prr, lb, ub);
          y[ihi] = yrr;
        } else {
          // Shrink towards the best vertex; the moved vertices are evaluated
          // again so that the next ordering ranks them by their own values.
          for (int k = lb; k <= last; ++k) {
            if (k == ilo) continue;
            for (int j = lb; j <= ub; ++j) p[k][j] = (p[k][j] + p[ilo][j]) / 2;
            y[k] = func(p[k]);
          }
        }
      }
    }
    delta = 0.0L;
    for (int j = lb; j <= ub; ++j) delta = RealMax(delta, std::fabs(p[ihi][j] - p[ilo][j]));
    ++iter;
    progress.Report(iter, maxIter);
  } while (!(delta < tol || iter > maxIter));

  CopyVectorSlice(x, p[ilo], lb, ub);
  fMin = y[ilo];
  return iter > maxIter ? OptimStatus::IterLimit : OptimStatus::Ok;
}

// ---------------------------------------------------------------------------
// Marquardt
// ---------------------------------------------------------------------------

namespace {

// One damped Newton system: Singular when the elimination finds no pivot.
OptimStatus MarquardtSolve(const Matrix& a, const Vector& g, int lb, int ub, Matrix& hInv, Vector& dx, extended& det) {
  return SolveGaussJordan(a, g, lb, ub, hInv, dx, det) == MatrixStatus::Ok ? OptimStatus::Ok : OptimStatus::Singular;
}

}  // namespace

OptimStatus MarquardtMinimise(const ObjectiveFunc& func, const HessianProc& hessProc, Vector& x, int lb, int ub,
                              int maxIter, extended tol, extended& fMin, Matrix& hInv) {
  RequireParameters("MarquardtMinimise", x, lb, ub);
  const platform::ProgressLoop progress;
  RequireBlock("MarquardtMinimise", hInv, lb, ub, lb, ub);
  Vector x1(ub), g(ub), dx(ub);
  Matrix h(ub, ub), a(ub, ub);
  extended lambda = 0.01L, det = 0.0L;
  fMin = func(x);
  int iter = 1;
  bool converged = false, done = false;
  OptimStatus code = OptimStatus::Ok;
  do {
    CopyVectorSlice(x1, x, lb, ub);
    hessProc(func, x, lb, ub, g, h);
    CopyMatrixBlock(a, h, lb, lb, ub, ub);
    for (int i = lb; i <= ub; ++i) g[i] = -g[i];
    // A point where the gradient vanishes exactly (a perfect fit of a sum of
    // squares) is converged: no direction would decrease the objective.
    if (converged || LargestAbsolute(g, lb, ub) == 0) {
      // A last full Newton step on the undamped Hessian.
      code = MarquardtSolve(a, g, lb, ub, hInv, dx, det);
      if (code == OptimStatus::Ok) {
        for (int i = lb; i <= ub; ++i) x[i] = x1[i] + dx[i];
        done = true;
      }
    } else {
      extended f1 = fMin;
      bool decreased = false;
      do {
        for (int i = lb; i <= ub; ++i) a[i][i] = h[i][i] * (1 + lambda);
        code = MarquardtSolve(a, g, lb, ub, hInv, dx, det);
        if (code != OptimStatus::Ok) break;
        CopyVectorSlice(x, x1, lb, ub);
        code = LineMinimise(func, x, dx, lb, ub, 100, 0.01L, f1);
        // An objective of exactly 0 (a perfect fit) cannot decrease: staying
        // at 0 counts as a decrease.
        decreased = f1 - fMin < 1e-10L * fMin || (fMin == 0 && f1 <= 0);
        if (!decreased) {
          lambda *= 10;
          if (lambda > 1000) code = OptimStatus::Damping;
        }
      } while (!decreased && code == OptimStatus::Ok);
      converged = ParametersConverged(x1, x, lb, ub, tol);
      lambda *= 0.1L;
      fMin = f1;
    }
    ++iter;
    progress.Report(iter, maxIter);
    if (iter > maxIter) code = OptimStatus::IterLimit;
  } while (!done && code == OptimStatus::Ok);
  return code;
}

// ---------------------------------------------------------------------------
// BFGS
// ---------------------------------------------------------------------------

OptimStatus BfgsMinimise(const ObjectiveFunc& func, const GradientProc& gradProc, Vector& x, int lb, int ub,
                         int maxIter, extended tol, extended& fMin, Matrix& hInv) {
  RequireParameters("BfgsMinimise", x, lb, ub);
  const platform::ProgressLoop progress;
  RequireBlock("BfgsMinimise", hInv, lb, ub, lb, ub);
  Vector x1(ub), g(ub), g1(ub), dx(ub), dX(ub), dG(ub), hdg(ub), u(ub);
  int iter = 0;
  bool converged = false;
  // Whether dx is the steepest descent -G (not yet shaped by HInv).
  bool steepest = true;
  fMin = func(x);
  for (int i = lb; i <= ub; ++i)
    for (int j = lb; j <= ub; ++j) hInv[i][j] = i == j ? 1.0L : 0.0L;
  gradProc(func, x, lb, ub, g);
  if (LargestAbsolute(g, lb, ub) <= kMachineEpsilon) {
    converged = true;
  } else {
    for (int i = lb; i <= ub; ++i) dx[i] = -g[i];
  }
  while (!converged && iter < maxIter) {
    const extended norm = LargestAbsolute(dx, lb, ub);
    if (norm > 1)
      for (int i = lb; i <= ub; ++i) dx[i] /= norm;
    CopyVectorSlice(x1, x, lb, ub);
    CopyVectorSlice(g1, g, lb, ub);
    const extended fStart = fMin;
    const LineOutcome line = MinimiseAlong(func, x, dx, lb, ub, 100, 0.01L, fMin);
    // A line search that finds no minimum along the direction is a failure,
    // not convergence.
    if (line == LineOutcome::Unbounded) return OptimStatus::IterLimit;
    if (line == LineOutcome::StepLimit) {
      // The search closed in on the start of the line: no point along the
      // direction is lower than X (at a minimum, where the objective's values
      // no longer tell nearby points apart, its relative tolerance is never
      // met). X stays, with its own value. Along the steepest descent that
      // is convergence, provided the search could reach other points than X
      // (a direction below the parameters' resolution, as far out on a
      // function that keeps falling, shows nothing); a direction shaped by
      // HInv may merely be a poor one, so the steepest descent is tried
      // before the run ends converged.
      fMin = fStart;
      if (steepest) {
        bool reachesOtherPoints = false;
        for (int i = lb; i <= ub && !reachesOtherPoints; ++i) reachesOtherPoints = x[i] + dx[i] != x[i];
        if (!reachesOtherPoints) return OptimStatus::IterLimit;
        converged = true;
        break;
      }
      for (int i = lb; i <= ub; ++i) dx[i] = -g[i];
      steepest = true;
      continue;
    }
    gradProc(func, x, lb, ub, g);
    extended dxdg = 0.0L, dghdg = 0.0L;
    for (int i = lb; i <= ub; ++i) {
      dX[i] = x[i] - x1[i];
      dG[i] = g[i] - g1[i];
    }
    for (int i = lb; i <= ub; ++i) {
      extended s = 0.0L;
      for (int j = lb; j <= ub; ++j) s += hInv[i][j] * dG[j];
      hdg[i] = s;
      dxdg += dX[i] * dG[i];
    }
    for (int i = lb; i <= ub; ++i) dghdg += dG[i] * hdg[i];
    if (dxdg == 0 || dghdg == 0) {
      converged = true;
      break;
    }
    for (int i = lb; i <= ub; ++i) u[i] = dX[i] / dxdg - hdg[i] / dghdg;
    for (int i = lb; i <= ub; ++i)
      for (int j = lb; j <= ub; ++j) hInv[i][j] += dX[i] * dX[j] / dxdg - hdg[i] * hdg[j] / dghdg + dghdg * u[i] * u[j];
    for (int i = lb; i <= ub; ++i) {
      extended s = 0.0L;
      for (int j = lb; j <= ub; ++j) s += hInv[i][j] * g[j];
      dx[i] = -s;
    }
    steepest = false;
    // A gradient that vanishes exactly (the exact minimum of a bowl) leaves
    // no direction to search: converged, whatever the step was.
    converged = ParametersConverged(x1, x, lb, ub, tol) || LargestAbsolute(g, lb, ub) == 0;
    ++iter;
    progress.Report(iter, maxIter);
  }
  return converged ? OptimStatus::Ok : OptimStatus::IterLimit;
}

}  // namespace numlib
