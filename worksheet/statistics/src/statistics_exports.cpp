// Descriptive statistics, series, interpolation and spline exports.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "numlib/interpolation.h"
#include "numlib/vector_statistics.h"
#include "quorbit/matrix_exports.h"
#include "quorbit/services.h"
#include "quorbit/statistics_exports.h"

namespace quorbit {

using numlib::AllocMatrix;
using numlib::AllocVector;

namespace {

// The series, its length n (the larger count), or nothing when it does not convert.
std::optional<Vector> ReadSeries(const HostValue& data) {
  Vector v;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  if (!RangeToVector(data, v, rows, cols)) return std::nullopt;
  return v;
}

std::int32_t Length(const Vector& v) { return v.Ub(); }

// A descriptive statistic: 999996 when the data do not convert (a cell that
// is no number) and when computing fails (no values, one value for the
// sample variance, an overflow).
template <class Statistic>
double Describe(const HostValue& data, Statistic statistic) {
  return ScalarHandler(static_cast<double>(kDllMemError), [&] {
    const std::optional<Vector> v = ReadSeries(data);
    if (!v) return static_cast<double>(kDllMemError);
    return static_cast<double>(statistic(*v, Length(*v)));
  });
}

}  // namespace

// ---- exports -------------------------------------------------------------------------

QUORBIT_EXPORT double dMean(const HostValue& data) {
  return Describe(data, [](const Vector& v, std::int32_t n) { return numlib::VectorMean(v, 1, n); });
}

QUORBIT_EXPORT double dVariance(const HostValue& data) {
  return Describe(data, [](const Vector& v, std::int32_t n) {
    return numlib::SampleVariance(v, 1, n, numlib::VectorMean(v, 1, n));
  });
}

QUORBIT_EXPORT double dVarianceP(const HostValue& data) {
  return Describe(data, [](const Vector& v, std::int32_t n) {
    return numlib::PopulationVariance(v, 1, n, numlib::VectorMean(v, 1, n));
  });
}

namespace {

// The handler value of dVC: a 4 x 4 array of doubles holding 999996.
HostValue CovarianceFailure() {
  HostValue a = HostValue::Array(HostArray::Doubles(4, 4));
  FillHostValueArray(a, kDllMemError);
  return a;
}

}  // namespace

// Covariances of the columns, divisor the number of rows.
QUORBIT_EXPORT void dVC(HostValue& result, const HostValue& data) {
  ExportHandler(result, CovarianceFailure(), [&] {
    result = HostValue();
    Matrix m;
    std::int32_t r = 0;
    std::int32_t c = 0;
    if (!RangeToMatrix(data, m, r, c)) return;
    HostArray out = HostArray::Doubles(c, c);
    Vector column;
    AllocVector(column, r);
    for (std::int32_t j = 1; j <= c; ++j) {
      numlib::GetMatrixColumn(column, m, 1, r, j);
      const extended mean = numlib::VectorMean(column, 1, r);
      for (std::int32_t i = 1; i <= r; ++i) m[i][j] -= mean;
    }
    Matrix t(c, r);
    numlib::TransposeMatrix(m, 1, 1, r, c, t);
    Matrix p(c, c);
    CallProgress progress("Ravellon: Computing covariance matrix");
    const numlib::MatrixStatus status = numlib::MatrixProduct(t, m, p, c, r, r, c);
    progress.Close();
    if (status != numlib::MatrixStatus::Ok) {
      result = HostValue::Array(std::move(out));
      FillHostValueArray(result, kDllDimError);
      return;
    }
    for (std::int32_t i = 1; i <= c; ++i)
      for (std::int32_t j = 1; j <= c; ++j) out.SetDouble(i, j, static_cast<double>(p[i][j] / r));
    result = HostValue::Array(std::move(out));
  });
}

// The correlation matrix of the columns: cov2cor of dVC's result.
QUORBIT_EXPORT void dCM(HostValue& result, const HostValue& data) {
  dVC(result, data);
  const HostValue covariance = result;
  cov2cor(result, covariance);
}

// Sums of the p-th powers of 1..n. An empty sum (n < 1) is 0; p = 0 gives n;
// a negative p, or a sum that does not fit in 32 bits, gives 999997.
QUORBIT_EXPORT std::int32_t dSumSeq(std::int32_t n, std::int32_t p) {
  return ScalarHandler<std::int32_t>(kDllNumError, [&]() -> std::int32_t {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (p < 0) return kDllNumError;
    if (n < 1) return 0;
    const std::int64_t m = n;
    std::int64_t sum = 0;
    switch (p) {
      case 0: sum = m; break;
      case 1: sum = m * (m + 1) / 2; break;
      case 2: {
        // n (n + 1) (2n + 1) fits in 64 bits up to here, far beyond 32-bit sums.
        if (m > 1000000) return kDllNumError;
        sum = m * (m + 1) * (2 * m + 1) / 6;
        break;
      }
      case 3: {
        const std::int64_t t = m * (m + 1) / 2;
        if (t > 65536) return kDllNumError;
        sum = t * t;
        break;
      }
      default:
        // Every term is at least i, so the sum leaves the 32-bit range after
        // at most 65536 terms.
        for (std::int64_t i = 1; i <= m; ++i) {
          if (i == 1) {
            sum = 1;
            continue;
          }
          std::int64_t power = 1;
          for (std::int32_t k = 0; k < p; ++k) {
            power *= i;
            if (power > kMax) return kDllNumError;
          }
          sum += power;
          if (sum > kMax) return kDllNumError;
        }
    }
    return sum > kMax ? kDllNumError : static_cast<std::int32_t>(sum);
  });
}

// Autocorrelations of lags 0..n div 4 in column 1, with Partial the partial
// autocorrelations of orders 0..min(20, n div 4) in column 2; rows from 0. A
// failure while computing fills the array with 999996; a series whose lags
// pass the work budget (n div 4 lags of n products) gives 999998.
QUORBIT_EXPORT void dACF(HostValue& result, const HostValue& series, std::int32_t partial) {
  std::optional<HostValue> out;
  const bool finished = RunHandled(
      [&] {
        const std::optional<Vector> v = ReadSeries(series);
        if (!v) return;
        const Vector& x = *v;
        const std::int32_t n = Length(x);
        const std::int32_t lags = n / 4;
        // Each lag sums over the series: n / 4 lags of n products.
        if (!WithinWorkBudget(lags, n)) {
          out = TooMuchWorkResult();
          return;
        }
        out = HostValue::Array(HostArray(kVarVariant, {{0, lags}, {1, partial != 0 ? 2 : 1}}));
        HostArray& a = out->AsArray();

        const extended mean = numlib::VectorMean(x, 1, n);
        Vector d(n);
        for (std::int32_t i = 1; i <= n; ++i) d[i] = x[i] - mean;
        extended denominator = 0;
        for (std::int32_t i = 1; i <= n; ++i) denominator += d[i] * d[i];
        Vector ac(lags);
        ac[0] = 1;
        ProgressReport progress("Ravellon: Computing autocorrelations", lags);
        for (std::int32_t k = 1; k <= lags; ++k) {
          progress.Step(k - 1);
          extended s = 0;
          for (std::int32_t i = 1; i + k <= n; ++i) s += d[i] * d[i + k];
          ac[k] = SafeDivide(s, denominator);
        }
        progress.Close();
        a.Set(0, 1, HostValue::Integer(1));
        for (std::int32_t k = 1; k <= lags; ++k) a.Set(k, 1, HostValue::Double(static_cast<double>(ac[k])));
        if (partial == 0) return;

        // Order k: det(P_k) / det(R_k), R_k the autocorrelation matrix of
        // order k and P_k the same with its last column replaced by ac(1..k).
        const std::int32_t orders = std::min(20, lags);
        a.Set(0, 2, HostValue::Integer(1));
        Matrix r;
        Matrix pk;
        for (std::int32_t k = 1; k <= orders; ++k) {
          AllocMatrix(r, k, k);
          for (std::int32_t i = 1; i <= k; ++i)
            for (std::int32_t j = 1; j <= k; ++j) r[i][j] = ac[std::abs(i - j)];
          pk = r;
          for (std::int32_t i = 1; i <= k; ++i) pk[i][k] = ac[i];
          const extended detR = numlib::MatrixDeterminant(r, 1, k);
          const extended detP = numlib::MatrixDeterminant(pk, 1, k);
          a.Set(k, 2, HostValue::Double(static_cast<double>(SafeDivide(detP, detR))));
        }
      },
      [&](const std::string&) {
        if (out) {
          FillHostValueArray(*out, kDllMemError);
          result = std::move(*out);
        } else {
          result = HandlerValue(kDllMemError);
        }
      });
  if (finished && out) result = std::move(*out);
}

QUORBIT_EXPORT void Difference(HostValue& result, const HostValue& series) {
  ExportHandler(result, HandlerValue(), [&] {
    result = ErrorResult(kDllMemError);
    const std::optional<Vector> v = ReadSeries(series);
    if (!v) return;
    const Vector& x = *v;
    const std::int32_t n = Length(x);
    std::optional<HostArray> built;
    try {
      built.emplace(HostArray::Doubles(n, n));
    } catch (const HostError&) {
      return;  // too many cells: the preset stays
    } catch (const std::bad_alloc&) {
      return;
    }
    HostArray& a = *built;
    for (std::int32_t i = 2; i <= n; ++i)
      for (std::int32_t j = 1; j < i; ++j) a.SetDouble(i, j, static_cast<double>(std::fabs(x[i] - x[j])));
    result = HostValue::Array(std::move(a));
  });
}

namespace {

// Reads the knots' abscissae, then their ordinates, then the new abscissae;
// nothing when one does not convert or the knots' lists differ in length.
struct Knots {
  Vector x, y, t;
  std::int32_t n = 0;
  std::int32_t m = 0;
};

std::optional<Knots> ReadKnots(const HostValue& xNew, const HostValue& x, const HostValue& y) {
  Knots k;
  std::optional<Vector> v = ReadSeries(x);
  if (!v) return std::nullopt;
  k.x = std::move(*v);
  if (!(v = ReadSeries(y))) return std::nullopt;
  k.y = std::move(*v);
  if (!(v = ReadSeries(xNew))) return std::nullopt;
  k.t = std::move(*v);
  k.n = Length(k.x);
  k.m = Length(k.t);
  if (Length(k.y) != k.n) return std::nullopt;
  return k;
}

}  // namespace

QUORBIT_EXPORT void Interpolate(HostValue& result, const HostValue& xNew, const HostValue& x, const HostValue& y) {
  ExportHandler(result, HandlerValue(), [&] {
    const std::optional<Knots> k = ReadKnots(xNew, x, y);
    if (!k || k->n < 1) return;
    result = VectorToHostValueColumn(numlib::LinearInterpolation(k->t, k->m, k->x, k->y, k->n), k->m);
  });
}

QUORBIT_EXPORT void Spline(HostValue& result, const HostValue& xNew, const HostValue& x, const HostValue& y) {
  ExportHandler(result, HandlerValue(), [&] {
    const std::optional<Knots> k = ReadKnots(xNew, x, y);
    if (!k || k->n < 2) return;
    result = VectorToHostValueColumn(numlib::SplineValues(k->t, k->m, k->x, k->y, k->n, kDllNumError), k->m);
  });
}

}  // namespace quorbit
