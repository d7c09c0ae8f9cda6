// The host values the worksheet tests hand to the exports, one builder per
// shape: a number, a text, a column, a row or a table of doubles (as a host
// hands a range of numbers), and a grid of host values of any kind (as a host
// hands a range of mixed cells). Every array has lower bounds 1.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "quorbit/host_value.h"

namespace quorbit::testing_support {

// A table of numbers, row by row.
using Rows = std::vector<std::vector<double>>;

inline HostValue D(double x) { return HostValue::Double(x); }
inline HostValue T(std::string text) { return HostValue::Text(std::move(text)); }

// [1..n, 1..1] of doubles.
inline HostValue Column(const std::vector<double>& values) {
  HostArray a = HostArray::Doubles(static_cast<std::int32_t>(values.size()), 1);
  for (std::size_t i = 0; i < values.size(); ++i) a.SetDouble(static_cast<std::int32_t>(i) + 1, 1, values[i]);
  return HostValue::Array(std::move(a));
}

// [1..n, 1..1] of host values.
inline HostValue Column(std::initializer_list<HostValue> cells) {
  HostArray a = HostArray::HostValues(static_cast<std::int32_t>(cells.size()), 1);
  std::int32_t i = 0;
  for (const HostValue& cell : cells) a.Set(++i, 1, cell);
  return HostValue::Array(std::move(a));
}

// [1..1, 1..n] of doubles.
inline HostValue Row(const std::vector<double>& values) {
  HostArray a = HostArray::Doubles(1, static_cast<std::int32_t>(values.size()));
  for (std::size_t j = 0; j < values.size(); ++j) a.SetDouble(1, static_cast<std::int32_t>(j) + 1, values[j]);
  return HostValue::Array(std::move(a));
}

// [1..1, 1..n] of host values.
inline HostValue Row(std::initializer_list<HostValue> cells) {
  HostArray a = HostArray::HostValues(1, static_cast<std::int32_t>(cells.size()));
  std::int32_t j = 0;
  for (const HostValue& cell : cells) a.Set(1, ++j, cell);
  return HostValue::Array(std::move(a));
}

// [1..r, 1..c] of doubles from r rows of c numbers (no rows: [1..0, 1..0]).
inline HostValue Table(const Rows& rows) {
  const auto r = static_cast<std::int32_t>(rows.size());
  const auto c = r == 0 ? 0 : static_cast<std::int32_t>(rows[0].size());
  HostArray a = HostArray::Doubles(r, c);
  for (std::int32_t i = 1; i <= r; ++i) {
    const std::vector<double>& row = rows[static_cast<std::size_t>(i - 1)];
    if (row.size() != static_cast<std::size_t>(c)) {
      ADD_FAILURE() << "Table: row " << i << " has " << row.size() << " numbers, row 1 has " << c;
      continue;
    }
    for (std::int32_t j = 1; j <= c; ++j) a.SetDouble(i, j, row[static_cast<std::size_t>(j - 1)]);
  }
  return HostValue::Array(std::move(a));
}

// [1..n, 1..k] of doubles from k columns of n numbers.
inline HostValue TableOfColumns(const std::vector<std::vector<double>>& columns) {
  const std::size_t n = columns.empty() ? 0 : columns[0].size();
  Rows rows(n, std::vector<double>(columns.size()));
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (columns[j].size() != n)
      ADD_FAILURE() << "TableOfColumns: column " << j + 1 << " has " << columns[j].size() << " numbers, column 1 has "
                    << n;
    for (std::size_t i = 0; i < n && i < columns[j].size(); ++i) rows[i][j] = columns[j][i];
  }
  return Table(rows);
}

// [1..r, 1..c] of doubles, every cell 0.
inline HostValue Zeros(std::int32_t r, std::int32_t c) { return HostValue::Array(HostArray::Doubles(r, c)); }

// [1..r, 1..c] of host values, the r * c cells given row by row.
inline HostValue Grid(std::int32_t r, std::int32_t c, std::initializer_list<HostValue> cells) {
  HostArray a = HostArray::HostValues(r, c);
  if (cells.size() != static_cast<std::size_t>(r) * static_cast<std::size_t>(c)) {
    ADD_FAILURE() << "Grid: " << cells.size() << " cells for " << r << " x " << c;
    return HostValue::Array(std::move(a));
  }
  auto cell = cells.begin();
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) a.Set(i, j, *cell++);
  return HostValue::Array(std::move(a));
}

}  // namespace quorbit::testing_support
