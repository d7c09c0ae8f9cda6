// Small routines over host arrays and the numerical library's vectors.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

std::int32_t UpperBoundOf(const HostValue& array, int dim);  // HostError when not an array or no such dim
std::int32_t LowerBoundOf(const HostValue& array, int dim);
inline bool IndexInRange(std::int64_t value, std::int64_t low, std::int64_t high) {
  return low <= value && value <= high;
}
inline extended ClampValue(extended value, extended low, extended high) { return std::max(low, std::min(high, value)); }
inline std::string ChooseText(bool condition, std::string a, std::string b) {
  return condition ? std::move(a) : std::move(b);
}
inline std::int32_t ChooseInt(bool condition, std::int32_t a, std::int32_t b) { return condition ? a : b; }
inline HostValue ChooseHostValue(bool condition, const HostValue& a, const HostValue& b) { return condition ? a : b; }
// The smaller of two; b when they are equal.
inline extended MinOf(extended a, extended b) { return a < b ? a : b; }
// a / b, or 0 when b is exactly 0.
inline extended SafeDivide(extended a, extended b) { return b == 0 ? 0 : a / b; }
inline bool SameShape(std::int32_t rows1, std::int32_t cols1, std::int32_t rows2, std::int32_t cols2) {
  return rows1 == rows2 && cols1 == cols2;
}
// Sum of m[firstRow..lastRow][column], accumulated in double precision.
double ColumnSum(const Matrix& m, std::int32_t column, std::int32_t firstRow, std::int32_t lastRow);
// Sorts every element, index 0 included, ascending.
void SortWholeVector(Vector& v);
// Smallest and largest numeric cell of a two-dimensional array, starting from
// 1E100 and -1E100; any other value leaves both untouched.
void HostValueMinMax(const HostValue& array, double& minimum, double& maximum);

}  // namespace quorbit
