#include "quorbit/deviates_exports.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "numlib/elementary_functions.h"
#include "numlib/matrices.h"
#include "numlib/random_deviates.h"
#include "numlib/special_functions.h"
#include "quorbit/generators.h"
#include "quorbit/library_state.h"
#include "quorbit/matrix_exports.h"
#include "quorbit/statistics_exports.h"

namespace quorbit {

namespace {

constexpr double kHandler = DLL_NUM_ERROR;  // 999997.0

// The library's uniform generator as the deviate routines' source.
long double Uniform() { return RandUniform(); }

bool Fixed() { return Library.FixedMode; }

// The lognormal law's mu and sigma of a mean and standard deviation.
struct LogNormalParameters {
  extended Mu;
  extended Sigma;
};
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
  return min < mode && mode < max && max > 0 && shape > 0;
}

// Lo <= Mode <= Hi (Lo = Hi is the point Mode); the comparisons are quiet,
// so that a NaN is merely invalid.
bool TriangleArgumentsValid(double lo, double mode, double hi) {
  return std::islessequal(lo, mode) && std::islessequal(mode, hi);
}

// A column [1..max(1, count), 1..1] of doubles, each row from cell() from the
// top; 999997 on a failure, 999996 for a count past the work limit.
template <class Cell>
void ColumnThrough(HostValue& result, std::int32_t count, Cell&& cell) {
  if (!WithinWorkLimit(count)) {
    result = TooLargeResult();
    return;
  }
  ExportHandler(result, HandlerValue(), [&] {
    const std::int32_t rows = std::max(1, count);
    HostArray column = HostArray::Doubles(rows, 1);
    for (std::int32_t i = 1; i <= rows; ++i) column.SetDouble(i, 1, static_cast<double>(cell()));
    result = HostValue::Array(std::move(column));
  });
}

// The same with the fixed value in every row in fixed mode, else draw().
template <class Draw>
void ColumnForm(HostValue& result, std::int32_t count, double fixedValue, Draw&& draw) {
  const bool fixed = Fixed();
  ColumnThrough(result, count, [&]() -> extended { return fixed ? fixedValue : static_cast<extended>(draw()); });
}

// One cell of a column of draws, as its scalar export would give it: the draws
// run inside the column's one frame, and a cell whose draw throws or raises a
// floating-point fault holds the scalar's handler value 999997 while the
// column goes on. (The column's frame starts with the fault flags clear, and
// they are cleared again after each failed cell.)
template <class Draw>
double CellOf(Draw&& draw) {
  try {
    const double value = draw();
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) == 0) return value;
  } catch (...) {}
  std::feclearexcept(FE_ALL_EXCEPT);
  return kHandler;
}

template <class Draw>
void ColumnOfDraws(HostValue& result, std::int32_t count, Draw&& draw) {
  ColumnThrough(result, count, [&] { return CellOf(draw); });
}

// A column whose every cell fails, for arguments that fail each draw before
// it draws anything: 999997 in each cell without a draw per cell.
void FailedColumn(HostValue& result, std::int32_t count) {
  ColumnThrough(result, count, [] { return kHandler; });
}

// A uniform deviate between lo and hi (dRandReal outside fixed mode).
double UniformBetween(double lo, double hi) {
  return static_cast<double>(RandUniform() * (static_cast<extended>(hi) - lo) + lo);
}

// The Latin hypercube frame: a 1 x 1 array of host values in the result,
// which `body` fills or replaces; a failure puts its message there.
template <class Body>
void LatinHypercube(HostValue& result, Body&& body) {
  RunHandled(
      [&] {
        result = SingleCell(HostValue());
        body();
      },
      [&](const std::string& message) { result = SingleCell(HostValue::Text(message)); });
}

void SetOnly(HostValue& result, const HostValue& v) { result = SingleCell(v); }
void TooLarge(HostValue& result) { result = TooLargeResult(); }

