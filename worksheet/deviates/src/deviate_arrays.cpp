// Arrays of deviates beyond the column forms: gamma deviates of a range of
// shapes, correlated normals, multinomial and discrete draws, the beta shapes
// of a mean and standard deviation, and the binomial quantile.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "deviate_draws.h"
#include "numlib/matrices.h"
#include "numlib/special_functions.h"
#include "quorbit/deviates_exports.h"
#include "quorbit/generators.h"
#include "quorbit/matrix_exports.h"

namespace quorbit {

using namespace deviate_draws;

namespace {

// A covariance matrix is symmetric: cells (i, j) and (j, i) agree to within
// kSymmetryTolerance of sqrt(c(i, i) c(j, j)), the rounding of a matrix
// typed or computed in two ways. The Cholesky factor reads only the lower
// triangle, so an upper one that disagrees would go unseen.
constexpr extended kSymmetryTolerance = 1e-9L;
bool IsSymmetric(const Matrix& c, std::int32_t k) {
  for (std::int32_t i = 2; i <= k; ++i)
    for (std::int32_t j = 1; j < i; ++j)
      if (!(std::fabs(c[i][j] - c[j][i]) <= kSymmetryTolerance * std::sqrt(std::fabs(c[i][i] * c[j][j])))) return false;
  return true;
}

// Probabilities on [0, 1], not all 0: a multinomial law (the trials go to
// each position in proportion to its probability among those that follow).
bool ProbabilitiesDraw(const std::vector<extended>& p) {
  return std::all_of(p.begin(), p.end(), [](extended pi) { return IsProbability(static_cast<double>(pi)); }) &&
         std::any_of(p.begin(), p.end(), [](extended pi) { return pi > 0; });
}

}  // namespace

QUORBIT_EXPORT void dGammaDevArrayMeans(HostValue& result, const HostValue& shapes) {
  ExportHandler(result, HandlerValue(), [&] {
    Matrix m;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToMatrix(shapes, m, rows, cols)) return;
    HostArray out = HostArray::Doubles(rows, cols);
    ProgressReport progress(kDrawing, rows);
    for (std::int32_t i = 1; i <= rows; ++i) {
      progress.Step(i - 1);
      for (std::int32_t j = 1; j <= cols; ++j) {
        const double shape = static_cast<double>(m[i][j]);
        out.SetDouble(i, j, HandledValue(kHandler, [&] { return GammaDraw(shape); }));
      }
    }
    result = HostValue::Array(std::move(out));
  });
}

QUORBIT_EXPORT void dCorrelatedNormalArray(HostValue& result, const HostValue& covariance, std::int32_t count) {
  Unhandled([&] {
    Matrix c;
    std::int32_t k = 0, cols = 0;
    if (!RangeToMatrix(covariance, c, k, cols) || k < 1 || k != cols || !IsSymmetric(c, k)) return;
    if (!WithinWorkLimit(count, k)) {
      result = TooLargeResult();
      return;
    }
    Matrix l(k, k);
    // The factor, the draws, the product: three stages of the progress.
    CallProgress progress(kDrawing);
    platform::ProgressStages stages(3);
    if (numlib::CholeskyFactor(c, 1, k, l) != numlib::MatrixStatus::Ok) return;
    stages.Next();
    const std::int32_t rows = std::max(1, count);
    Matrix z(rows, k), lt(k, k), product(rows, k);
    {
      const platform::ProgressLoop draws;
      for (std::int32_t i = 1; i <= rows; ++i) {
        draws.Report(i - 1, rows);
        for (std::int32_t j = 1; j <= k; ++j) z[i][j] = RandNormal(0, 1);
      }
    }
    stages.Next();
    for (std::int32_t i = 1; i <= k; ++i)
      for (std::int32_t j = i; j <= k; ++j) lt[i][j] = l[j][i];
    if (numlib::MatrixProduct(z, lt, product, rows, k, k, k) != numlib::MatrixStatus::Ok)
      throw MathError("Matrix product failed");
    progress.Close();
    result = MatrixToHostValue(product, rows, k);
  });
}

QUORBIT_EXPORT void dMultinomialDev(HostValue& result, std::int32_t n, const HostValue& probabilities) {
  ExportHandler(result, HandlerValue(), [&] {
    Matrix m;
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
    // A probability outside [0, 1], probabilities that are all 0, or a
    // negative number of trials have no law.
    if (n < 0 || !ProbabilitiesDraw(p)) {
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
        const double pi = static_cast<double>(p[i] / s);
        x[i] = HandledValue(kHandler, [&] { return BinomialDraw(remaining, pi); });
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
        Vector v;
        std::int32_t rows = 0, cols = 0;
        if (!RangeToVector(values, v, rows, cols)) return;
        // Probabilities that do not convert leave the result as passed, as
        // the values do (not the handler's 999997).
        Matrix p;
        if (!RangeToMatrix(probabilities, p, rows, cols)) return;
        HostValue drawn;
        dMultinomialDev(drawn, 1, probabilities);
        // Probabilities that are no law (dMultinomialDev's 999997), or a
        // single one, draw nothing: no value, rather than position 0's 0.
        if (!drawn.IsArray() || drawn.AsArray().Dimensions() != 2) throw HostError("dDiscreteDev: nothing drawn");
        const HostArray& d = drawn.AsArray();
        std::int64_t position = 0;
        for (std::int32_t i = 1; i <= d.Bound(1).upper && position == 0; ++i)
          for (std::int32_t j = 1; j <= d.Bound(2).upper; ++j)
            if (static_cast<std::int64_t>(i) * j * RoundToInt32OrThrow(NumericValue(d.Get(i, j))) > 0) {
              position = static_cast<std::int64_t>(i) * j;
              break;
            }
        if (position > v.Ub()) throw HostError("dDiscreteDev: no value at the drawn position");
        SetOnly(result, HostValue::Double(static_cast<double>(v[static_cast<int>(position)])));
      },
      [&](const std::string&) { SetOnly(result, HostValue::Double(kHandler)); });
}

// A mean outside (0, 1), or an SD that is not positive or too large for the
// mean, has no beta law: 999997 rather than shapes that are not positive.
QUORBIT_EXPORT void dBetaAB(HostValue& result, double mean, double sd) {
  Unhandled([&] {
    if (!BetaMeanSDExists(mean, sd)) {
      result = HandlerValue();
      return;
    }
    extended a, b;
    BetaShapesOf(mean, sd, a, b);
    HostArray out = HostArray::Doubles(1, 2);
    out.SetDouble(1, 1, static_cast<double>(a));
    out.SetDouble(1, 2, static_cast<double>(b));
    result = HostValue::Array(std::move(out));
  });
}

// The smallest k in -1..n with P(X <= k) > probability (P(X <= -1) = 0); n
// when none is. A NaN p is not on [0, 1]; a NaN probability gives the
// library's numeric error.
QUORBIT_EXPORT void dQBinom(HostValue& result, std::int32_t n, double p, double probability) {
  LatinHypercube(result, [&] {
    if (!IsProbability(p)) throw MathError(kPOutside);
    if (n < 1) throw MathError("Number of trials must be greater than 0");
    if (std::isnan(probability)) throw OutsideTheLaw();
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

}  // namespace quorbit
