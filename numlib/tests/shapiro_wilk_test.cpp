#include "numlib/shapiro_wilk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numlib_testing.h"

namespace numlib {
namespace {

Vector Sample(const std::vector<double>& values) {
  Vector v(static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i) + 1] = values[i];
  return v;
}

struct SwCase {
  std::vector<double> x;
  double w;
  double p;
};

// /usr/bin/python3 -c "import scipy.stats as st; r = st.shapiro(x); print(r.statistic, r.pvalue)"
// (scipy 1.10.1, which runs the same algorithm in single precision: agreement to
// a few units in 1e-6 is all that is expected). The samples of 8, 12, 20 and 57 values are
// numpy.random.default_rng(13).normal(10, 2, n) rounded to 3 decimals, drawn in that order.
const SwCase kSwCases[] = {
    {{1, 2, 4}, 0.964285731, 0.636885643},
    {{148, 154, 158, 160, 161, 162, 166, 170, 182, 195, 236}, 0.788814783, 0.00670383312},
    {{2.5, 1, 7, 3}, 0.898883998, 0.425536841},
    {{5, 1, 2, 9, 3}, 0.912400603, 0.482150197},
    {{1, 2, 3, 4, 5, 6}, 0.981889486, 0.960555136},
    {{13.654, 3.843, 11.916, 10.139, 12.637, 10.771, 13.655, 10.063}, 0.816327035, 0.0426872745},
    {{8.968, 11.161, 10.864, 9.286, 9.505, 11.439, 11.409, 9.012, 9.265, 6.386, 13.358, 9.551},
     0.938001156,
     0.47262004},
    {{12.675, 10.835, 13.888, 13.074, 10.637, 12.962, 8.1,    12.517, 7.039, 10.686,
      12.13,  10.447, 9.266,  8.389,  9.314,  12.102, 11.782, 9.476,  7.508, 11.348},
     0.960740447,
     0.558745742},
    {{7.1,    8.938,  8.53,   11.487, 10.472, 10.924, 10.545, 8.644,  11.071, 12.825, 9.926, 11.267,
      9.748,  12.057, 11.333, 11.752, 10.697, 13.28,  9.278,  9.332,  8.816,  11.222, 8.755, 8.711,
      11.455, 12.324, 11.149, 4.634,  8.093,  7.853,  7.585,  9.184,  13.635, 9.385,  8.529, 11.398,
      10.138, 10.241, 8.627,  9.997,  10.869, 6.177,  6.78,   12.169, 11.686, 8.987,  7.96,  9.629,
      7.613,  9.32,   13.302, 10.264, 12.333, 9.555,  10.739, 12.772, 7.328},
     0.988217473,
     0.852130592},
};

TEST(ShapiroWilk, AgreesWithReferenceValues) {
  for (const SwCase& c : kSwCases) {
    Vector x = Sample(c.x);
    double w = 0, p = 0;
    ASSERT_EQ(ShapiroWilk(x, w, p), ShapiroWilkStatus::Ok) << c.x.size();
    EXPECT_NEAR(w, c.w, 1e-6) << c.x.size();
    EXPECT_NEAR(p, c.p, 2e-6 + 1e-5 * c.p) << c.x.size();
    for (int i = 2; i < x.Ub(); ++i) ASSERT_LE(x[i - 1], x[i]);  // sorted in place
  }
}

TEST(ShapiroWilk, PValueOfAGivenStatistic) {
  for (const SwCase& c : {kSwCases[0], kSwCases[7]}) {
    Vector x = Sample(c.x);
    double w = -c.w, p = 0;
    ASSERT_EQ(ShapiroWilk(x, w, p), ShapiroWilkStatus::Ok);
    EXPECT_NEAR(w, c.w, 1e-15);
    EXPECT_NEAR(p, c.p, 2e-6 + 1e-5 * c.p) << c.x.size();
  }
}

TEST(ShapiroWilk, ThreeValuesKeepThePValueInRange) {
  // The smallest statistic of n = 3 is 0.75, where the rounded arcsine
  // constants give -9.1E-7; the p-value stays 0.
  Vector x = Sample({1, 1, 2});
  double w = 0, p = 0;
  ASSERT_EQ(ShapiroWilk(x, w, p), ShapiroWilkStatus::Ok);
  EXPECT_NEAR(w, 0.75, 1e-15);
  EXPECT_EQ(p, 0.0);
  x = Sample({3, 1, 2});
  ASSERT_EQ(ShapiroWilk(x, w, p), ShapiroWilkStatus::Ok);
  EXPECT_NEAR(w, 1.0, 1e-15);
  EXPECT_NEAR(p, 0.99999897681417, 1e-13);  // 1.909859 (pi/2 - 1.047198)
  EXPECT_LE(p, 1.0);
}

TEST(ShapiroWilk, CodesAndTexts) {
  for (int n : {0, 1, 2}) {
    Vector x(n);
    for (int i = 1; i <= n; ++i) x[i] = i;
    double w = 0.3, p = 0.3;
    EXPECT_EQ(ShapiroWilk(x, w, p), ShapiroWilkStatus::TooFew) << n;
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(p, 1.0);
  }
  Vector empty;
  double w = 0, p = 0;
  EXPECT_EQ(ShapiroWilk(empty, w, p), ShapiroWilkStatus::TooFew);

  Vector flat = Sample({4, 4, 4, 4, 4});
  w = p = 0;
  EXPECT_EQ(ShapiroWilk(flat, w, p), ShapiroWilkStatus::ZeroRange);
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(p, 1.0);

  // 5001 values sin(1), ..., sin(5001): a warning with the full result.
  // scipy.stats.shapiro gives W 0.899473846 and p 0.
  Vector big(5001);
  for (int i = 1; i <= 5001; ++i) big[i] = std::sin(static_cast<double>(i));
  EXPECT_EQ(ShapiroWilk(big, w, p), ShapiroWilkStatus::TooMany);
  EXPECT_NEAR(w, 0.899473846, 5e-6);  // single precision over 5001 values
  EXPECT_LT(p, 1e-12);

  const std::pair<int, const char*> texts[] = {
      {0, "No error"},
      {1, "The number of uncensored cases (n1) is less than 3"},
      {2, "The total sample size (n) is greater than > 5000 (a non-fatal error)"},
      {6, "The data have zero range"},
      {3, "Undefined error"},
      {-1, "Undefined error"},
  };
  for (const auto& [code, text] : texts) {
    std::string s;
    ShapiroWilkMessage(static_cast<ShapiroWilkStatus>(code), s);
    EXPECT_EQ(s, text);
  }
}

}  // namespace
}  // namespace numlib