// c[j] := P(X <= j) for X binomial(n, p), j = 0..n.
TVector CumulativeBinomialTable(std::int32_t n, extended p) {
  TVector c(n);
  for (std::int32_t j = 0; j <= n; ++j) c[j] = numlib::CumulativeBinomial(n, j, p);
  return c;
}

const char* const kPOutside = "Second parameter (p) must be on [0, 1]";

// The work of one beta inverse, counted against the work limit: a search of
// Newton steps, each an incomplete beta by its continued fraction, that costs
// as much as about 64 draws of the other forms.
constexpr std::int64_t kStepsOfBetaInverse = 64;

}  // namespace

extended BinomialLogGamma(extended x) {
  const extended value = numlib::LanczosLogGamma(x);
  return std::isfinite(value) ? value : kHandler;
}

// ---- scalar deviates ---------------------------------------------------------

QUORBIT_EXPORT double dNormalDev(double mean, double sd) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (Fixed()) return mean;
    return static_cast<double>(RandNormal(mean, sd));
  });
}

QUORBIT_EXPORT std::int32_t dNormalInt(double mean, double sd) {
  return ScalarHandler<std::int32_t>(DLL_NUM_ERROR, [&] {
    if (Fixed()) return RoundToInt32OrThrow(mean);
    return RoundToInt32OrThrow(RandNormal(mean, sd));
  });
}

QUORBIT_EXPORT double dRandReal(double lo, double hi) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (Fixed()) return (static_cast<extended>(lo) + hi) / 2;
    return UniformBetween(lo, hi);
  });
}

// Bounds in reverse order describe no integers: 999997.
QUORBIT_EXPORT double dRandInt(std::int32_t lo, std::int32_t hi) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (hi < lo) return kHandler;
    if (Fixed()) return (static_cast<double>(hi) - lo) / 2;
    const extended span = static_cast<extended>(hi) + 1 - lo;
    return static_cast<double>(lo + std::trunc(RandUniform() * span));
  });
}

QUORBIT_EXPORT double dExpDev(double mean) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (Fixed()) return mean;
    return static_cast<double>(-std::log(RandUniform()) * mean);
  });
}

namespace {

// The bodies of the scalar deviates below, drawn by their exports and, cell
// by cell, by their column forms.

// E^(1/Shape) with E an exponential deviate of mean 1.
double WeibullDraw(double shape) {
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
  if (Fixed()) return x;
  const extended z = RandNormal(0, 1);
  const extended standard = sd == 0 ? 0 : (static_cast<extended>(x) - mean) / sd;
  const extended rr = r;
  return static_cast<double>((std::sqrt(1 - rr * rr) * z + rr * standard) * sd + mean);
}

double GammaDraw(double shape) {
  if (Fixed()) return shape;
  if (shape <= 0) return 0;
  return static_cast<double>(numlib::GammaDeviate(Uniform, shape));
}

// True when every gamma draw of the shape fails (an infinite or undefined
// shape outside fixed mode).
bool GammaDrawsFail(double shape) { return !Fixed() && !(shape <= 0) && !std::isfinite(shape); }

double PoissonDraw(double mean) {
  if (Fixed()) return mean;
  return static_cast<double>(numlib::PoissonDeviate(mean, Uniform));
}

// True when every Poisson draw of the mean fails (an infinite or undefined
// mean, or one whose counts pass 2^62, outside fixed mode).
bool PoissonDrawsFail(double mean) {
  return !Fixed() && !(std::isfinite(mean) && static_cast<extended>(mean) < numlib::deviates_detail::MaxCount);
}

}  // namespace

QUORBIT_EXPORT double dWeibullDev(double shape) {
  return ScalarHandler<double>(kHandler, [&] { return WeibullDraw(shape); });
}

QUORBIT_EXPORT double dGeomDev(double x) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (Fixed()) return x;
    return static_cast<double>(numlib::Round(-std::log(RandUniform()) * x));
  });
}

QUORBIT_EXPORT double dTRand(double lo, double mode, double hi) {
  return Unhandled([&] { return TriangleDraw(lo, mode, hi); });
}

