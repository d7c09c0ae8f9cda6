// Negative log-likelihoods of observations under predicted means (Poisson,
// negative binomial, gamma, normal, lognormal), the multinomial probability
// of a table of counts and the multinomial negative log-likelihood of several,
// for fitting models on the worksheet; and the standard lognormal density.
//
// Observations and predictions are read with RangeToVector; the number of
// terms is the observations' row count (a row of observations is one term).
// When the two differ in shape, the first prediction serves every term. ErrVal
// is returned when an argument cannot be converted, for values outside the
// law (a negative count or mean, a scale that is not a positive number, a
// probability outside [0, 1]) and on any failure.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// n! prod p[i]^x[i] / prod Round(x[i])! over i = 1..k, n = Round(sum of x).
extended MultinomialProbability(const Vector& x, const Vector& p, std::int32_t k);

QUORBIT_EXPORT double dPoissonLike(const HostValue& obs, const HostValue& pred, double errVal);
QUORBIT_EXPORT double dNegBinomialLike(const HostValue& obs, const HostValue& pred, double k, double errVal);
QUORBIT_EXPORT double dGammaLike(const HostValue& obs, const HostValue& means, double shape, double errVal);
QUORBIT_EXPORT double dNormalLike(const HostValue& obs, const HostValue& pred, double sd, double errVal);
QUORBIT_EXPORT double dLogNormalLike(const HostValue& obs, const HostValue& pred, double sd, double errVal);
QUORBIT_EXPORT double dLogNormDist(double x);
QUORBIT_EXPORT double dMultinomialProb(const HostValue& counts, const HostValue& probs);
QUORBIT_EXPORT double dMultinomialLike(const HostValue& counts, const HostValue& probs, double errVal);

}  // namespace quorbit
