#include "numlib/elementary_functions.h"

#include <cmath>

namespace numlib {

extended Round(extended x) {
  const extended t = std::trunc(x);
  const extended frac = x - t;  // exact
  if (frac == 0.5L || frac == -0.5L) return std::fmod(t, 2.0L) == 0 ? t : t + 2 * frac;
  return std::round(x);
}

extended CheckedExp(extended x, MathStatus* status) {
  ClearStatus(status);
  if (x < kMinLogArgument) return Fail(status, MathStatus::Underflow, 0.0L);
  if (x > kMaxLogArgument) return Fail(status, MathStatus::Overflow, kLargestReal);
  return std::exp(x);
}

extended CheckedExp10(extended x, MathStatus* status) {
  return CheckedExp(x * 2.302585092994045684L, status);  // ln 10
}

extended CheckedLn(extended x, MathStatus* status) {
  ClearStatus(status);
  if (x < 0) return Fail(status, MathStatus::DomainError, -kLargestReal);
  if (x == 0) return Fail(status, MathStatus::Singularity, -kLargestReal);
  return std::log(x);
}

extended CheckedLog2(extended x, MathStatus* status) {
  ClearStatus(status);
  if (x < 0) return Fail(status, MathStatus::DomainError, -kLargestReal);
  if (x == 0) return Fail(status, MathStatus::Singularity, -kLargestReal);
  return std::log(x) * 1.442695040888963407L;  // log2 e
}

namespace {

// The cases both powers decide before computing: 0^0 = 1, 0^negative is a
// singularity, 0^positive = 0, x^0 = 1, x^1 = x.
bool PowerSpecialCase(extended x, extended y, extended& result, MathStatus* status) {
  if (x == 0) {
    if (y == 0) {
      result = 1.0L;
    } else if (y < 0) {
      result = Fail(status, MathStatus::Singularity, kLargestReal);
    } else {
      result = 0.0L;
    }
    return true;
  }
  if (y == 0) {
    result = 1.0L;
    return true;
  }
  if (y == 1) {
    result = x;
    return true;
  }
  return false;
}

}  // namespace

extended IntegerPower(extended x, std::int32_t n, MathStatus* status) {
  ClearStatus(status);
  extended special;
  if (PowerSpecialCase(x, static_cast<extended>(n), special, status)) return special;
  bool invert = n < 0;
  if (std::fabs(x) > 1) {
    // Work with |x| <= 1 so that the squarings only ever shrink.
    x = 1.0L / x;
    invert = !invert;
  }
  extended r = 1.0L;
  // |n| as unsigned: -2147483648 has no 32-bit positive counterpart.
  std::uint32_t m = n < 0 ? 0U - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  while (m > 0) {
    if (m & 1U) r *= x;
    x *= x;
    m >>= 1;
  }
  if (invert) {
    if (std::fabs(r) < kSmallestReal) return Fail(status, MathStatus::Overflow, SignOf(r) * kLargestReal);
    return 1.0L / r;
  }
  return r;
}

extended RealPower(extended x, extended y, MathStatus* status) {
  ClearStatus(status);
  extended special;
  if (PowerSpecialCase(x, y, special, status)) return special;
  if (std::fabs(y) < 2147483647.0L && y == std::trunc(y)) {
    return IntegerPower(x, static_cast<std::int32_t>(y), status);
  }
  if (x < 0) return Fail(status, MathStatus::DomainError, 0.0L);
  const extended l = y * std::log(x);
  if (l < kMinLogArgument) return Fail(status, MathStatus::Underflow, 0.0L);
  if (l > kMaxLogArgument) return Fail(status, MathStatus::Overflow, kLargestReal);
  return std::exp(l);
}

extended Pythag(extended x, extended y) {
  const extended a = std::fabs(x);
  const extended b = std::fabs(y);
  if (b <= a) {
    if (a == 0) return 0.0L;
    const extended q = b / a;
    return a * std::sqrt(1.0L + q * q);
  }
  const extended q = a / b;
  return b * std::sqrt(1.0L + q * q);
}

namespace {

// Constants of the Lambert W approximations (Barry, Barry and Culligan-Hensley,
// ACM Algorithm 743), computed once.
struct LambertConstants {
  // em is -1/e rounded; emLow = -1/e - em (mpmath), so that an offset from the
  // branch point keeps the digits beyond the rounded constant.
  extended em, emLow, em9, c13, c23, em2, d12, x0, x1, an3, an4, an5, an6, s2, s21, s22, s23;
};

const LambertConstants& Lambert() {
  static const LambertConstants kLambert = [] {
    LambertConstants c{};
    c.em = -std::exp(-1.0L);
    c.emLow = -1.246625648280021251363792921747E-20L;
    c.em9 = -std::exp(-9.0L);
    c.c13 = 1.0L / 3.0L;
    c.c23 = 2.0L * c.c13;
    c.em2 = 2.0L / c.em;
    c.d12 = -c.em2;
    // RealPower with these arguments does not fail; std::pow gives the same value.
    c.x0 = std::pow(kMachineEpsilon, 1.0L / 6.0L) * 0.5L;
    c.x1 = (1.0L - 17.0L * std::pow(kMachineEpsilon, 2.0L / 7.0L)) * c.em;
    c.an3 = 8.0L / 3.0L;
    c.an4 = 135.0L / 83.0L;
    c.an5 = 166.0L / 39.0L;
    c.an6 = 3167.0L / 3549.0L;
    c.s2 = std::sqrt(2.0L);
    c.s21 = 2.0L * c.s2 - 3.0L;
    c.s22 = 4.0L - 3.0L * c.s2;
    c.s23 = c.s2 - 2.0L;
    return c;
  }();
  return kLambert;
}

}  // namespace

extended LambertW(extended x, bool upperBranch, bool offset, MathStatus* status) {
  ClearStatus(status);
  const LambertConstants& k = Lambert();
  extended d;  // distance from the branch point -1/e
  if (offset) {
    d = x;
    if (d < 0) return Fail(status, MathStatus::DomainError, 0.0L);
    if (d == 0) return -1.0L;  // the branch point itself
    x = k.em + (k.emLow + d);
  } else {
    if (x < k.em) return Fail(status, MathStatus::DomainError, 0.0L);
    if (x == k.em) return -1.0L;  // the rounded constant stands for the branch point
    d = (x - k.em) - k.emLow;     // x - em is exact near the branch point
  }

  extended w;
  if (upperBranch) {
    if (std::fabs(x) <= k.x0) {
      // Series about 0: already exact to the last bit, and W(0) = 0 would make
      // the refinement below divide 0 by 0.
      return x / (1.0L + x / (1.0L + x / (2.0L + x / (0.6L + 0.34L * x))));
    }
    if (x <= k.x1) {
      // Series in sqrt(2 e d) near the branch point: exact to the last bit
      // already; a refinement through x = -1/e + d would lose what the
      // offset form keeps.
      const extended r = std::sqrt(k.d12 * d);
      return r / (1.0L + r / (3.0L + r / (k.an3 + r / (k.an4 + r / (k.an5 + k.an6 * r))))) - 1.0L;
    }
    if (x <= 20.0L) {
      const extended r = k.s2 * std::sqrt(1.0L - x / k.em);
      const extended a = 4.612634277343749L * std::sqrt(std::sqrt(r + 1.09556884765625L));
      w = r / (1.0L + r / (3.0L + (k.s21 * a + k.s22) * r / (k.s23 * (a + r)))) - 1.0L;
    } else {
      const extended z = std::log(x);
      const extended e = std::exp(-1.124491989777808L / (0.4225028202459761L + z));
      w = std::log(x / std::log(x / std::pow(z, e)));
    }
  } else {
    if (x >= 0) return Fail(status, MathStatus::DomainError, 0.0L);
    if (x <= k.x1) {
      const extended r = std::sqrt(k.d12 * d);  // as for the upper branch
      return r / (r / (r / (r / (k.an4 + r / (k.an6 * r - k.an5)) - k.an3) + 3.0L) - 1.0L) - 1.0L;
    }
    if (x > k.em9) {
      const extended z = std::log(-x);
      const extended t = 2.0L - k.em2 * x;
      w = std::log(x / std::log(-x / ((1.0L - 0.5043921323068457L * (z + 1.0L)) * (std::sqrt(t) + t / 3.0L) + 1.0L)));
    } else {
      const extended z = std::log(-x);
      const extended t = -1.0L - z;
      const extended s = std::sqrt(t);
      w = z - 2.0L * s / (k.s2 + (k.c13 - t / (270.0L + 127.0471381349219L * s)) * s);
    }
  }

  // Fritsch's iteration: two passes for a 64-bit significand.
  const int passes = kMantissaBits < 52 ? 1 : 2;
  for (int i = 0; i < passes; ++i) {
    const extended z = std::log(x / w) - w;
    const extended t = 1.0L + w;
    const extended u = 2.0L * t * (t + k.c23 * z);
    w = w * (1.0L + (z / t) * (u - z) / (u - 2.0L * z));
  }
  return w;
}

}  // namespace numlib