QUORBIT_EXPORT double dPertDev(double min, double mode, double max, double shape) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!PertArgumentsValid(min, mode, max, shape)) return kHandler;
    if (Fixed()) return mode;
    extended alpha, beta;
    if (!PertShapes(min, mode, max, shape, alpha, beta)) return kHandler;
    return static_cast<double>(numlib::BetaDeviate(Uniform, alpha, beta) * (static_cast<extended>(max) - min) + min);
  });
}

QUORBIT_EXPORT double dCorrelatedDev(double x, double r, double mean, double sd) {
  return ScalarHandler<double>(kHandler, [&] { return CorrelatedDraw(x, r, mean, sd); });
}

QUORBIT_EXPORT double dLogNormalDev(double mean, double sd) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (Fixed()) return mean;
    const LogNormalParameters l = LogNormalOf(mean, sd);
    return static_cast<double>(std::exp(RandNormal(l.Mu, l.Sigma)));
  });
}

QUORBIT_EXPORT double dBetaDev(double a, double b) {
  return ScalarHandler<double>(0, [&]() -> double {
    if (Fixed()) return static_cast<double>(a / (static_cast<extended>(a) + b));
    return static_cast<double>(numlib::BetaDeviate(Uniform, a, b));
  });
}

QUORBIT_EXPORT double dBetaMSDev(double mean, double sd) {
  return ScalarHandler<double>(0, [&]() -> double {
    if (Fixed()) return mean;
    extended a, b;
    BetaShapesOf(mean, sd, a, b);
    return static_cast<double>(numlib::BetaDeviate(Uniform, a, b));
  });
}

QUORBIT_EXPORT double dGammaDev(double shape) {
  return ScalarHandler<double>(kHandler, [&] { return GammaDraw(shape); });
}

QUORBIT_EXPORT double dChiSqDev(std::int32_t df) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (Fixed()) return df;
    return static_cast<double>(numlib::ChiSquareDeviate(df, Uniform));
  });
}

QUORBIT_EXPORT double dCauchyDev() {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (Fixed()) return 0;
    return static_cast<double>(numlib::CauchyDeviate(Uniform));
  });
}

QUORBIT_EXPORT double dVonMisesDev(double kappa) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (Fixed()) return 0;
    return static_cast<double>(numlib::VonMisesDeviate(Uniform, kappa));
  });
}

QUORBIT_EXPORT double dPoissonDev(double mean) {
  return ScalarHandler<double>(kHandler, [&] { return PoissonDraw(mean); });
}

namespace {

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
  if (!(mean > 0 && k >= 0)) return kHandler;
  if (Fixed()) return mean;
  const extended p = 1 / (static_cast<extended>(k) / mean + 1);
  if (!(k > 0 && p > 0 && p < 1)) return kHandler;
  if (!NegBinomialWithinLimit(mean, k, 1)) return DLL_MEM_ERROR;
  return static_cast<double>(numlib::NegBinomialDeviate(Uniform, k, p));
}

// One draw for each of the n items sampled: a sample past the work limit
// gives 999996.
double HyperDraw(std::int32_t n, std::int32_t k, std::int32_t total) {
  if (k > total || n > total || n < 1 || k < 0) return kHandler;
  if (!WithinWorkLimit(n)) return DLL_MEM_ERROR;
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
  if (Fixed()) return n * p;
  if (p <= 0 || n <= 0) return 0;
  // An infinite or undefined count or probability would never leave the
  // rejection loop.
  if (!std::isfinite(n) || !std::isfinite(p)) return kHandler;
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

}  // namespace

QUORBIT_EXPORT double dNegBinomialDev(double mean, double k) {
  return Unhandled([&] { return NegBinomialDraw(mean, k); });
}

QUORBIT_EXPORT double dHyperDev(std::int32_t n, std::int32_t k, std::int32_t total) {
  return Unhandled([&] { return HyperDraw(n, k, total); });
}

