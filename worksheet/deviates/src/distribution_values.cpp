#include <cmath>
#include <cstdint>
#include <limits>

#include "deviate_draws.h"
#include "numlib/gamma_function.h"
#include "numlib/random_deviates.h"
#include "numlib/special_functions.h"
#include "quorbit/deviates_exports.h"

namespace quorbit {

using namespace deviate_draws;

// A standard deviation of 0 is the point law at the mean: its distribution
// function P(X <= x) is 1 from the mean on and 0 below it; its "density" is
// 1 at the mean and 0 elsewhere, as the export's handler has always given.
double NormalDistValue(double x, double mean, double sd, std::int32_t cumulative) {
  if (sd == 0) {
    if (cumulative != 0) return x >= mean ? 1 : 0;
    return x == mean ? 1 : 0;
  }
  const extended z = (static_cast<extended>(x) - mean) / sd;
  if (cumulative != 0) return static_cast<double>(numlib::NormalCdf(z));
  return static_cast<double>(numlib::NormalDensity(z) / sd);
}

double PoissonValue(std::int32_t x, double mean, std::int32_t cumulative) {
  // Checked here: the point law at 0 gives 1 or 0, where numlib reports a domain error.
  if (mean == 0) return x == 0 ? 1 : 0;
  if (cumulative != 0) return static_cast<double>(numlib::CumulativePoisson(x, mean));
  return static_cast<double>(numlib::PoissonProbability(x, mean));
}

// A negative SD, or an argument that is not finite, has no law: 999997. The
// handler's 1 at the mean, else 0, answers a fault the body did not foresee.
QUORBIT_EXPORT double dNormDist(double x, double mean, double sd, std::int32_t cumulative) {
  if (!(std::isfinite(x) && NormalExists(mean, sd))) return kHandler;
  return ScalarHandler<double>(x == mean ? 1 : 0, [&] { return NormalDistValue(x, mean, sd, cumulative); });
}

// A negative mean, or one that is not finite, has no law: 999997 (the
// handler's 0 is a probability too). A negative count has probability 0.
QUORBIT_EXPORT double dPoisson(std::int32_t x, double mean, std::int32_t cumulative) {
  if (!NonNegativeMeanExists(mean)) return kHandler;
  return ScalarHandler<double>(0, [&] { return PoissonValue(x, mean, cumulative); });
}

// P(X <= k): 0 below 0 and 1 from n on; NaN when there is no such law (n
// below 0, p outside [0, 1]).
QUORBIT_EXPORT double dFBinom(std::int32_t n, double p, std::int32_t k) {
  return Unhandled([&]() -> double {
    // Checked here: each refusal has its own value (NaN, 0, 1), and numlib lets a NaN p through.
    if (n < 0 || std::isnan(p) || p < 0 || p > 1) return std::numeric_limits<double>::quiet_NaN();
    if (k < 0) return 0;
    if (k >= n) return 1;
    return static_cast<double>(numlib::CumulativeBinomial(n, k, p));
  });
}

QUORBIT_EXPORT double dGammaFn(double x) {
  return ScalarHandler<double>(kHandler, [&] { return static_cast<double>(numlib::GammaFunction(x)); });
}

double GammaDistValue(double x, double shape, double scale) {
  // Checked here: a bad shape or scale has no law (the export's handler gives
  // 999997, a loop its own failure) but a scale of 0 (the point 0) the
  // density 0, where numlib gives one value.
  RequireLaw(std::isgreater(shape, 0.0) && std::isgreaterequal(scale, 0.0) && std::isfinite(scale));
  if (scale == 0) return 0;
  return static_cast<double>(numlib::GammaDensity(shape, 1 / static_cast<extended>(scale), x));
}

double NegBinomialValue(double x, double mean, double k) {
  const extended s = static_cast<extended>(k) + x;
  const extended whole = std::trunc(static_cast<extended>(x));
  extended coefficient;
  if (s <= numlib::kMaxGammaArgument) {
    coefficient = numlib::GammaFunction(s) / (numlib::Factorial(TruncToInt32OrThrow(whole)) * numlib::GammaFunction(k));
  } else {
    coefficient = std::exp(numlib::DeviateLogGamma(s) - numlib::DeviateLogGamma(whole + 1)) / numlib::GammaFunction(k);
  }
  const extended total = static_cast<extended>(k) + mean;
  return static_cast<double>(coefficient * std::pow(mean / total, static_cast<extended>(x)) *
                             std::pow(k / total, static_cast<extended>(k)));
}

// A shape that is not positive, or a negative scale, has no law: 999997.
QUORBIT_EXPORT double dGammaDist(double x, double shape, double scale) {
  return ScalarHandler<double>(kHandler, [&] { return GammaDistValue(x, shape, scale); });
}

// A negative mean, a k that is not positive or an argument that is not
// finite has no law: 999997. A negative count has probability 0.
QUORBIT_EXPORT double dNegBinomial(double x, double mean, double k) {
  if (!(std::isfinite(x) && NonNegativeMeanExists(mean) && IsPositiveNumber(k))) return kHandler;
  if (x < 0) return 0;
  return ScalarHandler<double>(kHandler, [&] { return NegBinomialValue(x, mean, k); });
}

}  // namespace quorbit
