#include "numlib/incomplete_gamma.h"

#include <cmath>

#include "numlib/gamma_function.h"
#include "special_functions_detail.h"

namespace numlib {

using namespace special_detail;

namespace {

// The product form of the incomplete gamma prefactor keeps e^-x and x^a
// normal: x up to 11000 (e^-11000 is 1e-4778), and the logarithm of the
// whole above -11000 (x^a then above 1e-4778 as well).
constexpr extended kProductLimit = 11000.0L;
constexpr extended kProductLeastLog = -11000.0L;

// The incomplete gamma series and fraction need about sqrt(a) rounds when x
// is near a; beyond this many (shapes far above 1e12) they stop with NoConvergence
// and the value reached instead of running for hours.
constexpr long kGammaRounds = 20'000'000;

// x^a e^-x / Gamma(a) from its logarithm ax. For small shapes the product
// of the three factors, each to about an ulp: the exponential of a logarithm
// of size 700 would carry 700 times the rounding error.
extended IncompleteGammaFactor(extended a, extended x, extended ax) {
  if (a <= kLargeShape && x <= kProductLimit && ax > kProductLeastLog) {
    return std::pow(x, a) * std::exp(-x) / GammaFunction(a);
  }
  return std::exp(ax);
}

// Q(a, x) for x < 1 and a small against x, where P is near 1 and 1 - P would
// lose the digits of Q: the series of the complement,
// Q = 1 - x^a / Gamma(1 + a) - (x^a / Gamma(a)) sum over n >= 1 of (-x)^n / (n! (a + n)).
extended UpperIncompleteGammaSeries(extended a, extended x) {
  extended power = 1.0L, sum = 0.0L, term;
  extended n = 0.0L;
  do {
    n += 1.0L;
    power *= -x / n;
    term = power / (a + n);
    sum += term;
  } while (std::fabs(term) > kMachineEpsilon * std::fabs(sum));
  const extended logX = std::log(x);
  const extended logGammaOnePlusA = a <= kLogGammaOnePlusRange ? LogGammaOnePlus(a) : LogGamma(1.0L + a);
  return -std::expm1(a * logX - logGammaOnePlusA) - std::exp(a * logX - LogGamma(a)) * sum;
}

}  // namespace

namespace special_detail {

// ln(x^a e^-x / Gamma(a)), the prefactor of the incomplete gamma functions.
// For large a the saddle-point form keeps the digits that the difference
// a ln x - x - ln Gamma(a) of large terms would lose.
extended IncompleteGammaLogFactor(extended a, extended x) {
  if (a > kLargeShape) return std::log(a) - StirlingError(a) - DevianceTerm(a, x) - 0.5L * std::log(2.0L * kPi * a);
  return a * std::log(x) - x - LogGamma(a);
}

}  // namespace special_detail

extended LowerIncompleteGamma(extended a, extended x, MathStatus* status) {
  ClearStatus(status);
  if (a <= 0.0L || x <= 0.0L) return 0.0L;
  if (x > 1.0L && x > a) return 1.0L - UpperIncompleteGamma(a, x, status);
  extended ax = IncompleteGammaLogFactor(a, x);
  if (ax < kMinLogArgument) return Fail(status, MathStatus::Underflow, 0.0L);
  ax = IncompleteGammaFactor(a, x, ax);
  extended r = a, c = 1.0L, ans = 1.0L;
  long rounds = 0;
  do {
    r += 1.0L;
    c *= x / r;
    ans += c;
    if (++rounds > kGammaRounds) return Fail(status, MathStatus::NoConvergence, ans * ax / a);
  } while (c / ans > kMachineEpsilon);
  return ans * ax / a;
}

extended UpperIncompleteGamma(extended a, extended x, MathStatus* status) {
  ClearStatus(status);
  if (a <= 0.0L || x <= 0.0L) return 1.0L;
  if (x < 1.0L && a <= (x <= 0.5L ? -0.4L / std::log(x) : 1.1L * x)) return UpperIncompleteGammaSeries(a, x);
  if (x < 1.0L || x < a) return 1.0L - LowerIncompleteGamma(a, x, status);
  extended ax = IncompleteGammaLogFactor(a, x);
  if (ax < kMinLogArgument) return Fail(status, MathStatus::Underflow, 0.0L);
  ax = IncompleteGammaFactor(a, x, ax);
  extended y = 1.0L - a;
  extended z = x + y + 1.0L;
  extended c = 0.0L;
  extended pkm2 = 1.0L, qkm2 = x, pkm1 = x + 1.0L, qkm1 = z * x;
  extended ans = pkm1 / qkm1;
  extended t;
  long rounds = 0;
  do {
    if (++rounds > kGammaRounds) return Fail(status, MathStatus::NoConvergence, ans * ax);
    c += 1.0L;
    y += 1.0L;
    z += 2.0L;
    const extended yc = y * c;
    const extended pk = pkm1 * z - pkm2 * yc;
    const extended qk = qkm1 * z - qkm2 * yc;
    if (qk != 0.0L) {
      const extended r = pk / qk;
      t = std::fabs((ans - r) / r);
      ans = r;
    } else {
      t = 1.0L;
    }
    pkm2 = pkm1;
    pkm1 = pk;
    qkm2 = qkm1;
    qkm1 = qk;
    if (std::fabs(pk) > kBig) {
      pkm2 /= kBig;
      pkm1 /= kBig;
      qkm2 /= kBig;
      qkm1 /= kBig;
    }
  } while (t > kMachineEpsilon);
  return ans * ax;
}

extended ErrorFunction(extended x, MathStatus* status) {
  const extended y = LowerIncompleteGamma(0.5L, x * x, status);
  return x < 0.0L ? -y : y;
}

}  // namespace numlib