QUORBIT_EXPORT double dBinomialDev(double n, double p) {
  return ScalarHandler<double>(kHandler, [&] { return BinomialDraw(n, p); });
}

// ---- distribution values -------------------------------------------------------

// The handler gives the degenerate law of SD = 0: 1 at the mean, else 0.
QUORBIT_EXPORT double dNormDist(double x, double mean, double sd, std::int32_t cumulative) {
  return ScalarHandler<double>(x == mean ? 1 : 0, [&]() -> double {
    const extended z = (static_cast<extended>(x) - mean) / sd;
    if (cumulative != 0) return static_cast<double>(numlib::NormalCdf(z));
    return static_cast<double>(numlib::NormalDensity(z) / sd);
  });
}

QUORBIT_EXPORT double dPoisson(std::int32_t x, double mean, std::int32_t cumulative) {
  return ScalarHandler<double>(0, [&]() -> double {
    if (mean == 0) return x == 0 ? 1 : 0;
    if (cumulative != 0) return static_cast<double>(numlib::CumulativePoisson(x, mean));
    return static_cast<double>(numlib::PoissonProbability(x, mean));
  });
}

// P(X <= k): 0 below 0 and 1 from n on; NaN when there is no such law (n
// below 0, p outside [0, 1]).
QUORBIT_EXPORT double dFBinom(std::int32_t n, double p, std::int32_t k) {
  return Unhandled([&]() -> double {
    if (n < 0 || std::isnan(p) || p < 0 || p > 1) return std::numeric_limits<double>::quiet_NaN();
    if (k < 0) return 0;
    if (k >= n) return 1;
    return static_cast<double>(numlib::CumulativeBinomial(n, k, p));
  });
}

QUORBIT_EXPORT double dGammaFn(double x) {
  return ScalarHandler<double>(kHandler, [&] { return static_cast<double>(numlib::GammaFunction(x)); });
}

// A shape that is not positive has no law: 999997.
QUORBIT_EXPORT double dGammaDist(double x, double shape, double scale) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    if (!std::isgreater(shape, 0.0)) return kHandler;
    if (scale <= 0) return 0;
    return static_cast<double>(numlib::GammaDensity(shape, 1 / static_cast<extended>(scale), x));
  });
}

QUORBIT_EXPORT double dNegBinomial(double x, double mean, double k) {
  return ScalarHandler<double>(kHandler, [&]() -> double {
    const extended s = static_cast<extended>(k) + x;
    const extended whole = std::trunc(static_cast<extended>(x));
    extended coefficient;
    if (s <= 1755.455L) {
      coefficient =
          numlib::GammaFunction(s) / (numlib::Factorial(TruncToInt32OrThrow(whole)) * numlib::GammaFunction(k));
    } else {
      coefficient =
          std::exp(numlib::DeviateLogGamma(s) - numlib::DeviateLogGamma(whole + 1)) / numlib::GammaFunction(k);
    }
    const extended total = static_cast<extended>(k) + mean;
    return static_cast<double>(coefficient * std::pow(mean / total, static_cast<extended>(x)) *
                               std::pow(k / total, static_cast<extended>(k)));
  });
}

// ---- column forms ----------------------------------------------------------------

QUORBIT_EXPORT void dNormalDevArray(HostValue& result, double mean, double sd, std::int32_t count) {
  ColumnForm(result, count, mean, [&] { return RandNormal(mean, sd); });
}

QUORBIT_EXPORT void dNormalIntArray(HostValue& result, double mean, double sd, std::int32_t count) {
  ColumnForm(result, count, static_cast<double>(numlib::Round(mean)),
             [&] { return numlib::Round(RandNormal(mean, sd)); });
}

QUORBIT_EXPORT void dRandRealArray(HostValue& result, double lo, double hi, std::int32_t count) {
  ColumnForm(result, count, static_cast<double>((static_cast<extended>(lo) + hi) / 2),
             [&] { return RandUniform() * (static_cast<extended>(hi) - lo) + lo; });
}

