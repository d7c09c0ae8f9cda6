#include "numlib/special_functions.h"

#include <cmath>
#include <utility>

namespace numlib {

namespace {

constexpr extended kPi = 3.141592653589793238L;
constexpr extended kLnPi = 1.144729885849400174L;
constexpr extended kSqrt2Pi = 2.506628274631000502L;
constexpr extended kLnSqrt2Pi = 0.91893853320467274178L;
constexpr extended kInvSqrt2Pi = 0.3989422804014326780L;
constexpr extended kInvSqrt2 = 0.7071067811865475244L;
// 2^63 and 2^-63: rescaling of the continued fractions.
constexpr extended kBig = 9.223372036854775808e18L;
constexpr extended kBigInv = 1.084202172485504434007e-19L;
// Below this |q sin(pi z)| Gamma(q) the reflection overflows.
constexpr extended kReflectionFloor = 1.3202948168765140927E-4932L;

// ---- Cephes extended gamma ------------------------------------------------
// Gamma(2 + x) = P(x) / Q(x), 0 <= x <= 1.
constexpr extended kGammaP[8] = {
    4.212760487471622013093E-5L, 4.542931960608009155600E-4L, 4.092666828394035500949E-3L, 2.385363243461108252554E-2L,
    1.113062816019361559013E-1L, 3.629515436640239168939E-1L, 8.378004301573126728826E-1L, 1.000000000000000000009E0L,
};
constexpr extended kGammaQ[9] = {
    -1.397148517476170440917E-5L, 2.346584059160635244282E-4L, -1.237799246653152231188E-3L,
    -7.955933682494738320586E-4L, 2.773706565840072979165E-2L, -4.633887671244534213831E-2L,
    -2.243510905670329164562E-1L, 4.150160950588455434583E-1L, 9.999999999999999999908E-1L,
};
// Stirling series, 13 <= x <= 1024: 1 + w STIR(w), w = 1/x.
constexpr extended kStirling[9] = {
    7.147391378143610789273E-4L,  -2.363848809501759061727E-5L, -5.950237554056330156018E-4L,
    6.989332260623193171870E-5L,  7.840334842744753003862E-4L,  -2.294719747873185405699E-4L,
    -2.681327161876304418288E-3L, 3.472222222230075327854E-3L,  8.333333333333331800504E-2L,
};
// Stirling factor above 1024, constant term included.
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
// 1/Gamma(x) = x S(x) for 0 < x <= 1/32; 1/Gamma(-t) = t SN(t) for 0 < t <= 1/32.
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
// ln Gamma(x) = (x - 1/2) ln x - x + ln sqrt(2 pi) + A(1/x^2)/x, x >= 13.
constexpr extended kLogGammaA[7] = {
    4.885026142432270781165E-3L,  -1.880801938119376907179E-3L, 8.412723297322498080632E-4L,
    -5.952345851765688514613E-4L, 7.936507795855070755671E-4L,  -2.777777777750349603440E-3L,
    8.333333333333331447505E-2L,
};
// ln Gamma(2 + x) = x B(x) / C(x), 0 <= x <= 1 (C monic).
constexpr extended kLogGammaB[7] = {
    -2.163690827643812857640E3L, -8.723871522843511459790E4L, -1.104326814691464261197E6L, -6.111225012005214299996E6L,
    -1.625568062543700591014E7L, -2.003937418103815175475E7L, -8.875666783650703802159E6L,
};
constexpr extended kLogGammaC[7] = {
    -5.139481484435370143617E2L, -3.403570840534304670537E4L, -6.227441164066219501697E5L, -4.814940379411882186630E6L,
    -1.785433287045078156959E7L, -3.138646407656182662088E7L, -2.099336717757895876142E7L,
};

// ln Gamma(1 + e) = e (C[0] e^21 + ... + C[21]) for |e| <= 0.1: the Taylor
// series -Euler e + sum over k >= 2 of (-1)^k zeta(k) e^k / k, highest power
// first (mpmath: (-1)**k * zeta(k) / k, 22 digits). It keeps the relative
// accuracy that the recurrence loses at the zeros of ln Gamma at 1 and 2.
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
constexpr extended kLogGammaOnePlusRange = 0.1L;

// ln(sinh(s/2) / (s/2)) = sum over k >= 1 of C[k-1] s^(2k) with
// C[k-1] = B_2k / (2k (2k)!), B the Bernoulli numbers (mpmath, 22 digits).
constexpr extended kLogSinhRatio[12] = {
    4.166666666666666666667E-2L,   -3.472222222222222222222E-4L,  5.511463844797178130511E-6L,
    -1.033399470899470899471E-7L,  2.087675698786809897921E-9L,   -4.40349178223957765404E-11L,
    9.558954664774770594876E-13L,  -2.118550185201614291769E-14L, 4.770034475709913646742E-16L,
    -1.087434349279030936521E-17L, 2.504092194709195234183E-19L,  -5.814360285755218058628E-21L,
};

// ---- Cephes extended inverse normal ---------------------------------------
// Central range: x = sqrt(2 pi) (w + w w^2 P0(w^2)/Q0(w^2)), w = y - 1/2.
constexpr extended kInvP0[8] = {
    8.779679420055069160496E-3L, -7.649544967784380691785E-1L, 2.971493676711545292135E0L,
    -4.144980036933753828858E0L, 2.765359913000830285937E0L,   -9.570456817794268907847E-1L,
    1.659219375097958322098E-1L, -1.140013969885358273307E-2L,
};
constexpr extended kInvQ0[7] = {
    -5.303846964603721860329E0L, 9.908875375256718220854E0L,  -9.031318655459381388888E0L,  4.496118508523213950686E0L,
    -1.250016921424819972516E0L, 1.823840725000038842075E-1L, -1.088633151006419263153E-2L,
};
// Tails, u = 1/t with t = sqrt(-2 ln y): t < 8, 8 <= t < 32, t >= 32.
constexpr extended kInvP1[10] = {
    4.302849750435552180717E0L,  4.360209451837096682600E1L,  9.454613328844768318162E1L, 9.336735653151873871756E1L,
    5.305046472191852391737E1L,  1.775851836288460008093E1L,  3.640308340137013109859E0L, 3.691354900171224122390E-1L,
    1.403530274998072987187E-2L, 1.377145111380960566197E-4L,
};
constexpr extended kInvQ1[9] = {
    2.001425109170530136741E1L,  7.079893963891488254284E1L,  8.033277265194672063478E1L,
    5.034715121553662712917E1L,  1.779820137342627204153E1L,  3.845554944954699547539E0L,
    3.993627390181238962857E-1L, 1.526870689522191191380E-2L, 1.498700676286675466900E-4L,
};
constexpr extended kInvP2[8] = {
    3.244525725312906932464E0L,  6.856256488128415760904E0L,  3.765479340423144482796E0L,  1.240893301734538935324E0L,
    1.740282292791367834724E-1L, 9.082834200993107441750E-3L, 1.617870121822776093899E-4L, 7.377405643054504178605E-7L,
};
constexpr extended kInvQ2[7] = {
    6.021509481727510630722E0L,  3.528463857156936773982E0L,  1.289185315656302878699E0L,  1.874290142615703609510E-1L,
    9.867655920899636109122E-3L, 1.760452434084258930442E-4L, 8.028288500688538331773E-7L,
};
constexpr extended kInvP3[8] = {
    2.020331091302772535752E0L,   2.133020661587413053144E0L,    2.114822217898707063183E-1L,
    -6.500909615246067985872E-3L, -7.279315200737344309241E-4L,  -1.275404675610280787619E-5L,
    -6.433966387613344714022E-8L, -7.772828380948163386917E-11L,
};
constexpr extended kInvQ3[7] = {
    2.278210997153449199574E0L,    2.345321838870438196534E-1L,  -6.916708899719964982855E-3L,
    -7.908542088737858288849E-4L,  -1.387652389480217178984E-5L, -7.001476867559193780666E-8L,
    -8.458494263787680376729E-11L,
};
constexpr extended kExpMinus2 = 0.13533528323661269189L;

// Shapes above this go through Stirling's series instead of log-gamma values
// of size a ln a, whose difference would lose the digits of the result.
constexpr extended kLargeShape = 30.0L;

// The product form of the incomplete gamma prefactor keeps e^-x and x^a
// normal: x up to 11000 (e^-11000 is 1e-4778), and the logarithm of the
// whole above -11000 (x^a then above 1e-4778 as well).
constexpr extended kProductLimit = 11000.0L;
constexpr extended kProductLeastLog = -11000.0L;

extended StirlingError(extended n);
extended DevianceTerm(extended x, extended m);

// ln(x^a e^-x / Gamma(a)), the prefactor of the incomplete gamma functions.
// For large a the saddle-point form keeps the digits that the difference
// a ln x - x - ln Gamma(a) of large terms would lose.
extended IncompleteGammaLogFactor(extended a, extended x) {
  if (a > kLargeShape) return std::log(a) - StirlingError(a) - DevianceTerm(a, x) - 0.5L * std::log(2.0L * kPi * a);
  return a * std::log(x) - x - LogGamma(a);
}

// x^a e^-x / Gamma(a) from its logarithm ax. For small shapes the product
// of the three factors, each to about an ulp: the exponential of a logarithm
// of size 700 would carry 700 times the rounding error.
extended IncompleteGammaFactor(extended a, extended x, extended ax) {
  if (a <= kLargeShape && x <= kProductLimit && ax > kProductLeastLog) {
    return std::pow(x, a) * std::exp(-x) / GammaFunction(a);
  }
  return std::exp(ax);
}

bool IsNonPositiveInteger(extended x) { return x <= 0.0L && x == std::trunc(x); }

// ln Gamma(1 + e) for |e| <= kLogGammaOnePlusRange, from the Taylor series.
extended LogGammaOnePlus(extended e) { return e * DescendingPolynomialValue(e, kLogGammaOnePlus, 21); }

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

// The argument of the incomplete beta function as x and 1 - x, each as
// accurate as the caller has it: one is usually the caller's exact argument,
// the other rounded, and a distribution function can form both from its own
// arguments. Each logarithm comes from the smaller of the two, which holds
// the digits that the larger one has lost.
struct UnitArgument {
  extended x, xc;
  [[nodiscard]] extended LogX() const { return x <= 0.5L ? std::log(x) : std::log1p(-xc); }
  [[nodiscard]] extended LogXc() const { return xc <= 0.5L ? std::log(xc) : std::log1p(-x); }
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

// The factor x^a (1 - x)^b Gamma(a + b) / (a Gamma(a) Gamma(b)) times w.
extended IncompleteBetaFactor(extended a, extended b, const UnitArgument& u, extended w) {
  const bool large = a > kLargeShape || b > kLargeShape;
  extended y = a * u.LogX();
  extended t = b * u.LogXc();
  if (a + b < MaxGammaArgument && (!large || SumIsExact(a, b)) && std::fabs(y) < MaxLogArgument &&
      std::fabs(t) < MaxLogArgument) {
    t = std::pow(u.xc, b);
    t *= std::pow(u.x, a);
    t /= a;
    t *= w;
    t *= GammaFunction(a + b) / (GammaFunction(a) * GammaFunction(b));
    return t;
  }
  y = large ? LogBetaPowersLargeShape(a, b, u) : y + t + LogGamma(a + b) - LogGamma(a) - LogGamma(b);
  y += std::log(w / a);
  return y < MinLogArgument ? 0.0L : std::exp(y);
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
  const extended z = MachineEpsilon * ai;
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
  if (a + b < MaxGammaArgument && (!large || SumIsExact(a, b)) && std::fabs(u) < MaxLogArgument) {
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
  return t < MinLogArgument ? 0.0L : std::exp(t);
}

constexpr int kFractionRounds = 400;
// The incomplete gamma series and fraction need about sqrt(a) rounds when x
// is near a; beyond this many (shapes far above 1e12) they stop with code -6
// and the value reached instead of running for hours.
constexpr long kGammaRounds = 20'000'000;
constexpr extended kFractionThreshold = 3.0L * MachineEpsilon;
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

// Continued fraction expansion #1 (x (a + b - 2) < a - 1).
extended IncompleteBetaFraction1(extended a, extended b, extended x, bool& converged) {
  extended k1 = a, k2 = a + b, k3 = a, k4 = a + 1.0L, k5 = 1.0L, k6 = b - 1.0L, k7 = k4, k8 = a + 2.0L;
  extended pkm2 = 0.0L, qkm2 = 1.0L, pkm1 = 1.0L, qkm1 = 1.0L;
  extended ans = 1.0L, r = 1.0L;
  converged = false;
  for (int n = 0; n < kFractionRounds; ++n) {
    extended xk = -(x * k1 * k2) / (k3 * k4);
    extended pk = pkm1 + pkm2 * xk;
    extended qk = qkm1 + qkm2 * xk;
    pkm2 = pkm1;
    pkm1 = pk;
    qkm2 = qkm1;
    qkm1 = qk;
    xk = (x * k5 * k6) / (k7 * k8);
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
    k1 += 1.0L;
    k2 += 1.0L;
    k3 += 2.0L;
    k4 += 2.0L;
    k5 += 1.0L;
    k6 -= 1.0L;
    k7 += 2.0L;
    k8 += 2.0L;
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

// Continued fraction expansion #2, in z = x / (1 - x).
extended IncompleteBetaFraction2(extended a, extended b, const UnitArgument& u, bool& converged) {
  extended k1 = a, k2 = b - 1.0L, k3 = a, k4 = a + 1.0L, k5 = 1.0L, k6 = a + b, k7 = a + 1.0L, k8 = a + 2.0L;
  extended pkm2 = 0.0L, qkm2 = 1.0L, pkm1 = 1.0L, qkm1 = 1.0L;
  const extended z = u.x / u.xc;
  extended ans = 1.0L, r = 1.0L;
  converged = false;
  for (int n = 0; n < kFractionRounds; ++n) {
    extended xk = -(z * k1 * k2) / (k3 * k4);
    extended pk = pkm1 + pkm2 * xk;
    extended qk = qkm1 + qkm2 * xk;
    pkm2 = pkm1;
    pkm1 = pk;
    qkm2 = qkm1;
    qkm1 = qk;
    xk = (z * k5 * k6) / (k7 * k8);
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
    k1 += 1.0L;
    k2 -= 1.0L;
    k3 += 2.0L;
    k4 += 2.0L;
    k5 += 1.0L;
    k6 += 1.0L;
    k7 += 2.0L;
    k8 += 2.0L;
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

// ln n! - ((n + 1/2) ln n - n + ln sqrt(2 pi)): the error of Stirling's formula.
extended StirlingError(extended n) {
  if (n <= 30.0L) return LogGamma(n + 1.0L) - (n + 0.5L) * std::log(n) + n - kLnSqrt2Pi;
  constexpr extended s0 = 1.0L / 12.0L, s1 = 1.0L / 360.0L, s2 = 1.0L / 1260.0L, s3 = 1.0L / 1680.0L,
                     s4 = 1.0L / 1188.0L, s5 = 691.0L / 360360.0L, s6 = 1.0L / 156.0L;
  const extended nn = 1.0L / (n * n);
  return (s0 - (s1 - (s2 - (s3 - (s4 - (s5 - s6 * nn) * nn) * nn) * nn) * nn) * nn) / n;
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

// Q(a, x) for x < 1 and a small against x, where P is near 1 and 1 - P would
// lose the digits of Q: the series of the complement,
// Q = 1 - x^a / Gamma(1 + a) - (x^a / Gamma(a)) sum over n >= 1 of (-x)^n / (n! (a + n)).
extended UpperIncompleteGammaSeries(extended a, extended x) {
  extended power = 1.0L, sum = 0.0L, term;
  extended n = 0.0L;
  do {
    n += 1.0L;
    power *= -x / n;
    term = power / (a + n);
    sum += term;
  } while (std::fabs(term) > MachineEpsilon * std::fabs(sum));
  const extended logX = std::log(x);
  const extended logGammaOnePlusA = a <= kLogGammaOnePlusRange ? LogGammaOnePlus(a) : LogGamma(1.0L + a);
  return -std::expm1(a * logX - logGammaOnePlusA) - std::exp(a * logX - LogGamma(a)) * sum;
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
  const extended T = a + 0.5L * (b - 1.0L);
  const extended z = -T * arg.LogX();
  const extended logFactor = b * std::log1p(0.5L * (b + 1.0L) / T) + (a - 0.5L) * std::log1p(b / a) - b +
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
    rising *= (c - 2.0L) * (c - 1.0L) / (T * T);
    const extended term = p[n] * rising * q;
    sum += term;
    if (std::fabs(term) <= MachineEpsilon * sum) break;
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

// I_x(a, b) for positive shapes and 0 <= x <= 1 given as x and 1 - x (see
// UnitArgument): the routine behind IncompleteBeta and the distribution
// functions, which form 1 - x from their own arguments without cancellation.
extended RegularisedIncompleteBeta(extended a, extended b, UnitArgument u) {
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
    // The gamma calls of the factor clear the code: a fraction that did not
    // converge is reported after them.
    if (!converged) SetMathError(MathNoConvergence, 0.0L);
  }
  if (swapped) t = t <= MachineEpsilon ? 1.0L - MachineEpsilon : 1.0L - t;
  return t;
}

}  // namespace

const extended FactorialTable[34] = {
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

extended GammaFunction(extended x) {
  MathErrorCode = MathOk;
  if (IsNonPositiveInteger(x)) return SetMathError(MathSingularity, GammaSign(x) * LargestReal);
  if (x > MaxGammaArgument) return SetMathError(MathOverflow, LargestReal);
  const extended q = std::fabs(x);
  if (q >= 13.0L) {
    if (x > 0.0L) return StirlingGamma(x);
    extended z = q - std::trunc(q);
    if (z > 0.5L) z -= 1.0L;
    z = std::fabs(q * std::sin(kPi * z)) * StirlingGamma(q);
    if (z <= kReflectionFloor) return SetMathError(MathOverflow, GammaSign(x) * LargestReal);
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
    if (x == 0.0L) return SetMathError(MathSingularity, LargestReal);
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

extended LogGamma(extended x) {
  MathErrorCode = MathOk;
  if (IsNonPositiveInteger(x)) return SetMathError(MathSingularity, LargestReal);
  if (x < -34.0L) {
    const extended q = -x;
    const extended w = LogGamma(q);
    if (MathErrorCode != MathOk) return w;
    extended p = std::trunc(q);
    extended z = q - p;
    if (z > 0.5L) {
      p += 1.0L;
      z = p - q;
    }
    z = q * std::sin(kPi * z);
    if (z == 0.0L) return SetMathError(MathOverflow, LargestReal);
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
        if (x == 0.0L) return SetMathError(MathSingularity, LargestReal);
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
  if (x > MaxLogGammaArgument) return SetMathError(MathOverflow, LargestReal);
  return StirlingLogGamma(x);
}

extended Factorial(std::int32_t n) {
  MathErrorCode = MathOk;
  if (n < 0) return SetMathError(MathDomainError, 1.0L);
  if (n > MaxFactorialArgument) return SetMathError(MathOverflow, LargestReal);
  if (n <= 33) return FactorialTable[n];
  return GammaFunction(static_cast<extended>(n) + 1.0L);
}

extended LowerIncompleteGamma(extended a, extended x) {
  MathErrorCode = MathOk;
  if (a <= 0.0L || x <= 0.0L) return 0.0L;
  if (x > 1.0L && x > a) return 1.0L - UpperIncompleteGamma(a, x);
  extended ax = IncompleteGammaLogFactor(a, x);
  if (ax < MinLogArgument) return SetMathError(MathUnderflow, 0.0L);
  ax = IncompleteGammaFactor(a, x, ax);
  extended r = a, c = 1.0L, ans = 1.0L;
  long rounds = 0;
  do {
    r += 1.0L;
    c *= x / r;
    ans += c;
    if (++rounds > kGammaRounds) return SetMathError(MathNoConvergence, ans * ax / a);
  } while (c / ans > MachineEpsilon);
  return ans * ax / a;
}

extended UpperIncompleteGamma(extended a, extended x) {
  MathErrorCode = MathOk;
  if (a <= 0.0L || x <= 0.0L) return 1.0L;
  if (x < 1.0L && a <= (x <= 0.5L ? -0.4L / std::log(x) : 1.1L * x)) return UpperIncompleteGammaSeries(a, x);
  if (x < 1.0L || x < a) return 1.0L - LowerIncompleteGamma(a, x);
  extended ax = IncompleteGammaLogFactor(a, x);
  if (ax < MinLogArgument) return SetMathError(MathUnderflow, 0.0L);
  ax = IncompleteGammaFactor(a, x, ax);
  extended y = 1.0L - a;
  extended z = x + y + 1.0L;
  extended c = 0.0L;
  extended pkm2 = 1.0L, qkm2 = x, pkm1 = x + 1.0L, qkm1 = z * x;
  extended ans = pkm1 / qkm1;
  extended t;
  long rounds = 0;
  do {
    if (++rounds > kGammaRounds) return SetMathError(MathNoConvergence, ans * ax);
    c += 1.0L;
    y += 1.0L;
    z += 2.0L;
    const extended yc = y * c;
    const extended pk = pkm1 * z - pkm2 * yc;
    const extended qk = qkm1 * z - qkm2 * yc;
    if (qk != 0.0L) {
      const extended r = pk / qk;
      t = std::fabs((ans - r) / r);
      ans = r;
    } else {
      t = 1.0L;
    }
    pkm2 = pkm1;
    pkm1 = pk;
    qkm2 = qkm1;
    qkm1 = qk;
    if (std::fabs(pk) > kBig) {
      pkm2 /= kBig;
      pkm1 /= kBig;
      qkm2 /= kBig;
      qkm1 /= kBig;
    }
  } while (t > MachineEpsilon);
  return ans * ax;
}

extended IncompleteBeta(extended a, extended b, extended x) {
  MathErrorCode = MathOk;
  if (a <= 0.0L || b <= 0.0L || x < 0.0L) return SetMathError(MathDomainError, 0.0L);
  if (x > 1.0L) return SetMathError(MathDomainError, 1.0L);
  return RegularisedIncompleteBeta(a, b, {x, 1.0L - x});
}

extended ErrorFunction(extended x) {
  const extended y = LowerIncompleteGamma(0.5L, x * x);
  return x < 0.0L ? -y : y;
}

extended CumulativeBinomial(std::int32_t n, std::int32_t k, extended p) {
  MathErrorCode = MathOk;
  if (p < 0.0L || p > 1.0L || n < 1 || k < 0 || k > n) return SetMathError(MathDomainError, 0.0L);
  // (1 - p)^n in logarithms: the power of the rounded 1 - p would multiply
  // its rounding error by n.
  if (k == 0) return std::exp(n * std::log1p(-p));
  if (k == n) return 1.0L;
  // 1 - I_p(k + 1, n - k), taken as the complementary I_(1-p)(n - k, k + 1)
  // so that a small lower tail keeps its digits; p itself stands for 1 - (1 - p).
  return RegularisedIncompleteBeta(static_cast<extended>(n - k), static_cast<extended>(k) + 1.0L, {1.0L - p, p});
}

extended PoissonProbability(std::int32_t k, extended Mu) {
  MathErrorCode = MathOk;
  if (Mu <= 0.0L || k < 0) return SetMathError(MathDomainError, 0.0L);
  if (k == 0) return CheckedExp(-Mu);
  if (Mu <= 1000.0L && k <= 1000) {
    // Moderate sizes: the product Mu^k / k! stays in range.
    extended t = Mu;
    for (std::int32_t i = 2; i <= k; ++i) t = t * Mu / i;
    return t * CheckedExp(-Mu);
  }
  // Large means or counts: the saddle-point form
  // exp(-StirlingError(k) - DevianceTerm(k, Mu)) / sqrt(2 pi k), in logarithms.
  const extended kk = static_cast<extended>(k);
  const extended e = CheckedExp(-StirlingError(kk) - DevianceTerm(kk, Mu));
  return e / std::sqrt(2.0L * kPi * kk);
}

extended CumulativePoisson(std::int32_t k, extended Mu) {
  MathErrorCode = MathOk;
  if (Mu <= 0.0L || k < 0) return SetMathError(MathDomainError, 0.0L);
  if (k == 0) return CheckedExp(-Mu);
  return UpperIncompleteGamma(static_cast<extended>(k) + 1.0L, Mu);
}

extended NormalDensity(extended x) { return CheckedExp(-x * x / 2.0L) * kInvSqrt2Pi; }

extended NormalCdf(extended x) {
  // (erf(x / sqrt 2) + 1) / 2, with the lower tail taken as Q(1/2, x^2/2) / 2
  // so that it keeps its digits instead of cancelling against 1.
  const extended h = x * kInvSqrt2;
  if (x < 0.0L) return UpperIncompleteGamma(0.5L, h * h) / 2.0L;
  return (ErrorFunction(h) + 1.0L) / 2.0L;
}

extended InverseNormal(extended p) {
  if (p <= 0.0L || p >= 1.0L) return SetMathError(MathDomainError, 0.0L);
  extended y = p;
  bool negate = true;
  if (y > 1.0L - kExpMinus2) {
    y = 1.0L - y;
    negate = false;
  }
  if (y > kExpMinus2) {
    y -= 0.5L;
    const extended y2 = y * y;
    const extended x = y + y * (y2 * DescendingPolynomialValue(y2, kInvP0, 7) / MonicPolynomialValue(y2, kInvQ0, 7));
    return x * kSqrt2Pi;
  }
  const extended x = std::sqrt(-2.0L * std::log(y));
  const extended x0 = x - std::log(x) / x;
  const extended z = 1.0L / x;
  extended x1;
  if (x < 8.0L)
    x1 = z * DescendingPolynomialValue(z, kInvP1, 9) / MonicPolynomialValue(z, kInvQ1, 9);
  else if (x < 32.0L)
    x1 = z * DescendingPolynomialValue(z, kInvP2, 7) / MonicPolynomialValue(z, kInvQ2, 7);
  else
    x1 = z * DescendingPolynomialValue(z, kInvP3, 7) / MonicPolynomialValue(z, kInvQ3, 7);
  const extended r = x0 - x1;
  return negate ? -r : r;
}

extended StudentTwoTail(std::int32_t Nu, extended t) {
  MathErrorCode = MathOk;
  if (Nu < 1) return SetMathError(MathDomainError, 0.0L);
  const extended nu = static_cast<extended>(Nu);
  // x = nu / (nu + t^2) and 1 - x = t^2 / (nu + t^2), each formed directly:
  // for small t, x rounds to 1 while 1 - x still holds the answer.
  const extended tt = t * t;
  const extended x = nu / (nu + tt);
  if (x == 0.0L) return 0.0L;
  return RegularisedIncompleteBeta(nu / 2.0L, 0.5L, {x, tt / (nu + tt)});
}

extended FDistUpperTail(std::int32_t N1, std::int32_t N2, extended F) {
  MathErrorCode = MathOk;
  if (N1 < 1 || N2 < 1 || F < 0.0L) return SetMathError(MathDomainError, 0.0L);
  const extended n1 = static_cast<extended>(N1), n2 = static_cast<extended>(N2);
  // x = n2 / (n2 + n1 F) and 1 - x = n1 F / (n2 + n1 F), each formed directly.
  const extended n1F = n1 * F;
  const extended x = n2 / (n2 + n1F);
  if (x == 0.0L) return 0.0L;
  return RegularisedIncompleteBeta(n2 / 2.0L, n1 / 2.0L, {x, n1F / (n2 + n1F)});
}

extended BetaDensity(extended a, extended b, extended x) {
  MathErrorCode = MathOk;
  if (a <= 0.0L || b <= 0.0L || x < 0.0L || x > 1.0L) return SetMathError(MathDomainError, 0.0L);
  if (x == 0.0L || x == 1.0L) {
    const extended deciding = x == 0.0L ? a : b;
    const extended other = x == 0.0L ? b : a;
    if (deciding < 1.0L) return SetMathError(MathSingularity, LargestReal);
    return deciding == 1.0L ? other : 0.0L;
  }
  if (a > kLargeShape || b > kLargeShape) {
    // x^a (1 - x)^b / B(a, b) over x (1 - x), without log-gamma values of size a ln a.
    const UnitArgument u{x, 1.0L - x};
    return CheckedExp(LogBetaPowersLargeShape(a, b, u) - u.LogX() - u.LogXc());
  }
  const extended l =
      (a - 1.0L) * std::log(x) + (b - 1.0L) * std::log1p(-x) + LogGamma(a + b) - LogGamma(a) - LogGamma(b);
  return CheckedExp(l);
}

extended BetaCdf(extended a, extended b, extended x) { return IncompleteBeta(a, b, x); }

extended GammaDensity(extended a, extended b, extended x) {
  MathErrorCode = MathOk;
  if (a <= 0.0L || b <= 0.0L || x < 0.0L) return SetMathError(MathDomainError, 0.0L);
  if (x == 0.0L) {
    if (a < 1.0L) return SetMathError(MathSingularity, LargestReal);
    return a == 1.0L ? b : 0.0L;
  }
  const extended y = b * x;
  if (a > kLargeShape && y > 0.0L && y <= LargestReal) {
    // (b x)^a e^(-b x) / Gamma(a) over x in the saddle-point form of the
    // incomplete gamma prefactor: no log-gamma value of size a ln a.
    return CheckedExp(IncompleteGammaLogFactor(a, y) - std::log(x));
  }
  return CheckedExp((a - 1.0L) * std::log(x) + a * std::log(b) - LogGamma(a) - b * x);
}

extended GammaCdf(extended a, extended b, extended x) { return LowerIncompleteGamma(a, b * x); }

}  // namespace numlib
