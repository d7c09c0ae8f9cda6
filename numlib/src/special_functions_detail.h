#pragma once
// What the special-function families share among themselves: constants,
// Stirling's error and the deviance term, the incomplete gamma and beta
// prefactors and the incomplete beta function of a split argument. Private
// to numlib's sources.
#include <cmath>

#include "numlib/elementary_functions.h"

namespace numlib::special_detail {

inline constexpr extended kPi = 3.141592653589793238L;
inline constexpr extended kLnPi = 1.144729885849400174L;
inline constexpr extended kSqrt2Pi = 2.506628274631000502L;
inline constexpr extended kLnSqrt2Pi = 0.91893853320467274178L;
inline constexpr extended kInvSqrt2Pi = 0.3989422804014326780L;
inline constexpr extended kInvSqrt2 = 0.7071067811865475244L;
// 2^63 and 2^-63: rescaling of the continued fractions.
inline constexpr extended kBig = 9.223372036854775808e18L;
inline constexpr extended kBigInv = 1.084202172485504434007e-19L;

// Shapes above this go through Stirling's series instead of log-gamma values
// of size a ln a, whose difference would lose the digits of the result.
inline constexpr extended kLargeShape = 30.0L;

// |e| up to which LogGammaOnePlus holds.
inline constexpr extended kLogGammaOnePlusRange = 0.1L;
// ln Gamma(1 + e) for |e| <= kLogGammaOnePlusRange, from the Taylor series.
extended LogGammaOnePlus(extended e);
// ln n! - ((n + 1/2) ln n - n + ln sqrt(2 pi)): the error of Stirling's formula.
extended StirlingError(extended n);
// x ln(x / m) + m - x without cancellation when x is near m.
extended DevianceTerm(extended x, extended m);

// ln(x^a e^-x / Gamma(a)), the prefactor of the incomplete gamma functions.
extended IncompleteGammaLogFactor(extended a, extended x);

// The argument of the incomplete beta function as x and 1 - x, each as
// accurate as the caller has it: one is usually the caller's exact argument,
// the other rounded, and a distribution function can form both from its own
// arguments. Each logarithm comes from the smaller of the two, which holds
// the digits that the larger one has lost.
struct UnitArgument {
  extended x, xc;
  [[nodiscard]] extended LogX() const { return x <= 0.5L ? std::log(x) : std::log1p(-xc); }
  [[nodiscard]] extended LogXc() const { return xc <= 0.5L ? std::log(xc) : std::log1p(-x); }
};

// ln(x^a (1 - x)^b / B(a, b)) when a shape exceeds kLargeShape.
extended LogBetaPowersLargeShape(extended a, extended b, const UnitArgument& u);
// I_x(a, b) for positive shapes and 0 <= x <= 1 given as x and 1 - x.
extended RegularisedIncompleteBeta(extended a, extended b, UnitArgument u, MathStatus* status);

}  // namespace numlib::special_detail