QUORBIT_EXPORT void dRandIntArray(HostValue& result, std::int32_t lo, std::int32_t hi, std::int32_t count) {
  if (hi < lo) {
    result = HandlerValue();
    return;
  }
  const extended span = static_cast<extended>(hi) + 1 - lo;
  ColumnForm(result, count, static_cast<double>((static_cast<std::int64_t>(hi) - lo) / 2),
             [&] { return lo + std::trunc(RandUniform() * span); });
}

QUORBIT_EXPORT void dWeibullDevArray(HostValue& result, double shape, std::int32_t count) {
  ColumnOfDraws(result, count, [&] { return WeibullDraw(shape); });
}

QUORBIT_EXPORT void dExpDevArray(HostValue& result, double mean, std::int32_t count) {
  ColumnForm(result, count, mean, [&] { return -std::log(RandUniform()) * mean; });
}

QUORBIT_EXPORT void dGeomDevArray(HostValue& result, double x, std::int32_t count) {
  ColumnForm(result, count, static_cast<double>(numlib::Round(x)),
             [&] { return numlib::Round(-std::log(RandUniform()) * x); });
}

QUORBIT_EXPORT void dTRandArray(HostValue& result, double lo, double mode, double hi, std::int32_t count) {
  if (!TriangleArgumentsValid(lo, mode, hi)) {
    result = HandlerValue();
    return;
  }
  ColumnThrough(result, count, [&] { return TriangleDraw(lo, mode, hi); });
}

QUORBIT_EXPORT void dBetaDevArray(HostValue& result, double a, double b, std::int32_t count) {
  ColumnForm(result, count, static_cast<double>(a / (static_cast<extended>(a) + b)),
             [&] { return numlib::BetaDeviate(Uniform, a, b); });
}

QUORBIT_EXPORT void dBetaMSDevArray(HostValue& result, double mean, double sd, std::int32_t count) {
  ColumnForm(result, count, mean, [&] {
    extended a, b;
    BetaShapesOf(mean, sd, a, b);
    return numlib::BetaDeviate(Uniform, a, b);
  });
}

