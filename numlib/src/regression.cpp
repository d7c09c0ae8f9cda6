#include "numlib/regression.h"

#include <cmath>

#include "numlib/minimisers.h"
#include "numlib/distribution_functions.h"
#include "numlib/vector_statistics.h"

namespace numlib {

namespace {

void RequireObservations(const char* routine, const TVector& v, int N) {
  if (N < FirstPoint) detail::ThrowOutOfRange(routine);
  RequireSlice(routine, v, FirstPoint, N);
}

std::int32_t StraightLineFitCore(const TVector& X, const TVector& Y, const TVector* W, int N, TVector& B, TMatrix& V) {
  RequireObservations("StraightLineFit", X, N);
  RequireObservations("StraightLineFit", Y, N);
  if (W) RequireObservations("StraightLineFit", *W, N);
  RequireSlice("StraightLineFit", B, 0, 1);
  RequireBlock("StraightLineFit", V, 0, 1, 0, 1);
  extended s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = FirstPoint; i <= N; ++i) {
    const extended w = W ? (*W)[i] : 1.0L;
    const extended wx = w * X[i];
    s += w;
    sx += wx;
    sy += w * Y[i];
    sxx += wx * X[i];
    sxy += wx * Y[i];
  }
  const extended d = s * sxx - sx * sx;
  if (!(d > 0)) return RegSingular;
  V[0][0] = sxx / d;
  V[0][1] = V[1][0] = -sx / d;
  V[1][1] = s / d;
  B[0] = V[0][0] * sy + V[0][1] * sxy;
  B[1] = V[1][0] * sy + V[1][1] * sxy;
  return 0;
}

std::int32_t MultipleLinearFitCore(const TMatrix& X, const TVector& Y, const TVector* W, int N, int NVar,
                                   bool ConstTerm, TVector& B, TMatrix& V) {
  RequireObservations("MultipleLinearFit", Y, N);
  if (W) RequireObservations("MultipleLinearFit", *W, N);
  if (NVar < 0) detail::ThrowOutOfRange("MultipleLinearFit");
  RequireBlock("MultipleLinearFit", X, 1, NVar, FirstPoint, N);
  const int lb = ConstTerm ? 0 : 1;
  RequireSlice("MultipleLinearFit", B, lb, NVar);
  RequireBlock("MultipleLinearFit", V, lb, NVar, lb, NVar);
  const int n = N - FirstPoint + 1;
  const int ub1 = lb + n - 1;  // design rows lb..ub1, observation i = k - lb + FirstPoint
  TMatrix a(ub1, NVar), v(NVar, NVar);
  TVector b(ub1), s(NVar);
  for (int k = lb; k <= ub1; ++k) {
    const int i = k - lb + FirstPoint;
    const extended sw = W ? std::sqrt((*W)[i]) : 1.0L;
    if (ConstTerm) a[k][0] = sw;
    for (int j = 1; j <= NVar; ++j) a[k][j] = sw * X[j][i];
    b[k] = sw * Y[i];
  }
  const std::int32_t code = SingularValueDecompose(a, lb, ub1, NVar, s, v);
  if (code != 0) return code;
  ZeroSmallSingularValues(s, lb, NVar, MachineEpsilon * n);
  SolveBySingularValues(a, s, v, b, lb, ub1, NVar, B);
  for (int i = lb; i <= NVar; ++i)
    for (int j = i; j <= NVar; ++j) {
      extended sum = 0;
      for (int k = lb; k <= NVar; ++k)
        if (s[k] > 0) sum += v[i][k] * v[j][k] / (s[k] * s[k]);
      V[i][j] = V[j][i] = sum;
    }
  return 0;
}

// U[k][i] := X[i]^k, k = 1..Deg, by repeated multiplication.
TMatrix PowerDesignMatrix(const TVector& X, int N, int Deg) {
  RequireObservations("PolynomialFit", X, N);
  TMatrix u(Deg < 1 ? 1 : Deg, N);
  for (int i = FirstPoint; i <= N; ++i) {
    extended p = 1;
    for (int k = 1; k <= Deg; ++k) u[k][i] = p *= X[i];
  }
  return u;
}

std::int32_t GenericNonlinearFit(TModelFunc Func, TModelDerivProc Deriv, const TVector& X, const TVector& Y,
                                 const TVector* W, int N, int Lb, int Ub, int MaxIter, extended Tol, TVector& B,
                                 const TVector& BMin, const TVector& BMax, TMatrix& V) {
  RequireObservations("NonlinearFit", X, N);
  RequireObservations("NonlinearFit", Y, N);
  if (W) RequireObservations("NonlinearFit", *W, N);
  if (Lb > Ub || Lb < 0) detail::ThrowOutOfRange("NonlinearFit");
  RequireSlice("NonlinearFit", B, Lb, Ub);
  RequireSlice("NonlinearFit", BMin, Lb, Ub);
  RequireSlice("NonlinearFit", BMax, Lb, Ub);

  const TObjectiveFunc objective = [&](const TVector& b) -> extended {
    for (int j = Lb; j <= Ub; ++j)
      if (b[j] < BMin[j] || b[j] > BMax[j]) return ObjectiveWall;
    extended sum = 0;
    for (int i = FirstPoint; i <= N && !(sum > ObjectiveWall); ++i) {
      const extended r = Y[i] - Func(X[i], b);
      sum += W ? (*W)[i] * r * r : r * r;
    }
    return sum > ObjectiveWall ? ObjectiveWall : sum;
  };
  // Half the gradient and half the Gauss-Newton matrix of the sum of squares,
  // from the model values at b itself.
  TVector d(Ub);
  const THessianProc hessian = [&](const TObjectiveFunc&, TVector& b, int lb, int ub, TVector& G, TMatrix& H) {
    for (int j = lb; j <= ub; ++j) {
      G[j] = 0;
      for (int k = j; k <= ub; ++k) H[j][k] = 0;
    }
    for (int i = FirstPoint; i <= N; ++i) {
      const extended yc = Func(X[i], b);
      const extended w = W ? (*W)[i] : 1.0L;
      const extended r = Y[i] - yc;
      Deriv(Func, X[i], yc, b, d);
      for (int j = lb; j <= ub; ++j) {
        G[j] -= w * r * d[j];
        const extended wd = w * d[j];
        for (int k = j; k <= ub; ++k) H[j][k] += wd * d[k];
      }
    }
    for (int j = lb; j <= ub; ++j)
      for (int k = j + 1; k <= ub; ++k) H[k][j] = H[j][k];
  };
  extended fmin = 0;
  return MarquardtMinimise(objective, hessian, B, Lb, Ub, MaxIter, Tol, fmin, V);
}

void RegressionTestsCore(const TVector& Y, const TVector& YCalc, const TVector* W, int N, int Lb, int Ub, TMatrix& V,
                         TRegressionTests& Test) {
  RequireObservations("RegressionTests", Y, N);
  RequireObservations("RegressionTests", YCalc, N);
  if (W) RequireObservations("RegressionTests", *W, N);
  RequireBlock("RegressionTests", V, Lb, Ub, Lb, Ub);
  const int n = N - FirstPoint + 1;
  const int p = Ub - Lb + 1;
  if (p < n) {
    const extended ybar = VectorMean(Y, FirstPoint, N);
    extended sst, ssr, sse;
    if (W) {
      sst = WeightedSumSquaredDeviations(Y, *W, FirstPoint, N, ybar);
      ssr = WeightedSumSquaredDeviations(YCalc, *W, FirstPoint, N, ybar);
      sse = WeightedSumSquaredDifferences(Y, YCalc, *W, FirstPoint, N);
    } else {
      sst = SumSquaredDeviations(Y, FirstPoint, N, ybar);
      ssr = SumSquaredDeviations(YCalc, FirstPoint, N, ybar);
      sse = SumSquaredDifferences(Y, YCalc, FirstPoint, N);
    }
    Test.R2 = ssr / sst;
    Test.R2a = 1 - (n - 1) * (1 - Test.R2) / (n - p);
    Test.Vr = sse / (n - p);
    if (p == 1) {  // no regression degree of freedom
      Test.F = 0;
      Test.Prob = 1;
    } else if (Test.Vr > 0) {
      Test.F = (ssr / (p - 1)) / Test.Vr;
      Test.Prob = FDistUpperTail(p - 1, n - p, Test.F);
    } else {
      Test.F = LargestReal;
      Test.Prob = 0;
    }
  } else {
    Test.Vr = 0;
    Test.R2 = 1;
    Test.R2a = 0;
    Test.F = 0;
    Test.Prob = 1;
  }
  for (int j = Lb; j <= Ub; ++j)
    for (int k = j; k <= Ub; ++k) V[k][j] = V[j][k] = Test.Vr * V[j][k];
}

}  // namespace

