#include "numlib/gamma_function.h"

#include <cmath>

#include "numlib/polynomial_evaluation.h"
#include "special_functions_detail.h"

namespace numlib {

using namespace special_detail;

namespace {

// Below this |q sin(pi z)| Gamma(q) the reflection overflows.
constexpr extended kReflectionFloor = 1.3202948168765140927E-4932L;

// ---- Cephes extended gamma ------------------------------------------------
// Gamma(2 + x) = P(x) / Q(x), 0 <= x <= 1; relative error of the fit at most
// 1.9e-20 (measured against mpmath by tests/reference/coefficient_errors.py,
// as every table below).
constexpr extended kGammaP[8] = {
    4.212760487471622013093E-5L, 4.542931960608009155600E-4L, 4.092666828394035500949E-3L, 2.385363243461108252554E-2L,
    1.113062816019361559013E-1L, 3.629515436640239168939E-1L, 8.378004301573126728826E-1L, 1.000000000000000000009E0L,
};
constexpr extended kGammaQ[9] = {
    -1.397148517476170440917E-5L, 2.346584059160635244282E-4L, -1.237799246653152231188E-3L,
    -7.955933682494738320586E-4L, 2.773706565840072979165E-2L, -4.633887671244534213831E-2L,
    -2.243510905670329164562E-1L, 4.150160950588455434583E-1L, 9.999999999999999999908E-1L,
};
// Stirling series, 13 <= x <= 1024: 1 + w STIR(w), w = 1/x; at most 9.4e-21.
constexpr extended kStirling[9] = {
    7.147391378143610789273E-4L,  -2.363848809501759061727E-5L, -5.950237554056330156018E-4L,
    6.989332260623193171870E-5L,  7.840334842744753003862E-4L,  -2.294719747873185405699E-4L,
    -2.681327161876304418288E-3L, 3.472222222230075327854E-3L,  8.333333333333331800504E-2L,
};
// Stirling factor above 1024, constant term included; at most 4.7e-25.
constexpr extended kStirlingLarge[7] = {
    6.97281375836585777429E-5L,
    7.84039221720066627474E-4L,
    -2.29472093621399176955E-4L,
    -2.68132716049382716049E-3L,
    3.47222222222222222222E-3L,
    8.33333333333333333333E-2L,
    1.0L,
};
constexpr extended kStirlingSplit = 1024.0L;
// 1/Gamma(x) = x S(x) for 0 < x <= 1/32; 1/Gamma(-t) = t SN(t) for 0 < t <= 1/32;
// at most 8.4e-23 and 1.0e-22.
constexpr extended kSmallS[9] = {
    -1.193945051381510095614E-3L, 7.220599478036909672331E-3L, -9.622023360406271645744E-3L,
    -4.219773360705915470089E-2L, 1.665386113720805206758E-1L, -4.200263503403344054473E-2L,
    -6.558780715202540684668E-1L, 5.772156649015328608253E-1L, 1.000000000000000000000E0L,
};
constexpr extended kSmallSN[9] = {
    1.133374167243894382010E-3L,  7.220837261893170325704E-3L,  9.621911155035976733706E-3L,
    -4.219773343731191721664E-2L, -1.665386113944413519335E-1L, -4.200263503402112910504E-2L,
    6.558780715202536547116E-1L,  5.772156649015328608727E-1L,  -1.000000000000000000000E0L,
};
constexpr extended kSmallLimit = 0.03125L;

// ---- Cephes extended log-gamma --------------------------------------------
// ln Gamma(x) = (x - 1/2) ln x - x + ln sqrt(2 pi) + A(1/x^2)/x, x >= 13; the
// term A/x to 2.3e-16 of itself, ln Gamma to 1.5e-21.
constexpr extended kLogGammaA[7] = {
    4.885026142432270781165E-3L,  -1.880801938119376907179E-3L, 8.412723297322498080632E-4L,
    -5.952345851765688514613E-4L, 7.936507795855070755671E-4L,  -2.777777777750349603440E-3L,
    8.333333333333331447505E-2L,
};
// ln Gamma(2 + x) = x B(x) / C(x), 0 <= x <= 1 (C monic); at most 8.2e-22.
constexpr extended kLogGammaB[7] = {
    -2.163690827643812857640E3L, -8.723871522843511459790E4L, -1.104326814691464261197E6L, -6.111225012005214299996E6L,
    -1.625568062543700591014E7L, -2.003937418103815175475E7L, -8.875666783650703802159E6L,
};
constexpr extended kLogGammaC[7] = {
    -5.139481484435370143617E2L, -3.403570840534304670537E4L, -6.227441164066219501697E5L, -4.814940379411882186630E6L,
    -1.785433287045078156959E7L, -3.138646407656182662088E7L, -2.099336717757895876142E7L,
};
bool IsNonPositiveInteger(extended x) { return x <= 0.0L && x == std::trunc(x); }

// sqrt(2 pi) x^(x - 1/2) e^-x (1 + w S(w)), w = 1/x, for 13 <= x <= MaxGammaArgument.
extended StirlingGamma(extended x) {
  const extended w = 1.0L / x;
  const extended series = x > kStirlingSplit ? DescendingPolynomialValue(w, kStirlingLarge, 6)
                                             : 1.0L + w * DescendingPolynomialValue(w, kStirling, 8);
  extended y = std::exp(x);
  if (x > kStirlingSplit) {
    // The power split in two halves, so that x^(x - 1/2) does not overflow.
    const extended v = std::pow(x, 0.5L * x - 0.25L);
    y = v * (v / y);
  } else {
    y = std::pow(x, x - 0.5L) / y;
  }
  return kSqrt2Pi * y * series;
}

// z / Gamma-argument for |x| <= 1/32 (x != 0): z / (x S(x)), or z / (t SN(t)) with t = -x.
extended SmallGamma(extended z, extended x) {
  if (x < 0.0L) {
    const extended t = -x;
    return z / (t * DescendingPolynomialValue(t, kSmallSN, 8));
  }
  return z / (x * DescendingPolynomialValue(x, kSmallS, 8));
}

// (x - 1/2) ln x - x + ln sqrt(2 pi) plus the series in 1/x^2, x >= 13.
extended StirlingLogGamma(extended x) {
  extended q = (x - 0.5L) * std::log(x) - x + kLnSqrt2Pi;
  if (x > 1.0e10L) return q;
  const extended p = 1.0L / (x * x);
  q += DescendingPolynomialValue(p, kLogGammaA, 6) / x;
  return q;
}

}  // namespace

namespace special_detail {

// ln Gamma(1 + e) = e (C[0] e^21 + ... + C[21]) for |e| <= 0.1: the Taylor
// series -Euler e + sum over k >= 2 of (-1)^k zeta(k) e^k / k, highest power
// first (mpmath: (-1)**k * zeta(k) / k, 22 digits). It keeps the relative
// accuracy that the recurrence loses at the zeros of ln Gamma at 1 and 2.
// Truncated and rounded: at most 3.0e-23 of ln Gamma(1 + e).
constexpr extended kLogGammaOnePlus[22] = {
    4.545455629320466944241E-2L,  -4.761907033014222799078E-2L, 5.000004769810169363981E-2L,
    -5.263167937961666073363E-2L, 5.555576762740361110221E-2L,  -5.882397865868458233896E-2L,
    6.250095514121304074198E-2L,  -6.66687058824204680329E-2L,  7.143294629536133605923E-2L,
    -7.693251641135219147283E-2L, 8.335384054610900402489E-2L,  -9.095401714582904223261E-2L,
    1.000994575127818085337E-1L,  -1.113342658695646904909E-1L, 1.255096695247430424223E-1L,
    -1.4404989676884611812E-1L,   1.695571769974081899524E-1L,  -2.073855510286739852663E-1L,
    2.70580808427784547879E-1L,   -4.006856343865314284666E-1L, 8.224670334241132182362E-1L,
    -5.772156649015328606065E-1L,
};

// ln Gamma(1 + e) for |e| <= kLogGammaOnePlusRange, from the Taylor series.
extended LogGammaOnePlus(extended e) { return e * DescendingPolynomialValue(e, kLogGammaOnePlus, 21); }

// ln n! - ((n + 1/2) ln n - n + ln sqrt(2 pi)): the error of Stirling's formula.
extended StirlingError(extended n) {
  if (n <= 30.0L) return LogGamma(n + 1.0L) - (n + 0.5L) * std::log(n) + n - kLnSqrt2Pi;
  constexpr extended kS0 = 1.0L / 12.0L, kS1 = 1.0L / 360.0L, kS2 = 1.0L / 1260.0L, kS3 = 1.0L / 1680.0L,
                     kS4 = 1.0L / 1188.0L, kS5 = 691.0L / 360360.0L, kS6 = 1.0L / 156.0L;
  const extended nn = 1.0L / (n * n);
  return (kS0 - (kS1 - (kS2 - (kS3 - (kS4 - (kS5 - kS6 * nn) * nn) * nn) * nn) * nn) * nn) / n;
}

// x ln(x / m) + m - x without cancellation when x is near m.
extended DevianceTerm(extended x, extended m) {
  if (std::fabs(x - m) < 0.1L * (x + m)) {
    extended v = (x - m) / (x + m);
    extended s = (x - m) * v;
    extended ej = 2.0L * x * v;
    v *= v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v;
      const extended s1 = s + ej / (2 * j + 1);
      if (s1 == s) return s1;
      s = s1;
    }
    return s;
  }
  return x * std::log(x / m) + m - x;
}
}  // namespace special_detail

