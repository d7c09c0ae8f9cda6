// The matrix family's tests read results back as rows of numbers (built by
// Table of quorbit/host_value_builders.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorbit/host_value.h"
#include "quorbit/host_value_builders.h"

namespace quorbit::testing_support {

// Every cell of a two-dimensional result as a number (lower bounds 1).
inline Rows Cells(const HostValue& result) {
  Rows rows;
  if (!result.IsArray()) {
    ADD_FAILURE() << "not an array: " << result;
    return rows;
  }
  const HostArray& a = result.AsArray();
  for (std::int32_t i = 1; i <= a.Bound(1).upper; ++i) {
    rows.emplace_back();
    for (std::int32_t j = 1; j <= a.Bound(2).upper; ++j) rows.back().push_back(NumericValue(a.Get(i, j)));
  }
  return rows;
}

inline void ExpectCells(const HostValue& result, const Rows& expected, double tolerance) {
  const Rows got = Cells(result);
  ASSERT_EQ(got.size(), expected.size()) << result;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), expected[i].size()) << "row " << i + 1;
    for (std::size_t j = 0; j < got[i].size(); ++j)
      EXPECT_NEAR(got[i][j], expected[i][j], tolerance) << "cell " << i + 1 << "," << j + 1;
  }
}

// The 1 x 1 array of host values that ErrorResult builds for `code`.
inline bool IsErrorResult(const HostValue& result, double code) {
  if (!result.IsArray() || result.AsArray().ElementType() != kVarVariant || result.AsArray().CellCount() != 1)
    return false;
  return result.AsArray().Get(1, 1) == HostValue::Double(code);
}

// The text of a one-cell array of host values; "" for anything else.
inline std::string Text(const HostValue& result) {
  if (!result.IsArray() || result.AsArray().CellCount() != 1) return {};
  const HostValue cell = result.AsArray().Get(1, 1);
  return cell.Type() == kVarText ? cell.AsText() : std::string();
}

}  // namespace quorbit::testing_support