// Loops over the count itself: a count below 1 leaves its single cell 0.
QUORBIT_EXPORT void dLogNormalDevArray(HostValue& result, double mean, double sd, std::int32_t count) {
  if (!WithinWorkLimit(count)) {
    result = TooLargeResult();
    return;
  }
  ExportHandler(result, HandlerValue(), [&] {
    HostArray column = HostArray::Doubles(std::max(1, count), 1);
    if (Fixed()) {
      for (std::int32_t i = 1; i <= count; ++i) column.SetDouble(i, 1, mean);
    } else {
      const LogNormalParameters l = LogNormalOf(mean, sd);
      for (std::int32_t i = 1; i <= count; ++i)
        column.SetDouble(i, 1, static_cast<double>(std::exp(RandNormal(l.Mu, l.Sigma))));
    }
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dGammaDevArray(HostValue& result, double shape, std::int32_t count) {
  if (GammaDrawsFail(shape)) return FailedColumn(result, count);
  ColumnOfDraws(result, count, [&] { return GammaDraw(shape); });
}

QUORBIT_EXPORT void dPoissonDevArray(HostValue& result, double mean, std::int32_t count) {
  if (PoissonDrawsFail(mean)) return FailedColumn(result, count);
  ColumnOfDraws(result, count, [&] { return PoissonDraw(mean); });
}

// The steps of the whole column, count draws, are held to the work limit.
QUORBIT_EXPORT void dNegBinomialDevArray(HostValue& result, double mean, double k, std::int32_t count) {
  if (mean > 0 && k > 0 && std::isfinite(mean) && std::isfinite(k) && !Fixed() &&
      !NegBinomialWithinLimit(mean, k, count)) {
    result = TooLargeResult();
    return;
  }
  ColumnThrough(result, count, [&] { return NegBinomialDraw(mean, k); });
}

// The draws of the whole column, count times n, are held to the work limit.
QUORBIT_EXPORT void dHyperDevArray(HostValue& result, std::int32_t n, std::int32_t k, std::int32_t total,
                                   std::int32_t count) {
  if (!WithinWorkLimit(count, n)) {
    result = TooLargeResult();
    return;
  }
  ColumnThrough(result, count, [&] { return HyperDraw(n, k, total); });
}

QUORBIT_EXPORT void dBinomialDevArray(HostValue& result, double n, double p, std::int32_t count) {
  ColumnOfDraws(result, count, [&] { return BinomialDraw(n, p); });
}

// A first-order autoregressive series: each cell correlated with the one above.
QUORBIT_EXPORT void dCorrelatedDevArray(HostValue& result, double x, double r, double mean, double sd,
                                        std::int32_t count) {
  double previous = x;
  ColumnThrough(result, count, [&] {
    previous = CellOf([&] { return CorrelatedDraw(previous, r, mean, sd); });
    return previous;
  });
}

QUORBIT_EXPORT void dPertDevArray(HostValue& result, double min, double mode, double max, double shape,
                                  std::int32_t count) {
  if (!WithinWorkLimit(count)) {
    result = TooLargeResult();
    return;
  }
  HostArray column = HostArray::Doubles(1, 1);
  const bool built = RunHandled(
      [&] {
        if (!PertArgumentsValid(min, mode, max, shape) || count < 1) {
          column.SetDouble(1, 1, kHandler);
          result = HostValue::Array(std::move(column));
          return;
        }
        if (Fixed()) {
          result = HostValue::Double(mode);
          return;
        }
        column = HostArray::Doubles(count, 1);
        extended alpha, beta;
        if (PertShapes(min, mode, max, shape, alpha, beta)) {
          const extended width = static_cast<extended>(max) - min;
          for (std::int32_t i = 1; i <= count; ++i)
            column.SetDouble(i, 1, static_cast<double>(numlib::BetaDeviate(Uniform, alpha, beta) * width + min));
        }
        result = HostValue::Array(std::move(column));
      },
      [](const std::string&) {});
  if (!built) {
    column.SetDouble(1, 1, kHandler);
    result = HostValue::Array(std::move(column));
  }
}

// ---- other arrays ----------------------------------------------------------------

QUORBIT_EXPORT void dGammaDevArrayMeans(HostValue& result, const HostValue& shapes) {
  ExportHandler(result, HandlerValue(), [&] {
    TMatrix m;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToMatrix(shapes, m, rows, cols)) return;
    HostArray out = HostArray::Doubles(rows, cols);
    for (std::int32_t i = 1; i <= rows; ++i)
      for (std::int32_t j = 1; j <= cols; ++j) out.SetDouble(i, j, dGammaDev(static_cast<double>(m[i][j])));
    result = HostValue::Array(std::move(out));
  });
}

QUORBIT_EXPORT void dCorrelatedNormalArray(HostValue& result, const HostValue& covariance, std::int32_t count) {
  Unhandled([&] {
    TMatrix c;
    std::int32_t k = 0, cols = 0;
    if (!RangeToMatrix(covariance, c, k, cols) || k < 1 || k != cols) return;
    if (!WithinWorkLimit(count, k)) {
      result = TooLargeResult();
      return;
    }
    TMatrix l(k, k);
    if (numlib::CholeskyFactor(c, 1, k, l) != 0) return;
    const std::int32_t rows = std::max(1, count);
    TMatrix z(rows, k), lt(k, k), product(rows, k);
    for (std::int32_t i = 1; i <= rows; ++i)
      for (std::int32_t j = 1; j <= k; ++j) z[i][j] = RandNormal(0, 1);
    for (std::int32_t i = 1; i <= k; ++i)
      for (std::int32_t j = i; j <= k; ++j) lt[i][j] = l[j][i];
    if (MatrixProduct(z, lt, product, rows, k, k, k) != 0) throw MathError("Matrix product failed");
    result = MatrixToVariant(product, rows, k);
  });
}

QUORBIT_EXPORT void dMultinomialDev(HostValue& result, std::int32_t n, const HostValue& probabilities) {
  ExportHandler(result, HandlerValue(), [&] {
    TMatrix m;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToMatrix(probabilities, m, rows, cols)) return;
    std::vector<extended> p;
    HostArray out = HostArray::Doubles(1, 1);
    if (rows == 1 && cols >= 2) {
      for (std::int32_t j = 1; j <= cols; ++j) p.push_back(m[1][j]);
      out = HostArray::Doubles(1, cols);
    } else if (cols == 1 && rows >= 2) {
      for (std::int32_t i = 1; i <= rows; ++i) p.push_back(m[i][1]);
      out = HostArray::Doubles(rows, 1);
    } else {
      return;
    }
    // A negative probability, or a negative number of trials, has no law.
    if (n < 0 || std::any_of(p.begin(), p.end(), [](extended pi) { return pi < 0; })) {
      result = HandlerValue();
      return;
    }
    const std::size_t c = p.size();
    std::vector<double> x(c, 0.0);
    double remaining = n;
    for (std::size_t i = 0; i + 1 < c; ++i) {
      extended s = 0;
      for (std::size_t t = i; t < c; ++t) s += p[t];
      if (s > 0) {
        x[i] = dBinomialDev(remaining, static_cast<double>(p[i] / s));
        remaining -= x[i];
      }
    }
    x[c - 1] = remaining;
    for (std::size_t i = 0; i < c; ++i) {
      if (rows == 1)
        out.SetDouble(1, static_cast<std::int32_t>(i) + 1, x[i]);
      else
        out.SetDouble(static_cast<std::int32_t>(i) + 1, 1, x[i]);
    }
    result = HostValue::Array(std::move(out));
  });
}

QUORBIT_EXPORT void dDiscreteDev(HostValue& result, const HostValue& values, const HostValue& probabilities) {
  RunHandled(
      [&] {
        TVector v;
        std::int32_t rows = 0, cols = 0;
        if (!RangeToVector(values, v, rows, cols)) return;
        HostValue drawn;
        dMultinomialDev(drawn, 1, probabilities);
        std::int64_t position = 0;  // none drawn: position 0 holds 0
        if (drawn.IsArray() && drawn.AsArray().Dimensions() == 2) {
          const HostArray& d = drawn.AsArray();
          for (std::int32_t i = 1; i <= d.Bound(1).Upper && position == 0; ++i)
            for (std::int32_t j = 1; j <= d.Bound(2).Upper; ++j)
              if (static_cast<std::int64_t>(i) * j * RoundToInt32OrThrow(NumericValue(d.Get(i, j))) > 0) {
                position = static_cast<std::int64_t>(i) * j;
                break;
              }
        }
        if (position > v.Ub()) throw HostError("dDiscreteDev: no value at the drawn position");
        SetOnly(result, HostValue::Double(static_cast<double>(v[static_cast<int>(position)])));
      },
      [&](const std::string&) { SetOnly(result, HostValue::Double(kHandler)); });
}

QUORBIT_EXPORT void dBetaAB(HostValue& result, double mean, double sd) {
  Unhandled([&] {
    extended a, b;
    BetaShapesOf(mean, sd, a, b);
    HostArray out = HostArray::Doubles(1, 2);
    out.SetDouble(1, 1, static_cast<double>(a));
    out.SetDouble(1, 2, static_cast<double>(b));
    result = HostValue::Array(std::move(out));
  });
}

// The smallest k in -1..n with P(X <= k) > probability (P(X <= -1) = 0); n
// when none is.
QUORBIT_EXPORT void dQBinom(HostValue& result, std::int32_t n, double p, double probability) {
  LatinHypercube(result, [&] {
    if (p < 0 || p > 1) throw MathError(kPOutside);
    if (n < 1) throw MathError("Number of trials must be greater than 0");
    std::int32_t k = n;
    if (probability != 1) {
      if (0 > probability) {
        k = -1;
      } else {
        // P(X <= j) rises with j: bisection finds the smallest j above the
        // probability in a few steps, however large n is (n when none is).
        std::int32_t lo = 0;
        while (lo < k) {
          const std::int32_t mid = lo + (k - lo) / 2;
          if (numlib::CumulativeBinomial(n, mid, p) > probability) {
            k = mid;
          } else {
            lo = mid + 1;
          }
        }
      }
    }
    SetOnly(result, HostValue::Integer(k));
  });
}

// ---- Latin hypercube forms ---------------------------------------------------------

QUORBIT_EXPORT void dLHS(HostValue& result, double lo, double hi, std::int32_t n) {
  LatinHypercube(result, [&] {
    if (Fixed()) return SetOnly(result, HostValue::Double((lo + hi) / 2));
    if (n < 1) throw MathError("Length of series must be greater than 0");
    if (!WithinWorkLimit(n)) return TooLarge(result);
    HostArray column = HostArray::Variants(n, 1);
    const extended width = static_cast<extended>(hi) - lo;
    for (std::int32_t k = 1; k <= n; ++k) {
      const double e0 = static_cast<double>(lo + width * (k - 1) / n);
      const double e1 = static_cast<double>(lo + width * k / n);
      column.Set(k, 1, HostValue::Double(UniformBetween(e0, e1)));
    }
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dNormalLHS(HostValue& result, double mean, double sd, std::int32_t n) {
  LatinHypercube(result, [&] {
    if (Fixed()) return SetOnly(result, HostValue::Double(mean));
    if (n < 1) return;
    if (!WithinWorkLimit(n)) return TooLarge(result);
    HostArray column = HostArray::Variants(n, 1);
    for (std::int32_t k = 1; k <= n; ++k) {
      const double u = UniformBetween(static_cast<double>(k - 1) / n, static_cast<double>(k) / n);
      column.Set(k, 1, HostValue::Double(static_cast<double>(numlib::InverseNormal(u) * sd + mean)));
    }
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dBetaLHS(HostValue& result, std::int32_t a, std::int32_t b, std::int32_t n) {
  LatinHypercube(result, [&] {
    if (Fixed()) return SetOnly(result, HostValue::Double(static_cast<double>(a) / (static_cast<double>(a) + b)));
    if (a < 1 || b < 1) throw MathError("Fbeta not defined for a<=0 or b<=0");
    if (n < 1) return;
    if (!WithinWorkLimit(n, kStepsOfBetaInverse)) return TooLarge(result);
    HostArray column = HostArray::Variants(n, 1);
    for (std::int32_t k = 1; k <= n; ++k) {
      const double u = UniformBetween(static_cast<double>(k - 1) / n, static_cast<double>(k) / n);
      column.Set(k, 1, HostValue::Double(dBetaInv(a, b, u)));
    }
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dBinomialLHS(HostValue& result, std::int32_t n, double p, std::int32_t total) {
  LatinHypercube(result, [&] {
    if (Fixed()) return SetOnly(result, HostValue::Integer(RoundToInt32OrThrow(static_cast<extended>(n) * p)));
    if (p < 0 || p > 1) throw MathError(kPOutside);
    if (total < n) throw MathError("Length of series must be greater than n");
    if (n < 1) throw MathError("First parameter (n) must be greater than 0");
    if (!WithinWorkLimit(total)) return TooLarge(result);  // n <= total
    const TVector c = CumulativeBinomialTable(n, p);
    HostArray column = HostArray::Variants(total, 1);
    // The strata ascend, so each smallest j with c[j] > u(k) lies at or above
    // the one before (n when none is).
    std::int32_t j = 0;
    for (std::int32_t k = 1; k <= total; ++k) {
      const double u = UniformBetween(static_cast<double>(k - 1) / total, static_cast<double>(k) / total);
      while (j < n && !(c[j] > u)) ++j;
      column.Set(k, 1, HostValue::Integer(j));
    }
    result = HostValue::Array(std::move(column));
  });
}

}  // namespace quorbit
