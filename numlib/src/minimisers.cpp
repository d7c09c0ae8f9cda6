#include "numlib/minimisers.h"

#include <cmath>
#include <utility>
#include <vector>

namespace numlib {

const extended DerivativeStep = RealPower(MachineEpsilon, 0.333L);

namespace {

constexpr extended Gold = 1.6180339887498948482L;
constexpr extended CGold = 0.38196601125010515177L;  // 2 - Gold

// Step of the finite differences for one parameter.
extended DifferenceStep(extended x) { return x == 0 ? DerivativeStep : DerivativeStep * std::fabs(x); }

void RequireParameters(const char* routine, const TVector& X, int Lb, int Ub) {
  if (Lb > Ub || Lb < 0) detail::ThrowOutOfRange(routine);
  RequireSlice(routine, X, Lb, Ub);
}

}  // namespace

extended LargestAbsolute(const TVector& V, int Lb, int Ub) {
  extended m = 0.0L;
  for (int i = Lb; i <= Ub; ++i) m = RealMax(m, std::fabs(V[i]));
  return m;
}

bool ParametersConverged(const TVector& OldX, const TVector& X, int Lb, int Ub, extended Tol) {
  for (int i = Lb; i <= Ub; ++i)
    if (!(std::fabs(X[i] - OldX[i]) < RealMax(Tol, Tol * std::fabs(OldX[i])))) return false;
  return true;
}

// ---------------------------------------------------------------------------
// One-dimensional minimisation
// ---------------------------------------------------------------------------

std::int32_t BracketMinimum(const TLineFunc& F, extended& A, extended& B, extended& C, extended& FA, extended& FB,
                            extended& FC) {
  if (B < A) std::swap(A, B);
  FA = F(A);
  FB = F(B);
  if (FA < FB) {  // go downhill from A to B
    std::swap(A, B);
    std::swap(FA, FB);
  }
  C = B + Gold * (B - A);
  FC = F(C);
  int steps = 0;
  while (FC < FB) {
    if (++steps > MaxBracketSteps) break;
    A = B;
    B = C;
    FA = FB;
    FB = FC;
    C = B + Gold * (B - A);
    FC = F(C);
  }
  if (C < A) {
    std::swap(A, C);
    std::swap(FA, FC);
  }
  return steps > MaxBracketSteps ? OptimIterLimit : OptimOk;
}

std::int32_t GoldenSectionSearch(const TLineFunc& F, extended A, extended B, int MaxIter, extended Tol, extended& XMin,
                                 extended& YMin) {
  static const extended minTol = std::sqrt(MachineEpsilon);
  if (Tol < minTol) Tol = minTol;
  extended C, FA, FB, FC;
  if (BracketMinimum(F, A, B, C, FA, FB, FC) != OptimOk) {
    // Still going downhill: report the lowest point reached.
    XMin = A, YMin = FA;
    if (FB < YMin) XMin = B, YMin = FB;
    if (FC < YMin) XMin = C, YMin = FC;
    return OptimIterLimit;
  }
  extended x0 = A, x3 = C, x1, x2, f1, f2;
  if (C - B > B - A) {
    x1 = B;
    f1 = FB;
    x2 = B + CGold * (C - B);
    f2 = F(x2);
  } else {
    x2 = B;
    f2 = FB;
    x1 = B - CGold * (B - A);
    f1 = F(x1);
  }
  int iter = 0;
  while (iter <= MaxIter && std::fabs(x3 - x0) > Tol * (std::fabs(x1) + std::fabs(x2))) {
    if (f1 <= f2) {
      x3 = x2;
      x2 = x1;
      f2 = f1;
      x1 = x2 - CGold * (x2 - x0);
      f1 = F(x1);
    } else {
      x0 = x1;
      x1 = x2;
      f1 = f2;
      x2 = x1 + CGold * (x3 - x1);
      f2 = F(x2);
    }
    ++iter;
  }
  if (f2 <= f1) {
    XMin = x2;
    YMin = f2;
  } else {
    XMin = x1;
    YMin = f1;
  }
  return iter > MaxIter ? OptimIterLimit : OptimOk;
}

std::int32_t LineMinimise(const TObjectiveFunc& Func, TVector& X, const TVector& DeltaX, int Lb, int Ub, int MaxIter,
                          extended Tol, extended& FMin) {
  RequireParameters("LineMinimise", X, Lb, Ub);
  RequireSlice("LineMinimise", DeltaX, Lb, Ub);
  // The trial point origin + R direction; outside Lb..Ub it holds the
  // caller's values, which the objective may read (fixed parameters).
  TVector w = X;
  const TLineFunc line = [&](extended r) {
    for (int i = Lb; i <= Ub; ++i) w[i] = X[i] + r * DeltaX[i];
    return Func(w);
  };
  extended r = 0.0L;
  const std::int32_t code = GoldenSectionSearch(line, 0.0L, 1.0L, MaxIter, Tol, r, FMin);
  if (code == OptimOk)
    for (int i = Lb; i <= Ub; ++i) X[i] += r * DeltaX[i];
  return code;
}

// ---------------------------------------------------------------------------
// Finite differences
// ---------------------------------------------------------------------------

void GradientByDifferences(const TObjectiveFunc& Func, TVector& X, int Lb, int Ub, TVector& G) {
  RequireParameters("GradientByDifferences", X, Lb, Ub);
  RequireSlice("GradientByDifferences", G, Lb, Ub);
  for (int i = Lb; i <= Ub; ++i) {
    const extended saved = X[i];
    const extended h = DifferenceStep(saved);
    X[i] = saved - h;
    const extended f1 = Func(X);
    X[i] = saved + h;
    const extended f2 = Func(X);
    X[i] = saved;
    G[i] = (f2 - f1) / (2 * h);
  }
}

void FiniteDifferenceHessian(const TObjectiveFunc& Func, TVector& X, int Lb, int Ub, TVector& G, TMatrix& H) {
  RequireParameters("FiniteDifferenceHessian", X, Lb, Ub);
  RequireSlice("FiniteDifferenceHessian", G, Lb, Ub);
  RequireBlock("FiniteDifferenceHessian", H, Lb, Ub, Lb, Ub);
  TVector h(Ub), xp(Ub), xm(Ub), fp(Ub), fm(Ub), saved(Ub);
  const extended f0 = Func(X);
  for (int i = Lb; i <= Ub; ++i) {
    saved[i] = X[i];
    h[i] = DifferenceStep(X[i]);
    xp[i] = X[i] + h[i];
    xm[i] = X[i] - h[i];
  }
  for (int i = Lb; i <= Ub; ++i) {
    X[i] = xm[i];
    fm[i] = Func(X);
    X[i] = xp[i];
    fp[i] = Func(X);
    X[i] = saved[i];
  }
  for (int i = Lb; i <= Ub; ++i) {
    G[i] = (fp[i] - fm[i]) / (2 * h[i]);
    H[i][i] = (fp[i] + fm[i] - 2 * f0) / (h[i] * h[i]);
  }
  for (int i = Lb; i < Ub; ++i) {
    X[i] = xp[i];
    for (int j = i + 1; j <= Ub; ++j) {
      X[j] = xp[j];
      const extended fij = Func(X);
      H[i][j] = H[j][i] = (fij - fp[i] - fp[j] + f0) / (h[i] * h[j]);
      X[j] = saved[j];
    }
    X[i] = saved[i];
  }
}

// ---------------------------------------------------------------------------
// Nelder-Mead simplex
// ---------------------------------------------------------------------------

std::int32_t SimplexMinimise(const TObjectiveFunc& Func, TVector& X, int Lb, int Ub, int MaxIter, extended Tol,
                             extended& FMin) {
  RequireParameters("SimplexMinimise", X, Lb, Ub);
  const int n = Ub - Lb + 1;
  const int last = Ub + 1;  // vertices Lb..Ub + 1
  // Every point the objective sees is a copy of X, so that elements outside
  // Lb..Ub keep the caller's values.
  std::vector<TVector> p(static_cast<std::size_t>(last) + 1, X);
  TVector y(last), pbar(Ub), pr = X, prr = X;
  for (int i = Lb; i <= Ub; ++i) {
    // A parameter at 0 gets an absolute offset, or it could never move.
    p[i][i] = X[i] != 0 ? 1.5L * X[i] : SimplexZeroStep;
  }
  for (int k = Lb; k <= last; ++k) y[k] = Func(p[k]);

  int iter = 1, ilo = Lb, ihi = Lb;
  extended delta;
  do {
    ilo = ihi = Lb;
    for (int k = Lb + 1; k <= last; ++k) {
      if (y[k] < y[ilo])
        ilo = k;
      else if (y[k] > y[ihi])
        ihi = k;
    }
    for (int j = Lb; j <= Ub; ++j) {
      extended s = 0.0L;
      for (int k = Lb; k <= last; ++k)
        if (k != ihi) s += p[k][j];
      pbar[j] = s / n;
    }
    for (int j = Lb; j <= Ub; ++j) pr[j] = 2 * pbar[j] - p[ihi][j];
    const extended yr = Func(pr);
    if (yr < y[ilo]) {
      for (int j = Lb; j <= Ub; ++j) prr[j] = 3 * pr[j] - 2 * pbar[j];
      const extended yrr = Func(prr);
      if (yrr < y[ilo]) {
        CopyVectorSlice(p[ihi], prr, Lb, Ub);
        y[ihi] = yrr;
      } else {
        CopyVectorSlice(p[ihi], pr, Lb, Ub);
        y[ihi] = yr;
      }
    } else {
      bool better = false;
      for (int k = Lb; k <= last && !better; ++k) better = k != ihi && yr < y[k];
      if (better) {
        CopyVectorSlice(p[ihi], pr, Lb, Ub);
        y[ihi] = yr;
      } else {
        if (yr <= y[ihi]) {
          CopyVectorSlice(p[ihi], pr, Lb, Ub);
          y[ihi] = yr;
        }
        for (int j = Lb; j <= Ub; ++j) prr[j] = (p[ihi][j] + pbar[j]) / 2;
        const extended yrr = Func(prr);
        if (yrr <= y[ihi]) {
          CopyVectorSlice(p[ihi], prr, Lb, Ub);
          y[ihi] = yrr;
        } else {
          // Shrink towards the best vertex; the moved vertices are evaluated
          // again so that the next ordering ranks them by their own values.
          for (int k = Lb; k <= last; ++k) {
            if (k == ilo) continue;
            for (int j = Lb; j <= Ub; ++j) p[k][j] = (p[k][j] + p[ilo][j]) / 2;
            y[k] = Func(p[k]);
          }
        }
      }
    }
    delta = 0.0L;
    for (int j = Lb; j <= Ub; ++j) delta = RealMax(delta, std::fabs(p[ihi][j] - p[ilo][j]));
    ++iter;
  } while (!(delta < Tol || iter > MaxIter));

  CopyVectorSlice(X, p[ilo], Lb, Ub);
  FMin = y[ilo];
  return iter > MaxIter ? OptimIterLimit : OptimOk;
}

// ---------------------------------------------------------------------------
// Marquardt
// ---------------------------------------------------------------------------

std::int32_t MarquardtMinimise(const TObjectiveFunc& Func, const THessianProc& HessProc, TVector& X, int Lb, int Ub,
                               int MaxIter, extended Tol, extended& FMin, TMatrix& HInv) {
  RequireParameters("MarquardtMinimise", X, Lb, Ub);
  RequireBlock("MarquardtMinimise", HInv, Lb, Ub, Lb, Ub);
  TVector x1(Ub), g(Ub), dx(Ub);
  TMatrix h(Ub, Ub), a(Ub, Ub);
  extended lambda = 0.01L, det = 0.0L;
  FMin = Func(X);
  int iter = 1;
  bool converged = false, done = false;
  std::int32_t code = OptimOk;
  do {
    CopyVectorSlice(x1, X, Lb, Ub);
    HessProc(Func, X, Lb, Ub, g, h);
    CopyMatrixBlock(a, h, Lb, Lb, Ub, Ub);
    for (int i = Lb; i <= Ub; ++i) g[i] = -g[i];
    // A point where the gradient vanishes exactly (a perfect fit of a sum of
    // squares) is converged: no direction would decrease the objective.
    if (converged || LargestAbsolute(g, Lb, Ub) == 0) {
      // A last full Newton step on the undamped Hessian.
      code = SolveGaussJordan(a, g, Lb, Ub, HInv, dx, det);
      if (code == OptimOk) {
        for (int i = Lb; i <= Ub; ++i) X[i] = x1[i] + dx[i];
        done = true;
      }
    } else {
      extended f1 = FMin;
      bool decreased = false;
      do {
        for (int i = Lb; i <= Ub; ++i) a[i][i] = h[i][i] * (1 + lambda);
        code = SolveGaussJordan(a, g, Lb, Ub, HInv, dx, det);
        if (code != OptimOk) break;
        CopyVectorSlice(X, x1, Lb, Ub);
        code = LineMinimise(Func, X, dx, Lb, Ub, 100, 0.01L, f1);
        // An objective of exactly 0 (a perfect fit) cannot decrease: staying
        // at 0 counts as a decrease.
        decreased = f1 - FMin < 1e-10L * FMin || (FMin == 0 && f1 <= 0);
        if (!decreased) {
          lambda *= 10;
          if (lambda > 1000) code = OptimDamping;
        }
      } while (!decreased && code == OptimOk);
      converged = ParametersConverged(x1, X, Lb, Ub, Tol);
      lambda *= 0.1L;
      FMin = f1;
    }
    ++iter;
    if (iter > MaxIter) code = OptimIterLimit;
  } while (!done && code == OptimOk);
  return code;
}

// ---------------------------------------------------------------------------
// BFGS
// ---------------------------------------------------------------------------

std::int32_t BfgsMinimise(const TObjectiveFunc& Func, const TGradientProc& GradProc, TVector& X, int Lb, int Ub,
                          int MaxIter, extended Tol, extended& FMin, TMatrix& HInv) {
  RequireParameters("BfgsMinimise", X, Lb, Ub);
  RequireBlock("BfgsMinimise", HInv, Lb, Ub, Lb, Ub);
  TVector x1(Ub), g(Ub), g1(Ub), dx(Ub), dX(Ub), dG(Ub), hdg(Ub), u(Ub);
  int iter = 0;
  bool converged = false;
  FMin = Func(X);
  for (int i = Lb; i <= Ub; ++i)
    for (int j = Lb; j <= Ub; ++j) HInv[i][j] = i == j ? 1.0L : 0.0L;
  GradProc(Func, X, Lb, Ub, g);
  if (LargestAbsolute(g, Lb, Ub) <= MachineEpsilon) {
    converged = true;
  } else {
    for (int i = Lb; i <= Ub; ++i) dx[i] = -g[i];
  }
  while (!converged && iter < MaxIter) {
    const extended norm = LargestAbsolute(dx, Lb, Ub);
    if (norm > 1)
      for (int i = Lb; i <= Ub; ++i) dx[i] /= norm;
    CopyVectorSlice(x1, X, Lb, Ub);
    CopyVectorSlice(g1, g, Lb, Ub);
    // A line search that finds no minimum along the direction is a failure,
    // not convergence.
    if (LineMinimise(Func, X, dx, Lb, Ub, 100, 0.01L, FMin) != OptimOk) return OptimIterLimit;
    GradProc(Func, X, Lb, Ub, g);
    extended dxdg = 0.0L, dghdg = 0.0L;
    for (int i = Lb; i <= Ub; ++i) {
      dX[i] = X[i] - x1[i];
      dG[i] = g[i] - g1[i];
    }
    for (int i = Lb; i <= Ub; ++i) {
      extended s = 0.0L;
      for (int j = Lb; j <= Ub; ++j) s += HInv[i][j] * dG[j];
      hdg[i] = s;
      dxdg += dX[i] * dG[i];
    }
    for (int i = Lb; i <= Ub; ++i) dghdg += dG[i] * hdg[i];
    if (dxdg == 0 || dghdg == 0) {
      converged = true;
      break;
    }
    for (int i = Lb; i <= Ub; ++i) u[i] = dX[i] / dxdg - hdg[i] / dghdg;
    for (int i = Lb; i <= Ub; ++i)
      for (int j = Lb; j <= Ub; ++j) HInv[i][j] += dX[i] * dX[j] / dxdg - hdg[i] * hdg[j] / dghdg + dghdg * u[i] * u[j];
    for (int i = Lb; i <= Ub; ++i) {
      extended s = 0.0L;
      for (int j = Lb; j <= Ub; ++j) s += HInv[i][j] * g[j];
      dx[i] = -s;
    }
    converged = ParametersConverged(x1, X, Lb, Ub, Tol);
    ++iter;
  }
  return converged ? OptimOk : OptimIterLimit;
}

}  // namespace numlib
