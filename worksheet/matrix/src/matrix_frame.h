// The failure rules that the matrix and shaping exports share, beyond the
// plain handlers of the export frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "quorbit/host_conversions.h"

namespace quorbit::matrix_frame {

// Runs body(array), where `array` is the result array the body builds (left
// empty until it exists). When the body finishes, a built array becomes the
// result; a body that returns early sets the result itself and builds none.
// A failure (an exception or a floating-point fault) after the array exists
// sets every cell of it to 999996 and makes it the result; a failure before
// calls early(), which sets the result or passes the failure on with `throw;`.
// Bodies check the floating-point state (CheckFloatingPoint) before they
// create their array, so that a fault of the computation counts as early.
template <class Body, class Early>
void FillOnFailure(HostValue& result, Body&& body, Early&& early) {
  HostValue array;
  const FloatingPointScope scope;
  try {
    std::forward<Body>(body)(array);
    CheckFloatingPoint();
  } catch (...) {
    ResetFloatingPoint();
    if (!array.IsArray()) {
      std::forward<Early>(early)();
      return;
    }
    FillHostValueArray(array, kDllMemError);
  }
  if (array.IsArray()) result = std::move(array);
}

// Before the array exists: the error result 999997.
inline auto EarlyErrorResult(HostValue& result) {
  return [&result] { result = ErrorResult(kDllNumError); };
}
// Before the array exists: the failure passes to the host's call.
inline auto EarlyPassOn() {
  return [] { throw; };
}

// The shape a matrix argument must have.
enum class Shape { Any, Square, NotWide /* at least as many rows as columns */ };

// A matrix argument as RangeToMatrix reads it: m[1..rows][1..cols].
struct MatrixArgument {
  Matrix m;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
};

// What the result becomes when a matrix argument cannot be used: when it
// does not convert (unreadable) and when its shape does not fit (misshapen);
// either left out leaves the result as it is.
struct Refusals {
  std::optional<HostValue> unreadable;
  std::optional<HostValue> misshapen;
};
// The error results 999996 (the argument does not convert) and 999995 (its
// shape does not fit).
inline Refusals CodeRefusals() { return {ErrorResult(kDllMemError), ErrorResult(kDllDimError)}; }

// Reads a matrix argument with RangeToMatrix: nothing when it does not
// convert or its shape does not fit, the result then set as refusals say.
inline std::optional<MatrixArgument> ReadArgument(const HostValue& value, Shape shape, HostValue& result,
                                                  const Refusals& refusals = {}) {
  MatrixArgument arg;
  if (!RangeToMatrix(value, arg.m, arg.rows, arg.cols)) {
    if (refusals.unreadable) result = *refusals.unreadable;
    return std::nullopt;
  }
  if ((shape == Shape::Square && arg.rows != arg.cols) || (shape == Shape::NotWide && arg.rows < arg.cols)) {
    if (refusals.misshapen) result = *refusals.misshapen;
    return std::nullopt;
  }
  return arg;
}
// The same where nothing is to be set.
inline std::optional<MatrixArgument> ReadArgument(const HostValue& value, Shape shape) {
  HostValue unused;
  return ReadArgument(value, shape, unused);
}

// FillOnFailure for an export that begins by reading its matrix argument:
// body(array, m, rows, cols) runs once the argument is read; a refused
// argument sets the result as refusals say.
template <class Body, class Early>
void FillOnFailureWithArgument(HostValue& result, const HostValue& value, Shape shape, const Refusals& refusals,
                               Body&& body, Early&& early) {
  FillOnFailure(
      result,
      [&](HostValue& array) {
        auto arg = ReadArgument(value, shape, result, refusals);
        if (arg) std::forward<Body>(body)(array, arg->m, arg->rows, arg->cols);
      },
      std::forward<Early>(early));
}

// Rounds one extended value to the double a result cell holds.
inline double Cell(extended x) { return static_cast<double>(x); }

// An export without a handler whose result is first the number 999996 and
// stays so when the matrix argument does not convert; body(m, r, c) builds
// the result from m[1..r][1..c].
template <class Body>
void PresetMatrixExport(HostValue& result, const HostValue& matrix, Body&& body) {
  Unhandled([&] {
    result = HostValue::Integer(kDllMemError);
    auto arg = ReadArgument(matrix, Shape::Any);
    if (!arg) return;
    std::forward<Body>(body)(arg->m, arg->rows, arg->cols);
  });
}

// [1..rows, 1..cols] of doubles, every cell `code`.
inline HostValue CodeArray(std::int32_t rows, std::int32_t cols, double code) {
  HostArray a = HostArray::Doubles(rows, cols);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) a.SetDouble(i, j, code);
  return HostValue::Array(std::move(a));
}

// A column of max(r c, 1) cells, every one 999996: what ToCol, ToRow and
// dProject give on failure, r and c being their matrix argument's counts.
inline HostValue CodeColumn(std::int32_t r, std::int32_t c) {
  const std::int64_t cells = std::clamp<std::int64_t>(std::int64_t{r} * c, 1, INT32_MAX);
  return CodeArray(static_cast<std::int32_t>(cells), 1, kDllMemError);
}

// ToCol, ToRow and dProject: an empty result when the matrix argument does
// not convert; body(m, r, c) builds the result; any failure in it gives
// CodeColumn(r, c).
template <class Body>
void ColumnOnFailureExport(HostValue& result, const HostValue& matrix, Body&& body) {
  std::int32_t r = 0;
  std::int32_t c = 0;
  RunHandled(
      [&] {
        auto arg = ReadArgument(matrix, Shape::Any, result, {HostValue(), std::nullopt});
        r = arg ? arg->rows : 0;
        c = arg ? arg->cols : 0;
        if (!arg) return;
        std::forward<Body>(body)(arg->m, r, c);
      },
      [&](const std::string&) { result = CodeColumn(r, c); });
}

}  // namespace quorbit::matrix_frame