const extended kFactorialTable[34] = {
    1.0L,
    1.0L,
    2.0L,
    6.0L,
    24.0L,
    120.0L,
    720.0L,
    5040.0L,
    40320.0L,
    362880.0L,
    3628800.0L,
    39916800.0L,
    479001600.0L,
    6227020800.0L,
    87178291200.0L,
    1307674368000.0L,
    20922789888000.0L,
    355687428096000.0L,
    6402373705728000.0L,
    121645100408832000.0L,
    2432902008176640000.0L,
    51090942171709440000.0L,
    1124000727777607680000.0L,
    25852016738884976640000.0L,
    620448401733239439360000.0L,
    15511210043330985984000000.0L,
    403291461126605635584000000.0L,
    10888869450418352160768000000.0L,
    304888344611713860501504000000.0L,
    8841761993739701954543616000000.0L,
    265252859812191058636308480000000.0L,
    8222838654177922817725562880000000.0L,
    263130836933693530167218012160000000.0L,
    8683317618811886495518194401280000000.0L,
};

extended GammaSign(extended x) {
  if (x > 0.0L) return 1.0L;
  return std::fmod(std::trunc(std::fabs(x)), 2.0L) == 1.0L ? 1.0L : -1.0L;
}

extended GammaFunction(extended x, MathStatus* status) {
  ClearStatus(status);
  if (IsNonPositiveInteger(x)) return Fail(status, MathStatus::Singularity, GammaSign(x) * kLargestReal);
  if (x > kMaxGammaArgument) return Fail(status, MathStatus::Overflow, kLargestReal);
  const extended q = std::fabs(x);
  if (q >= 13.0L) {
    if (x > 0.0L) return StirlingGamma(x);
    extended z = q - std::trunc(q);
    if (z > 0.5L) z -= 1.0L;
    z = std::fabs(q * std::sin(kPi * z)) * StirlingGamma(q);
    if (z <= kReflectionFloor) return Fail(status, MathStatus::Overflow, GammaSign(x) * kLargestReal);
    return GammaSign(x) * (kPi / z);
  }
  extended z = 1.0L;
  while (x >= 3.0L) {
    x -= 1.0L;
    z *= x;
  }
  while (x < -kSmallLimit) {
    z /= x;
    x += 1.0L;
  }
  if (std::fabs(x) <= kSmallLimit) {
    if (x == 0.0L) return Fail(status, MathStatus::Singularity, kLargestReal);
    return SmallGamma(z, x);
  }
  while (x < 2.0L) {
    z /= x;
    x += 1.0L;
  }
  if (x == 2.0L) return z;
  x -= 2.0L;
  return z * DescendingPolynomialValue(x, kGammaP, 7) / DescendingPolynomialValue(x, kGammaQ, 8);
}

