/*
 * Builds and evaluates cubic splines and piecewise linear interpolants over knot arrays indexed
 * from 1 to n, with x taken as ascending. CubicSplineSecondDerivs solves the spline's tridiagonal
 * system for the second derivative at each knot. SplineValues takes its end slopes from the first
 * and last secants, calls CubicSplineSecondDerivs, then locates each abscissa by bisection.
 * LinearInterpolation scans the knots forward once over all abscissas. Abscissas outside [x[1],
 * x[n]] leave their output element as Vector(m) made it.
 */
#include "numlib/interpolation.h"

#include <stdexcept>

namespace numlib {

void CubicSplineSecondDerivs(const Vector& x, const Vector& y, std::int32_t n, extended yp1, extended ypn, Vector& y2) {
  RequireSlice("CubicSplineSecondDerivs", x, 1, n);
  RequireSlice("CubicSplineSecondDerivs", y, 1, n);
  if (n < 2) throw std::out_of_range("CubicSplineSecondDerivs: fewer than two knots");
  AllocVector(y2, n);
  Vector u(n);
  // An end slope of at most kNaturalSplineEnd fixes the first derivative at x[1]; otherwise y2[1]
  // and u[1] keep their allocated values.
  if (yp1 <= kNaturalSplineEnd) {
    y2[1] = -0.5L;
    u[1] = (3 / (x[2] - x[1])) * ((y[2] - y[1]) / (x[2] - x[1]) - yp1);
  }
  // Forward sweep of the tridiagonal elimination: y2 temporarily holds the factors and u the
  // reduced right-hand side.
  for (std::int32_t i = 2; i <= n - 1; ++i) {
    const extended sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const extended p = sig * y2[i - 1] + 2;
    y2[i] = (sig - 1) / p;
    u[i] =
        (6 * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) / (x[i + 1] - x[i - 1]) -
         sig * u[i - 1]) /
        p;
  }
  extended qn = 0;
  extended un = 0;
  if (ypn <= kNaturalSplineEnd) {
    qn = 0.5L;
    un = (3 / (x[n] - x[n - 1])) * (ypn - (y[n] - y[n - 1]) / (x[n] - x[n - 1]));
  }
  y2[n] = (un - qn * u[n - 1]) / (qn * y2[n - 1] + 1);
  // Back substitution turns the stored factors into the second derivatives.
  for (std::int32_t k = n - 1; k >= 1; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

Vector SplineValues(const Vector& t, std::int32_t m, const Vector& x, const Vector& y, std::int32_t n,
                    extended coincidentKnots) {
  RequireSlice("SplineValues", t, 1, m);
  RequireSlice("SplineValues", x, 1, n);
  RequireSlice("SplineValues", y, 1, n);
  if (n < 2) throw std::out_of_range("SplineValues: fewer than two knots");
  // Coincident end knots give slope 0 instead of a division by zero.
  const auto secant = [](extended dy, extended dx) { return dx == 0 ? 0 : dy / dx; };
  const extended yp1 = secant(y[2] - y[1], x[2] - x[1]);
  const extended ypn = secant(y[n] - y[n - 1], x[n] - x[n - 1]);
  Vector y2;
  CubicSplineSecondDerivs(x, y, n, yp1, ypn, y2);
  Vector out(m);
  for (std::int32_t i = 1; i <= m; ++i) {
    const extended ti = t[i];
    // The negated test also skips NaN abscissas.
    if (!(x[1] <= ti && ti <= x[n])) continue;
    std::int32_t klo = 1;
    std::int32_t khi = n;
    // Example, n = 5 with ti between x[3] and x[4]: k = 3 sets klo = 3, then k = 4 sets khi = 4,
    // and the loop stops.
    while (khi - klo > 1) {
      const std::int32_t k = (khi + klo) / 2;
      if (x[k] > ti) {
        khi = k;
      } else {
        klo = k;
      }
    }
    const extended h = x[khi] - x[klo];
    // Equal knots around ti return the caller's value.
    if (h == 0) {
      out[i] = coincidentKnots;
      continue;
    }
    const extended a = (x[khi] - ti) / h;
    const extended b = (ti - x[klo]) / h;
    out[i] = a * y[klo] + b * y[khi] + ((a * a * a - a) * y2[klo] + (b * b * b - b) * y2[khi]) * (h * h) / 6;
  }
  return out;
}

Vector LinearInterpolation(const Vector& t, std::int32_t m, const Vector& x, const Vector& y, std::int32_t n) {
  RequireSlice("LinearInterpolation", t, 1, m);
  RequireSlice("LinearInterpolation", x, 1, n);
  RequireSlice("LinearInterpolation", y, 1, n);
  if (n < 1) throw std::out_of_range("LinearInterpolation: no knots");
  Vector out(m);
  std::int32_t j = 1;  // kept from one new abscissa to the next
  for (std::int32_t i = 1; i <= m; ++i) {
    const extended ti = t[i];
    if (!(x[1] <= ti && ti <= x[n])) continue;
    while (x[j] < ti) ++j;  // stops at n at the latest, since ti <= x[n]
    if (x[j] == ti) {
      out[i] = y[j];
    } else {
      // w is 1 at x[j-1] and 0 at x[j]; with x[j-1] = 2, x[j] = 4 and ti = 3, w = 0.5.
      const extended w = (x[j] - ti) / (x[j] - x[j - 1]);
      out[i] = w * y[j - 1] + (1 - w) * y[j];
    }
  }
  return out;
}

}  // namespace numlib
