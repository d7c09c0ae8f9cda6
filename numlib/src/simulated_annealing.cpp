/*
 * Minimises an objective over the box xMin..xMax on the index slice lb..ub by simulated annealing.
 * Each cycle sets a starting temperature from random probes. It then moves one coordinate at a
 * time under a Metropolis acceptance rule, tunes each step so that between 40 and 60 percent of
 * moves are accepted, and cools. A cycle ends when every step falls below tolerance or the
 * iteration limit passes. It leaves the best point in x, where the next cycle starts.
 */
#include "numlib/simulated_annealing.h"

#include <cmath>
#include <numbers>

#include "numlib/multiply_with_carry.h"
#include "numlib/vector_statistics.h"

namespace numlib {

namespace {

constexpr int kTemperatureProbes = 50;

// The starting temperature from 50 random probes, one coordinate at a time:
// the median uphill step over ln 2, or 1 when no probe went uphill. X ends at
// the last probe point, whose value goes to FLast.
extended InitialTemperature(const ObjectiveFunc& func, Vector& x, const Vector& xMin, const Vector& range, int lb,
                            int ub, UniformFunc uniform, extended& fLast) {
  Vector increase(kTemperatureProbes);
  extended f0 = func(x);
  int count = 0;
  // The probed coordinate cycles through lb..ub, wrapping after ub.
  for (int probe = 0, i = lb; probe < kTemperatureProbes; ++probe) {
    x[i] = xMin[i] + range[i] * uniform();
    const extended f1 = func(x);
    if (f1 > f0) increase[++count] = f1 - f0;
    f0 = f1;
    i = i == ub ? lb : i + 1;
  }
  fLast = f0;
  // At T = median / ln 2, a median uphill step is accepted with probability exp(-ln 2) = 1/2.
  return count > 0 ? VectorMedian(increase, 1, count) / std::numbers::ln2_v<extended> : 1.0L;
}

bool StepsConverged(const Vector& step, const Vector& xopt, int lb, int ub, extended tol) {
  for (int i = lb; i <= ub; ++i)
    if (!(step[i] < RealMax(tol, tol * std::fabs(xopt[i])))) return false;
  return true;
}

OptimStatus AnnealingCycle(const ObjectiveFunc& func, Vector& x, const Vector& xMin, const Vector& xMax, int lb, int ub,
                           int maxIter, extended tol, extended& fMin, UniformFunc uniform) {
  Vector range(ub), step(ub), xopt(ub);
  IntVector nacc(ub);
  for (int i = lb; i <= ub; ++i) {
    range[i] = xMax[i] - xMin[i];
    // Steps start at half the box width.
    step[i] = range[i] / 2;
  }
  CopyVectorSlice(xopt, x, lb, ub);
  extended f = func(x);
  // fMin restarts at the value of x, which after an earlier cycle is that cycle's best point.
  fMin = f;
  // The probes move X; the Metropolis reference is the value where the search
  // goes on from.
  extended t = InitialTemperature(func, x, xMin, range, lb, ub, uniform, f);
  int k = 0;
  do {
    for (int adjust = 0; adjust < kTempSteps; ++adjust) {
      for (int sweep = 0; sweep < kStepSweeps; ++sweep) {
        for (int i = lb; i <= ub; ++i) {
          const extended saved = x[i];
          // A uniform offset in [-step, step]; a point outside the box is redrawn uniformly inside
          // it.
          x[i] = saved + step[i] * (2 * uniform() - 1);
          if (x[i] < xMin[i] || x[i] > xMax[i]) x[i] = xMin[i] + range[i] * uniform();
          const extended f1 = func(x);
          if (AnnealingAccept(f1 - f, t, uniform)) {
            ++nacc[i];
            f = f1;
          } else {
            x[i] = saved;
          }
          if (f < fMin) {
            fMin = f;
            CopyVectorSlice(xopt, x, lb, ub);
          }
        }
      }
      for (int i = lb; i <= ub; ++i) {
        // Example: 16 of 20 sweeps accepted gives ratio 0.8, so the step doubles, capped at the
        // range; no acceptances divide it by 3.
        const extended ratio = static_cast<extended>(nacc[i]) / kStepSweeps;
        if (ratio > 0.6L) {
          step[i] *= 1 + 2 * (ratio - 0.6L) / 0.4L;
          if (step[i] > range[i]) step[i] = range[i];
        } else if (ratio < 0.4L) {
          step[i] /= 1 + 2 * (0.4L - ratio) / 0.4L;
        }
        nacc[i] = 0;
      }
    }
    t *= kTempReduction;
    ++k;
  } while (!(StepsConverged(step, xopt, lb, ub, tol) || k > maxIter));
  CopyVectorSlice(x, xopt, lb, ub);
  return k > maxIter ? OptimStatus::IterLimit : OptimStatus::Ok;
}

}  // namespace

// Downhill moves are always taken; uphill ones with probability exp(-delta / t).
bool AnnealingAccept(extended delta, extended t, UniformFunc uniform) {
  if (delta < 0) return true;
  return CheckedExp(-delta / t) > uniform();
}

OptimStatus SimulatedAnnealing(const ObjectiveFunc& func, Vector& x, const Vector& xMin, const Vector& xMax, int lb,
                               int ub, int maxIter, extended tol, extended& fMin, UniformFunc uniform) {
  if (lb > ub || lb < 0) detail::ThrowOutOfRange("SimulatedAnnealing");
  RequireSlice("SimulatedAnnealing", x, lb, ub);
  RequireSlice("SimulatedAnnealing", xMin, lb, ub);
  RequireSlice("SimulatedAnnealing", xMax, lb, ub);
  OptimStatus status = OptimStatus::Ok;
  // A cycle that hits the iteration limit ends the run.
  for (int cycle = 0; cycle < kAnnealingCycles && status == OptimStatus::Ok; ++cycle)
    status = AnnealingCycle(func, x, xMin, xMax, lb, ub, maxIter, tol, fMin, uniform);
  return status;
}

OptimStatus SimulatedAnnealing(const ObjectiveFunc& func, Vector& x, const Vector& xMin, const Vector& xMax, int lb,
                               int ub, int maxIter, extended tol, extended& fMin) {
  RuntimeRandomize();
  const std::int32_t second = RuntimeRandomBelow(10000);
  const std::int32_t first = RuntimeRandomBelow(10000);
  SeedMwc(first, second);
  return SimulatedAnnealing(func, x, xMin, xMax, lb, ub, maxIter, tol, fMin, MwcUniform);
}

}  // namespace numlib
