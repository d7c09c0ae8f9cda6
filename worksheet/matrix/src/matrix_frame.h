// The failure rules that the matrix and shaping exports share, beyond the
// plain handlers of the export frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "quorbit/Globals.h"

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
    FillVariantArray(array, DLL_MEM_ERROR);
  }
  if (array.IsArray()) result = std::move(array);
}

// Before the array exists: the error result 999997.
inline auto EarlyErrorResult(HostValue& result) {
  return [&result] { result = ErrorResult(DLL_NUM_ERROR); };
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
inline bool ReadArgument(const HostValue& value, Shape shape, TMatrix& m, std::int32_t& r, std::int32_t& c,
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

// [1..1, 1..1] of host values holding a text.
inline HostValue TextCell(const char* text) {
  HostArray a = HostArray::Variants(1, 1);
  a.Set(1, 1, HostValue::Text(text));
  return HostValue::Array(std::move(a));
}

// [1..rows, 1..cols] of doubles, every cell `code`.
inline HostValue CodeArray(std::int32_t rows, std::int32_t cols, double code) {
  HostArray a = HostArray::Doubles(rows, cols);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) a.SetDouble(i, j, code);
  return HostValue::Array(std::move(a));
}

}  // namespace quorbit::matrix_frame
