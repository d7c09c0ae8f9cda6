/*
 * Wraps GSL and Boost special functions for the Beta, gamma, binomial and normal families so that
 * bad input or a failed evaluation throws an EngineError instead of returning NaN or reaching
 * GSL's default error handler. The Beta routines check their shapes with RequireShapes first. The
 * wrappers of gsl_sf functions call QuietGsl first, so failures come back as status codes, which
 * Checked turns into errors. The Beta distribution function uses GSL for moderate shapes and falls
 * back to Boost when a shape exceeds kLargeShape or GSL fails.
 */
#include "engines/numerics.h"

#include <math.h>

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_gamma.h>
#include <gsl/gsl_sort.h>
#include <gsl/gsl_statistics_double.h>

#include <algorithm>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <string>

#include "engines/engine_error.h"

namespace engines {
namespace {

// Shapes above which the incomplete beta ratio is taken from Boost.
constexpr double kLargeShape = 1000;

// Formats a value with nine significant digits for error messages; 32 bytes is more than the
// longest %.9g output, such as a negative number with a three-digit exponent.
std::string Num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", v);
  return buffer;
}

void RequireShapes(const char* what, double a, double b) {
  // The negated form also rejects NaN shapes, since every comparison with NaN is false.
  if (!(a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b))) {
    throw EngineError(std::string(what) + " needs positive shapes (a = " + Num(a) + ", b = " + Num(b) + ")");
  }
}

double Checked(int status, const gsl_sf_result& r, const char* what) {
  // A success status alone is not enough: a non-finite value also throws.
  if (status != GSL_SUCCESS || !std::isfinite(r.val)) {
    throw EngineError(std::string(what) + " cannot be computed (" + gsl_strerror(status) + ")");
  }
  return r.val;
}

// Boost's incomplete beta with errors reported as EngineErrors.
template <typename F>
double ViaBoost(const char* what, F f) {
  // Any std::exception from Boost, such as a domain or overflow error, ends in the same
  // EngineError as a non-finite result.
  try {
    const double v = f();
    if (std::isfinite(v)) return v;
  } catch (const std::exception&) {}
  throw EngineError(std::string(what) + " cannot be computed");
}

}  // namespace

void QuietGsl() {
  // The lambda runs once per process under thread-safe static initialisation, so later calls cost
  // only a guard check; the handler it turns off is global to GSL.
  static const bool kQuiet = [] {
    gsl_set_error_handler_off();
    return true;
  }();
  (void)kQuiet;
}

double BetaProbabilityAtMost(double x, double a, double b) {
  QuietGsl();
  RequireShapes("the Beta distribution function", a, b);
  if (!(x > 0)) return 0.0;  // also NaN-free for x <= 0
  // Outside (0, 1) the answer is fixed, so x = -0.5 gives 0 and x = 2 gives 1 without calling
  // either library.
  if (x >= 1) return 1.0;
  // GSL's continued fraction loses digits (and at last gives up) at large
  // shapes; Boost's expansions do not.
  if (a <= kLargeShape && b <= kLargeShape) {
    gsl_sf_result r;
    const int status = gsl_sf_beta_inc_e(a, b, x, &r);
    // A GSL failure is not reported here: control falls through to Boost. Clamping removes
    // rounding just outside [0, 1].
    if (status == GSL_SUCCESS && std::isfinite(r.val)) return std::clamp(r.val, 0.0, 1.0);
  }
  return ViaBoost("the Beta distribution function", [&] { return boost::math::ibeta(a, b, x); });
}

double BetaProbabilityAbove(double x, double a, double b) {
  RequireShapes("the Beta distribution function", a, b);
  // Mirrors the edges of BetaProbabilityAtMost; ibetac gives the upper tail directly, which keeps
  // its precision when the lower tail is close to 1.
  if (!(x > 0)) return 1.0;
  if (x >= 1) return 0.0;
  return ViaBoost("the Beta distribution function", [&] { return boost::math::ibetac(a, b, x); });
}

