#pragma once
// Bottom of the numerical library: the numerical status, the machine
// constants, checked exponentials and logarithms, powers, the hypotenuse,
// the Lambert W function and a few small helpers. Everything is computed in
// 80-bit extended precision; nothing here allocates or throws.
#include <cstdint>

#include "platform/extended.h"

namespace numlib {

using extended = platform::extended;

// ---------------------------------------------------------------------------
// Status
// ---------------------------------------------------------------------------

// The numerical status of the elementary and special functions. A routine
// that can fail takes a last argument `MathStatus* status` (null when the
// caller does not ask): given one, it stores Ok or the failure there, and on
// a failure returns the default value documented for it. Nothing keeps a
// status between calls. The other modules return a status type of their own
// (MatrixStatus, EigenStatus, PolyStatus, OptimStatus, FitStatus,
// ShapiroWilkStatus; see each header); none of them reads or writes a
// MathStatus.
enum class MathStatus : std::int32_t {
  Ok = 0,
  DomainError = -1,    // argument outside the domain
  Singularity = -2,    // pole, logarithm of 0
  Overflow = -3,       // a result above LargestReal
  Underflow = -4,      // a result below the smallest normal value
  NoConvergence = -6,  // a series or continued fraction did not converge
};

// *status := Ok when a status is asked for.
constexpr void ClearStatus(MathStatus* status) {
  if (status != nullptr) *status = MathStatus::Ok;
}
// *status := code when a status is asked for; returns defaultValue.
constexpr extended Fail(MathStatus* status, MathStatus code, extended defaultValue) {
  if (status != nullptr) *status = code;
  return defaultValue;
}

// ---------------------------------------------------------------------------
// Machine constants, built from their bit patterns
// ---------------------------------------------------------------------------

namespace detail {
// 2^e for |e| small enough to stay normal or land exactly on a denormal power.
constexpr extended Power2(int e) {
  extended r = 1.0L;
  extended b = e >= 0 ? 2.0L : 0.5L;
  for (unsigned n = static_cast<unsigned>(e >= 0 ? e : -e); n != 0; n >>= 1) {
    if (n & 1U) r *= b;
    if (n > 1) b *= b;  // no square beyond the last bit (it could overflow)
  }
  return r;
}
// The extended value with the given biased exponent and 64-bit significand.
constexpr extended FromBits(int biasedExponent, std::uint64_t significand) {
  // A denormal (biased exponent 0) scales like biased exponent 1.
  const int e = (biasedExponent == 0 ? 1 : biasedExponent) - 16383 - 63;
  // Split the scaling so that no intermediate leaves the exact range.
  return e < -16000 ? static_cast<extended>(significand) * Power2(-16000) * Power2(e + 16000)
                    : static_cast<extended>(significand) * Power2(e);
}
}  // namespace detail

// 2^-63 plus 51 units in its last place: 1.08420217248550444E-19. Pivot
// threshold of the matrix routines and base of difference steps.
inline constexpr extended kMachineEpsilon = detail::FromBits(16383 - 63, (std::uint64_t{1} << 63) + 51);
// Biased exponent 32766, significand 2^64 - 11398: 1.18973149535723103E+4932,
// just below the largest finite value. Returned on overflow and singularity.
inline constexpr extended kLargestReal = detail::FromBits(32766, ~std::uint64_t{0} - 11397);
// Denormal, significand 2^61 + 1425: 8.405257857780239E-4933. Underflow guard
// of IntegerPower.
inline constexpr extended kSmallestReal = detail::FromBits(0, (std::uint64_t{1} << 61) + 1425);
// ln 2^-16382: below it an exponential underflows.
inline constexpr extended kMinLogArgument = -11355.137111933024L;
// ln of the largest extended value: above it an exponential overflows.
inline constexpr extended kMaxLogArgument = 11356.523406294143L;

// The sign that SignOf gives for 0.
inline constexpr std::int8_t kZeroSignValue = 1;
// Round(-CheckedLog2(MachineEpsilon)).
inline constexpr std::int32_t kMantissaBits = 63;

// ---------------------------------------------------------------------------
// Small routines
// ---------------------------------------------------------------------------

[[nodiscard]] constexpr std::int32_t IntegerMin(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
[[nodiscard]] constexpr extended RealMax(extended a, extended b) { return a > b ? a : b; }
// 1 when x > 0, -1 when x < 0, ZeroSignValue when x = 0.
[[nodiscard]] constexpr std::int32_t SignOf(extended x) { return x > 0 ? 1 : (x < 0 ? -1 : kZeroSignValue); }
// |a| when b >= 0, else -|a|.
[[nodiscard]] constexpr extended TransferSign(extended a, extended b) {
  const extended m = a < 0 ? -a : a;
  return b >= 0 ? m : -m;
}
constexpr void SwapReals(extended& a, extended& b) {
  const extended t = a;
  a = b;
  b = t;
}
// Rounds to the nearest integer, halves to even (whatever the FPU rounding mode).
[[nodiscard]] extended Round(extended x);

// ---------------------------------------------------------------------------
// Checked exponentials and logarithms
// ---------------------------------------------------------------------------

// e^x; below MinLogArgument: underflow, 0; above MaxLogArgument: overflow, LargestReal.
extended CheckedExp(extended x, MathStatus* status = nullptr);
// 10^x through CheckedExp(x ln 10).
extended CheckedExp10(extended x, MathStatus* status = nullptr);
// ln x; x < 0: domain error, x = 0: singularity; both return -LargestReal.
extended CheckedLn(extended x, MathStatus* status = nullptr);
// log2 x with the errors of CheckedLn.
extended CheckedLog2(extended x, MathStatus* status = nullptr);

// ---------------------------------------------------------------------------
// Powers, hypotenuse, Lambert W
// ---------------------------------------------------------------------------

// x^n by squaring; 0^n (n < 0): singularity, LargestReal; a reciprocal that
// would overflow: overflow, LargestReal with the sign of the result.
extended IntegerPower(extended x, std::int32_t n, MathStatus* status = nullptr);
// x^y; integral y goes to IntegerPower (negative bases allowed), otherwise a
// negative base is a domain error (0).
extended RealPower(extended x, extended y, MathStatus* status = nullptr);
// sqrt(x^2 + y^2) without overflow or destructive underflow.
extended Pythag(extended x, extended y);
// W with W e^W = x: upper branch W0 (x >= -1/e) or lower branch W-1
// (-1/e <= x < 0). With offset true the argument is x + 1/e, which keeps
// precision near the branch point. -1/e is held as the rounded constant
// -exp(-1) and the remainder, so that x near it keeps its offset as well; x
// equal to the rounded constant is the branch point (-1). Outside the domain:
// domain error, 0.
extended LambertW(extended x, bool upperBranch, bool offset, MathStatus* status = nullptr);

}  // namespace numlib
