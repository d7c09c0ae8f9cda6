/*
 * Evaluates polynomials and rational fractions from coefficient vectors indexed from 0, and finds
 * roots in closed form for degrees 1 to 4. Each public root routine checks its vectors, zeroes
 * positions 1..deg of re and im, and then calls a pointer solver that writes from position 1. A
 * solver drops to a lower degree when the leading coefficient is 0, and factors out the root 0
 * when the constant is 0. The quartic solver builds on the cubic and quadratic ones. Each result
 * pairs the count of real roots with a status that looks only at the coefficients.
 */
#include "numlib/polynomials.h"

#include <cmath>

namespace numlib {

extended PolynomialValue(extended x, const Vector& coef, int deg) {
  // A negative degree evaluates to 0 without reading coef.
  if (deg < 0) return 0.0L;
  RequireSlice("PolynomialValue", coef, 0, deg);
  extended v = coef[deg];
  // Horner's scheme, from the top coefficient down.
  for (int k = deg - 1; k >= 0; --k) v = v * x + coef[k];
  return v;
}

extended RationalFractionValue(extended x, const Vector& coef, int deg1, int deg2) {
  RequireSlice("RationalFractionValue", coef, 0, deg1 + deg2);
  const extended p = PolynomialValue(x, coef, deg1);
  extended d = 0.0L;
  // The denominator is 1 + coef[deg1+1]·x + … + coef[deg1+deg2]·x^deg2. Example: deg1 = 1, deg2 =
  // 1 and coef = [a0, a1, b1] gives (a0 + a1·x)/(1 + b1·x).
  for (int k = deg1 + deg2; k >= deg1 + 1; --k) d = (d + coef[k]) * x;
  return p / (1 + d);
}

// Solves a + b·x = 0.
PolyStatus LinearRoot(extended a, extended b, extended& x) {
  x = 0.0L;
  // x stays 0 in both failing cases.
  if (b == 0.0L) return a == 0.0L ? PolyStatus::EveryX : PolyStatus::NoSolution;
  // When a is 0 the root stays 0, with no division.
  if (a != 0.0L) x = -a / b;
  return PolyStatus::Ok;
}

namespace {

// The solvers on plain coefficients; re and im point at position 1 of their
// roots (the caller has set the positions to 0). They return the number of
// real roots, 0 for a polynomial of degree 0.

std::int32_t Quadratic(extended c0, extended c1, extended c2, extended* re, extended* im) {
  if (c2 == 0.0L) return LinearRoot(c0, c1, re[0]) == PolyStatus::Ok ? 1 : 0;
  // With c0 = 0 the roots are -c1/c2 and 0. The caller already zeroed the second position.
  if (c0 == 0.0L) {
    (void)LinearRoot(c1, c2, re[0]);
    return 2;  // the root 0 stays in the second position
  }
  const extended delta = c1 * c1 - 4 * c2 * c0;
  if (delta > 0.0L) {
    // q takes the sign of c1, so the square root is added rather than subtracted. The second root
    // c0/q avoids cancellation. Example: c0 = 2, c1 = -3, c2 = 1 gives delta = 1 and q = 2, so the
    // roots are 2 and 1.
    const extended q = c1 >= 0.0L ? -0.5L * (c1 + std::sqrt(delta)) : -0.5L * (c1 - std::sqrt(delta));
    re[0] = q / c2;
    re[1] = c0 / q;
    return 2;
  }
  if (delta == 0.0L) {
    re[0] = re[1] = -0.5L * c1 / c2;
    return 2;
  }
  // A negative discriminant gives a conjugate pair with real part -c1/(2·c2), and the count of
  // real roots is 0.
  const extended t = 0.5L / c2;
  re[0] = re[1] = -t * c1;
  im[0] = std::fabs(t) * std::sqrt(-delta);
  im[1] = -im[0];
  return 0;
}

std::int32_t Cubic(extended c0, extended c1, extended c2, extended c3, extended* re, extended* im) {
  if (c3 == 0.0L) return Quadratic(c0, c1, c2, re, im);
  if (c0 == 0.0L) return Quadratic(c1, c2, c3, re, im) + 1;  // the root 0 stays in the third position

  constexpr extended kOneThird = 0.333333333333333333333L;
  constexpr extended kHalfPi = 1.57079632679489661923L;
  constexpr extended kTwoPiThirds = 2.09439510239319549231L;
  constexpr extended kHalfSqrt3 = 0.866025403784438646764L;
  extended a = c2, b = c1, c = c0;
  // Divides through so that the cubic is monic in x³ + a·x² + b·x + c.
  if (c3 != 1.0L) {
    a /= c3;
    b /= c3;
    c /= c3;
  }
  const extended a3 = a * kOneThird;
  const extended q = a3 * a3 - b * kOneThird;
  const extended r = a3 * (a3 * a3 - b / 2) + c / 2;
  const extended q3 = q * q * q;
  // When q³ > r² the trigonometric form gives three real roots spaced by 2π/3.
  if (q3 > r * r) {  // three real roots
    const extended rr = r / (q * std::sqrt(q));
    // This equals acos(rr)/3, written as π/2 minus an arctangent.
    const extended theta = (kHalfPi - std::atan(rr / std::sqrt(1 - rr * rr))) * kOneThird;
    const extended k = -2 * std::sqrt(q);
    re[0] = k * std::cos(theta) - a3;
    re[1] = k * std::cos(theta + kTwoPiThirds) - a3;
    re[2] = k * std::cos(theta - kTwoPiThirds) - a3;
    return 3;
  }
  // Otherwise Cardano's form gives one real root, with cb = q/ca, or 0 when ca is 0.
  const extended ca = -SignOf(r) * RealPower(std::fabs(r) + std::sqrt(r * r - q3), kOneThird);
  const extended cb = ca != 0.0L ? q / ca : 0.0L;
  re[0] = ca + cb - a3;
  re[1] = re[2] = -(ca + cb) / 2 - a3;
  im[1] = kHalfSqrt3 * std::fabs(ca - cb);
  im[2] = -im[1];
  return 1;
}

// Returns -kLargestReal when none of the n roots has a zero imaginary part.
extended HighestReal(int n, const extended* re, const extended* im) {
  extended best = -kLargestReal;
  for (int i = 0; i < n; ++i)
    if (im[i] == 0.0L && re[i] > best) best = re[i];
  return best;
}

std::int32_t Quartic(extended c0, extended c1, extended c2, extended c3, extended c4, extended* re, extended* im) {
  if (c4 == 0.0L) return Cubic(c0, c1, c2, c3, re, im);
  if (c0 == 0.0L) return Cubic(c1, c2, c3, c4, re, im) + 1;  // the root 0 stays in the fourth position

  // a is c3/(4·c4), the shift that removes the cubic term.
  extended a = c3 / 4, b = c2, c = c1, d = c0;
  if (c4 != 1.0L) {
    a = (c3 / c4) / 4;
    b /= c4;
    c /= c4;
    d /= c4;
  }
  // x = y - a gives y^4 + p y^2 + q y + r.
  extended p = b - 6 * a * a;
  const extended q = c + a * (8 * a * a - 2 * b);
  const extended r = d - a * c + a * a * (b - 3 * a * a);

  const extended w2 = p / 2;
  const extended w1 = (w2 * w2 - r) / 4;
  extended zr[3] = {0, 0, 0}, zi[3] = {0, 0, 0};
  extended z;
  // With q = 0 the resolvent is z·(z² + w2·z + w1). A negative w1 makes the quadratic factor have
  // a positive root, which is taken instead of 0.
  if (q == 0.0L && w1 < 0.0L) {
    (void)Quadratic(w1, w2, 1, zr, zi);
    z = HighestReal(2, zr, zi);
  } else {
    (void)Cubic(-q * q / 64, w1, w2, 1, zr, zi);
    z = HighestReal(3, zr, zi);
  }

  // s = 0 means the depressed quartic is biquadratic, so t comes from p² - 4r instead of from q.
  const extended s = std::sqrt(z);
  extended t;
  if (s == 0.0L) {
    t = std::sqrt(p * p - 4 * r);
  } else {
    p += 4 * z;
    t = (q / 2) / s;
  }
  const extended u = (p - t) / 2;
  const extended v = (p + t) / 2;
  // The depressed quartic splits into y² + 2s·y + u and y² - 2s·y + v, whose roots fill positions
  // 0–1 and 2–3.
  const std::int32_t n1 = Quadratic(u, 2 * s, 1, re, im);
  const std::int32_t n2 = Quadratic(v, -2 * s, 1, re + 2, im + 2);
  // Undoes the substitution x = y - a on all four real parts.
  for (int i = 0; i < 4; ++i) re[i] -= a;
  return n1 + n2;
}

// Checks the vectors and sets positions 1..deg to 0.
void PrepareRoots(const char* routine, const Vector& coef, Vector& re, Vector& im, int deg) {
  RequireSlice(routine, coef, 0, deg);
  RequireSlice(routine, re, 1, deg);
  RequireSlice(routine, im, 1, deg);
  // Zeroing is needed because the solvers leave some positions unwritten, such as a factored-out
  // root 0 or the imaginary parts of real roots.
  for (int i = 1; i <= deg; ++i) re[i] = im[i] = 0.0L;
}

// Ok unless coef[1..deg] are all zero; then the status of the constant alone.
PolyStatus DegreeZeroStatus(const Vector& coef, int deg) {
  for (int k = 1; k <= deg; ++k)
    if (coef[k] != 0.0L) return PolyStatus::Ok;
  // A polynomial of degree 0 reports EveryX when its constant is 0 and NoSolution otherwise.
  return coef[0] == 0.0L ? PolyStatus::EveryX : PolyStatus::NoSolution;
}

}  // namespace

RootCount QuadraticRoots(const Vector& coef, Vector& re, Vector& im) {
  PrepareRoots("QuadraticRoots", coef, re, im, 2);
  const std::int32_t n = Quadratic(coef[0], coef[1], coef[2], &re[1], &im[1]);
  return {DegreeZeroStatus(coef, 2), n};
}

RootCount CubicRoots(const Vector& coef, Vector& re, Vector& im) {
  PrepareRoots("CubicRoots", coef, re, im, 3);
  const std::int32_t n = Cubic(coef[0], coef[1], coef[2], coef[3], &re[1], &im[1]);
  return {DegreeZeroStatus(coef, 3), n};
}

RootCount QuarticRoots(const Vector& coef, Vector& re, Vector& im) {
  PrepareRoots("QuarticRoots", coef, re, im, 4);
  const std::int32_t n = Quartic(coef[0], coef[1], coef[2], coef[3], coef[4], &re[1], &im[1]);
  return {DegreeZeroStatus(coef, 4), n};
}

extended HighestRealRoot(int n, const Vector& re, const Vector& im) {
  // An n below 1 gives the same result as finding no real root.
  if (n < 1) return -kLargestReal;
  RequireSlice("HighestRealRoot", re, 1, n);
  RequireSlice("HighestRealRoot", im, 1, n);
  return HighestReal(n, &re[1], &im[1]);
}

}  // namespace numlib