double BetaQuantile(double p, double a, double b) {
  RequireShapes("the inverse Beta distribution function", a, b);
  // Unlike NormalQuantile, the endpoints 0 and 1 are accepted here.
  if (!(p >= 0 && p <= 1)) {
    throw EngineError("the inverse Beta distribution function needs a probability in [0, 1] (p = " + Num(p) + ")");
  }
  return ViaBoost("the inverse Beta distribution function", [&] { return boost::math::ibeta_inv(a, b, p); });
}

// Widens to double for the computation and rounds the quantile back to float.
float BetaQuantileSingle(float p, float a, float b) { return static_cast<float>(BetaQuantile(p, a, b)); }

double BetaFunction(double a, double b) {
  QuietGsl();
  RequireShapes("the Beta function", a, b);
  gsl_sf_result r;
  return Checked(gsl_sf_beta_e(a, b, &r), r, "the Beta function");
}

double LogBetaFunction(double a, double b) {
  QuietGsl();
  RequireShapes("the Beta function", a, b);
  gsl_sf_result r;
  return Checked(gsl_sf_lnbeta_e(a, b, &r), r, "the logarithm of the Beta function");
}

double BinomialCoefficient(int n, int m) {
  QuietGsl();
  if (n < 0) throw EngineError("a binomial coefficient needs n >= 0 (n = " + std::to_string(n) + ")");
  // An m outside [0, n] counts zero ways, so C(5, 7) returns 0 rather than throwing; only a
  // negative n is an error.
  if (m < 0 || m > n) return 0.0;
  gsl_sf_result r;
  return Checked(gsl_sf_choose_e(static_cast<unsigned>(n), static_cast<unsigned>(m), &r), r, "a binomial coefficient");
}

double LogBinomialCoefficient(int n, int m) {
  QuietGsl();
  // Unlike BinomialCoefficient, an m outside [0, n] throws, because the logarithm of 0 is minus
  // infinity.
  if (n < 0 || m < 0 || m > n) {
    throw EngineError("the logarithm of C(" + std::to_string(n) + ", " + std::to_string(m) + ") is undefined");
  }
  gsl_sf_result r;
  return Checked(gsl_sf_lnchoose_e(static_cast<unsigned>(n), static_cast<unsigned>(m), &r), r,
                 "the logarithm of a binomial coefficient");
}

long double LogGamma(long double x) {
  int sign = 0;
  // lgammal_r returns log |Γ(x)| and writes the sign of Γ(x) into sign, which is not used.
  return lgammal_r(x, &sign);
}

// n! = Γ(n + 1), so LogFactorial(3) = log 6 ≈ 1.7918.
long double LogFactorial(int n) { return LogGamma(static_cast<long double>(n) + 1.0L); }

double NormalCdf(double x) {
  // Infinities are accepted and map to 0 or 1; only NaN throws.
  if (std::isnan(x)) throw EngineError("the normal distribution function needs a number");
  return gsl_cdf_ugaussian_P(x);
}

double NormalQuantile(double p) {
  // The open interval excludes 0 and 1, whose normal quantiles are infinite.
  if (!(p > 0 && p < 1)) {
    throw EngineError("the inverse normal distribution function needs a probability in (0, 1) (p = " + Num(p) + ")");
  }
  return gsl_cdf_ugaussian_Pinv(p);
}

std::vector<double> EmpiricalQuantiles(std::vector<double> sample, std::span<const double> levels) {
  if (sample.empty()) throw EngineError("empirical quantiles need at least one value");
  std::sort(sample.begin(), sample.end());
  std::vector<double> result;
  result.reserve(levels.size());
  for (double q : levels) {
    if (!(q >= 0 && q <= 1)) {
      throw EngineError("an empirical quantile needs a level in [0, 1] (level = " + Num(q) + ")");
    }
    // GSL interpolates linearly between order statistics: the sorted sample {1, 2, 3, 4} at level
    // 0.5 gives index 1.5, so 0.5 · 2 + 0.5 · 3 = 2.5.
    result.push_back(gsl_stats_quantile_from_sorted_data(sample.data(), 1, sample.size(), q));
  }
  return result;
}

}  // namespace engines
