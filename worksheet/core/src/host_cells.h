// Cell tests shared by the host conversions (private to the core).
#pragma once

#include <cmath>
#include <cstdint>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"

namespace quorbit {

inline bool IsNumericScalar(const HostValue& v) {
  const std::uint16_t t = v.Type();
  return t >= kVarSmallint && t <= kVarDouble;
}

// Reads one cell for the testing converters: a finite number of codes 2-5,
// or false.
inline bool NumericCell(const HostValue& cell, long double& x) {
  if (!IsNumericScalar(cell)) return false;
  x = NumericValue(cell);
  return std::isfinite(x);
}

// A number read from the host that is not finite (NaN, an infinity) is not
// a number for the converters.
inline long double FiniteNumber(double x) {
  if (!std::isfinite(x)) throw HostError("The value is not a finite number");
  return x;
}

inline const HostArray& ArrayOf(const HostValue& v) { return v.AsArray(); }

inline HostValue Cell2(const HostValue& array, std::int32_t i, std::int32_t j) { return ArrayOf(array).Get(i, j); }

}  // namespace quorbit
