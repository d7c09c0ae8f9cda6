// The column forms of the scalar deviates: [1..max(1, count), 1..1] of doubles.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>

#include "deviate_draws.h"
#include "numlib/elementary_functions.h"
#include "numlib/random_deviates.h"
#include "quorbit/deviates_exports.h"
#include "quorbit/generators.h"

namespace quorbit {

using namespace deviate_draws;

namespace {

// A column [1..max(1, count), 1..1] of doubles, each row from cell() from the
// top; 999997 on a failure, 999996 for a count past the work limit.
template <class Cell>
void ColumnThrough(HostValue& result, std::int32_t count, Cell&& cell) {
  if (!WithinWorkLimit(count)) {
    result = TooLargeResult();
    return;
  }
  ExportHandler(result, HandlerValue(), [&] {
    // One lock of the generators for the whole column.
    const std::lock_guard lock(GeneratorMutex());
    const std::int32_t rows = std::max(1, count);
    HostArray column = HostArray::Doubles(rows, 1);
    ProgressReport progress(kDrawing, rows);
    for (std::int32_t i = 1; i <= rows; ++i) {
      progress.Step(i - 1);
      column.SetDouble(i, 1, static_cast<double>(cell()));
    }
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
// column goes on.
template <class Draw>
double CellOf(Draw&& draw) {
  return HandledValue(kHandler, std::forward<Draw>(draw));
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

}  // namespace

QUORBIT_EXPORT void dNormalDevArray(HostValue& result, double mean, double sd, std::int32_t count) {
  if (!NormalExists(mean, sd)) return FailedColumn(result, count);
  ColumnForm(result, count, mean, [&] { return RandNormal(mean, sd); });
}

QUORBIT_EXPORT void dNormalIntArray(HostValue& result, double mean, double sd, std::int32_t count) {
  if (!NormalExists(mean, sd)) return FailedColumn(result, count);
  ColumnForm(result, count, static_cast<double>(numlib::Round(mean)),
             [&] { return numlib::Round(RandNormal(mean, sd)); });
}

QUORBIT_EXPORT void dRandRealArray(HostValue& result, double lo, double hi, std::int32_t count) {
  if (!UniformExists(lo, hi)) return FailedColumn(result, count);
  ColumnForm(result, count, static_cast<double>((static_cast<extended>(lo) + hi) / 2),
             [&] { return RandUniform() * (static_cast<extended>(hi) - lo) + lo; });
}

QUORBIT_EXPORT void dRandIntArray(HostValue& result, std::int32_t lo, std::int32_t hi, std::int32_t count) {
  if (hi < lo) {
    result = HandlerValue();
    return;
  }
  ColumnForm(result, count, static_cast<double>((static_cast<std::int64_t>(hi) - lo) / 2),
             [&] { return GeneratorDraws().Integer(lo, hi); });
}

QUORBIT_EXPORT void dWeibullDevArray(HostValue& result, double shape, std::int32_t count) {
  if (!IsPositiveNumber(shape)) return FailedColumn(result, count);
  ColumnOfDraws(result, count, [&] { return WeibullDraw(shape); });
}

QUORBIT_EXPORT void dExpDevArray(HostValue& result, double mean, std::int32_t count) {
  if (!NonNegativeMeanExists(mean)) return FailedColumn(result, count);
  ColumnForm(result, count, mean, [&] { return -std::log(RandUniform()) * mean; });
}

QUORBIT_EXPORT void dGeomDevArray(HostValue& result, double x, std::int32_t count) {
  if (!NonNegativeMeanExists(x)) return FailedColumn(result, count);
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
  if (!BetaExists(a, b)) return FailedColumn(result, count);
  ColumnForm(result, count, static_cast<double>(a / (static_cast<extended>(a) + b)),
             [&] { return numlib::BetaDeviate(Uniform, a, b); });
}

QUORBIT_EXPORT void dBetaMSDevArray(HostValue& result, double mean, double sd, std::int32_t count) {
  if (!BetaMeanSDExists(mean, sd)) return FailedColumn(result, count);
  ColumnForm(result, count, mean, [&] {
    extended a, b;
    BetaShapesOf(mean, sd, a, b);
    return numlib::BetaDeviate(Uniform, a, b);
  });
}

// Loops over the count itself: a count below 1 leaves its single cell 0.
QUORBIT_EXPORT void dLogNormalDevArray(HostValue& result, double mean, double sd, std::int32_t count) {
  if (!LogNormalExists(mean, sd)) return FailedColumn(result, count);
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
      ProgressReport progress(kDrawing, count);
      for (std::int32_t i = 1; i <= count; ++i) {
        progress.Step(i - 1);
        column.SetDouble(i, 1, static_cast<double>(std::exp(RandNormal(l.mu, l.sigma))));
      }
    }
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dGammaDevArray(HostValue& result, double shape, std::int32_t count) {
  if (!GammaShapeExists(shape)) return FailedColumn(result, count);
  ColumnOfDraws(result, count, [&] { return GammaDraw(shape); });
}

QUORBIT_EXPORT void dPoissonDevArray(HostValue& result, double mean, std::int32_t count) {
  if (!NonNegativeMeanExists(mean)) return FailedColumn(result, count);
  if (PoissonDrawsFail(mean)) return FailedColumn(result, count);
  ColumnOfDraws(result, count, [&] { return PoissonDraw(mean); });
}

// The steps of the whole column, count draws, are held to the work limit.
QUORBIT_EXPORT void dNegBinomialDevArray(HostValue& result, double mean, double k, std::int32_t count) {
  if (std::isfinite(mean) && std::isfinite(k) && mean > 0 && k > 0 && !Fixed() &&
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
  if (!BinomialExists(n, p)) return FailedColumn(result, count);
  ColumnOfDraws(result, count, [&] { return BinomialDraw(n, p); });
}

// A first-order autoregressive series: each cell correlated with the one above.
QUORBIT_EXPORT void dCorrelatedDevArray(HostValue& result, double x, double r, double mean, double sd,
                                        std::int32_t count) {
  if (!CorrelationExists(x, r, mean, sd)) return FailedColumn(result, count);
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
          ProgressReport progress(kDrawing, count);
          for (std::int32_t i = 1; i <= count; ++i) {
            progress.Step(i - 1);
            column.SetDouble(i, 1, static_cast<double>(numlib::BetaDeviate(Uniform, alpha, beta) * width + min));
          }
        }
        result = HostValue::Array(std::move(column));
      },
      [](const std::string&) {});
  if (!built) {
    column.SetDouble(1, 1, kHandler);
    result = HostValue::Array(std::move(column));
  }
}

}  // namespace quorbit
