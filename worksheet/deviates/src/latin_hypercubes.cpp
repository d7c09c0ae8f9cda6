// Latin hypercube forms: one draw from each of n equal strata of the law.
#include <cmath>
#include <cstdint>
#include <limits>

#include "deviate_draws.h"
#include "numlib/incomplete_beta.h"
#include "numlib/special_functions.h"
#include "quorbit/deviates_exports.h"
#include "quorbit/statistics_exports.h"

namespace quorbit {

using namespace deviate_draws;

namespace {

// c[j] := P(X <= j) for X binomial(n, p), j = 0..n.
Vector CumulativeBinomialTable(std::int32_t n, extended p) {
  Vector c(n);
  for (std::int32_t j = 0; j <= n; ++j) c[j] = numlib::CumulativeBinomial(n, j, p);
  return c;
}

// The work of one beta inverse, counted against the work limit: a search of
// Newton steps, each an incomplete beta by its continued fraction, that costs
// as much as about 64 draws of the other forms.
constexpr std::int64_t kStepsOfBetaInverse = 64;

}  // namespace

// Parameters outside their law, where the form has no message of its own,
// give the library's numeric error text (OutsideTheLaw), in fixed mode too: a
// bound that is not finite, a negative or undefined SD, a length below 1
// where the form names none.

QUORBIT_EXPORT void dLHS(HostValue& result, double lo, double hi, std::int32_t n) {
  LatinHypercube(result, [&] {
    RequireLaw(UniformExists(lo, hi));
    if (Fixed()) return SetOnly(result, HostValue::Double((lo + hi) / 2));
    if (n < 1) throw MathError("Length of series must be greater than 0");
    if (!WithinWorkLimit(n)) return TooLarge(result);
    HostArray column = HostArray::HostValues(n, 1);
    const extended width = static_cast<extended>(hi) - lo;
    ProgressReport progress(kDrawing, n);
    for (std::int32_t k = 1; k <= n; ++k) {
      progress.Step(k - 1);
      const double e0 = static_cast<double>(lo + width * (k - 1) / n);
      const double e1 = static_cast<double>(lo + width * k / n);
      column.Set(k, 1, HostValue::Double(UniformBetween(e0, e1)));
    }
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dNormalLHS(HostValue& result, double mean, double sd, std::int32_t n) {
  LatinHypercube(result, [&] {
    RequireLaw(NormalExists(mean, sd));
    if (Fixed()) return SetOnly(result, HostValue::Double(mean));
    RequireLaw(n >= 1);
    if (!WithinWorkLimit(n)) return TooLarge(result);
    HostArray column = HostArray::HostValues(n, 1);
    ProgressReport progress(kDrawing, n);
    for (std::int32_t k = 1; k <= n; ++k) {
      progress.Step(k - 1);
      const double u = UniformBetween(static_cast<double>(k - 1) / n, static_cast<double>(k) / n);
      column.Set(k, 1, HostValue::Double(static_cast<double>(numlib::InverseNormal(u) * sd + mean)));
    }
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dBetaLHS(HostValue& result, std::int32_t a, std::int32_t b, std::int32_t n) {
  LatinHypercube(result, [&] {
    if (a < 1 || b < 1) throw MathError("Fbeta not defined for a<=0 or b<=0");
    if (Fixed()) return SetOnly(result, HostValue::Double(static_cast<double>(a) / (static_cast<double>(a) + b)));
    RequireLaw(n >= 1);
    if (!WithinWorkLimit(n, kStepsOfBetaInverse)) return TooLarge(result);
    HostArray column = HostArray::HostValues(n, 1);
    ProgressReport progress(kDrawing, n);
    for (std::int32_t k = 1; k <= n; ++k) {
      progress.Step(k - 1);
      const double u = UniformBetween(static_cast<double>(k - 1) / n, static_cast<double>(k) / n);
      // dBetaInv's value, from its kernel.
      numlib::MathStatus status = numlib::MathStatus::Ok;
      const extended x = numlib::InverseIncompleteBeta(a, b, u, &status);
      column.Set(k, 1,
                 HostValue::Double(status == numlib::MathStatus::Ok ? static_cast<double>(x)
                                                                    : std::numeric_limits<double>::quiet_NaN()));
    }
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dBinomialLHS(HostValue& result, std::int32_t n, double p, std::int32_t total) {
  LatinHypercube(result, [&] {
    // A NaN p is not on [0, 1] either; in fixed mode the series' length is
    // not used.
    constexpr const char* kNotPositive = "First parameter (n) must be greater than 0";
    if (!IsProbability(p)) throw MathError(kPOutside);
    if (Fixed()) {
      if (n < 1) throw MathError(kNotPositive);
      return SetOnly(result, HostValue::Integer(RoundToInt32OrThrow(static_cast<extended>(n) * p)));
    }
    if (total < n) throw MathError("Length of series must be greater than n");
    if (n < 1) throw MathError(kNotPositive);
    if (!WithinWorkLimit(total)) return TooLarge(result);  // n <= total
    const Vector c = CumulativeBinomialTable(n, p);
    HostArray column = HostArray::HostValues(total, 1);
    // The strata ascend, so each smallest j with c[j] > u(k) lies at or above
    // the one before (n when none is).
    std::int32_t j = 0;
    ProgressReport progress(kDrawing, total);
    for (std::int32_t k = 1; k <= total; ++k) {
      progress.Step(k - 1);
      const double u = UniformBetween(static_cast<double>(k - 1) / total, static_cast<double>(k) / total);
      while (j < n && !(c[j] > u)) ++j;
      column.Set(k, 1, HostValue::Integer(j));
    }
    result = HostValue::Array(std::move(column));
  });
}

}  // namespace quorbit
