#pragma once
// Special and distribution functions in extended precision: gamma and its
// logarithm, factorial, the regularised incomplete gamma and beta functions,
// the error function, and the binomial, Poisson, normal, Student, F, beta and
// gamma laws. The gamma family, the incomplete functions and the inverse
// normal follow the Cephes extended-precision routines with their published
// coefficient tables, with these additions for hard arguments: ln Gamma near
// its zeros at 1 and 2 from the Taylor series about 1; Q(a, x) of a small
// shape from the series of the complement; for shapes above 30 the beta and
// gamma prefactors in Stirling's form; and for a small shape b with x near 1
// an expansion in incomplete gamma functions instead of the continued
// fractions. The distribution functions hand 1 - x to the incomplete beta
// function as they form it, without cancellation.
//
// Failures never raise: each sets MathErrorCode (through SetMathError) and
// returns the default value documented per routine. Routines marked "clears"
// set MathErrorCode to 0 on entry.
#include <cstdint>

#include "numlib/elementary_functions.h"

namespace numlib {

// Gamma(x) overflows above this; ln Gamma(x) above MaxLogGammaArgument.
inline constexpr extended MaxGammaArgument = 1755.455L;
inline constexpr extended MaxLogGammaArgument = 1.0484814683901952099E+4928L;
// The largest n whose factorial is finite.
inline constexpr std::int32_t MaxFactorialArgument = 1754;

// n! for n = 0..33.
extern const extended FactorialTable[34];

// C[0] x^N + C[1] x^(N-1) + ... + C[N] by Horner's rule (coefficients of the
// highest power first; N + 1 values).
[[nodiscard]] constexpr extended DescendingPolynomialValue(extended x, const extended* c, int n) {
  extended s = c[0];
  for (int i = 1; i <= n; ++i) s = s * x + c[i];
  return s;
}

// x^N + C[0] x^(N-1) + ... + C[N-1]: the leading coefficient 1 is implied (N values).
[[nodiscard]] constexpr extended MonicPolynomialValue(extended x, const extended* c, int n) {
  extended s = x + c[0];
  for (int i = 1; i < n; ++i) s = s * x + c[i];
  return s;
}

// 1 when x > 0 or when Trunc(|x|) is odd, else -1: the sign of Gamma(x).
[[nodiscard]] extended GammaSign(extended x);

// Gamma(x); clears. x = 0 or a negative integer: singularity,
// GammaSign(x) LargestReal; x > MaxGammaArgument: overflow, LargestReal;
// overflow through the reflection for x <= -13: GammaSign(x) LargestReal.
extended GammaFunction(extended x);

// ln |Gamma(x)|; clears. x = 0 or a negative integer: singularity,
// LargestReal; x > MaxLogGammaArgument, or a vanishing sine in the reflection
// below -34: overflow, LargestReal.
extended LogGamma(extended x);

// n!; clears. n < 0: domain error, 1; n > 1754: overflow, LargestReal.
extended Factorial(std::int32_t n);

// Regularised lower incomplete gamma P(a, x); clears. a <= 0 or x <= 0 gives
// 0 without a code; a vanishing prefactor: underflow, 0.
extended LowerIncompleteGamma(extended a, extended x);

// Regularised upper incomplete gamma Q(a, x); clears. a <= 0 or x <= 0 gives
// 1 without a code; a vanishing prefactor: underflow, 0.
extended UpperIncompleteGamma(extended a, extended x);

// Regularised incomplete beta I_x(a, b); clears. a <= 0, b <= 0 or x < 0:
// domain error, 0; x > 1: domain error, 1. A continued fraction that stops
// after 400 rounds without converging leaves code -6 with the value reached.
extended IncompleteBeta(extended a, extended b, extended x);

// erf x = P(1/2, x^2), negated for x < 0.
extended ErrorFunction(extended x);

// P(X <= k) for X ~ Binomial(n, p); clears. p outside [0, 1], n < 1, k < 0
// or k > n: domain error, 0. k = 0 gives exp(n ln(1 - p)).
extended CumulativeBinomial(std::int32_t n, std::int32_t k, extended p);

// e^-Mu Mu^k / k!; clears. Mu <= 0 or k < 0: domain error, 0. Accurate for
// large means and counts as well (saddle-point form in logarithms).
extended PoissonProbability(std::int32_t k, extended Mu);

// P(X <= k) for X ~ Poisson(Mu); clears. Mu <= 0 or k < 0: domain error, 0.
extended CumulativePoisson(std::int32_t k, extended Mu);

// exp(-x^2/2) / sqrt(2 pi).
extended NormalDensity(extended x);

// The standard normal distribution function.
extended NormalCdf(extended x);

// The x with NormalCdf(x) = p; p <= 0 or p >= 1: domain error, 0. Does not clear.
extended InverseNormal(extended p);

// Two-tailed probability of Student's t with Nu degrees of freedom; clears.
// Nu < 1: domain error, 0.
extended StudentTwoTail(std::int32_t Nu, extended t);

// Upper tail of the F law with N1 and N2 degrees of freedom; clears.
// N1 < 1, N2 < 1 or F < 0: domain error, 0.
extended FDistUpperTail(std::int32_t N1, std::int32_t N2, extended F);

// Beta density; clears. a <= 0, b <= 0, x outside [0, 1]: domain error, 0.
// At an end of [0, 1] the shape of that end decides: below 1 singularity
// (LargestReal), exactly 1 the other shape, above 1 zero.
extended BetaDensity(extended a, extended b, extended x);
extended BetaCdf(extended a, extended b, extended x);

// Density of the gamma law with shape a and rate b; clears. a <= 0, b <= 0 or
// x < 0: domain error, 0. At x = 0: a < 1 singularity (LargestReal), a = 1
// gives b, a > 1 gives 0.
extended GammaDensity(extended a, extended b, extended x);
extended GammaCdf(extended a, extended b, extended x);

}  // namespace numlib
