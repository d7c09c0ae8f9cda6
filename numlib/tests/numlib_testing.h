#pragma once
// Comparisons in full extended precision for the numerical library's tests
// (GoogleTest's EXPECT_NEAR rounds both sides to double first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "numlib/elementary_functions.h"

namespace numlib::testing {

inline std::string Text(extended x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", x);
  return buf;
}

// |actual - expected| <= tol * |expected| (absolute tol when expected is 0).
inline ::testing::AssertionResult RelNear(extended actual, extended expected, extended tol) {
  const extended scale = expected == 0 ? 1.0L : std::fabs(expected);
  const extended err = std::fabs(actual - expected) / scale;
  if (err <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "actual " << Text(actual) << ", expected " << Text(expected)
                                       << ", relative error " << Text(err) << " > " << Text(tol);
}

// |actual - expected| <= tol.
inline ::testing::AssertionResult AbsNear(extended actual, extended expected, extended tol) {
  const extended err = std::fabs(actual - expected);
  if (err <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "actual " << Text(actual) << ", expected " << Text(expected) << ", error "
                                       << Text(err) << " > " << Text(tol);
}

}  // namespace numlib::testing

#include "numlib/matrices.h"

namespace numlib::testing {

// A vector holding the values at indices 1..n (index 0 zero).
inline Vector Vec1(std::initializer_list<extended> values) {
  Vector v(static_cast<int>(values.size()));
  int i = 1;
  for (extended x : values) v[i++] = x;
  return v;
}

// A vector holding the values at indices 0..n-1.
inline Vector Vec0(std::initializer_list<extended> values) {
  Vector v(static_cast<int>(values.size()) - 1);
  int i = 0;
  for (extended x : values) v[i++] = x;
  return v;
}

// A matrix holding the rows at indices 1..n, columns 1..m (row and column 0 zero).
inline Matrix Mat1(std::initializer_list<std::initializer_list<extended>> rows) {
  std::size_t cols = 0;
  for (const auto& r : rows) cols = std::max(cols, r.size());
  Matrix m(static_cast<int>(rows.size()), static_cast<int>(cols));
  int i = 1;
  for (const auto& r : rows) {
    int j = 1;
    for (extended x : r) m[i][j++] = x;
    ++i;
  }
  return m;
}

// Every value of want (real, imaginary) is matched once by one of the values
// re[j] + i im[j], j = 1..n, within tol * max(floor, |value|).
inline void ExpectSameComplexSet(const Vector& re, const Vector& im, int n,
                                 const std::vector<std::pair<extended, extended>>& want, extended tol, extended floor) {
  using Complex = std::complex<extended>;
  std::vector<bool> used(static_cast<std::size_t>(n) + 1, false);
  for (const auto& [r, i] : want) {
    const Complex w(r, i);
    int best = 0;
    extended bestErr = std::numeric_limits<extended>::infinity();
    for (int j = 1; j <= n; ++j) {
      const extended err = std::abs(Complex(re[j], im[j]) - w);
      if (!used[j] && err < bestErr) {
        bestErr = err;
        best = j;
      }
    }
    ASSERT_NE(best, 0) << "no value left for " << Text(r) << " " << Text(i);
    used[best] = true;
    EXPECT_LE(bestErr, tol * std::max(floor, std::abs(w)))
        << "value " << Text(r) << " " << Text(i) << ", error " << Text(bestErr);
  }
}

}  // namespace numlib::testing

namespace numlib {

// Readable failure messages for the array types.
template <class T>
void PrintTo(const Array<T>& v, std::ostream* os) {
  *os << "(";
  for (int i = 0; i <= v.Ub(); ++i) *os << (i ? ", " : "") << testing::Text(static_cast<extended>(v[i]));
  *os << ")";
}

inline void PrintTo(const Matrix& m, std::ostream* os) {
  *os << "[";
  for (int i = 0; i <= m.RowUb(); ++i) {
    *os << (i ? "; " : "");
    for (int j = 0; j <= m.ColUb(); ++j) *os << (j ? ", " : "") << testing::Text(m[i][j]);
  }
  *os << "]";
}

}  // namespace numlib
