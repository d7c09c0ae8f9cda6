/*
 * Scalar exports that each return one value of a named law. Most wrap their work in ScalarHandler
 * with kHandler as the handler value, and a few use Unhandled. The common pattern is three steps:
 * check that the law exists and return kHandler if not, give a central value in fixed mode instead
 * of drawing, and otherwise draw from the shared uniform stream. The law check comes before
 * Fixed(), so a law that does not exist gives kHandler in fixed mode too. The Weibull, gamma,
 * Poisson, binomial, negative binomial, hypergeometric, triangle and correlated forms hand both
 * the checks and the draw to their deviate_draws function.
 */
#include <cmath>
#include <cstdint>

#include "deviate_draws.h"
#include "numlib/elementary_functions.h"
#include "numlib/random_deviates.h"
#include "quorbit/deviates_exports.h"
#include "quorbit/generators.h"

namespace quorbit {

using namespace deviate_draws;

QUORBIT_EXPORT double dNormalDev(double mean, double sd) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!NormalExists(mean, sd)) return kHandler;
    if (Fixed()) return mean;
    return static_cast<double>(RandNormal(mean, sd));
  });
}

QUORBIT_EXPORT std::int32_t dNormalInt(double mean, double sd) {
  return ScalarHandler<std::int32_t>(kDllNumError, [&] {
    if (!NormalExists(mean, sd)) return static_cast<std::int32_t>(kDllNumError);
    // RoundToInt32OrThrow rounds the mean itself in fixed mode. The tests expect 2.5 to give 2.
    if (Fixed()) return RoundToInt32OrThrow(mean);
    return RoundToInt32OrThrow(RandNormal(mean, sd));
  });
}

QUORBIT_EXPORT double dRandReal(double lo, double hi) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!UniformExists(lo, hi)) return kHandler;
    // Fixed mode gives the midpoint of the bounds, for example (2 + 7) / 2 = 4.5.
    if (Fixed()) return (static_cast<extended>(lo) + hi) / 2;
    return UniformBetween(lo, hi);
  });
}

// Bounds in reverse order describe no integers: 999997.
QUORBIT_EXPORT double dRandInt(std::int32_t lo, std::int32_t hi) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    // Equal bounds are allowed, and the draw then has only the one integer to give.
    if (hi < lo) return kHandler;
    if (Fixed()) return (static_cast<double>(hi) - lo) / 2;
    return static_cast<double>(GeneratorDraws().Integer(lo, hi));
  });
}

QUORBIT_EXPORT double dExpDev(double mean) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!NonNegativeMeanExists(mean)) return kHandler;
    if (Fixed()) return mean;
    // Inverse transform of the exponential law. For example, with u = 0.5 and mean 2 this gives
    // -ln(0.5) x 2 = 1.386.
    return static_cast<double>(-std::log(RandUniform()) * mean);
  });
}

QUORBIT_EXPORT double dWeibullDev(double shape) {
  return ScalarHandler<double>(kHandler, [&] { return WeibullDraw(shape); });
}

QUORBIT_EXPORT double dGeomDev(double x) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!NonNegativeMeanExists(x)) return kHandler;
    if (Fixed()) return x;
    // The same exponential draw, rounded by numlib::Round. In fixed mode the mean is returned
    // without rounding.
    return static_cast<double>(numlib::Round(-std::log(RandUniform()) * x));
  });
}

QUORBIT_EXPORT double dTRand(double lo, double mode, double hi) {
  // No handler value is given here, so TriangleDraw's own checks decide what an invalid triangle
  // returns.
  return Unhandled([&] { return TriangleDraw(lo, mode, hi); });
}

QUORBIT_EXPORT double dPertDev(double min, double mode, double max, double shape) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!PertArgumentsValid(min, mode, max, shape)) return kHandler;
    if (Fixed()) return mode;
    extended alpha, beta;
    // PertShapes can still refuse arguments that PertArgumentsValid let through; it gives kHandler
    // then.
    if (!PertShapes(min, mode, max, shape, alpha, beta)) return kHandler;
    // Maps the beta deviate on [0, 1] onto [min, max], with the width computed in extended.
    return static_cast<double>(numlib::BetaDeviate(Uniform, alpha, beta) * (static_cast<extended>(max) - min) + min);
  });
}

