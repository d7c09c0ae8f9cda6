/*
 * Sorts the sample ascending in place and tests it for normality. W is the squared correlation
 * between the sorted data and antisymmetric weights built from normal scores, and its p-value
 * comes from a normalising transform of ln(1 - W). Weights builds one half of the weights,
 * PairedWeight gives each sorted position its signed weight, and ShapiroWilk combines them. The
 * statistic w is read as well as written: a negative value on entry asks only for the p-value.
 */
#include "numlib/shapiro_wilk.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/normal_distribution.h"
#include "numlib/polynomial_evaluation.h"
#include "numlib/vector_statistics.h"

namespace numlib {

namespace {

// AS R94 coefficient tables, highest power first.
constexpr extended kG[] = {0.459, -2.273};
constexpr extended kC1[] = {-2.706056, 4.434685, -2.071190, -0.147981, 0.221157, 0.0};
constexpr extended kC2[] = {-3.582633, 5.682633, -1.752461, -0.293762, 0.042981, 0.0};
constexpr extended kC3[] = {-6.714E-4, 0.025054, -0.39978, 0.5440};
constexpr extended kC4[] = {-0.0020322, 0.062767, -0.77857, 1.3822};
constexpr extended kC5[] = {0.0038915, -0.083751, -0.31082, -1.5861};
constexpr extended kC6[] = {0.0030302, -0.082676, -0.4803};

// Evaluates c, highest power first, as a polynomial of degree N - 1 in x; for kG that is 0.459 x -
// 2.273.
template <std::size_t N>
double Poly(const extended (&c)[N], double x) {
  return static_cast<double>(DescendingPolynomialValue(x, c, static_cast<int>(N) - 1));
}

constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kPi6 = 1.909859;   // 6 / pi
constexpr double kStqr = 1.047198;  // pi / 3

// The weights a[1..n/2] of the statistic.
std::vector<double> Weights(int n) {
  // One weight per pair of sorted positions, 1-based with a[0] unused. For odd n the middle sample
  // gets weight zero and is not stored.
  const int n2 = n / 2;
  std::vector<double> a(static_cast<std::size_t>(n2) + 1, 0.0);
  if (n == 3) {
    a[1] = kSqrtHalf;
    return a;
  }
  const double an25 = n + 0.25;
  std::vector<double> m(static_cast<std::size_t>(n2) + 1, 0.0);
  double summ2 = 0.0;
  for (int i = 1; i <= n2; ++i) {
    // Each argument is below 1/2 for i <= n/2, so every m[i] is negative. The upper half mirrors
    // these scores, which is why summ2 is doubled below.
    m[i] = static_cast<double>(InverseNormal((i - 0.375L) / an25));
    summ2 += m[i] * m[i];
  }
  summ2 *= 2.0;
  const double ssumm2 = std::sqrt(summ2);
  const double rsn = 1.0 / std::sqrt(static_cast<double>(n));
  const double a1 = Poly(kC1, rsn) - m[1] / ssumm2;
  int first = 2;
  double fac = 0.0;
  if (n > 5) {
    first = 3;
    const double a2 = -m[2] / ssumm2 + Poly(kC2, rsn);
    // fac scales the remaining scores so that both halves together have unit norm: 2 a1^2 + 2 a2^2
    // + (summ2 - 2 m1^2 - 2 m2^2) / fac^2 = 1.
    fac = std::sqrt((summ2 - 2.0 * m[1] * m[1] - 2.0 * m[2] * m[2]) / (1.0 - 2.0 * a1 * a1 - 2.0 * a2 * a2));
    a[2] = a2;
  } else {
    fac = std::sqrt((summ2 - 2.0 * m[1] * m[1]) / (1.0 - 2.0 * a1 * a1));
  }
  a[1] = a1;
  for (int i = first; i <= n2; ++i) a[i] = -m[i] / fac;
  return a;
}

// sign(i - j) a[min(i, j)] for the pair of positions i and j = n + 1 - i.
double PairedWeight(const std::vector<double>& a, int i, int j) { return i < j ? -a[i] : a[j]; }

}  // namespace

// x must be 1-based with n = x.Ub(), and it is returned sorted. With fewer than 3 values, pw stays
// 1 and w stays 1 unless a p-value alone was asked for.
ShapiroWilkStatus ShapiroWilk(Vector& x, double& w, double& pw) {
  const int n = x.Ub();
  if (n >= 1) QuickSortAscending(x, 1, n);
  pw = 1.0;
  // A negative w asks for the p-value of W = -w; w1 = 1 + w is then 1 - W.
  const bool pValueOnly = w < 0.0;
  if (!pValueOnly) w = 1.0;
  if (n < 3) return ShapiroWilkStatus::TooFew;

  const std::vector<double> a = Weights(n);
  ShapiroWilkStatus code = ShapiroWilkStatus::Ok;
  double w1 = 0.0;
  if (pValueOnly) {
    w1 = 1.0 + w;
  } else {
    const extended range = x[n] - x[1];
    if (range < kSwTiny) return ShapiroWilkStatus::ZeroRange;
    extended sx = x[1] / range;
    extended sa = -a[1];
    // Scaling by the range keeps the sums near 1. The middle sample of an odd n carries no weight.
    for (int i = 2; i <= n; ++i) {
      const int j = n + 1 - i;
      sx += x[i] / range;
      if (i != j) sa += PairedWeight(a, i, j);
    }
    // This status is only reported; the statistic and p-value are still computed.
    if (n > 5000) code = ShapiroWilkStatus::TooMany;
    sa /= n;
    sx /= n;
    extended ssa = 0.0L, ssx = 0.0L, sax = 0.0L;
    for (int i = 1; i <= n; ++i) {
      const int j = n + 1 - i;
      const extended asa = (i != j ? PairedWeight(a, i, j) : 0.0) - sa;
      const extended xsx = x[i] / range - sx;
      ssa += asa * asa;
      ssx += xsx * xsx;
      sax += asa * xsx;
    }
    const extended ssassx = std::sqrt(ssa * ssx);
    // 1 - r^2 is formed directly as a difference of squares, so it keeps its digits when W is near
    // 1, where its logarithm is taken below.
    w1 = static_cast<double>((ssassx - sax) * (ssassx + sax) / (ssa * ssx));
  }
  w = 1.0 - w1;

  if (n == 3) {
    // The arcsine law of n = 3, kept within [0, 1]: its rounded constants
    // would give about -9E-7 at the smallest statistic.
    const double root = std::sqrt(std::clamp(w, 0.0, 1.0));
    // At W = 1, asin(1) - pi/3 = pi/6 gives pw = 1; at W = 3/4, asin(sqrt 0.75) = pi/3 gives pw =
    // 0.
    pw = std::clamp(kPi6 * (std::asin(root) - kStqr), 0.0, 1.0);
    return code;
  }
  double y = std::log(w1);
  const double xx = std::log(static_cast<double>(n));
  double mean = 0.0, sd = 0.0;
  if (n <= 11) {
    // For n = 4, gamma = 1.836 - 2.273 = -0.437. A ln(1 - W) at or above this bound returns the
    // floor p-value.
    const double gamma = Poly(kG, n);
    if (y >= gamma) {
      pw = kSwTiny;
      return code;
    }
    y = -std::log(gamma - y);
    mean = Poly(kC3, n);
    sd = std::exp(Poly(kC4, n));
  } else {
    mean = Poly(kC5, xx);
    sd = std::exp(Poly(kC6, xx));
  }
  // Upper tail of the standard normal at the transformed statistic.
  pw = static_cast<double>(1.0L - NormalCdf((y - mean) / sd));
  return code;
}

void ShapiroWilkMessage(ShapiroWilkStatus status, std::string& text) {
  switch (status) {
    case ShapiroWilkStatus::Ok: text = "No error"; break;
    case ShapiroWilkStatus::TooFew: text = "The number of uncensored cases (n1) is less than 3"; break;
    case ShapiroWilkStatus::TooMany:
      text = "The total sample size (n) is greater than > 5000 (a non-fatal error)";
      break;
    case ShapiroWilkStatus::ZeroRange: text = "The data have zero range"; break;
    default: text = "Undefined error"; break;
  }
}

}  // namespace numlib
