#pragma once
// The binomial, Poisson, Student, F, beta and gamma laws over the incomplete
// beta and gamma functions. The functions hand 1 - x to the incomplete beta
// function as they form it, without cancellation.
//
// Failures never raise: a routine stores its MathStatus (elementary_functions.h)
// in the status it is given and returns the default value documented below;
// "domain error, 0" reads: MathStatus::DomainError, value 0.
#include <cstdint>

#include "numlib/elementary_functions.h"

namespace numlib {

// P(X <= k) for X ~ Binomial(n, p); p outside [0, 1], n < 1, k < 0
// or k > n: domain error, 0. k = 0 gives exp(n ln(1 - p)).
extended CumulativeBinomial(std::int32_t n, std::int32_t k, extended p, MathStatus* status = nullptr);

// e^-Mu Mu^k / k!; Mu <= 0 or k < 0: domain error, 0. Accurate for
// large means and counts as well (saddle-point form in logarithms).
extended PoissonProbability(std::int32_t k, extended mu, MathStatus* status = nullptr);

// P(X <= k) for X ~ Poisson(Mu); Mu <= 0 or k < 0: domain error, 0.
extended CumulativePoisson(std::int32_t k, extended mu, MathStatus* status = nullptr);

// Two-tailed probability of Student's t with Nu degrees of freedom;
// Nu < 1: domain error, 0.
extended StudentTwoTail(std::int32_t nu, extended t, MathStatus* status = nullptr);

// Upper tail of the F law with N1 and N2 degrees of freedom;
// N1 < 1, N2 < 1 or F < 0: domain error, 0.
extended FDistUpperTail(std::int32_t n1, std::int32_t n2, extended f, MathStatus* status = nullptr);

// Beta density; a <= 0, b <= 0, x outside [0, 1]: domain error, 0.
// At an end of [0, 1] the shape of that end decides: below 1 singularity
// (LargestReal), exactly 1 the other shape, above 1 zero.
extended BetaDensity(extended a, extended b, extended x, MathStatus* status = nullptr);
extended BetaCdf(extended a, extended b, extended x, MathStatus* status = nullptr);

// Density of the gamma law with shape a and rate b; a <= 0, b <= 0 or
// x < 0: domain error, 0. At x = 0: a < 1 singularity (LargestReal), a = 1
// gives b, a > 1 gives 0.
extended GammaDensity(extended a, extended b, extended x, MathStatus* status = nullptr);
extended GammaCdf(extended a, extended b, extended x, MathStatus* status = nullptr);

}  // namespace numlib
