// Host values for the statistics tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "quorbit/host_value.h"

namespace quorbit::testing_support {

// [1..n, 1..1] of doubles.
inline HostValue Column(std::initializer_list<double> values) {
  HostArray a = HostArray::Doubles(static_cast<std::int32_t>(values.size()), 1);
  std::int32_t i = 1;
  for (double v : values) a.SetDouble(i++, 1, v);
  return HostValue::Array(std::move(a));
}
inline HostValue Column(const std::vector<double>& values) {
  HostArray a = HostArray::Doubles(static_cast<std::int32_t>(values.size()), 1);
  for (std::size_t i = 0; i < values.size(); ++i) a.SetDouble(static_cast<std::int32_t>(i) + 1, 1, values[i]);
  return HostValue::Array(std::move(a));
}
// [1..1, 1..n] of doubles.
inline HostValue Row(std::initializer_list<double> values) {
  HostArray a = HostArray::Doubles(1, static_cast<std::int32_t>(values.size()));
  std::int32_t j = 1;
  for (double v : values) a.SetDouble(1, j++, v);
  return HostValue::Array(std::move(a));
}
// [1..r, 1..c] of host values, row by row.
inline HostValue Grid(std::int32_t r, std::int32_t c, std::initializer_list<HostValue> cells) {
  HostArray a = HostArray::HostValues(r, c);
  auto it = cells.begin();
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) a.Set(i, j, *it++);
  return HostValue::Array(std::move(a));
}
inline HostValue D(double x) { return HostValue::Double(x); }
inline HostValue T(const char* s) { return HostValue::Text(s); }

// Cell (i, j) of a result array as a number (HostError when it is not one).
inline double Num(const HostValue& array, std::int32_t i, std::int32_t j) {
  return NumericValue(array.AsArray().Get(i, j));
}
inline HostValue Cell(const HostValue& array, std::int32_t i, std::int32_t j) { return array.AsArray().Get(i, j); }
inline ArrayBound Bound(const HostValue& array, int dim) { return array.AsArray().Bound(dim); }

}  // namespace quorbit::testing_support
