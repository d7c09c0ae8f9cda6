#include "numlib/incomplete_beta.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "numlib/gamma_function.h"
#include "numlib/incomplete_gamma.h"
#include "special_functions_detail.h"

namespace numlib {

using namespace special_detail;

namespace {

// C[k-1] = B_2k / (2k (2k)!), B the Bernoulli numbers (mpmath, 22 digits);
// each within 2.2e-22 of its exact value (tests/reference/coefficient_errors.py).
constexpr extended kLogSinhRatio[12] = {
    4.166666666666666666667E-2L,   -3.472222222222222222222E-4L,  5.511463844797178130511E-6L,
    -1.033399470899470899471E-7L,  2.087675698786809897921E-9L,   -4.40349178223957765404E-11L,
    9.558954664774770594876E-13L,  -2.118550185201614291769E-14L, 4.770034475709913646742E-16L,
    -1.087434349279030936521E-17L, 2.504092194709195234183E-19L,  -5.814360285755218058628E-21L,
};

// Whether a + b is exact (Knuth's two-sum). The gamma function of a rounded
// a + b carries the rounding error times (a + b) psi(a + b), up to 7e-16 of
// its value below MaxGammaArgument, which the Stirling forms below avoid.
bool SumIsExact(extended a, extended b) {
  const extended sum = a + b;
  const extended bPart = sum - a;
  const extended aPart = sum - bPart;
  return (a - aPart) + (b - bPart) == 0.0L;
}

// The factor x^a (1 - x)^b Gamma(a + b) / (a Gamma(a) Gamma(b)) times w.
extended IncompleteBetaFactor(extended a, extended b, const UnitArgument& u, extended w) {
  const bool large = a > kLargeShape || b > kLargeShape;
  extended y = a * u.LogX();
  extended t = b * u.LogXc();
  if (a + b < kMaxGammaArgument && (!large || SumIsExact(a, b)) && std::fabs(y) < kMaxLogArgument &&
      std::fabs(t) < kMaxLogArgument) {
    t = std::pow(u.xc, b);
    t *= std::pow(u.x, a);
    t /= a;
    t *= w;
    t *= GammaFunction(a + b) / (GammaFunction(a) * GammaFunction(b));
    return t;
  }
  y = large ? LogBetaPowersLargeShape(a, b, u) : y + t + LogGamma(a + b) - LogGamma(a) - LogGamma(b);
  y += std::log(w / a);
  return y < kMinLogArgument ? 0.0L : std::exp(y);
}

// Power series for I_x(a, b) when b x <= 1 and x <= 0.95.
extended IncompleteBetaSeries(extended a, extended b, const UnitArgument& arg) {
  const extended x = arg.x;
  const extended ai = 1.0L / a;
  extended u = (1.0L - b) * x;
  extended v = u / (a + 1.0L);
  const extended t1 = v;
  extended t = u;
  extended n = 2.0L;
  extended s = 0.0L;
  const extended z = kMachineEpsilon * ai;
  while (std::fabs(v) > z) {
    u = (n - b) * x / n;
    t *= u;
    v = t / (a + n);
    s += v;
    n += 1.0L;
  }
  s += t1;
  s += ai;
  u = a * arg.LogX();
  const bool large = a > kLargeShape || b > kLargeShape;
  if (a + b < kMaxGammaArgument && (!large || SumIsExact(a, b)) && std::fabs(u) < kMaxLogArgument) {
    t = GammaFunction(a + b) / (GammaFunction(a) * GammaFunction(b));
    return s * t * std::pow(x, a);
  }
  if (large) {
    // x^a / B(a, b): the powers without (1 - x)^b, which lies between
    // e^-3.2 and 1 where the series is used.
    t = LogBetaPowersLargeShape(a, b, arg) - b * arg.LogXc() + std::log(s);
  } else {
    t = LogGamma(a + b) - LogGamma(a) - LogGamma(b) + u + std::log(s);
  }
  return t < kMinLogArgument ? 0.0L : std::exp(t);
}

constexpr int kFractionRounds = 400;
constexpr extended kFractionThreshold = 3.0L * kMachineEpsilon;
// Where the expansion for a small shape b near x = 1 replaces the fractions:
// for b <= 1 from x = 0.37 (-ln x <= 1, each term of the expansion smaller
// than the one before by a factor of 0.025 or less); for b up to 30 or
// sqrt(a) against a >= 1000 with (a + b)(1 - x) up to a/200 + 100, beyond
// which the fractions lose less than 1e-17 (there -ln x < 0.11). A smaller a
// is raised to kShiftedShape first.
constexpr extended kExpansionLeastX = 0.37L;
constexpr extended kExpansionShape = 1000.0L;
constexpr extended kExpansionShare = 0.005L;
constexpr extended kExpansionFloor = 100.0L;
constexpr extended kShiftedShape = 20.0L;

// Cephes's continued fractions for I_x(a, b), evaluated from the convergents
// p/q two partial numerators a round: -(y k1 k2) / (k3 k4), then
// (y k5 k6) / (k7 k8). Both expansions step k1 and k5 by 1 and k3, k4, k7, k8
// by 2; they differ in their starting factors, in which of k2 and k6 rises
// and which falls, and in y (x or x / (1 - x)). The convergents are rescaled
// by 2^63 to stay in range; the value stops when two convergents agree to
// kFractionThreshold, or after kFractionRounds rounds with converged false.
struct FractionFactors {
  extended k1, k2, k3, k4, k5, k6, k7, k8;
  extended k2Step, k6Step;  // +1 or -1
};

extended IncompleteBetaFraction(extended y, FractionFactors k, bool& converged) {
  extended pkm2 = 0.0L, qkm2 = 1.0L, pkm1 = 1.0L, qkm1 = 1.0L;
  extended ans = 1.0L, r = 1.0L;
  converged = false;
  for (int n = 0; n < kFractionRounds; ++n) {
    extended xk = -(y * k.k1 * k.k2) / (k.k3 * k.k4);
    extended pk = pkm1 + pkm2 * xk;
    extended qk = qkm1 + qkm2 * xk;
    pkm2 = pkm1;
    pkm1 = pk;
    qkm2 = qkm1;
    qkm1 = qk;
    xk = (y * k.k5 * k.k6) / (k.k7 * k.k8);
    pk = pkm1 + pkm2 * xk;
    qk = qkm1 + qkm2 * xk;
    pkm2 = pkm1;
    pkm1 = pk;
    qkm2 = qkm1;
    qkm1 = qk;
    if (qk != 0.0L) r = pk / qk;
    extended t;
    if (r != 0.0L) {
      t = std::fabs((ans - r) / r);
      ans = r;
    } else {
      t = 1.0L;
    }
    if (t < kFractionThreshold) {
      converged = true;
      return ans;
    }
    k.k1 += 1.0L;
    k.k2 += k.k2Step;
    k.k3 += 2.0L;
    k.k4 += 2.0L;
    k.k5 += 1.0L;
    k.k6 += k.k6Step;
    k.k7 += 2.0L;
    k.k8 += 2.0L;
    if (std::fabs(qk) + std::fabs(pk) > kBig) {
      pkm2 *= kBigInv;
      pkm1 *= kBigInv;
      qkm2 *= kBigInv;
      qkm1 *= kBigInv;
    }
    if (std::fabs(qk) < kBigInv || std::fabs(pk) < kBigInv) {
      pkm2 *= kBig;
      pkm1 *= kBig;
      qkm2 *= kBig;
      qkm1 *= kBig;
    }
  }
  return ans;
}

// Continued fraction expansion #1 (x (a + b - 2) < a - 1).
extended IncompleteBetaFraction1(extended a, extended b, extended x, bool& converged) {
  return IncompleteBetaFraction(x, {a, a + b, a, a + 1.0L, 1.0L, b - 1.0L, a + 1.0L, a + 2.0L, 1.0L, -1.0L}, converged);
}

// Continued fraction expansion #2, in z = x / (1 - x).
extended IncompleteBetaFraction2(extended a, extended b, const UnitArgument& u, bool& converged) {
  return IncompleteBetaFraction(u.x / u.xc, {a, b - 1.0L, a, a + 1.0L, 1.0L, a + b, a + 1.0L, a + 2.0L, -1.0L, 1.0L},
                                converged);
}

// I_x(a, b) for a large shape a and a small b with x near 1. With t = e^-s the
// integrand t^(a-1) (1 - t)^(b-1) dt is e^(-T s) s^(b-1) phi(s) ds, where
// T = a + (b - 1)/2 and phi(s) = (sinh(s/2) / (s/2))^(b-1) = sum of p_n s^(2n);
// integrating term by term from u = -ln x gives
//   I_x(a, b) = Gamma(a + b) / (Gamma(a) T^b) sum over n of p_n (b)_2n T^-2n Q(b + 2n, T u),
// with Q(b + 2n, z) raised from Q(b, z) by adding z^c e^-z / Gamma(c + 1).
// The leading factor is 1 + O(1/a^2), formed from Stirling's corrections.
extended IncompleteBetaLargeShapeExpansion(extended a, extended b, const UnitArgument& arg) {
  constexpr int kTerms = 12;
  const extended t = a + 0.5L * (b - 1.0L);
  const extended z = -t * arg.LogX();
  const extended logFactor = b * std::log1p(0.5L * (b + 1.0L) / t) + (a - 0.5L) * std::log1p(b / a) - b +
                             StirlingError(a + b) - StirlingError(a);
  extended p[kTerms + 1] = {1.0L};
  extended q = UpperIncompleteGamma(b, z);
  extended r = std::exp(b * std::log(z) - z - LogGamma(b + 1.0L));
  extended rising = 1.0L;
  extended sum = q;
  for (int n = 1; n <= kTerms; ++n) {
    // phi = exp((b - 1) ln(sinh(s/2) / (s/2))): p_n = ((b - 1)/n) sum over k of k c_k p_(n-k).
    extended pn = 0.0L;
    for (int k = 1; k <= n; ++k) pn += k * kLogSinhRatio[k - 1] * p[n - k];
    p[n] = pn * (b - 1.0L) / n;
    const extended c = b + 2.0L * n;
    q += r;
    r *= z / (c - 1.0L);
    q += r;
    r *= z / c;
    rising *= (c - 2.0L) * (c - 1.0L) / (t * t);
    const extended term = p[n] * rising * q;
    sum += term;
    if (std::fabs(term) <= kMachineEpsilon * sum) break;
  }
  return std::exp(logFactor) * sum;
}

// I_x(a, b) for a small shape b with x near 1: a below kShiftedShape is
// raised by I_x(a, b) = I_x(a + n, b) + the sum over k < n of
// x^(a+k) (1 - x)^b / ((a + k) B(a + k, b)), whose terms are all positive,
// and I_x(a + n, b) comes from the expansion.
extended IncompleteBetaSmallShapeNearOne(extended a, extended b, const UnitArgument& u) {
  extended sum = 0.0L;
  if (a < kShiftedShape) {
    extended term = IncompleteBetaFactor(a, b, u, 1.0L);
    const extended a0 = a;
    for (int k = 0; a < kShiftedShape; ++k) {
      sum += term;
      term *= u.x * (a + b) / (a + 1.0L);
      a = a0 + (k + 1);
    }
  }
  return sum + IncompleteBetaLargeShapeExpansion(a, b, u);
}

// I_x(a/2, b/2) = p for shapes other than the closed forms, 0 < p < 1.
extended HalfShapeInverseIteration(std::int32_t a, std::int32_t b, extended p) {
  // Newton steps on I_x(a/2, b/2) = p, taken on the exponential of the local
  // log-density slope when the linear step would be poor; the root stays
  // bracketed, and a step that leaves the bracket is replaced by halving it.
  const extended alpha = a / 2.0L;
  const extended beta = b / 2.0L;
  const extended lnBeta = LogGamma(alpha) + LogGamma(beta) - LogGamma(alpha + beta);
  extended x = static_cast<extended>(a) / (static_cast<extended>(a) + b);
  if (a == 1) {
    const extended w = LowerIncompleteGamma(1, 1 - p);
    x = 2 * w / (2 * w + b - 0.5L);
  }
  extended lo = 0;
  extended hi = 1;
  for (int iteration = 0; iteration < 4000; ++iteration) {
    const extended f = IncompleteBeta(alpha, beta, x);
    if (f == p) return x;
    if (f < p) {
      lo = x;
    } else {
      hi = x;
    }
    const extended logDensity = (alpha - 1) * std::log(x) + (beta - 1) * std::log1p(-x) - lnBeta;
    const extended g = (alpha - 1) / x - (beta - 1) / (1 - x);
    // t = (F - p) / density, in logarithms: a vanishing density asks for a
    // step far outside [0, 1], which the bracket replaces.
    const extended logT = std::log(std::fabs(f - p)) - logDensity;
    extended next = -1;
    bool newton = false;
    if (logT < 700) {
      const extended t = std::copysign(std::exp(logT), f - p);
      extended dx = -t;
      if (std::fabs(t * g) >= 1e-5L) {
        const extended arg = 1 - t * g;
        dx = arg > 0 ? std::log(arg) / g : -2;  // -2: outside the bracket
      }
      next = x + dx;
      newton = next > lo && next < hi;
    }
    if (!newton) {
      if (lo == 0) {
        next = hi / 2;
      } else if (hi == 1) {
        next = lo + (1 - lo) / 2;
      } else {
        next = lo + (hi - lo) / 2;
      }
    }
    const extended step = std::fabs(next - x) / next / (1 - next);
    x = next;
    if (newton && step <= 1e-8L) break;
    if (hi - lo <= 4 * std::numeric_limits<extended>::epsilon() * hi) break;
  }
  return x;
}

}  // namespace

namespace special_detail {

// ln(x^a (1 - x)^b / B(a, b)) when a shape exceeds kLargeShape.
// Both large: the powers over the Stirling forms of the gamma functions are
// exp(-D(a, (a + b) x) - D(b, (a + b)(1 - x))), with the deviance terms D
// that vanish at the mode (their linear parts cancel since x + (1 - x) = 1),
// times sqrt(a b / (2 pi (a + b))) and the Stirling corrections: no large
// logarithms meet. One large shape L and one small s:
// ln Gamma(L + s) - ln Gamma(L) = s ln(L + s) + (L - 1/2) ln(1 + s/L) - s
// plus the corrections.
extended LogBetaPowersLargeShape(extended a, extended b, const UnitArgument& u) {
  if (a > kLargeShape && b > kLargeShape) {
    return -DevianceTerm(a, (a + b) * u.x) - DevianceTerm(b, (a + b) * u.xc) + 0.5L * std::log(a / (a + b) * b) -
           kLnSqrt2Pi + StirlingError(a + b) - StirlingError(a) - StirlingError(b);
  }
  const extended large = a > b ? a : b;
  const extended small = a > b ? b : a;
  return a * u.LogX() + b * u.LogXc() + small * std::log(large + small) + (large - 0.5L) * std::log1p(small / large) -
         small + StirlingError(large + small) - StirlingError(large) - LogGamma(small);
}

// I_x(a, b) for positive shapes and 0 <= x <= 1 given as x and 1 - x (see
// UnitArgument): the routine behind IncompleteBeta and the distribution
// functions, which form 1 - x from their own arguments without cancellation.
extended RegularisedIncompleteBeta(extended a, extended b, UnitArgument u, MathStatus* status) {
  ClearStatus(status);
  if (u.x == 0.0L) return 0.0L;
  if (u.xc == 0.0L) return 1.0L;
  if (b * u.x <= 1.0L && u.x <= 0.95L) return IncompleteBetaSeries(a, b, u);

  const bool swapped = u.x > a / (a + b);
  if (swapped) {
    std::swap(a, b);
    std::swap(u.x, u.xc);
  }
  extended t;
  bool converged = true;
  if ((b <= 1.0L && u.x >= kExpansionLeastX) || (a >= kExpansionShape && (b <= kLargeShape || b * b <= a) &&
                                                 (a + b) * u.xc <= a * kExpansionShare + kExpansionFloor)) {
    // A small shape b with x near 1, where the fractions converge slowly or
    // not at all as b falls, or lose about a / ((a + b)(1 - x)) times the
    // rounding error as a grows.
    t = IncompleteBetaSmallShapeNearOne(a, b, u);
  } else if (swapped && b * u.x <= 1.0L && u.x <= 0.95L) {
    t = IncompleteBetaSeries(a, b, u);
  } else {
    const extended y = u.x * (a + b - 2.0L) - (a - 1.0L);
    const extended w =
        y < 0.0L ? IncompleteBetaFraction1(a, b, u.x, converged) : IncompleteBetaFraction2(a, b, u, converged) / u.xc;
    t = IncompleteBetaFactor(a, b, u, w);
    if (!converged) Fail(status, MathStatus::NoConvergence, 0.0L);
  }
  if (swapped) t = t <= kMachineEpsilon ? 1.0L - kMachineEpsilon : 1.0L - t;
  return t;
}

}  // namespace special_detail

extended IncompleteBeta(extended a, extended b, extended x, MathStatus* status) {
  ClearStatus(status);
  if (a <= 0.0L || b <= 0.0L || x < 0.0L) return Fail(status, MathStatus::DomainError, 0.0L);
  if (x > 1.0L) return Fail(status, MathStatus::DomainError, 1.0L);
  return RegularisedIncompleteBeta(a, b, {x, 1.0L - x}, status);
}

extended InverseIncompleteBeta(std::int32_t a, std::int32_t b, extended p, MathStatus* status) {
  ClearStatus(status);
  if (!(p >= 0 && p <= 1) || a < 1 || b < 1) return Fail(status, MathStatus::DomainError, 0.0L);
  if (p == 0) return 0;
  if (p == 1) return 1;
  if (a == 1 && b == 1) {
    const extended s = std::sin(std::numbers::pi_v<extended> * p / 2);
    return s * s;
  }
  if (a == 1 && b == 2) return p * p;
  if (a == 2 && b == 1) return p * (2 - p);  // 1 - (1 - p)^2, exact for small p
  if (a == 2 && b == 2) return p;
  // The upper half is found as the lower half of the mirrored law, where the
  // distribution value is small and keeps its relative precision.
  if (p > 0.5L) return 1 - HalfShapeInverseIteration(b, a, 1 - p);
  return HalfShapeInverseIteration(a, b, p);
}

}  // namespace numlib
