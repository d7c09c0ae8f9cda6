#pragma once
// The gamma function, its logarithm and the factorial in extended precision,
// after the Cephes extended-precision routines and their coefficient tables;
// ln Gamma near its zeros at 1 and 2 from the Taylor series about 1.
//
// Failures never raise: a routine stores its MathStatus (elementary_functions.h)
// in the status it is given and returns the default value documented below;
// "domain error, 0" reads: MathStatus::DomainError, value 0.
#include <cstdint>

#include "numlib/elementary_functions.h"

namespace numlib {

// Gamma(x) overflows above this; ln Gamma(x) above MaxLogGammaArgument.
inline constexpr extended kMaxGammaArgument = 1755.455L;
inline constexpr extended kMaxLogGammaArgument = 1.0484814683901952099E+4928L;
// The largest n whose factorial is finite.
inline constexpr std::int32_t kMaxFactorialArgument = 1754;

// n! for n = 0..33.
extern const extended kFactorialTable[34];

// 1 when x > 0 or when Trunc(|x|) is odd, else -1: the sign of Gamma(x).
[[nodiscard]] extended GammaSign(extended x);

// Gamma(x); x = 0 or a negative integer: singularity,
// GammaSign(x) LargestReal; x > MaxGammaArgument: overflow, LargestReal;
// overflow through the reflection for x <= -13: GammaSign(x) LargestReal.
extended GammaFunction(extended x, MathStatus* status = nullptr);

// ln |Gamma(x)|; x = 0 or a negative integer: singularity,
// LargestReal; x > MaxLogGammaArgument, or a vanishing sine in the reflection
// below -34: overflow, LargestReal.
extended LogGamma(extended x, MathStatus* status = nullptr);

// n!; n < 0: domain error, 1; n > 1754: overflow, LargestReal.
extended Factorial(std::int32_t n, MathStatus* status = nullptr);

}  // namespace numlib
