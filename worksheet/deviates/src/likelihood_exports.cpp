#include "quorbit/likelihood_exports.h"

#include <cmath>

#include "deviate_draws.h"
#include "numlib/elementary_functions.h"
#include "numlib/special_functions.h"
#include "numlib/vector_statistics.h"
#include "quorbit/deviates_exports.h"

namespace quorbit {

using namespace deviate_draws;

namespace {

constexpr extended kLnSqrtTwoPi = 0.9189385332046728L;

// The common frame: add(total, observation, prediction) for each observation
// i = 1..rows in order; `add` adds its term to the running total or replaces it.
template <class Add>
double Likelihood(const HostValue& obs, const HostValue& pred, double errVal, Add&& add) {
  return ScalarHandler<double>(errVal, [&]() -> double {
    Vector o, p;
    std::int32_t ro = 0, co = 0, rp = 0, cp = 0;
    if (!RangeToVector(obs, o, ro, co) || !RangeToVector(pred, p, rp, cp)) return errVal;
    const bool single = !SameShape(ro, co, rp, cp);
    numlib::RequireSlice("Likelihood", o, 1, ro);
    numlib::RequireSlice("Likelihood", p, 1, single ? 1 : ro);
    extended total = 0;
    for (std::int32_t i = 1; i <= ro; ++i) add(total, o[i], single ? p[1] : p[i]);
    return static_cast<double>(total);
  });
}

}  // namespace

extended MultinomialProbability(const Vector& x, const Vector& p, std::int32_t k) {
  const std::int32_t n = RoundToInt32OrThrow(numlib::VectorSum(x, 1, k));
  extended value = numlib::Factorial(n);
  for (std::int32_t i = 1; i <= k; ++i) value *= std::pow(p[i], x[i]) / numlib::Factorial(RoundToInt32OrThrow(x[i]));
  return value;
}

QUORBIT_EXPORT double dPoissonLike(const HostValue& obs, const HostValue& pred, double errVal) {
  return Likelihood(obs, pred, errVal, [](extended& total, extended o, extended m) {
    const std::int32_t x = RoundToInt32OrThrow(o);
    const double probability = HandledValue(0, [&] { return PoissonValue(x, static_cast<double>(m), 0); });
    if (probability != 0) total -= std::log(static_cast<extended>(probability));
  });
}

QUORBIT_EXPORT double dNegBinomialLike(const HostValue& obs, const HostValue& pred, double k, double errVal) {
  return Likelihood(obs, pred, errVal, [&](extended& total, extended o, extended m) {
    total -= std::log(static_cast<extended>(
        HandledValue(kHandler, [&] { return NegBinomialValue(static_cast<double>(o), static_cast<double>(m), k); })));
  });
}

// A term whose observation or scale is not positive sets the running total
// to ErrVal; the terms after it are added to that.
QUORBIT_EXPORT double dGammaLike(const HostValue& obs, const HostValue& means, double shape, double errVal) {
  if (shape <= 0) return kDllNumError;
  return Likelihood(obs, means, errVal, [&](extended& total, extended o, extended m) {
    const extended scale = m / shape;
    if (o > 0 && scale > 0) {
      total -= std::log(static_cast<extended>(HandledValue(
          kHandler, [&] { return GammaDistValue(static_cast<double>(o), shape, static_cast<double>(scale)); })));
    } else {
      total = errVal;
    }
  });
}

// A standard deviation that is not positive has no density: ErrVal.
QUORBIT_EXPORT double dNormalLike(const HostValue& obs, const HostValue& pred, double sd, double errVal) {
  if (!std::isgreater(sd, 0.0)) return errVal;
  return Likelihood(obs, pred, errVal, [&](extended& total, extended o, extended m) {
    const double x = static_cast<double>(o), mean = static_cast<double>(m);
    total -= std::log(
        static_cast<extended>(HandledValue(x == mean ? 1 : 0, [&] { return NormalDistValue(x, mean, sd, 0); })));
  });
}

// Without the Jacobian term ln(obs).
QUORBIT_EXPORT double dLogNormalLike(const HostValue& obs, const HostValue& pred, double sd, double errVal) {
  return ScalarHandler<double>(errVal, [&]() -> double {
    const extended c = std::log(static_cast<extended>(sd)) + kLnSqrtTwoPi;
    const extended d = 2 * static_cast<extended>(sd) * sd;
    return Likelihood(obs, pred, errVal, [&](extended& total, extended o, extended m) {
      const extended e = std::log(o) - std::log(m);
      total += c + e * e / d;
    });
  });
}

QUORBIT_EXPORT double dLogNormDist(double x) {
  return Unhandled([&] {
    const extended l = std::log(static_cast<extended>(x));
    return static_cast<double>(std::exp(-l * l / 2) * 0.3989422804014327L / x);
  });
}

QUORBIT_EXPORT double dMultinomialProb(const HostValue& counts, const HostValue& probs) {
  return Unhandled([&]() -> double {
    Vector x, p;
    std::int32_t rx = 0, cx = 0, rp = 0, cp = 0;
    if (!RangeToVector(counts, x, rx, cx) || !RangeToVector(probs, p, rp, cp) || !SameShape(rx, cx, rp, cp))
      return kDllMemError;
    const std::int32_t k = rx != 1 ? rx : cx;
    numlib::RequireSlice("dMultinomialProb", x, 1, k);
    numlib::RequireSlice("dMultinomialProb", p, 1, k);
    return static_cast<double>(MultinomialProbability(x, p, k));
  });
}

QUORBIT_EXPORT double dMultinomialLike(const HostValue& counts, const HostValue& probs, double errVal) {
  return ScalarHandler<double>(errVal, [&]() -> double {
    Matrix x, p;
    std::int32_t rx = 0, cx = 0, rp = 0, cp = 0;
    if (!RangeToMatrix(counts, x, rx, cx) || !RangeToMatrix(probs, p, rp, cp) || cx != cp) return errVal;
    if (rp < 1) return errVal;  // no row of probabilities
    const bool single = !SameShape(rx, cx, rp, cp);
    Vector row(cx), prob(cx);
    extended total = 0;
    for (std::int32_t i = 1; i <= rx; ++i) {
      const std::int32_t pi = single ? 1 : i;
      for (std::int32_t j = 1; j <= cx; ++j) {
        row[j] = x[i][j];
        prob[j] = p[pi][j];
      }
      total -= std::log(MultinomialProbability(row, prob, cx));
    }
    return static_cast<double>(total);
  });
}

}  // namespace quorbit
