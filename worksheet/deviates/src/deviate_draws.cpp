#include "deviate_draws.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numlib/elementary_functions.h"
#include "numlib/random_deviates.h"
#include "quorbit/generators.h"

namespace quorbit {

namespace deviate_draws {

// The library's uniform generator as the deviate routines' source.
long double Uniform() { return RandUniform(); }

bool Fixed() { return Library.fixedMode; }

LogNormalParameters LogNormalOf(double mean, double sd) {
  const extended ratio = static_cast<extended>(sd) / mean;
  const extended sigma2 = std::log(1 + ratio * ratio);
  return {std::log(static_cast<extended>(mean)) - sigma2 / 2, std::sqrt(sigma2)};
}

// a and b of the beta law with the given mean and standard deviation.
void BetaShapesOf(double mean, double sd, extended& a, extended& b) {
  const extended m = mean;
  const extended v = static_cast<extended>(sd) * sd;
  a = (m * m * (1 - m) - m * v) / v;
  b = (1 - m) * a / m;
}

// The PERT law's beta shapes; false when one is not positive.
bool PertShapes(double min, double mode, double max, double shape, extended& alpha, extended& beta) {
  const extended m = (static_cast<extended>(mode) - min) / (static_cast<extended>(max) - min);
  const extended mu = (m * shape + 1) / (static_cast<extended>(shape) + 2);
  alpha = mu == m ? 3 : (2 * m - 1) * mu / (m - mu);
  beta = (1 - mu) * alpha / mu;
  return alpha > 0 && beta > 0;
}

bool PertArgumentsValid(double min, double mode, double max, double shape) {
  return std::isfinite(min) && std::isfinite(max) && std::isfinite(shape) && min < mode && mode < max && max > 0 &&
         shape > 0;
}

bool TriangleArgumentsValid(double lo, double mode, double hi) {
  return std::isfinite(lo) && std::isfinite(hi) && std::islessequal(lo, mode) && std::islessequal(mode, hi);
}

bool NormalExists(double mean, double sd) { return std::isfinite(mean) && std::isfinite(sd) && sd >= 0; }

bool LogNormalExists(double mean, double sd) { return std::isfinite(mean) && mean > 0 && std::isfinite(sd) && sd >= 0; }

bool NonNegativeMeanExists(double mean) { return std::isfinite(mean) && mean >= 0; }

bool BinomialExists(double n, double p) { return std::isfinite(n) && n >= 0 && IsProbability(p); }

bool CorrelationExists(double x, double r, double mean, double sd) {
  return std::isfinite(x) && std::isfinite(r) && r >= -1 && r <= 1 && NormalExists(mean, sd);
}

bool UniformExists(double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi); }

bool GammaShapeExists(double shape) { return std::isfinite(shape) && shape >= 0; }

bool VonMisesExists(double kappa) { return std::isfinite(kappa) && kappa >= 0; }

bool BetaExists(double a, double b) { return IsPositiveNumber(a) && IsPositiveNumber(b); }

// Both shapes positive: a mean in (0, 1) and 0 < SD^2 < Mean (1 - Mean). In
// extended precision neither SD^2 nor the shapes leave the range.
bool BetaMeanSDExists(double mean, double sd) {
  if (!(std::isfinite(mean) && std::isfinite(sd) && mean > 0 && mean < 1 && sd > 0)) return false;
  extended a, b;
  BetaShapesOf(mean, sd, a, b);
  return std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0;
}

// A uniform deviate between lo and hi (dRandReal outside fixed mode).
double UniformBetween(double lo, double hi) {
  return static_cast<double>(RandUniform() * (static_cast<extended>(hi) - lo) + lo);
}

// E^(1/Shape) with E an exponential deviate of mean 1.
double WeibullDraw(double shape) {
  if (!IsPositiveNumber(shape)) return kHandler;
  if (Fixed()) return shape;
  const extended e = -std::log(RandUniform());
  return static_cast<double>(std::pow(e, 1 / static_cast<extended>(shape)));
}

// Bounds in reverse order, or a mode outside them, describe no triangle:
// 999997, as for the family's other invalid arguments.
double TriangleDraw(double lo, double mode, double hi) {
  if (!TriangleArgumentsValid(lo, mode, hi)) return kHandler;
  if (hi - lo > 0 && !Fixed()) {
    const double u = static_cast<double>(RandUniform());
    if ((mode - lo) / (hi - lo) >= u) return lo + std::sqrt(u * (mode - lo) * (hi - lo));
    return hi - std::sqrt((1 - u) * (hi - lo) * (hi - mode));
  }
  return mode;
}

double CorrelatedDraw(double x, double r, double mean, double sd) {
  if (!CorrelationExists(x, r, mean, sd)) return kHandler;
  if (Fixed()) return x;
  const extended z = RandNormal(0, 1);
  const extended standard = sd == 0 ? 0 : (static_cast<extended>(x) - mean) / sd;
  const extended rr = r;
  return static_cast<double>((std::sqrt(1 - rr * rr) * z + rr * standard) * sd + mean);
}

double GammaDraw(double shape) {
  if (!GammaShapeExists(shape)) return kHandler;
  if (Fixed()) return shape;
  if (shape == 0) return 0;
  return static_cast<double>(numlib::GammaDeviate(Uniform, shape));
}

double PoissonDraw(double mean) {
  if (!NonNegativeMeanExists(mean)) return kHandler;
  if (Fixed()) return mean;
  return static_cast<double>(numlib::PoissonDeviate(mean, Uniform));
}

// True when every Poisson draw of the mean fails (an infinite or undefined
// mean, or one whose counts pass 2^62, outside fixed mode).
bool PoissonDrawsFail(double mean) {
  return !Fixed() && !(std::isfinite(mean) && static_cast<extended>(mean) < numlib::deviates_detail::kMaxCount);
}

// The steps one negative binomial draw of shape k and p = mean / (k + mean)
// takes: a geometric draw for each whole unit of k when p > 0.7, then a
// search through the counts that goes on for about shape p / (1 - p) steps
// (the shape left: k, or its fraction after the geometric draws). At least 1.
extended NegBinomialSteps(double mean, double k) {
  const extended p = 1 / (static_cast<extended>(k) / mean + 1);
  const extended whole = p > 0.7L ? std::trunc(static_cast<extended>(k)) : 0;
  const extended left = static_cast<extended>(k) - whole;
  return std::max<extended>(1, whole + left * mean / k);
}

// True when `draws` draws of that law stay within the work limit.
bool NegBinomialWithinLimit(double mean, double k, std::int32_t draws) {
  const extended steps = NegBinomialSteps(mean, k);
  return steps <= HostArray::kMaxCells && WithinWorkLimit(draws, static_cast<std::int64_t>(std::ceil(steps)));
}

// A mean that is not positive or a negative k has no law: 999997; a draw
// whose steps pass the work limit (a mean far above k) gives 999996.
double NegBinomialDraw(double mean, double k) {
  if (!(std::isfinite(mean) && std::isfinite(k) && mean > 0 && k >= 0)) return kHandler;
  if (Fixed()) return mean;
  const extended p = 1 / (static_cast<extended>(k) / mean + 1);
  if (!(k > 0 && p > 0 && p < 1)) return kHandler;
  if (!NegBinomialWithinLimit(mean, k, 1)) return kDllMemError;
  return static_cast<double>(numlib::NegBinomialDeviate(Uniform, k, p));
}

// One draw for each of the n items sampled: a sample past the work limit
// gives 999996.
double HyperDraw(std::int32_t n, std::int32_t k, std::int32_t total) {
  if (k > total || n > total || n < 1 || k < 0) return kHandler;
  if (!WithinWorkLimit(n)) return kDllMemError;
  if (Fixed()) return static_cast<double>(n) * k / total;
  std::int32_t count = 0;
  std::int32_t marked = k;
  std::int32_t left = total;
  for (std::int32_t i = 0; i < n; ++i) {
    const double u = UniformBetween(0, 1);
    if (static_cast<double>(marked) / left > u) {
      ++count;
      if (--marked == 0) break;
    }
    --left;
  }
  return count;
}

// The most trials a binomial draw takes: 2^53, past which counts are not exact.
constexpr double kMaxBinomialTrials = 0x1p53;

double BinomialDraw(double n, double p) {
  if (!BinomialExists(n, p)) return kHandler;
  if (Fixed()) return n * p;
  if (p <= 0 || n <= 0) return 0;
  // Past 2^53 trials the count is no longer a whole double, and the
  // acceptance ratio's log-gammas cancel to noise: the loop might never
  // accept. Such a law has no draw here.
  if (n > kMaxBinomialTrials) return kHandler;
  const extended q = p <= 0.5 ? static_cast<extended>(p) : 1 - std::min(1.0, p);
  const extended m = n * q;
  const extended trials = std::trunc(static_cast<extended>(n));
  extended count = 0;
  if (n < 25) {
    for (extended i = 0; i < trials; i += 1)
      if (RandUniform() < q) count += 1;
  } else if (m < 1) {
    const extended g = std::exp(-m);
    extended t = 1;
    count = trials;
    for (extended j = 0; j <= trials; j += 1) {
      t *= RandUniform();
      if (t < g) {
        count = j;
        break;
      }
    }
  } else {
    const extended lg = BinomialLogGamma(static_cast<extended>(n) + 1);
    const extended lq = std::log(q);
    const extended lr = std::log(1 - q);
    const extended s = std::sqrt(2 * m * (1 - q));
    for (;;) {
      extended y, e;
      do {
        y = std::tan(std::numbers::pi_v<extended> * RandUniform());
        e = s * y + m;
      } while (!(e >= 0 && e < static_cast<extended>(n) + 1));
      e = std::trunc(e);
      const extended t = 1.2L * s * (1 + y * y) *
                         std::exp(lg - BinomialLogGamma(e + 1) - BinomialLogGamma(n - e + 1) + e * lq + (n - e) * lr);
      if (std::isnan(t)) return kHandler;  // no ratio to accept by
      if (RandUniform() <= t) {
        count = e;
        break;
      }
    }
  }
  if (q != p) count = n - count;
  return static_cast<double>(numlib::Round(count));
}

extended BinomialLogGamma(extended x) {
  const extended value = numlib::LanczosLogGamma(x);
  return std::isfinite(value) ? value : kHandler;
}

}  // namespace deviate_draws

}  // namespace quorbit
