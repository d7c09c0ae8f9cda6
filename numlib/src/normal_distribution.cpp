/*
 * Computes the normal density and lower-tail CDF, and the inverse CDF through rational
 * approximations. The inverse picks one of four fits by how far p lies from 1/2. Each fit is a P
 * table over a Q table evaluated at the same degree.
 */
#include "numlib/normal_distribution.h"

#include <cmath>

#include "numlib/incomplete_gamma.h"
#include "numlib/polynomial_evaluation.h"
#include "special_functions_detail.h"

namespace numlib {

using namespace special_detail;

namespace {

// ---- Cephes extended inverse normal ---------------------------------------
// Relative errors of the fits measured against mpmath by
// tests/reference/coefficient_errors.py.
// Central range: x = sqrt(2 pi) (w + w w^2 P0(w^2)/Q0(w^2)), w = y - 1/2; at
// most 9.2e-21.
constexpr extended kInvP0[8] = {
    8.779679420055069160496E-3L, -7.649544967784380691785E-1L, 2.971493676711545292135E0L,
    -4.144980036933753828858E0L, 2.765359913000830285937E0L,   -9.570456817794268907847E-1L,
    1.659219375097958322098E-1L, -1.140013969885358273307E-2L,
};
// Each Q table has one entry fewer than its P table and goes to MonicPolynomialValue with the same
// degree as the P table.
constexpr extended kInvQ0[7] = {
    -5.303846964603721860329E0L, 9.908875375256718220854E0L,  -9.031318655459381388888E0L,  4.496118508523213950686E0L,
    -1.250016921424819972516E0L, 1.823840725000038842075E-1L, -1.088633151006419263153E-2L,
};
// Tails, u = 1/t with t = sqrt(-2 ln y): t < 8, 8 <= t < 32, t >= 32; at
// most 2.4e-21, 3.8e-20 and 4.2e-21.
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
// The boundary between the central fit and the tail fits, compared against p or 1 - p.
constexpr extended kExpMinus2 = 0.13533528323661269189L;

}  // namespace

// exp(-x²/2) divided by sqrt(2π). status carries CheckedExp's outcome.
extended NormalDensity(extended x, MathStatus* status) { return CheckedExp(-x * x / 2.0L, status) * kInvSqrt2Pi; }

extended NormalCdf(extended x, MathStatus* status) {
  // (erf(x / sqrt 2) + 1) / 2, with the lower tail taken as Q(1/2, x^2/2) / 2
  // so that it keeps its digits instead of cancelling against 1.
  const extended h = x * kInvSqrt2;
  // For negative x, h² is x²/2, and the upper incomplete gamma gives the lower tail.
  if (x < 0.0L) return UpperIncompleteGamma(0.5L, h * h, status) / 2.0L;
  return (ErrorFunction(h, status) + 1.0L) / 2.0L;
}

extended InverseNormal(extended p, MathStatus* status) {
  ClearStatus(status);
  // Both 0 and 1 are rejected with a domain error, and 0 is returned.
  if (p <= 0.0L || p >= 1.0L) return Fail(status, MathStatus::DomainError, 0.0L);
  extended y = p;
  bool negate = true;
  // The upper tail is mirrored onto y = 1 - p. Its quantile is then positive, so the result is not
  // negated.
  if (y > 1.0L - kExpMinus2) {
    y = 1.0L - y;
    negate = false;
  }
  // In the central range y - 1/2 carries the sign itself, so negate is not used.
  if (y > kExpMinus2) {
    y -= 0.5L;
    const extended y2 = y * y;
    const extended x = y + y * (y2 * DescendingPolynomialValue(y2, kInvP0, 7) / MonicPolynomialValue(y2, kInvQ0, 7));
    return x * kSqrt2Pi;
  }
  // Example: y = 0.01 gives t = sqrt(9.21) ≈ 3.03, which is below 8, so the first tail fit is
  // used.
  const extended x = std::sqrt(-2.0L * std::log(y));
  // x0 is a leading asymptotic term in t, and x1 is the fitted correction in 1/t.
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
  // The lower tail, where y came straight from p, gets the negative quantile.
  return negate ? -r : r;
}

}  // namespace numlib
