#pragma once
// Interpolation between knots (x[i], y[i]), i = 1..n, x ascending: the cubic
// spline (its second derivatives and its values) and the broken line.
//
// Error convention: a slice outside one of the caller's vectors, or fewer
// knots than a routine needs, throws std::out_of_range before anything is
// written; values outside [x[1], x[n]] are 0.
#include <cstdint>

#include "numlib/matrices.h"

namespace numlib {

// An end slope above this asks for a natural end (second derivative 0).
inline constexpr extended kNaturalSplineEnd = 1.18973149535723103E+4832L;

// Second derivatives y2[1..n] of the cubic spline through the knots (n >= 2),
// with end slopes yp1 and ypn.
void CubicSplineSecondDerivs(const Vector& x, const Vector& y, std::int32_t n, extended yp1, extended ypn, Vector& y2);
// The cubic spline through the knots whose end slopes are the first and last
// secants (0 for a vertical secant), at t[1..m]; coincidentKnots where the
// bracketing knots coincide. Needs n >= 2.
Vector SplineValues(const Vector& t, std::int32_t m, const Vector& x, const Vector& y, std::int32_t n,
                    extended coincidentKnots);
// Linear interpolation between the knots at t[1..m] (expected ascending: the
// search goes on from the segment where the last one stopped). Needs n >= 1.
Vector LinearInterpolation(const Vector& t, std::int32_t m, const Vector& x, const Vector& y, std::int32_t n);

}  // namespace numlib
