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

// Reads a matrix argument with RangeToMatrix. When the conversion fails the
// result becomes `unreadable`, when the shape does not fit `misshapen`;
// either left out leaves the result as it is. False in both cases.
inline bool ReadArgument(const HostValue& value, Shape shape, Matrix& m, std::int32_t& r, std::int32_t& c,
                         HostValue& result, const std::optional<HostValue>& unreadable,
                         const std::optional<HostValue>& misshapen) {
  if (!RangeToMatrix(value, m, r, c)) {
    if (unreadable) result = *unreadable;
    return false;
  }
  if ((shape == Shape::Square && r != c) || (shape == Shape::NotWide && r < c)) {
    if (misshapen) result = *misshapen;
    return false;
  }
  return true;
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
    Matrix m;
    std::int32_t r = 0;
    std::int32_t c = 0;
    if (!RangeToMatrix(matrix, m, r, c)) return;
    std::forward<Body>(body)(m, r, c);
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
        Matrix m;
        if (!RangeToMatrix(matrix, m, r, c)) {
          result = HostValue();
          return;
        }
        std::forward<Body>(body)(m, r, c);
      },
      [&](const std::string&) { result = CodeColumn(r, c); });
}

}  // namespace quorbit::matrix_frame
