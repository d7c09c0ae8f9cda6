// Random deviates of many laws for worksheet formulas, their column and Latin
// hypercube forms, and the distribution values beside them.
//
// Every draw goes through RandUniform and RandNormal, so the generator
// selection and seeds govern them all. In fixed mode (Library.FixedMode) a
// deviate export returns a fixed central value instead of a draw.
//
// Column forms build [1..max(1, count), 1..1] of doubles; Latin hypercube
// forms, dQBinom and dDiscreteDev build arrays of host values, so a cell may
// hold a message text.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"
#include "quorbit/rounding.h"

namespace quorbit {

// ---- scalar deviates ---------------------------------------------------------

QUORBIT_EXPORT double dNormalDev(double mean, double sd);
QUORBIT_EXPORT std::int32_t dNormalInt(double mean, double sd);
QUORBIT_EXPORT double dRandReal(double lo, double hi);
QUORBIT_EXPORT double dRandInt(std::int32_t lo, std::int32_t hi);
QUORBIT_EXPORT double dWeibullDev(double shape);
QUORBIT_EXPORT double dExpDev(double mean);
QUORBIT_EXPORT double dGeomDev(double x);
QUORBIT_EXPORT double dTRand(double lo, double mode, double hi);
QUORBIT_EXPORT double dPertDev(double min, double mode, double max, double shape);
QUORBIT_EXPORT double dCorrelatedDev(double x, double r, double mean, double sd);
QUORBIT_EXPORT double dLogNormalDev(double mean, double sd);
QUORBIT_EXPORT double dBetaDev(double a, double b);
QUORBIT_EXPORT double dBetaMSDev(double mean, double sd);
QUORBIT_EXPORT double dGammaDev(double shape);
QUORBIT_EXPORT double dChiSqDev(std::int32_t df);
QUORBIT_EXPORT double dCauchyDev();
QUORBIT_EXPORT double dVonMisesDev(double kappa);
QUORBIT_EXPORT double dPoissonDev(double mean);
QUORBIT_EXPORT double dNegBinomialDev(double mean, double k);
QUORBIT_EXPORT double dHyperDev(std::int32_t n, std::int32_t k, std::int32_t total);
QUORBIT_EXPORT double dBinomialDev(double n, double p);

// ---- distribution values -------------------------------------------------------

QUORBIT_EXPORT double dNormDist(double x, double mean, double sd, std::int32_t cumulative);
// Runs PoissonValue inside the export's handler: a parameter outside the law gives 999997 before
// the body runs, while a loop inside the library calls PoissonValue through HandledValue and
// applies its own fallback.
QUORBIT_EXPORT double dPoisson(std::int32_t x, double mean, std::int32_t cumulative);
QUORBIT_EXPORT double dFBinom(std::int32_t n, double p, std::int32_t k);
QUORBIT_EXPORT double dGammaFn(double x);
// Runs GammaDistValue inside the export's handler, refusing parameters outside the law with 999997
// first, as dPoisson does.
QUORBIT_EXPORT double dGammaDist(double x, double shape, double scale);
// Runs NegBinomialValue inside the export's handler, refusing parameters outside the law with
// 999997 first, as dPoisson does.
QUORBIT_EXPORT double dNegBinomial(double x, double mean, double k);

// ---- column forms ----------------------------------------------------------------

QUORBIT_EXPORT void dNormalDevArray(HostValue& result, double mean, double sd, std::int32_t count);
QUORBIT_EXPORT void dNormalIntArray(HostValue& result, double mean, double sd, std::int32_t count);
QUORBIT_EXPORT void dRandRealArray(HostValue& result, double lo, double hi, std::int32_t count);
QUORBIT_EXPORT void dRandIntArray(HostValue& result, std::int32_t lo, std::int32_t hi, std::int32_t count);
QUORBIT_EXPORT void dWeibullDevArray(HostValue& result, double shape, std::int32_t count);
QUORBIT_EXPORT void dExpDevArray(HostValue& result, double mean, std::int32_t count);
QUORBIT_EXPORT void dGeomDevArray(HostValue& result, double x, std::int32_t count);
QUORBIT_EXPORT void dTRandArray(HostValue& result, double lo, double mode, double hi, std::int32_t count);
QUORBIT_EXPORT void dBetaDevArray(HostValue& result, double a, double b, std::int32_t count);
QUORBIT_EXPORT void dBetaMSDevArray(HostValue& result, double mean, double sd, std::int32_t count);
QUORBIT_EXPORT void dLogNormalDevArray(HostValue& result, double mean, double sd, std::int32_t count);
QUORBIT_EXPORT void dGammaDevArray(HostValue& result, double shape, std::int32_t count);
QUORBIT_EXPORT void dPoissonDevArray(HostValue& result, double mean, std::int32_t count);
QUORBIT_EXPORT void dNegBinomialDevArray(HostValue& result, double mean, double k, std::int32_t count);
QUORBIT_EXPORT void dHyperDevArray(HostValue& result, std::int32_t n, std::int32_t k, std::int32_t total,
                                   std::int32_t count);
QUORBIT_EXPORT void dBinomialDevArray(HostValue& result, double n, double p, std::int32_t count);
QUORBIT_EXPORT void dCorrelatedDevArray(HostValue& result, double x, double r, double mean, double sd,
                                        std::int32_t count);
QUORBIT_EXPORT void dPertDevArray(HostValue& result, double min, double mode, double max, double shape,
                                  std::int32_t count);

// ---- other arrays ----------------------------------------------------------------

QUORBIT_EXPORT void dGammaDevArrayMeans(HostValue& result, const HostValue& shapes);
// The covariance range must be square and symmetric, or the result is left as passed. Each of
// max(1, count) rows holds k standard normals z, multiplied by the transpose of the lower Cholesky
// factor L, so a row is z·Lᵀ. If count and k exceed the work limit, the result is TooLargeResult.
QUORBIT_EXPORT void dCorrelatedNormalArray(HostValue& result, const HostValue& covariance, std::int32_t count);
// Probabilities must form a single row or column of at least two cells. A negative n, a
// probability outside [0, 1], or all zeros gives the handler value. Position i takes a binomial
// draw of the remaining trials with p[i] divided by the sum of p[i..], and the last position takes
// the rest, so the counts sum to n. For example, with n = 10 and p = (0.5, 0.25, 0.25), the first
// draw is Bin(10, 0.5); if it gives 6, the second draws Bin(4, 0.5).
QUORBIT_EXPORT void dMultinomialDev(HostValue& result, std::int32_t n, const HostValue& probabilities);
// Makes one multinomial trial over the probabilities and returns the value at the drawn position,
// counted from 1. If nothing is drawn or the position is past the last value, the result is the
// handler value.
QUORBIT_EXPORT void dDiscreteDev(HostValue& result, const HostValue& values, const HostValue& probabilities);
// Returns the 1×2 row (a, b) from BetaShapesOf.
QUORBIT_EXPORT void dBetaAB(HostValue& result, double mean, double sd);
// Bisection over 0..n with CumulativeBinomial finds the smallest k. A probability of exactly 1
// gives n, and a negative one gives -1. For example, with n = 2, p = 0.5 and probability 0.5, the
// CDF is 0.25, 0.75, 1: mid 1 passes (0.75), mid 0 fails (0.25), so the result is 1.
QUORBIT_EXPORT void dQBinom(HostValue& result, std::int32_t n, double p, double probability);

// ---- Latin hypercube forms ---------------------------------------------------------

QUORBIT_EXPORT void dLHS(HostValue& result, double lo, double hi, std::int32_t n);
QUORBIT_EXPORT void dNormalLHS(HostValue& result, double mean, double sd, std::int32_t n);
QUORBIT_EXPORT void dBetaLHS(HostValue& result, std::int32_t a, std::int32_t b, std::int32_t n);
QUORBIT_EXPORT void dBinomialLHS(HostValue& result, std::int32_t n, double p, std::int32_t total);

}  // namespace quorbit
