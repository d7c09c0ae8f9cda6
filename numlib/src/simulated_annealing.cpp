#include "numlib/simulated_annealing.h"

#include <cmath>
#include <numbers>

#include "numlib/multiply_with_carry.h"
#include "numlib/vector_statistics.h"

namespace numlib {

namespace {

constexpr int TemperatureProbes = 50;

// The starting temperature from 50 random probes, one coordinate at a time:
// the median uphill step over ln 2, or 1 when no probe went uphill. X ends at
// the last probe point, whose value goes to FLast.
extended InitialTemperature(const TObjectiveFunc& Func, TVector& X, const TVector& XMin, const TVector& Range, int Lb,
                            int Ub, TUniformFunc Uniform, extended& FLast) {
  TVector increase(TemperatureProbes);
  extended f0 = Func(X);
  int count = 0;
  for (int probe = 0, i = Lb; probe < TemperatureProbes; ++probe) {
    X[i] = XMin[i] + Range[i] * Uniform();
    const extended f1 = Func(X);
    if (f1 > f0) increase[++count] = f1 - f0;
    f0 = f1;
    i = i == Ub ? Lb : i + 1;
  }
  FLast = f0;
  return count > 0 ? VectorMedian(increase, 1, count) / std::numbers::ln2_v<extended> : 1.0L;
}

bool StepsConverged(const TVector& Step, const TVector& Xopt, int Lb, int Ub, extended Tol) {
  for (int i = Lb; i <= Ub; ++i)
    if (!(Step[i] < RealMax(Tol, Tol * std::fabs(Xopt[i])))) return false;
  return true;
}

std::int32_t AnnealingCycle(const TObjectiveFunc& Func, TVector& X, const TVector& XMin, const TVector& XMax, int Lb,
                            int Ub, int MaxIter, extended Tol, extended& FMin, TUniformFunc Uniform) {
  TVector range(Ub), step(Ub), xopt(Ub);
  TIntVector nacc(Ub);
  for (int i = Lb; i <= Ub; ++i) {
    range[i] = XMax[i] - XMin[i];
    step[i] = range[i] / 2;
  }
  CopyVectorSlice(xopt, X, Lb, Ub);
  extended f = Func(X);
  FMin = f;
  // The probes move X; the Metropolis reference is the value where the search
  // goes on from.
  extended t = InitialTemperature(Func, X, XMin, range, Lb, Ub, Uniform, f);
  int k = 0;
  do {
    for (int adjust = 0; adjust < TempSteps; ++adjust) {
      for (int sweep = 0; sweep < StepSweeps; ++sweep) {
        for (int i = Lb; i <= Ub; ++i) {
          const extended saved = X[i];
          X[i] = saved + step[i] * (2 * Uniform() - 1);
          if (X[i] < XMin[i] || X[i] > XMax[i]) X[i] = XMin[i] + range[i] * Uniform();
          const extended f1 = Func(X);
          if (AnnealingAccept(f1 - f, t, Uniform)) {
            ++nacc[i];
            f = f1;
          } else {
            X[i] = saved;
          }
          if (f < FMin) {
            FMin = f;
            CopyVectorSlice(xopt, X, Lb, Ub);
          }
        }
      }
      for (int i = Lb; i <= Ub; ++i) {
        const extended ratio = static_cast<extended>(nacc[i]) / StepSweeps;
        if (ratio > 0.6L) {
          step[i] *= 1 + 2 * (ratio - 0.6L) / 0.4L;
          if (step[i] > range[i]) step[i] = range[i];
        } else if (ratio < 0.4L) {
          step[i] /= 1 + 2 * (0.4L - ratio) / 0.4L;
        }
        nacc[i] = 0;
      }
    }
    t *= TempReduction;
    ++k;
  } while (!(StepsConverged(step, xopt, Lb, Ub, Tol) || k > MaxIter));
  CopyVectorSlice(X, xopt, Lb, Ub);
  return k > MaxIter ? OptimIterLimit : OptimOk;
}

}  // namespace

bool AnnealingAccept(extended Delta, extended T, TUniformFunc Uniform) {
  if (Delta < 0) return true;
  return CheckedExp(-Delta / T) > Uniform();
}

std::int32_t SimulatedAnnealing(const TObjectiveFunc& Func, TVector& X, const TVector& XMin, const TVector& XMax,
                                int Lb, int Ub, int MaxIter, extended Tol, extended& FMin, TUniformFunc Uniform) {
  if (Lb > Ub || Lb < 0) detail::ThrowOutOfRange("SimulatedAnnealing");
  RequireSlice("SimulatedAnnealing", X, Lb, Ub);
  RequireSlice("SimulatedAnnealing", XMin, Lb, Ub);
  RequireSlice("SimulatedAnnealing", XMax, Lb, Ub);
  std::int32_t code = OptimOk;
  for (int cycle = 0; cycle < AnnealingCycles && code == OptimOk; ++cycle)
    code = AnnealingCycle(Func, X, XMin, XMax, Lb, Ub, MaxIter, Tol, FMin, Uniform);
  return code;
}

std::int32_t SimulatedAnnealing(const TObjectiveFunc& Func, TVector& X, const TVector& XMin, const TVector& XMax,
                                int Lb, int Ub, int MaxIter, extended Tol, extended& FMin) {
  RuntimeRandomize();
  const std::int32_t second = RuntimeRandomBelow(10000);
  const std::int32_t first = RuntimeRandomBelow(10000);
  SeedMwc(first, second);
  return SimulatedAnnealing(Func, X, XMin, XMax, Lb, Ub, MaxIter, Tol, FMin, MwcUniform);
}

}  // namespace numlib
