#include "numlib/fisher_exact.h"

#include <cmath>
#include <stdexcept>

#include "numlib/elementary_functions.h"

namespace numlib {

double LnFactorialD(double x) {
  constexpr extended kTwoPi = 6.283185307179586477L;
  if (x <= 250) {
    const extended y = static_cast<extended>(x) + 3;
    const extended g = std::exp(1 / (12 * (y + 1 / (30 * (y + 1 / (4 * (y + 0.36895L / y)))))) - y) * std::pow(y, y) /
                       std::sqrt(y / kTwoPi);
    return static_cast<double>(std::log(g / ((y - 1) * (y - 2))));
  }
  const extended y = static_cast<extended>(x) + 1;
  return static_cast<double>((std::log(y) - 1) * y - std::log(std::sqrt(y / kTwoPi)) + 1 / (12 * y));
}

double LnCombinationD(double n, double k) { return LnFactorialD(n) - LnFactorialD(k) - LnFactorialD(n - k); }

namespace {

// Counts at or above 2^53 no longer change by 1, so the walks would not end.
// Negative counts are no table at all, and a walk through them can keep its
// relative probability constant for ever (0, -1, -1, 0 steps by factors of 1).
void RequireWalkableCount(double v) {
  if (!(v >= 0 && v < 9007199254740992.0))
    throw std::invalid_argument("Fisher exact test: a count is negative, not finite or not below 2^53");
}

// A walk ends when its relative probability falls below 1E-8 (or is no
// longer a number). It also ends when the probability overflows: every
// table beyond is then more probable than the observed one by more than the
// double range, so stopping changes no result at double precision.
bool WalkGoesOn(double p) { return p >= 1E-8 && !std::isinf(p); }

}  // namespace

void FisherExact2x2(double a, double b, double c, double d, double& point, double& oneTail, double& twoTail,
                    double& midP) {
  RequireWalkableCount(a);
  RequireWalkableCount(b);
  RequireWalkableCount(c);
  RequireWalkableCount(d);
  const double n = a + b + c + d;
  point = std::exp(LnCombinationD(a + c, a) + LnCombinationD(b + d, b) - LnCombinationD(n, a + b));

  // Put the observed table in the lower tail of a.
  double ra = a, rb = b, rc = c, rd = d;
  if (a * d > b * c) {
    ra = c;
    rb = d;
    rc = a;
    rd = b;
  }
  double s1 = 1.0;  // the observed table and the lower tail
  double s = 1.0;   // every table visited
  double s2 = 0.0;  // tables of the upper tail no more probable than the observed one
  {
    double wa = ra, wb = rb, wc = rc, wd = rd, p = 1.0;
    do {
      p = p * wa * wd / ((wb + 1) * (wc + 1));
      s1 += p;
      s += p;
      wa -= 1;
      wd -= 1;
      wb += 1;
      wc += 1;
    } while (WalkGoesOn(p));
  }
  {
    double wa = ra, wb = rb, wc = rc, wd = rd, p = 1.0;
    do {
      p = p * wb * wc / ((wa + 1) * (wd + 1));
      s += p;
      if (p <= 1.0001) s2 += p;
      wa += 1;
      wd += 1;
      wb -= 1;
      wc -= 1;
    } while (WalkGoesOn(p));
  }
  oneTail = std::fabs(s1 / s);
  twoTail = std::fabs((s1 + s2) / s);
  midP = oneTail - point / 2;
}

FisherResult FisherExact2x2(double a, double b, double c, double d) {
  FisherResult r;
  FisherExact2x2(a, b, c, d, r.point, r.oneTail, r.twoTail, r.midP);
  return r;
}

}  // namespace numlib
