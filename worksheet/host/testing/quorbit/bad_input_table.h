// A family's table of bad input: each row calls an export with input a user
// could type by mistake and names the error value the export must give.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "quorbit/host_value.h"

namespace quorbit::testing_support {

struct BadInput {
  std::string what;
  std::function<HostValue()> call;  // a scalar export's result as HostValue::Double or ::Integer
  HostValue expected;
};

// A scalar export's result as a host value, for the table.
inline HostValue Scalar(double x) { return HostValue::Double(x); }

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// A row's call of an export whose result is a host value: `result` is set to
// `before`, body() calls the export into it, and the result is the row's.
template <class Body>
std::function<HostValue()> Into(HostValue& result, HostValue before, Body body) {
  return [&result, before, body] {
    result = before;
    body();
    return result;
  };
}

// Every row's result equals its expected value (a NaN expected matches a NaN).
inline void ExpectErrorValues(const std::vector<BadInput>& table) {
  for (const BadInput& row : table) {
    const HostValue got = row.call();
    if (row.expected.Type() == kVarDouble && std::isnan(row.expected.AsDouble())) {
      EXPECT_TRUE(got.Type() == kVarDouble && std::isnan(got.AsDouble())) << row.what << ": " << got;
    } else {
      EXPECT_EQ(got, row.expected) << row.what;
    }
  }
}

// The kinds of cell a range of numbers may hold that are not plain numbers,
// and whether each converts (an empty cell is 0): the rows of the families'
// tables of cells.
struct CellKind {
  const char* what;
  HostValue cell;
  bool converts;
};
inline std::vector<CellKind> CellKinds() {
  return {
      {"an empty cell", HostValue(), true},
      {"a text", HostValue::Text("x"), false},
      {"a text that reads as a number", HostValue::Text("13"), false},
      {"NaN", HostValue::Double(kNaN), false},
      {"an infinity", HostValue::Double(-kInf), false},
  };
}

// [1..r, 1..c] of doubles, every cell `value`, but cell (i, j) `odd`.
inline HostValue BlockWith(std::int32_t r, std::int32_t c, double value, std::int32_t i, std::int32_t j, double odd) {
  HostArray a = HostArray::Doubles(r, c);
  for (std::int32_t row = 1; row <= r; ++row)
    for (std::int32_t col = 1; col <= c; ++col) a.SetDouble(row, col, row == i && col == j ? odd : value);
  return HostValue::Array(std::move(a));
}

}  // namespace quorbit::testing_support