void SetNonlinearOptimiser(std::uint8_t Code) { FitOptimiser = Code; }

std::int32_t StraightLineFit(const TVector& X, const TVector& Y, int N, TVector& B, TMatrix& V) {
  return StraightLineFitCore(X, Y, nullptr, N, B, V);
}

std::int32_t WeightedStraightLineFit(const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B,
                                     TMatrix& V) {
  return StraightLineFitCore(X, Y, &W, N, B, V);
}

std::int32_t MultipleLinearFit(const TMatrix& X, const TVector& Y, int N, int NVar, bool ConstTerm, TVector& B,
                               TMatrix& V) {
  return MultipleLinearFitCore(X, Y, nullptr, N, NVar, ConstTerm, B, V);
}

std::int32_t WeightedMultipleLinearFit(const TMatrix& X, const TVector& Y, const TVector& W, int N, int NVar,
                                       bool ConstTerm, TVector& B, TMatrix& V) {
  return MultipleLinearFitCore(X, Y, &W, N, NVar, ConstTerm, B, V);
}

std::int32_t PolynomialFit(const TVector& X, const TVector& Y, int N, int Deg, TVector& B, TMatrix& V) {
  return MultipleLinearFitCore(PowerDesignMatrix(X, N, Deg), Y, nullptr, N, Deg, true, B, V);
}

