#pragma once
// The binomial, Poisson, Student, F, beta and gamma laws over the incomplete
// beta and gamma functions. The functions hand 1 - x to the incomplete beta
// function as they form it, without cancellation.
//
// Failures never raise: each sets MathErrorCode (through SetMathError) and
// returns the default value documented per routine. Routines marked "clears"
// set MathErrorCode to 0 on entry.
#include <cstdint>

#include "numlib/elementary_functions.h"

namespace numlib {

// P(X <= k) for X ~ Binomial(n, p); clears. p outside [0, 1], n < 1, k < 0
// or k > n: domain error, 0. k = 0 gives exp(n ln(1 - p)).
extended CumulativeBinomial(std::int32_t n, std::int32_t k, extended p);

// e^-Mu Mu^k / k!; clears. Mu <= 0 or k < 0: domain error, 0. Accurate for
// large means and counts as well (saddle-point form in logarithms).
extended PoissonProbability(std::int32_t k, extended Mu);

// P(X <= k) for X ~ Poisson(Mu); clears. Mu <= 0 or k < 0: domain error, 0.
extended CumulativePoisson(std::int32_t k, extended Mu);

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
