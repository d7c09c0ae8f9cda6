/*
 * Provides helpers for the random deviates: error raising, two log-gamma approximations, and strip
 * tables for the von Mises density on [0, π]. VonMisesStripsFor splits that range into strips,
 * weights each strip by its integral from VonMisesSegmentMass, and caches the last table per
 * thread.
 */
#include "numlib/random_deviates.h"

#include <cmath>

namespace numlib {

void RaiseDeviateError(const char* text) { throw DeviateError(text); }

long double DeviateLogGamma(long double x) {
  deviates_detail::RequireFinite(x);
  // Zero and negative integers, within kDoubleTiny, are poles and are rejected.
  if (x == 0.0L || (x < 0.0L && std::fabs(x - std::trunc(x)) < kDoubleTiny))
    RaiseDeviateError(random_deviate_texts::kInvalidValue);
  // Negative x is handled through 1 - x and then the reflection formula.
  long double z = x > 0.0L ? x : 1.0L - x;
  long double p = 1.0L;
  // The recurrence raises z to at least 10, and the product p is divided out through -log p.
  // Example: x = 3 gives p = 3·4·…·9 and z = 10.
  while (z < 10.0L) {
    p *= z;
    z += 1.0L;
  }
  z -= 0.5L;
  const long double r = 1.0L / (z * z);
  const long double s =
      (((0.0005660478426014386L * r - 0.0007685928044064347L) * r + 0.002430554511376954L) * r - 0.04166666666554424L) *
      r;
  long double g = (std::log(z) - 1.0L + s) * z + 0.9189385332046727L - std::log(p);
  if (x < 0.0L) {
    // Reflection; the absolute value gives ln |Gamma(x)| where sin(pi x) < 0.
    constexpr long double kPi = 3.141592653589793L;
    g = std::log(std::fabs(kPi / std::sin(kPi * x))) - g;
  }
  return g;
}

long double LanczosLogGamma(long double x) {
  static constexpr long double kCoefficients[6] = {76.18009173L,  -86.50532033L,   24.01409822L,
                                                   -1.231739516L, 0.120858003E-2L, -0.536382E-5L};
  // The series is written for x - 1.
  x -= 1;
  long double t = x + 5.5L;
  t = (x + 0.5L) * std::log(t) - t;
  long double s = 1;
  for (int j = 0; j < 6; ++j) s += kCoefficients[j] / (x + (j + 1));
  return t + std::log(2.50662827465L * s);
}

long double VonMisesSegmentMass(long double lo, long double hi, long double kappa) {
  static constexpr long double kAbscissa[3] = {0.238619186083197L, 0.661209386466265L, 0.932469514203152L};
  static constexpr long double kWeight[3] = {0.467913934572691L, 0.360761573048139L, 0.171324492379170L};
  // Each node is used at mid ± half·abscissa, so the rule is symmetric about the midpoint of [lo,
  // hi].
  const long double half = (hi - lo) / 2.0L;
  const long double mid = (hi + lo) / 2.0L;
  long double sum = 0.0L;
  for (int i = 0; i < 3; ++i) {
    sum += kWeight[i] * (std::exp(kappa * std::cos(mid - half * kAbscissa[i])) +
                         std::exp(kappa * std::cos(mid + half * kAbscissa[i])));
  }
  return sum * half;
}

const VonMisesStrips& VonMisesStripsFor(long double kappa) {
  // The table is rebuilt only when kappa differs exactly from the cached one. The initial -1
  // forces the first build.
  thread_local VonMisesStrips last{-1.0L, 0, {}, {}};
  if (last.kappa == kappa) return last;
  constexpr long double kPi = 3.141592653589793238L;
  VonMisesStrips& s = last;
  s.theta[0] = 0.0L;
  if (kappa > 0.5L) {
    // There are n = trunc(2κ + 1) strips, and boundary j sits where cos θ = 1 - j/κ. This stays
    // within acos's domain because j ≤ 2κ.
    s.n = static_cast<int>(std::trunc(2.0L * kappa + 1.0L));
    for (int j = 1; j < s.n; ++j) s.theta[j] = std::acos(1.0L - j / kappa);
    s.theta[s.n] = kPi;
    long double total = 0.0L;
    for (int j = 1; j <= s.n; ++j) {
      s.mass[j] = VonMisesSegmentMass(s.theta[j - 1], s.theta[j], kappa);
      total += s.mass[j];
    }
    // After normalising, the masses sum to 1.
    for (int j = 1; j <= s.n; ++j) s.mass[j] /= total;
  } else {
    // At κ ≤ 0.5 a single strip spans [0, π].
    s.n = 1;
    s.mass[1] = 1.0L;
    s.theta[1] = kPi;
  }
  s.kappa = kappa;
  return s;
}

}  // namespace numlib
