#pragma once
// Deviates of the normal, gamma, chi-square, exponential, beta, negative
// binomial, von Mises, Cauchy and Poisson laws.
//
// Every generator takes its uniform source as a callable returning a uniform
// deviate in [0, 1) (a UniformFunc or any object with operator()), so the
// library's generators inline into the rejection loops. The generators keep
// no state between calls. Invalid arguments raise DeviateError with one of the
// texts of RandomDeviateTexts; nothing is returned in that case. Non-finite
// parameters are refused with "Invalid Value" before any loop runs.
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace numlib {

// A function without arguments that returns a uniform deviate in [0, 1).
using UniformFunc = long double (*)();

template <class F>
concept UniformSource = std::invocable<F&> && std::convertible_to < std::invoke_result_t<F&>,
long double > ;

// The exception the deviate generators raise for an invalid shape or value.
class DeviateError : public std::runtime_error {
 public:
  explicit DeviateError(const char* text) : std::runtime_error(text) {}
};

namespace random_deviate_texts {
inline constexpr const char* kDivideByZero = "Divide By Zero";
inline constexpr const char* kInvalidShape = "Invalid Shape";
inline constexpr const char* kInvalidValue = "Invalid Value";
}  // namespace random_deviate_texts

// 5E-324 held as an extended value: the lower guard on uniforms and probabilities.
inline constexpr long double kDoubleTiny = 5E-324L;

[[noreturn]] void RaiseDeviateError(const char* text);

namespace deviates_detail {
// Counts are returned as 64-bit integers; a law whose counts cannot fit is refused.
inline constexpr long double kMaxCount = 0x1p62L;
inline void RequireFinite(long double v) {
  if (!std::isfinite(v)) RaiseDeviateError(random_deviate_texts::kInvalidValue);
}
}  // namespace deviates_detail

// ln Gamma(x) in double-precision accuracy (the negative binomial probability
// of the worksheet uses it). x = 0, a negative integer or a non-finite x
// raises "Invalid Value"; a negative x gives ln |Gamma(x)|.
//
// This and LanczosLogGamma are kept beside LogGamma (gamma_function.h), the
// library's accurate ln Gamma, because the worksheet's deviates and
// probabilities are defined by these shorter forms: their last digits differ
// from LogGamma's, and the cells computed with them must stay as they are.
long double DeviateLogGamma(long double x);

// ln Gamma(x) by Lanczos's form with six coefficients (about ten digits), for
// x > 0, as the worksheet's binomial deviates draw with it; no check (a
// non-finite result is the caller's to handle).
long double LanczosLogGamma(long double x);

// The integral of exp(Kappa cos t) over [Lo, Hi] by 6-point Gauss-Legendre.
long double VonMisesSegmentMass(long double lo, long double hi, long double kappa);

// The strips of [0, pi] for the von Mises deviate: Theta[0..N] and the
// normalised masses Mass[1..N] (one strip of mass 1 for Kappa <= 0.5).
struct VonMisesStrips {
  long double kappa;
  int n;
  long double theta[21];
  long double mass[21];
};

// The strips for Kappa (0 <= Kappa < 10). The last table is kept, so a run
// of draws with one Kappa builds it once; the values are those of a fresh build.
const VonMisesStrips& VonMisesStripsFor(long double kappa);

// Leva's ratio-of-uniforms method with its quadratic bounds.
template <UniformSource F>
long double RatioNormalDeviate(F&& uniform) {
  long double u, v;
  for (;;) {
    u = uniform();
    v = 1.7156L * (static_cast<long double>(uniform()) - 0.5L);
    const long double x = u - 0.449871L;
    const long double y = std::fabs(v) + 0.386595L;
    const long double q = x * x + y * (0.19600L * y - 0.25472L * x);
    if (q < 0.27597L) break;
    if (q > 0.27846L) continue;
    if (v * v < -4.0L * u * u * std::log(u)) break;
  }
  if (u < kDoubleTiny) RaiseDeviateError(random_deviate_texts::kDivideByZero);
  return v / u;
}

// Exponential deviate with mean 1: -ln U with U > DoubleTiny.
template <UniformSource F>
long double ExponentialDeviate(F&& uniform) {
  long double u;
  do {
    u = uniform();
  } while (!(u > kDoubleTiny));
  return -std::log(u);
}

// Marsaglia and Tsang's method for shapes above 1.
template <UniformSource F>
long double GammaShapeAboveOne(F&& uniform, long double a) {
  deviates_detail::RequireFinite(a);
  if (a <= 1.0L) RaiseDeviateError(random_deviate_texts::kInvalidShape);
  const long double d = a - 1.0L / 3.0L;
  const long double c = 1.0L / std::sqrt(9.0L * d);
  for (;;) {
    long double x, v;
    do {
      x = RatioNormalDeviate(uniform);
      v = 1.0L + c * x;
      v = v * v * v;
    } while (v <= 0.0L);
    const long double u = uniform();
    const long double x2 = x * x;
    if (u < 1.0L - 0.0331L * x2 * x2) return d * v;
    if (std::log(u) < x2 / 2.0L + d * (1.0L - v + std::log(v))) return d * v;
  }
}

// Shapes below 1: a power law on [0, T] mixed with an exponential tail on
// [T, infinity), T = 1 - a. The deviate is returned as computed in extended
// precision, however small (it may lie far below double's range, or be 0).
template <UniformSource F>
long double GammaShapeBelowOne(F&& uniform, long double a) {
  deviates_detail::RequireFinite(a);
  if (a <= 0.0L || a >= 1.0L) RaiseDeviateError(random_deviate_texts::kInvalidShape);
  const long double t = 1.0L - a;
  const long double p = t / (t + a * std::exp(-t));
  const long double invA = 1.0L / a;
  const long double lnT = std::log(t);
  for (;;) {
    long double u;
    do {
      u = uniform();
    } while (!(u + kDoubleTiny < 1.0L));
    long double x, w;
    if (u > p) {
      x = t - std::log((1.0L - u) / (1.0L - p));
      w = t * std::log(x) - t * lnT;
    } else {
      x = t * std::pow(u / p, invA);
      w = x;
    }
    const long double v = uniform();
    if (1.0L - v > w || v <= 0.0L) return x;
    if ((w + 1.0L) * v >= 1.0L) continue;
    if (w < -std::log(v)) return x;
  }
}

// Gamma deviate with shape a and scale 1.
template <UniformSource F>
long double GammaDeviate(F&& uniform, long double a) {
  deviates_detail::RequireFinite(a);
  if (a <= 0.0L) RaiseDeviateError(random_deviate_texts::kInvalidShape);
  if (a > 1.0L) return GammaShapeAboveOne(uniform, a);
  if (a < 1.0L) return GammaShapeBelowOne(uniform, a);
  return ExponentialDeviate(uniform);
}

// 2 x GammaDeviate(Df/2).
template <UniformSource F>
long double ChiSquareDeviate(std::int32_t df, F&& uniform) {
  return 2.0L * GammaDeviate(uniform, static_cast<long double>(df) * 0.5L);
}

// Cheng's algorithm BA with two squeezes and a guard against overflow of W.
template <UniformSource F>
long double BetaDeviate(F&& uniform, long double a, long double b) {
  deviates_detail::RequireFinite(a);
  deviates_detail::RequireFinite(b);
  if (a <= 0.0L || b <= 0.0L) RaiseDeviateError(random_deviate_texts::kInvalidValue);
  const bool swapped = a < b;
  const long double big = swapped ? b : a;
  const long double small = swapped ? a : b;
  const long double r = big / small;
  const long double alpha = big + small;
  long double beta, d;
  if (small > 1.0L) {
    beta = std::sqrt((2.0L * big * small - alpha) / (alpha - 2.0L));
    d = 1.0L;
  } else {
    beta = small;
    d = 1.0L / (1.0L + std::pow(r / 1.7E308L, small));
  }
  const long double gamma = big + beta;
  const long double ln4 = 1.386294361119890600L;
  const long double corner = std::pow(1.0L + 1.0L / r, alpha);
  long double value;
  for (;;) {
    const long double u1 = uniform();
    const long double u2 = uniform();
    const long double z = u1 * u1 * u2;
    if (u1 < kDoubleTiny || z <= 0.0L) continue;
    if (u1 < d) {
      const long double v = std::log(u1 / (1.0L - u1)) / beta;
      const long double w = r * std::exp(v);
      const long double t = alpha * std::log((r + 1.0L) / (w + 1.0L)) + gamma * v - ln4;
      if (t >= z - 1.0L || (!(z - z * t > 1.0L) && t >= std::log(z))) {
        value = w / (1.0L + w);
        break;
      }
    } else if (4.0L * z <= corner) {
      value = 1.0L;
      break;
    }
  }
  return swapped ? 1.0L - value : value;
}

// Counts with P(X = x) = C(x + k - 1, x) (1 - p)^k p^x.
template <UniformSource F>
std::int64_t NegBinomialDeviate(F&& uniform, long double k, long double p) {
  deviates_detail::RequireFinite(k);
  deviates_detail::RequireFinite(p);
  if (k <= 0.0L || p <= 0.0L || p >= 1.0L || k >= deviates_detail::kMaxCount)
    RaiseDeviateError(random_deviate_texts::kInvalidValue);
  const long double q = 1.0L - p;
  long double sum = 0.0L;
  long double shape = k;
  if (p > 0.7L) {
    // Sum of Trunc(k) geometric counts, then the fractional remainder by inversion.
    const long double l = 1.0L / std::log(p);
    const long double n = std::trunc(shape);
    for (long double i = 0.0L; i < n; i += 1.0L) {
      long double u;
      do {
        u = uniform();
      } while (!(u > 0.0L));
      sum += std::trunc(l * std::log(u));
    }
    shape -= n;
  }
  long double count = 0.0L;
  if (shape > std::log(kDoubleTiny) / std::log(q)) RaiseDeviateError(random_deviate_texts::kInvalidValue);
  long double prob = std::pow(q, shape);
  long double j = shape;
  long double u = uniform();
  while (u >= prob) {
    u -= prob;
    count += 1.0L;
    prob = prob * p * j / count;
    j += 1.0L;
    if (prob <= 0.0L) break;  // the remaining mass rounded away: stop at the tail
  }
  const long double total = std::trunc(sum + count + 0.5L);
  if (!(total < 0x1p63L)) RaiseDeviateError(random_deviate_texts::kInvalidValue);
  return static_cast<std::int64_t>(total);
}

// Von Mises angle in [-pi, pi] by comparisons of uniforms over strips of
// [0, pi] on each of which Kappa cos t falls by at most 1.
template <UniformSource F>
long double VonMisesDeviate(F&& uniform, long double kappa) {
  deviates_detail::RequireFinite(kappa);
  if (kappa < 0.0L || kappa >= 10.0L) RaiseDeviateError(random_deviate_texts::kInvalidValue);
  const VonMisesStrips& strips = VonMisesStripsFor(kappa);
  const int n = strips.n;
  const long double* theta = strips.theta;
  const long double* mass = strips.mass;
  long double u = uniform();
  int strip = n;
  for (int j = 1; j <= n; ++j) {
    u -= mass[j];
    if (u < 0.0L) {
      strip = j;
      break;
    }
  }
  u = -u / mass[strip];
  for (;;) {
    const long double x = theta[strip - 1] + u * (theta[strip] - theta[strip - 1]);
    const long double h = kappa - strip + 1 - kappa * std::cos(x);
    int count = 1;
    long double last = h;
    long double w;
    for (;;) {
      w = uniform();
      if (w <= last) {
        ++count;
        last = w;
      } else {
        break;
      }
    }
    if (count % 2 == 0) {
      u = uniform();
      continue;
    }
    return ((w - last) / (1.0L - last) - 0.5L < 0.0L) ? -x : x;
  }
}

// Standard Cauchy deviate: the ratio of the coordinates of a point uniform in the unit disc.
template <UniformSource F>
long double CauchyDeviate(F&& uniform) {
  for (;;) {
    const long double x = 2.0L * (static_cast<long double>(uniform()) - 0.5L);
    const long double y = 2.0L * (static_cast<long double>(uniform()) - 0.5L);
    if (std::fabs(y) > kDoubleTiny && x * x + y * y < 1.0L) return x / y;
  }
}

// Ahrens and Dieter's algorithm PD (1982): table inversion for means up to
// 10, the normal-based method with its Laplace hat above.
template <UniformSource F>
std::int64_t PoissonDeviate(long double mean, F&& uniform) {
  deviates_detail::RequireFinite(mean);
  if (mean >= deviates_detail::kMaxCount) RaiseDeviateError(random_deviate_texts::kInvalidValue);
  if (mean <= 0.0L) return 0;
  if (mean <= 10.0L) {
    // Case B: inversion over a cumulative table built afresh on every call.
    const std::int64_t m = std::max<std::int64_t>(1, static_cast<std::int64_t>(mean));
    const long double p0 = std::exp(-mean);
    long double p = p0, q = p0;
    long double pp[36];
    int built = 0;
    for (;;) {
      const long double u = uniform();
      if (u <= p0) return 0;
      if (built > 0) {
        const int start = (u > 0.458L) ? static_cast<int>(std::min<std::int64_t>(built, m)) : 1;
        for (int k = start; k <= built; ++k)
          if (u <= pp[k]) return k;
        if (built == 35) continue;
      }
      for (int k = built + 1; k <= 35; ++k) {
        p = p * mean / k;
        q += p;
        pp[k] = q;
        built = k;
        if (u <= q) return k;
      }
    }
  }

  // Case A.
  static constexpr long double kFact[10] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880};
  static constexpr long double kA0 = -0.5L, kA1 = 0.3333333L, kA2 = -0.2500068L, kA3 = 0.2000118L, kA4 = -0.1661269L,
                               kA5 = 0.1421878L, kA6 = -0.1384794L, kA7 = 0.1250060L;
  const long double s = std::sqrt(mean);
  const long double d = 6.0L * mean * mean;
  const long double bigL = std::trunc(mean - 1.1484L);

  // Step N: a normal deviate; immediate acceptance for large counts.
  const long double g = mean + s * RatioNormalDeviate(uniform);
  long double k = 0.0L, fk = 0.0L, difmuk = mean, u = 0.0L;
  if (g >= 0.0L) {  // g exactly 0 takes K = 0
    k = std::trunc(g);
    if (k >= bigL) return static_cast<std::int64_t>(k);
    fk = k;
    difmuk = mean - fk;
    u = uniform();
    if (d * u >= difmuk * difmuk * difmuk) return static_cast<std::int64_t>(k);
  }

  // Step P: constants of the hat.
  const long double omega = 0.3989423L / s;
  const long double b1 = 0.04166667L / mean;
  const long double b2 = 0.3L * b1 * b1;
  const long double c3 = 0.1428571L * b1 * b2;
  const long double c2 = b2 - 15.0L * c3;
  const long double c1 = b1 - 6.0L * b2 + 45.0L * c3;
  const long double c0 = 1.0L - b1 + 3.0L * b2 - 15.0L * c3;
  const long double c = 0.1069L / mean;

  long double px, py, fx, fy;
  auto procedureF = [&] {
    if (k < 10.0L) {
      px = -mean;
      py = std::pow(mean, k) / kFact[static_cast<int>(k)];
    } else {
      long double del = 0.08333333L / fk;
      del = del - 4.8L * del * del * del;
      const long double v = difmuk / fk;
      if (std::fabs(v) <= 0.25L) {
        px = fk * v * v * (((((((kA7 * v + kA6) * v + kA5) * v + kA4) * v + kA3) * v + kA2) * v + kA1) * v + kA0) - del;
      } else {
        px = fk * std::log(1.0L + v) - difmuk - del;
      }
      py = 0.3989423L / std::sqrt(fk);
    }
    const long double x = (0.5L - difmuk) / s;
    const long double xx = x * x;
    fx = -xx / 2.0L;
    fy = omega * (((c3 * xx + c2) * xx + c1) * xx + c0);
  };

  if (g >= 0.0L) {
    procedureF();  // step Q
    if (fy - u * fy <= py * std::exp(px - fx)) return static_cast<std::int64_t>(k);
  }
  for (;;) {
    // Step E: a sample t from the Laplace hat.
    long double e, t;
    do {
      e = ExponentialDeviate(uniform);
      u = 2.0L * static_cast<long double>(uniform()) - 1.0L;
      t = 1.8L + (u < 0.0L ? -e : e);
    } while (t <= -0.6744L);
    k = std::trunc(mean + s * t);
    fk = k;
    difmuk = mean - fk;
    procedureF();  // step H
    if (c * std::fabs(u) <= py * std::exp(px + e) - fy * std::exp(fx + e)) return static_cast<std::int64_t>(k);
  }
}

}  // namespace numlib
