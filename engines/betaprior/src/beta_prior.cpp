#include "betaprior/beta_prior.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/beta.hpp>

#include <cfloat>
#include <cmath>
#include <limits>

namespace engines::betaprior {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Boost reports every error as a returned value (NaN for a domain or evaluation
// error) instead of throwing; the callers test the values.
using NoThrow = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>>;

bool IsOpenUnit(float v) { return v > 0.0f && v < 1.0f; }
bool IsPositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

std::optional<BetaShapes> Checked(double a, double b) {
  if (IsPositiveFinite(a) && IsPositiveFinite(b)) return BetaShapes{a, b};
  return std::nullopt;
}

// Mode 0 or 1: one shape is 1 and the other follows from the stated probability.
std::optional<BetaShapes> ClosedForm(const PriorStatement& s) {
  const double conf = s.conf;
  const double p1 = s.p1;
  if (s.op != 0 && s.op != 1) return std::nullopt;
  if (s.mode == 0.0f) {
    const double b = s.op == 0 ? std::log(conf) / std::log(1.0 - p1) : std::log(1.0 - conf) / std::log(1.0 - p1);
    return Checked(1.0, b);
  }
  const double a = s.op == 0 ? std::log(1.0 - conf) / std::log(p1) : std::log(conf) / std::log(p1);
  return Checked(a, 1.0);
}

// The scan step for the first shape.
double ScanStep(double a) {
  if (a < 1001.0) return 30.0;
  if (a <= 10000.0) return 500.0;
  return 10000.0;
}

// 0 < mode < 1: root of F(x; A, B(A)) - T over the first shape A, with the second
// shape tied to the mode, B(A) = (A - 1)/m + 2 - A. A scan brackets the root and a
// bisection narrows it.
std::optional<BetaShapes> Search(const PriorStatement& s, const SearchSettings& set) {
  const double conf = s.conf;
  const double mode = s.mode;
  const double p1 = s.p1;
  // Above 0.5 the search runs on the mirrored variable 1 - X and swaps the shapes.
  const bool mirrored = mode > 0.5 && (s.op == 0 || s.op == 1);
  double x, m, target;
  if (mirrored) {
    x = 1.0 - p1;
    m = 1.0 - mode;
    target = s.op == 0 ? conf : 1.0 - conf;
  } else {
    x = p1;
    m = mode;
    target = (mode <= 0.5 && s.op == 0) ? 1.0 - conf : conf;
  }
  const auto second = [m](double a) { return (a - 1.0) / m + 2.0 - a; };
  const auto residual = [x, target](double a, double b) { return BetaCdf(x, a, b) - target; };
  const auto result = [mirrored](double a, double b) {
    return mirrored ? Checked(b, a) : Checked(a, b);
  };

  const double tol = set.tol;
  double a = 1.0;
  double b = 1.0;
  double fprev = residual(a, b);
  if (std::isnan(fprev)) return std::nullopt;
  if (std::fabs(fprev) < tol && std::fabs(m - 0.5) < tol) return result(1.0, 1.0);

  double step = 0.0;
  bool bracketed = false;
  while (static_cast<float>(a) < set.maxA) {
    step = ScanStep(a);
    a += step;
    b = second(a);
    const double f = residual(a, b);
    if (std::isnan(f)) return std::nullopt;
    if (f * fprev <= 0.0) {
      bracketed = true;
      break;
    }
    fprev = f;
  }
  // The scan fails only when it found no sign change, also when the bracketing
  // value of A lies beyond maxA.
  if (!bracketed) return std::nullopt;
  if (set.maxIter <= 1) return result(a, b);

  double lo = a - step;
  double hi = a;
  for (int count = 1;; ++count) {
    const double mid = lo + (hi - lo) / 2.0;
    const double bm = second(mid);
    const double fm = residual(mid, bm);
    if (std::isnan(fm)) return std::nullopt;
    const double h = (mid - lo) / 2.0;
    if (std::fabs(fm) < tol || h < tol) {
      if (h < static_cast<double>(0.01f) * tol) return std::nullopt;
      return result(mid, bm);
    }
    // Out of steps, or the bracket can shrink no further: the last midpoint with
    // its own second shape.
    if (count >= set.maxIter || !(lo < mid && mid < hi)) return result(mid, bm);
    if (fprev * fm <= 0.0) {
      hi = mid;
    } else {
      lo = mid;
      fprev = fm;
    }
  }
}

// Density by logs, so that large shapes neither overflow nor underflow on the way.
double LogDensity(double x, double a, double b) {
  const long double la = a;
  const long double lb = b;
  const long double logBeta = std::lgamma(la) + std::lgamma(lb) - std::lgamma(la + lb);
  const long double lx = std::log(static_cast<long double>(x));
  const long double l1x = std::log1p(-static_cast<long double>(x));
  return static_cast<double>((la - 1.0L) * lx + (lb - 1.0L) * l1x - logBeta);
}

// Rounds a density to single precision; an overflow stays +infinity.
double ToSingle(double v) {
  if (v > static_cast<double>(FLT_MAX)) return std::numeric_limits<double>::infinity();
  return static_cast<double>(static_cast<float>(v));
}

}  // namespace

double BetaCdf(double x, double a, double b) {
  if (!(a > 0.0 && b > 0.0 && x >= 0.0 && x <= 1.0)) return kNaN;
  return boost::math::ibeta(a, b, x, NoThrow());
}

double BetaQuantile(double p, double a, double b) {
  if (!(a > 0.0 && b > 0.0 && p >= 0.0 && p <= 1.0)) return kNaN;
  return boost::math::ibeta_inv(a, b, p, NoThrow());
}

std::optional<BetaShapes> FitBetaPrior(const PriorStatement& s, const SearchSettings& set) {
  if (s.given == 1) return Checked(s.a, s.b);
  if (!IsOpenUnit(s.conf) || !IsOpenUnit(s.p1) || !(s.mode >= 0.0f && s.mode <= 1.0f)) return std::nullopt;
  if (s.mode == 0.0f || s.mode == 1.0f) return ClosedForm(s);
  return Search(s, set);
}

std::optional<std::vector<DensityRow>> BetaDensityTable(double a, double b, int nPoints) {
  if (!IsPositiveFinite(a) || !IsPositiveFinite(b) || nPoints < 1) return std::nullopt;
  std::vector<DensityRow> rows(static_cast<size_t>(nPoints) + 1);
  const float fa = static_cast<float>(a);
  const float fb = static_cast<float>(b);
  const bool large = a > 200.0 || b > 200.0;
  for (int i = 0; i <= nPoints; ++i) {
    const float xs = static_cast<float>(i) / static_cast<float>(nPoints);
    const double x = xs;
    double density, quantile;
    if (a == 1.0 && b > 1.0) {
      density = ToSingle(b * std::pow(1.0 - x, b - 1.0));
      quantile = 1.0 - std::pow(1.0 - x, 1.0 / b);
    } else if (a > 1.0 && b == 1.0) {
      density = ToSingle(a * std::pow(x, a - 1.0));
      quantile = std::pow(x, 1.0 / a);
    } else if (i == 0 || i == nPoints) {
      density = 0.0;
      quantile = x;
    } else {
      density = ToSingle(std::exp(LogDensity(x, a, b)));
      // Single-precision inverse for moderate shapes: shapes and probability
      // rounded to single, the result too.
      quantile = large ? static_cast<float>(BetaQuantile(x, a, b))
                       : static_cast<float>(BetaQuantile(x, fa, fb));
    }
    if (std::isnan(density) || !std::isfinite(quantile)) return std::nullopt;
    rows[static_cast<size_t>(i)] = DensityRow{x, density, quantile};
  }
  return rows;
}

}  // namespace engines::betaprior
