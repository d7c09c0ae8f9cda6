#include "quorbit/likelihood_exports.h"

#include <cmath>
#include <limits>

#include "deviate_draws.h"
#include "numlib/elementary_functions.h"
#include "numlib/special_functions.h"
#include "numlib/vector_statistics.h"
#include "quorbit/deviates_exports.h"

namespace quorbit {

using namespace deviate_draws;

namespace {

constexpr extended kLnSqrtTwoPi = 0.9189385332046728L;

// Values outside the law (a negative count or mean, a probability outside
// [0, 1], a scale or shape that is not a positive number) have no
// likelihood: the export gives its error value (RequireLaw,
// IsPositiveNumber), rather than a term that a distribution's own fallback
// (0, or a code) would make up. A term whose value fails (kNoTerm) makes
// the total NaN, so the export gives ErrVal: the distribution export's
// handler value 999997 read as a probability would make -ln of it a reward.
constexpr double kNoTerm = std::numeric_limits<double>::quiet_NaN();

// The common frame: add(total, observation, prediction) for each observation
// i = 1..rows in order; `add` adds its term to the running total or replaces
// it. Data that do not convert, a term outside the law and a total that is
// not a finite number give ErrVal.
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
    return std::isfinite(total) ? static_cast<double>(total) : errVal;
  });
}

// Counts (rounded half to even) that are not negative and probabilities in
// [0, 1], the k cells of a multinomial.
bool IsMultinomialLaw(const Vector& x, const Vector& p, std::int32_t k) {
  for (std::int32_t i = 1; i <= k; ++i)
    if (numlib::Round(x[i]) < 0 || !(p[i] >= 0 && p[i] <= 1)) return false;
  return true;
}

}  // namespace

extended MultinomialProbability(const Vector& x, const Vector& p, std::int32_t k) {
  const std::int32_t n = RoundToInt32OrThrow(numlib::VectorSum(x, 1, k));
  extended value = numlib::Factorial(n);
  for (std::int32_t i = 1; i <= k; ++i) value *= std::pow(p[i], x[i]) / numlib::Factorial(RoundToInt32OrThrow(x[i]));
  return value;
}

// A count below 0 (rounded) or a mean below 0 has no Poisson law; a mean of 0
// gives probability 1 to a count of 0.
QUORBIT_EXPORT double dPoissonLike(const HostValue& obs, const HostValue& pred, double errVal) {
  return Likelihood(obs, pred, errVal, [](extended& total, extended o, extended m) {
    const std::int32_t count = RoundToInt32OrThrow(o);
    RequireLaw(count >= 0 && m >= 0);
    const double probability = HandledValue(0, [&] { return PoissonValue(count, static_cast<double>(m), 0); });
    if (probability != 0) total -= std::log(static_cast<extended>(probability));
  });
}

QUORBIT_EXPORT double dNegBinomialLike(const HostValue& obs, const HostValue& pred, double k, double errVal) {
  if (!IsPositiveNumber(k)) return errVal;
  return Likelihood(obs, pred, errVal, [&](extended& total, extended o, extended m) {
    RequireLaw(o >= 0 && m >= 0);
    total -= std::log(static_cast<extended>(
        HandledValue(kNoTerm, [&] { return NegBinomialValue(static_cast<double>(o), static_cast<double>(m), k); })));
  });
}

// A shape that is not a positive number gives 999997. A term whose
// observation or scale is not positive sets the running total to ErrVal;
// the terms after it are added to that.
QUORBIT_EXPORT double dGammaLike(const HostValue& obs, const HostValue& means, double shape, double errVal) {
  if (!IsPositiveNumber(shape)) return kDllNumError;
  return Likelihood(obs, means, errVal, [&](extended& total, extended o, extended m) {
    const extended scale = m / shape;
    if (o > 0 && scale > 0) {
      total -= std::log(static_cast<extended>(HandledValue(
          kNoTerm, [&] { return GammaDistValue(static_cast<double>(o), shape, static_cast<double>(scale)); })));
    } else {
      total = errVal;
    }
  });
}

// A standard deviation that is not a positive number has no density: ErrVal.
QUORBIT_EXPORT double dNormalLike(const HostValue& obs, const HostValue& pred, double sd, double errVal) {
  if (!IsPositiveNumber(sd)) return errVal;
  return Likelihood(obs, pred, errVal, [&](extended& total, extended o, extended m) {
    const double x = static_cast<double>(o), mean = static_cast<double>(m);
    total -= std::log(
        static_cast<extended>(HandledValue(x == mean ? 1 : 0, [&] { return NormalDistValue(x, mean, sd, 0); })));
  });
}

// Without the Jacobian term ln(obs). Observations and predictions must be
// positive, the standard deviation a positive number: else ErrVal.
QUORBIT_EXPORT double dLogNormalLike(const HostValue& obs, const HostValue& pred, double sd, double errVal) {
  if (!IsPositiveNumber(sd)) return errVal;
  return ScalarHandler<double>(errVal, [&]() -> double {
    const extended c = std::log(static_cast<extended>(sd)) + kLnSqrtTwoPi;
    const extended d = 2 * static_cast<extended>(sd) * sd;
    return Likelihood(obs, pred, errVal, [&](extended& total, extended o, extended m) {
      RequireLaw(o > 0 && m > 0);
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
    // A negative count or a probability outside [0, 1]: no law, NaN.
    if (!IsMultinomialLaw(x, p, k)) return std::numeric_limits<double>::quiet_NaN();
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
      if (!IsMultinomialLaw(row, prob, cx)) return errVal;
      total -= std::log(MultinomialProbability(row, prob, cx));
    }
    return static_cast<double>(total);
  });
}

}  // namespace quorbit