QUORBIT_EXPORT double dCorrelatedDev(double x, double r, double mean, double sd) {
  return ScalarHandler<double>(kHandler, [&] { return CorrelatedDraw(x, r, mean, sd); });
}

QUORBIT_EXPORT double dLogNormalDev(double mean, double sd) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!LogNormalExists(mean, sd)) return kHandler;
    if (Fixed()) return mean;
    // LogNormalOf turns the arithmetic mean and SD into mu and sigma of the underlying normal, and
    // exp maps that normal draw back. Fixed mode returns the arithmetic mean.
    const LogNormalParameters l = LogNormalOf(mean, sd);
    return static_cast<double>(std::exp(RandNormal(l.mu, l.sigma)));
  });
}

// Shapes that are not positive have no law: 999997 (the handler's 0 is a
// beta deviate too).
QUORBIT_EXPORT double dBetaDev(double a, double b) {
  return ScalarHandler<double>(0, [&]() -> double {
    if (!BetaExists(a, b)) return kHandler;
    // Fixed mode gives the beta mean a / (a + b), for example 2 / (2 + 6) = 0.25.
    if (Fixed()) return static_cast<double>(a / (static_cast<extended>(a) + b));
    return static_cast<double>(numlib::BetaDeviate(Uniform, a, b));
  });
}

// A mean outside (0, 1), or an SD that is not positive or too large for the
// mean (SD^2 >= Mean (1 - Mean)), has no beta law: 999997.
QUORBIT_EXPORT double dBetaMSDev(double mean, double sd) {
  return ScalarHandler<double>(0, [&]() -> double {
    if (!BetaMeanSDExists(mean, sd)) return kHandler;
    if (Fixed()) return mean;
    extended a, b;
    // BetaShapesOf derives the shapes a and b from the mean and SD that BetaMeanSDExists has
    // already accepted.
    BetaShapesOf(mean, sd, a, b);
    return static_cast<double>(numlib::BetaDeviate(Uniform, a, b));
  });
}

// A negative shape has no law: 999997; a shape of 0 gives 0.
QUORBIT_EXPORT double dGammaDev(double shape) {
  return ScalarHandler<double>(kHandler, [&] { return GammaDraw(shape); });
}

// Negative degrees of freedom have no law: 999997.
QUORBIT_EXPORT double dChiSqDev(std::int32_t df) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (df < 0) return kHandler;
    // The chi-square mean equals its degrees of freedom.
    if (Fixed()) return df;
    return static_cast<double>(numlib::ChiSquareDeviate(df, Uniform));
  });
}

QUORBIT_EXPORT double dCauchyDev() {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    // There is no parameter and so no law check. Fixed mode gives 0, the centre of the standard
    // Cauchy.
    if (Fixed()) return 0;
    return static_cast<double>(numlib::CauchyDeviate(Uniform));
  });
}

// A negative concentration has no law: 999997.
QUORBIT_EXPORT double dVonMisesDev(double kappa) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!VonMisesExists(kappa)) return kHandler;
    // Fixed mode gives 0, the centre of the von Mises law.
    if (Fixed()) return 0;
    return static_cast<double>(numlib::VonMisesDeviate(Uniform, kappa));
  });
}

QUORBIT_EXPORT double dPoissonDev(double mean) {
  return ScalarHandler<double>(kHandler, [&] { return PoissonDraw(mean); });
}

QUORBIT_EXPORT double dNegBinomialDev(double mean, double k) {
  return Unhandled([&] { return NegBinomialDraw(mean, k); });
}

QUORBIT_EXPORT double dHyperDev(std::int32_t n, std::int32_t k, std::int32_t total) {
  return Unhandled([&] { return HyperDraw(n, k, total); });
}

QUORBIT_EXPORT double dBinomialDev(double n, double p) {
  return ScalarHandler<double>(kHandler, [&] { return BinomialDraw(n, p); });
}

}  // namespace quorbit
