#pragma once
// The Shapiro-Wilk W test of normality for an uncensored sample (algorithm
// AS R94 with its published coefficients).
//
// Error convention: the routine reports through its ShapiroWilkStatus (below)
// only and never throws; every vector is accepted.
#include <cstdint>
#include <string>

#include "numlib/matrices.h"

namespace numlib {

// The values are those of the algorithm's error flag.
enum class ShapiroWilkStatus : std::int32_t {
  Ok = 0,
  TooFew = 1,     // fewer than 3 values
  TooMany = 2,    // more than 5000 values: a warning, the result is full
  ZeroRange = 6,  // all values equal
};

// The smallest range that counts as non-zero, and the p-value returned when
// the statistic lies beyond the small-sample bound.
inline constexpr double kSwTiny = 1.175495E-38;

// The sample is x[1..n] with n = x.Ub() (index 0 unused); it is sorted
// ascending in place. A negative incoming w asks only for the p-value of the
// statistic -w (the data then serve only for n); w comes back as -w.
// Otherwise w and pw receive the statistic and its p-value. TooFew and
// ZeroRange leave w and pw at 1. For n = 3 the p-value is kept within [0, 1].
[[nodiscard]] ShapiroWilkStatus ShapiroWilk(Vector& x, double& w, double& pw);

// The text of a status: "No error", ..., "Undefined error" for a value
// outside the enumeration.
void ShapiroWilkMessage(ShapiroWilkStatus status, std::string& text);

}  // namespace numlib
