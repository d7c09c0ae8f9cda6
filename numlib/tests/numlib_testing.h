#pragma once
// Comparisons in full extended precision for the numerical library's tests
// (GoogleTest's EXPECT_NEAR rounds both sides to double first).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "numlib/fmath.h"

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
  return ::testing::AssertionFailure() << "actual " << Text(actual) << ", expected " << Text(expected)
                                       << ", error " << Text(err) << " > " << Text(tol);
}

}  // namespace numlib::testing
