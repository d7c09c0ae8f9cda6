#pragma once
// Simulated annealing over a box XMin..XMax with adaptive step lengths: trial
// moves along one coordinate at a time, Metropolis acceptance at a
// temperature that falls geometrically, and per-coordinate step lengths tuned
// so that about half of the trials are accepted.
//
// Error convention: the result is an OptimStatus, Ok or IterLimit; nothing is
// raised of its own, and an exception raised by the objective passes through.
// A slice outside one of the caller's arrays throws std::out_of_range.
#include <cstdint>

#include "numlib/minimisers.h"
#include "numlib/random_deviates.h"

namespace numlib {

inline constexpr int kTempSteps = 5;              // step-length adjustments per temperature
inline constexpr int kStepSweeps = 15;            // sweeps over all coordinates between adjustments
inline constexpr extended kTempReduction = 0.9L;  // temperature factor after each stage
inline constexpr int kAnnealingCycles = 1;        // annealing cycles per call

// Minimises Func over the box. X: start point in, best point out; FMin its
// value. MaxIter bounds the number of temperature stages; Tol is the
// tolerance of the step-length test. The run-time generator is seeded from
// the clock and the multiply-with-carry generator from it, whose uniforms the
// run then draws, so two runs on the same data differ. Returns Ok or
// IterLimit.
[[nodiscard]] OptimStatus SimulatedAnnealing(const ObjectiveFunc& func, Vector& x, const Vector& xMin,
                                             const Vector& xMax, int lb, int ub, int maxIter, extended tol,
                                             extended& fMin);

// The same run drawing every uniform from uniform, with nothing reseeded.
[[nodiscard]] OptimStatus SimulatedAnnealing(const ObjectiveFunc& func, Vector& x, const Vector& xMin,
                                             const Vector& xMax, int lb, int ub, int maxIter, extended tol,
                                             extended& fMin, UniformFunc uniform);

// Metropolis rule: a decrease is accepted; otherwise the move is accepted when
// CheckedExp(-Delta / T) exceeds a fresh uniform (so Delta = 0 always is).
[[nodiscard]] bool AnnealingAccept(extended delta, extended t, UniformFunc uniform);

}  // namespace numlib