extended LogGamma(extended x, MathStatus* status) {
  ClearStatus(status);
  if (IsNonPositiveInteger(x)) return Fail(status, MathStatus::Singularity, kLargestReal);
  if (x < -34.0L) {
    const extended q = -x;
    MathStatus reflected = MathStatus::Ok;
    const extended w = LogGamma(q, &reflected);
    if (reflected != MathStatus::Ok) return Fail(status, reflected, w);
    extended p = std::trunc(q);
    extended z = q - p;
    if (z > 0.5L) {
      p += 1.0L;
      z = p - q;
    }
    z = q * std::sin(kPi * z);
    if (z == 0.0L) return Fail(status, MathStatus::Overflow, kLargestReal);
    return kLnPi - std::log(std::fabs(z)) - w;
  }
  if (x < 13.0L) {
    // Recurrence to [2, 3), keeping the integer part and the fraction apart.
    extended z = 1.0L;
    extended nx = std::floor(x + 0.5L);
    const extended f = x - nx;
    // Near the zeros at 1 and 2 (f exact there) the Taylor series about 1.
    if (nx == 1.0L && std::fabs(f) <= kLogGammaOnePlusRange) return LogGammaOnePlus(f);
    if (nx == 2.0L && f < 0.0L && f >= -kLogGammaOnePlusRange) return LogGammaOnePlus(f) + std::log1p(f);
    while (x >= 3.0L) {
      nx -= 1.0L;
      x = nx + f;
      z *= x;
    }
    while (x < 2.0L) {
      if (std::fabs(x) <= kSmallLimit) {
        if (x == 0.0L) return Fail(status, MathStatus::Singularity, kLargestReal);
        return std::log(std::fabs(SmallGamma(z, x)));
      }
      z /= nx + f;
      nx += 1.0L;
      x = nx + f;
    }
    z = std::fabs(z);
    if (x == 2.0L) return std::log(z);
    x = (nx - 2.0L) + f;
    const extended p = x * DescendingPolynomialValue(x, kLogGammaB, 6) / MonicPolynomialValue(x, kLogGammaC, 7);
    return std::log(z) + p;
  }
  if (x > kMaxLogGammaArgument) return Fail(status, MathStatus::Overflow, kLargestReal);
  return StirlingLogGamma(x);
}

extended Factorial(std::int32_t n, MathStatus* status) {
  ClearStatus(status);
  if (n < 0) return Fail(status, MathStatus::DomainError, 1.0L);
  if (n > kMaxFactorialArgument) return Fail(status, MathStatus::Overflow, kLargestReal);
  if (n <= 33) return kFactorialTable[n];
  return GammaFunction(static_cast<extended>(n) + 1.0L, status);
}

}  // namespace numlib
