#include "numlib/fisher_exact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace numlib {
namespace {

struct FisherCase {
  double a, b, c, d;
  double point, oneTail, twoTail;
};

// /usr/bin/python3 -c "import scipy.stats as st; t = [[a, b], [c, d]];
//   print(st.hypergeom.pmf(a, a+b+c+d, a+b, a+c), st.fisher_exact(t, 'less')[1],
//         st.fisher_exact(t, 'greater')[1], st.fisher_exact(t)[1])"
// The one tail is the one on the observed table's side (the smaller of less/greater).
const FisherCase kCases[] = {
    {3, 1, 1, 3, 0.228571428571, 0.242857142857, 0.485714285714},
    {1, 3, 3, 1, 0.228571428571, 0.242857142857, 0.485714285714},
    {10, 2, 3, 15, 0.000449699962049, 0.000465180943363, 0.000536724119143},
    {0, 5, 7, 2, 0.0104895104895, 0.0104895104895, 0.020979020979},
    {12, 30, 25, 9, 8.6364189609e-05, 9.92096043387e-05, 0.000177977980368},
    {1, 9, 11, 3, 0.00134607618791, 0.00137972809261, 0.00275945618522},
};

TEST(FisherExact, AgreesWithScipy) {
  for (const FisherCase& c : kCases) {
    const FisherResult r = FisherExact2x2(c.a, c.b, c.c, c.d);
    // The log factorials carry absolute errors of up to about 1E-8, and the
    // walks stop at relative probability 1E-8.
    EXPECT_NEAR(r.point, c.point, 3e-8 * c.point) << c.a << " " << c.b << " " << c.c << " " << c.d;
    EXPECT_NEAR(r.oneTail, c.oneTail, 1e-8 * c.oneTail) << c.a << " " << c.b << " " << c.c << " " << c.d;
    EXPECT_NEAR(r.twoTail, c.twoTail, 1e-8 * c.twoTail) << c.a << " " << c.b << " " << c.c << " " << c.d;
    EXPECT_DOUBLE_EQ(r.midP, r.oneTail - r.point / 2);
  }
  double point = 0, one = 0, two = 0, mid = 0;
  FisherExact2x2(3, 1, 1, 3, point, one, two, mid);
  EXPECT_NEAR(mid, 0.128571428571, 1e-8);
}

TEST(FisherExact, ExtremeTableEndsWithTailsOfZero) {
  // The relative probabilities of the upper walk leave the double range;
  // the exact tails are 1 / C(4000, 2000) and twice that, about 1E-1203.
  const FisherResult r = FisherExact2x2(0, 2000, 2000, 0);
  EXPECT_EQ(r.point, 0.0);
  EXPECT_EQ(r.oneTail, 0.0);
  EXPECT_EQ(r.twoTail, 0.0);
}

TEST(FisherExact, RefusesCountsTheWalksCannotStepThrough) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW((void)FisherExact2x2(std::nan(""), 1, 1, 1), std::invalid_argument);
  EXPECT_THROW((void)FisherExact2x2(1, inf, 1, 1), std::invalid_argument);
  EXPECT_THROW((void)FisherExact2x2(1, 1, 1e17, 1), std::invalid_argument);
  // Negative counts: the upper walk of (0, -1, -1, 0) multiplies by exactly 1
  // at every step and never ended; (-1, 0, 0, -1) does the same after the
  // row exchange. Any negative cell is refused.
  EXPECT_THROW((void)FisherExact2x2(0, -1, -1, 0), std::invalid_argument);
  EXPECT_THROW((void)FisherExact2x2(-1, 0, 0, -1), std::invalid_argument);
  EXPECT_THROW((void)FisherExact2x2(3, 1, 1, -0.5), std::invalid_argument);
  EXPECT_NO_THROW((void)FisherExact2x2(0, 0, 0, 0));
  EXPECT_NO_THROW((void)FisherExact2x2(1e6, 2e6, 3e6, 4e6));
}

TEST(FisherExact, LogFactorials) {
  // /usr/bin/python3 -c "import math; print(math.lgamma(x + 1))"; the
  // approximation of small arguments is good to about 1E-8 absolute.
  const double cases[][2] = {{0, 0.0},
                             {1, 0.0},
                             {5, 4.787491742782047},
                             {10, 15.104412573075514},
                             {250, 1134.045231790853},
                             {251, 1139.5706847299846},
                             {1e4, 82108.92783681434}};
  for (const auto& c : cases) EXPECT_NEAR(LnFactorialD(c[0]), c[1], 1e-8 + 1e-13 * c[1]) << c[0];
  EXPECT_NEAR(LnFactorialD(5), std::log(120.0), 1e-9);
  EXPECT_NEAR(LnCombinationD(10, 3), std::log(120.0), 1e-9);
}

}  // namespace
}  // namespace numlib
