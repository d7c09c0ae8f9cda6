// Conversions of extended values to 32-bit integers. Each name says how the
// value is rounded and what happens outside the 32-bit range (NaN included).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "numlib/elementary_functions.h"

namespace quorbit {

// Drops the fraction; throws std::range_error outside the 32-bit range.
inline std::int32_t TruncToInt32OrThrow(long double x) {
  if (!(x >= -2147483648.0L && x <= 2147483647.0L)) throw std::range_error("Integer overflow");
  return static_cast<std::int32_t>(x);
}

// Rounds halves to even; throws std::range_error outside the 32-bit range.
inline std::int32_t RoundToInt32OrThrow(long double x) { return TruncToInt32OrThrow(numlib::Round(x)); }

// Rounds halves to even, clamped to the 32-bit range; NaN gives 0.
inline std::int32_t RoundToInt32Clamped(long double x) {
  if (std::isnan(x)) return 0;
  constexpr long double kLo = std::numeric_limits<std::int32_t>::min();
  constexpr long double kHi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::nearbyint(x < kLo ? kLo : (x > kHi ? kHi : x)));
}

}  // namespace quorbit
