#include "betaprior/beta_prior.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "engines/engine_error.h"
#include "engines/numerics.h"

namespace engines::betaprior {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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

// F(x; a, b) - target, or NaN when it cannot be evaluated (a second shape that
// overflowed for a mode next to 0, or a distribution function that gave up).
double Residual(double x, double a, double b, double target) {
  if (!IsPositiveFinite(a) || !IsPositiveFinite(b)) return kNaN;
  try {
    return BetaProbabilityAtMost(x, a, b) - target;
  } catch (const EngineError&) {
    return kNaN;
  }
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
  const auto residual = [x, target](double a, double b) { return Residual(x, a, b, target); };
  const auto result = [mirrored](double a, double b) { return mirrored ? Checked(b, a) : Checked(a, b); };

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
  // Without bisection steps the scan's grid value is no fit.
  if (set.maxIter <= 1) return std::nullopt;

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
    // A bracket that can shrink no further holds the root as closely as doubles
    // tell: the last midpoint with its own second shape. Out of steps before
    // that, the search has not converged: no fit.
    if (!(lo < mid && mid < hi)) return result(mid, bm);
    if (count >= set.maxIter) return std::nullopt;
    if (fprev * fm <= 0.0) {
      hi = mid;
    } else {
      lo = mid;
      fprev = fm;
    }
  }
}

// Rounds a density to single precision. A value beyond single precision becomes
// the largest double, which overflows its output field (asterisks) rather than
// being written as infinity.
double ToSingle(double v) {
  if (!(v <= static_cast<double>(FLT_MAX))) return std::isnan(v) ? v : DBL_MAX;
  return static_cast<double>(static_cast<float>(v));
}

}  // namespace

std::optional<BetaShapes> FitBetaPrior(const PriorStatement& s, const SearchSettings& set) {
  if (s.given == 1) {
    if (s.a > kLargestGivenShape || s.b > kLargestGivenShape) return std::nullopt;
    return Checked(s.a, s.b);
  }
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
  try {
    const double logBeta = LogBetaFunction(a, b);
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
        // In logs, so that large shapes neither overflow nor underflow on the way.
        density = ToSingle(std::exp((a - 1.0) * std::log(x) + (b - 1.0) * std::log1p(-x) - logBeta));
        // The double-precision inverse for large shapes, the single-precision one
        // otherwise; both are written from single precision.
        quantile = large ? static_cast<float>(BetaQuantile(x, a, b)) : BetaQuantileSingle(xs, fa, fb);
      }
      if (std::isnan(density) || !std::isfinite(quantile)) return std::nullopt;
      rows[static_cast<size_t>(i)] = DensityRow{x, density, quantile};
    }
  } catch (const EngineError&) {
    return std::nullopt;
  }
  return rows;
}

}  // namespace engines::betaprior