std::int32_t WeightedPolynomialFit(const TVector& X, const TVector& Y, const TVector& W, int N, int Deg, TVector& B,
                                   TMatrix& V) {
  return MultipleLinearFitCore(PowerDesignMatrix(X, N, Deg), Y, &W, N, Deg, true, B, V);
}

std::int32_t NonlinearFit(TModelFunc Func, TModelDerivProc Deriv, const TVector& X, const TVector& Y, int N, int Lb,
                          int Ub, int MaxIter, extended Tol, TVector& B, const TVector& BMin, const TVector& BMax,
                          TMatrix& V) {
  return GenericNonlinearFit(Func, Deriv, X, Y, nullptr, N, Lb, Ub, MaxIter, Tol, B, BMin, BMax, V);
}

std::int32_t WeightedNonlinearFit(TModelFunc Func, TModelDerivProc Deriv, const TVector& X, const TVector& Y,
                                  const TVector& W, int N, int Lb, int Ub, int MaxIter, extended Tol, TVector& B,
                                  const TVector& BMin, const TVector& BMax, TMatrix& V) {
  return GenericNonlinearFit(Func, Deriv, X, Y, &W, N, Lb, Ub, MaxIter, Tol, B, BMin, BMax, V);
}

void NumericalModelDerivatives(TModelFunc Func, extended X, extended Y, TVector& B, TVector& D, int Lb, int Ub) {
  static const extended step = std::sqrt(MachineEpsilon);
  for (int j = Lb; j <= Ub; ++j) {
    const extended saved = B[j];
    B[j] = saved + (saved == 0 ? step : step * std::fabs(saved));
    D[j] = (Func(X, B) - Y) / (B[j] - saved);
    B[j] = saved;
  }
}

void RegressionTests(const TVector& Y, const TVector& YCalc, int N, int Lb, int Ub, TMatrix& V,
                     TRegressionTests& Test) {
  RegressionTestsCore(Y, YCalc, nullptr, N, Lb, Ub, V, Test);
}

void WeightedRegressionTests(const TVector& Y, const TVector& YCalc, const TVector& W, int N, int Lb, int Ub,
                             TMatrix& V, TRegressionTests& Test) {
  RegressionTestsCore(Y, YCalc, &W, N, Lb, Ub, V, Test);
}

void ParameterTStatistics(const TVector& B, const TMatrix& V, int N, int Lb, int Ub, TVector& SE, TVector& T,
                          TVector& Prob) {
  const int df = (N - FirstPoint + 1) - (Ub - Lb + 1);
  for (int j = Lb; j <= Ub; ++j) {
    if (V[j][j] > 0) {
      SE[j] = std::sqrt(V[j][j]);
      T[j] = B[j] / SE[j];
      Prob[j] = StudentTwoTail(df, T[j]);
    } else {
      SE[j] = 0;
      T[j] = LargestReal;
      Prob[j] = 0;
    }
  }
}

void CovarianceToCorrelation(const TMatrix& V, int Lb, int Ub, TMatrix& R) {
  for (int i = Lb; i <= Ub; ++i) {
    R[i][i] = 1;
    for (int j = i + 1; j <= Ub; ++j) R[i][j] = R[j][i] = V[i][j] / std::sqrt(V[j][j] * V[i][i]);
  }
}

}  // namespace numlib
