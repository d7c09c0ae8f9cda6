/*
 * Tests numlib's elementary functions on the `extended` type, whose bytes `BitsOf` reads as the
 * 80-bit x87 layout. It checks the constants bit by bit and as decimals, then the small helpers,
 * then the checked exp and log functions, the real and integer powers, `Pythag` and both branches
 * of `LambertW`. Most tests are tables of rows run in a loop. Each row first sets the status to
 * `NoConvergence`, which no row expects, so every passing row shows that the function wrote its
 * own status.
 */
#include "numlib/elementary_functions.h"

#include <gtest/gtest.h>

#include "numlib_testing.h"

#include <cmath>
#include <cstring>

namespace numlib {
namespace {

using testing::AbsNear;
using testing::RelNear;

// The three fields of an 80-bit extended value: the 64-bit significand with its explicit integer
// bit, the 15-bit biased exponent and the sign bit.
struct Bits {
  std::uint64_t significand;
  unsigned biasedExponent;
  bool negative;
};

// Copies the value into bytes with memcpy rather than casting pointers. Bytes 0 to 7 are taken as
// the significand, and bytes 8 and 9 form a little-endian 16-bit word that holds the exponent and
// the sign.
Bits BitsOf(extended x) {
  unsigned char raw[sizeof(extended)];
  std::memcpy(raw, &x, sizeof x);
  Bits b{};
  std::memcpy(&b.significand, raw, 8);
  const unsigned top = raw[8] | (raw[9] << 8);
  b.biasedExponent = top & 0x7FFFU;
  b.negative = (top & 0x8000U) != 0;
  return b;
}

TEST(FmathConstants, BitPatterns) {
  const Bits eps = BitsOf(kMachineEpsilon);
  // The exponent 16383 - 63 with a significand just above 2^63 makes epsilon (1 + 51/2^63) *
  // 2^-63, a little over 2^-63.
  EXPECT_EQ(eps.biasedExponent, 16383U - 63U);
  EXPECT_EQ(eps.significand, (std::uint64_t{1} << 63) + 51);
  const Bits big = BitsOf(kLargestReal);
  // 32766 is the largest finite exponent, since 32767 is kept for infinities and NaNs. The
  // significand falls 11398 short of 2^64, so `kLargestReal` lies below the true maximum, as the
  // DecimalValues test checks.
  EXPECT_EQ(big.biasedExponent, 32766U);
  EXPECT_EQ(big.significand, ~std::uint64_t{0} - 11397);  // 2^64 - 11398
  const Bits tiny = BitsOf(kSmallestReal);
  // An exponent of 0 marks a denormal. With only bit 61 set the value is about 2^61 * 2^-16445 =
  // 2^-16384, roughly 8.4e-4933.
  EXPECT_EQ(tiny.biasedExponent, 0U);
  EXPECT_EQ(tiny.significand, (std::uint64_t{1} << 61) + 1425);
  EXPECT_FALSE(eps.negative || big.negative || tiny.negative);
}

TEST(FmathConstants, DecimalValues) {
  // The decimal texts name the same values to their 18 (16) digits.
  EXPECT_EQ(kMachineEpsilon, 1.08420217248550444E-19L);
  EXPECT_TRUE(RelNear(kLargestReal, 1.18973149535723103E+4932L, 1e-18L));
  EXPECT_TRUE(RelNear(kSmallestReal, 8.405257857780239E-4933L, 1e-15L));
  EXPECT_LT(kLargestReal, std::numeric_limits<extended>::max());
  // ln 2^-16382 and ln of the largest finite value, to 17 digits.
  EXPECT_TRUE(AbsNear(kMinLogArgument, -16382 * std::log(2.0L), 1e-11L));
  EXPECT_TRUE(AbsNear(kMaxLogArgument, std::log(std::numeric_limits<extended>::max()), 1e-11L));
  // Epsilon is about 2^-63, so its log2 is about -63. Negating and rounding gives 63, and
  // `kMantissaBits` must equal that.
  EXPECT_EQ(kMantissaBits, static_cast<int>(Round(-CheckedLog2(kMachineEpsilon))));
}

TEST(FmathSmall, SignsAndRounding) {
  // Zero and a positive denormal both count as positive, so `SignOf` returns -1 only for negative
  // values.
  EXPECT_EQ(SignOf(0.0L), 1);
  EXPECT_EQ(SignOf(-2.5L), -1);
  EXPECT_EQ(SignOf(1e-4940L), 1);
  // `TransferSign` gives the first argument's magnitude with the second argument's sign. A zero
  // second argument yields the positive magnitude.
  EXPECT_EQ(TransferSign(-3, 0), 3);
  EXPECT_EQ(TransferSign(3, -1e-30L), -3);
  EXPECT_EQ(IntegerMin(-4, 2), -4);
  EXPECT_EQ(RealMax(-4, 2), 2);
  extended a = 1, b = 2;
  SwapReals(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  // `Round` sends ties to the even integer: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2. Near 1e19 the spacing of
  // extended is 1, so 1e19 + 0.5 already rounds to 1e19 and this row checks that a large integral
  // value comes back unchanged.
  const extended cases[][2] = {{0.5L, 0},   {1.5L, 2},    {2.5L, 2},    {-0.5L, 0},  {-1.5L, -2},
                               {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {-7.0L, -7}, {1e19L + 0.5L, 1e19L}};
  for (const auto& c : cases) EXPECT_EQ(Round(c[0]), c[1]) << static_cast<double>(c[0]);
}

// One row for a checked function: a name for failure messages, the function, its argument, and the
// value and status it must return.
struct CodeCase {
  const char* name;
  extended (*f)(extended, MathStatus*);
  extended x, expected;
  MathStatus code;
};

TEST(FmathChecked, ExpAndLogEdges) {
  // Overflow returns `kLargestReal`, and underflow returns 0. A zero argument to ln or log2 is a
  // `Singularity`, and a negative one is a `DomainError`; both return `-kLargestReal`.
  const CodeCase cases[] = {
      {"exp", CheckedExp, 20000, kLargestReal, MathStatus::Overflow},
      {"exp", CheckedExp, -20000, 0, MathStatus::Underflow},
      {"exp", CheckedExp, 0, 1, MathStatus::Ok},
      {"exp10", CheckedExp10, 5000, kLargestReal, MathStatus::Overflow},
      {"exp10", CheckedExp10, -5000, 0, MathStatus::Underflow},
      {"ln", CheckedLn, 0, -kLargestReal, MathStatus::Singularity},
      {"ln", CheckedLn, -1, -kLargestReal, MathStatus::DomainError},
      {"ln", CheckedLn, 1, 0, MathStatus::Ok},
      {"log2", CheckedLog2, 0, -kLargestReal, MathStatus::Singularity},
      {"log2", CheckedLog2, -2, -kLargestReal, MathStatus::DomainError},
  };
  for (const auto& c : cases) {
    MathStatus status = MathStatus::NoConvergence;  // each checked function stores its status
    EXPECT_EQ(c.f(c.x, &status), c.expected) << c.name << " " << static_cast<double>(c.x);
    EXPECT_EQ(status, c.code) << c.name << " " << static_cast<double>(c.x);
  }
  // Functions that succeed are also checked for accuracy, e.g. 10^3 and log2 1024 to about one
  // unit in the last digit.
  EXPECT_TRUE(RelNear(CheckedExp10(3), 1000, 1e-17L));
  EXPECT_TRUE(RelNear(CheckedLog2(1024), 10, 1e-18L));
  // The bounds themselves stay finite and exact enough.
  EXPECT_TRUE(RelNear(CheckedExp(kMaxLogArgument), std::numeric_limits<extended>::max(), 1e-11L));
  EXPECT_TRUE(RelNear(CheckedExp(kMinLogArgument), std::numeric_limits<extended>::min(), 1e-11L));
}

struct PowerCase {
  extended x, y, expected;
  MathStatus code;
};

// 0^0 is 1, and zero to a negative power is a `Singularity` that returns `kLargestReal`. A
// negative base with a non-integral exponent is a `DomainError` that returns 0, while an integral
// exponent such as -2^3 works. 10^±5000.5 lies outside the range of extended.
TEST(FmathPower, RealPowerCases) {
  const PowerCase cases[] = {
      {0, 0, 1, MathStatus::Ok},
      {0, -1, kLargestReal, MathStatus::Singularity},
      {0, 2.5L, 0, MathStatus::Ok},
      {-8, 1.0L / 3, 0, MathStatus::DomainError},
      {-2, 3, -8, MathStatus::Ok},
      {7, 1, 7, MathStatus::Ok},
      {2, 0.5L, std::sqrt(2.0L), MathStatus::Ok},
      {10, 5000.5L, kLargestReal, MathStatus::Overflow},
      {10, -5000.5L, 0, MathStatus::Underflow},
  };
  for (const auto& c : cases) {
    MathStatus status = MathStatus::NoConvergence;
    EXPECT_EQ(RealPower(c.x, c.y, &status), c.expected) << static_cast<double>(c.x) << "^" << static_cast<double>(c.y);
    EXPECT_EQ(status, c.code) << static_cast<double>(c.x) << "^" << static_cast<double>(c.y);
  }
}

// Unlike `RealPower`, 10^-5000 returns 0 with status `Ok`, not `Underflow`. Overflow keeps its
// sign: -10^4933 has an odd exponent and gives `-kLargestReal`. `INT32_MIN` cannot be negated in
// an int32, and its rows check that ±1 raised to it still gives 1.
TEST(FmathPower, IntegerPowerCases) {
  struct Case {
    extended x;
    std::int32_t n;
    extended expected;
    MathStatus code;
  };
  const Case cases[] = {
      {0, 0, 1, MathStatus::Ok},
      {2, -3, 0.125L, MathStatus::Ok},
      {0.5L, 3, 0.125L, MathStatus::Ok},
      {10, 5000, kLargestReal, MathStatus::Overflow},
      {10, -5000, 0, MathStatus::Ok},
      {-2, 5, -32, MathStatus::Ok},
      {-0.5L, -3, -8, MathStatus::Ok},
      {0, -2, kLargestReal, MathStatus::Singularity},
      {1, INT32_MIN, 1, MathStatus::Ok},
      {-1, INT32_MIN, 1, MathStatus::Ok},
      {-10, 4933, -kLargestReal, MathStatus::Overflow},
  };
  for (const auto& c : cases) {
    MathStatus status = MathStatus::NoConvergence;
    EXPECT_EQ(IntegerPower(c.x, c.n, &status), c.expected) << static_cast<double>(c.x) << "^" << c.n;
    EXPECT_EQ(status, c.code) << static_cast<double>(c.x) << "^" << c.n;
  }
  // Bases above 1 are inverted first, so the result is near, not exact.
  EXPECT_TRUE(RelNear(IntegerPower(3, 4), 81, 4e-19L));
  // 1.0001L is 1.00010000000000000004544975507; mpmath: that value ** 100000.
  EXPECT_TRUE(RelNear(IntegerPower(1.0001L, 100000), 22015.456048552298695405003636L, 1e-14L));
  // A power that succeeds stores Ok over whatever the status held.
  MathStatus status = MathStatus::Underflow;
  EXPECT_EQ(RealPower(-2, 3, &status), -8);
  EXPECT_EQ(status, MathStatus::Ok);
}

// Squaring 3e4000 would overflow extended, whose maximum is about 1.19e4932, and squaring 3e-4000
// would underflow to 0. The results must still come within 2e-19 of 5e4000 and 5e-4000.
TEST(FmathPythag, NoOverflowOrUnderflow) {
  const extended cases[][3] = {
      {0, 0, 0}, {3, 4, 5}, {-4, 3, 5}, {3e4000L, 4e4000L, 5e4000L}, {3e-4000L, -4e-4000L, 5e-4000L}};
  for (const auto& c : cases) {
    EXPECT_TRUE(RelNear(Pythag(c[0], c[1]), c[2], 2e-19L));
  }
}

// References: /usr/bin/python3 -c "from mpmath import mp,lambertw,mpf,exp; mp.dps=30;
//   print(lambertw(mpf('x'), b))"  (x as a decimal text) and, for offsets d from the
//   branch point, print(lambertw(-exp(-1)+mpf('d'), b)).
struct LambertCase {
  // `upper` picks the W0 branch over W-1. `offset` means `x` is the distance d above -1/e, as in
  // the reference formula above, rather than the argument itself.
  extended x;
  bool upper, offset;
  extended expected;
};

TEST(FmathLambertW, AgainstHighPrecision) {
  // The rows cover both branches near zero, large arguments, arguments near the branch point, and
  // small offsets. Rows from rounding -0.1 and -0.3 to double differ from their long double forms
  // by the 17th digit, which shows the check is tight enough to see the input's rounding.
  const LambertCase cases[] = {
      {1, true, false, 0.5671432904097838729999687L},
      {-0.1L, false, false, -3.577152063957297218409392L},
      {-0.3L, true, false, -0.4894022271802149690362313L},
      // The double nearest -0.1 and -0.3: mpmath given the Python floats.
      {static_cast<double>(-0.1), false, false, -3.577152063957297141358514L},
      {static_cast<double>(-0.3), true, false, -0.4894022271802149335650215L},
      {1e-5L, true, false, 0.000009999900001499973333854156L},
      {-1e-5L, true, false, -0.00001000010000150002666718751L},
      {0.0005L, true, false, 0.0004997501873334959251821647L},
      {0.3L, true, false, 0.236755310788559316871367L},
      {5, true, false, 1.326724665242200223635099L},
      {20, true, false, 2.205003278024059970493066L},
      {21, true, false, 2.238649607458893645150421L},
      {1e6L, true, false, 11.38335808614005262200016L},
      {1e100L, true, false, 224.8431064451185015393731L},
      {-0.36L, true, false, -0.8060843159708177782855214L},
      {-0.36L, false, false, -1.222770133978505953142938L},
      {-0.367L, true, false, -0.9323991847479284837164662L},
      {-0.367L, false, false, -1.070791886768051874079259L},
      {-0.2L, false, false, -2.542641357773526424293806L},
      {-1e-4L, false, false, -11.66711453256635441837883L},
      {-1e-5L, false, false, -14.16360081581018300910956L},
      {-1e-100L, false, false, -235.7211588756853136604606L},
      {1e-3L, true, true, -0.928020150054567048760043L},
      {1e-3L, false, true, -1.075608941186624989414945L},
      {1e-10L, true, true, -0.9999766837414008807143234L},
      {1e-10L, false, true, -1.00002331662103669646062L},
      {1e-20L, true, true, -0.9999999997668356018579409L},
      {1e-20L, false, true, -1.000000000233164398178303L},
      // Near -1/e without the offset form (reference/special_functions_reference.py):
      // the offset x + 1/e keeps the digits of -1/e beyond its rounded value.
      {-0.3678794411714423L, true, false, -9.999999891664861706721E-1L},
      {-0.3678794411714423L, false, false, -1.000000010833513907571L},
      {-0.367879441171442L, true, false, -9.999999581869969132389E-1L},
      {-0.367879441171442L, false, false, -1.000000041813004252313L},
      {-0.3678794411714L, true, false, -9.999995203292789357801E-1L},
      {-0.3678794411714L, false, false, -1.000000479670874453603L},
      {-0.36787944L, true, false, -9.999201984840831291651E-1L},
      {-0.36787944L, false, false, -1.000079805761664045164L},
  };
  for (const auto& c : cases) {
    MathStatus status = MathStatus::NoConvergence;
    const extended w = LambertW(c.x, c.upper, c.offset, &status);
    // Every row must match to 1e-17 relative and report `Ok`.
    EXPECT_TRUE(RelNear(w, c.expected, 1e-17L))
        << static_cast<double>(c.x) << (c.upper ? " W0" : " W-1") << (c.offset ? " offset" : "");
    EXPECT_EQ(status, MathStatus::Ok);
  }
}

TEST(FmathLambertW, BranchPointAndDomain) {
  // -1/e is the branch point, where both branches give exactly -1. An offset of 0 names the same
  // point. W0(0) is 0.
  const extended em = -std::exp(-1.0L);
  EXPECT_EQ(LambertW(em, true, false), -1);
  EXPECT_EQ(LambertW(em, false, false), -1);
  EXPECT_EQ(LambertW(0, true, true), -1);
  EXPECT_EQ(LambertW(0, true, false), 0);
  const struct {
    extended x;
    bool upper, offset;
  } outside[] = {{-0.5L, true, false}, {-1e-30L, true, true}, {0, false, false}};
  for (const auto& c : outside) {
    MathStatus status = MathStatus::Ok;
    EXPECT_EQ(LambertW(c.x, c.upper, c.offset, &status), 0);
    EXPECT_EQ(status, MathStatus::DomainError) << static_cast<double>(c.x);
  }
}

}  // namespace
}  // namespace numlib
