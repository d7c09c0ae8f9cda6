#pragma once
// Values of polynomials and rational fractions, and the roots of polynomials
// of degree 1 to 4 in closed form. A polynomial of degree d is a vector
// coef[0..d] with coef[k] multiplying x^k. Roots come in two vectors re and
// im at positions 1..d (the caller allocates at least d + 1 elements); each
// closed-form solver first sets all its positions to 0, so positions that
// receive no root hold 0. The roots of any degree, through the companion
// matrix, are PolynomialRoots of the eigen module (included here).
//
// Error convention: the root finders return the number of real roots found
// or a negative code (below), never a MathStatus; a
// vector shorter than the degree needs throws std::out_of_range.
#include <cstdint>

#include "numlib/eigensystems.h"
#include "numlib/matrices.h"

namespace numlib {

inline constexpr std::int32_t kPolyEveryX = -1;      // all coefficients zero: every x is a solution
inline constexpr std::int32_t kPolyNoSolution = -2;  // a non-zero constant: no solution

// coef[0] + coef[1] x + ... + coef[deg] x^deg by Horner's rule (0 for deg < 0).
[[nodiscard]] extended PolynomialValue(extended x, const Vector& coef, int deg);
// (coef[0] + ... + coef[deg1] x^deg1) / (1 + coef[deg1 + 1] x + ... + coef[deg1 + deg2] x^deg2);
// a zero denominator is not tested.
[[nodiscard]] extended RationalFractionValue(extended x, const Vector& coef, int deg1, int deg2);

// a + b x = 0: x := -a / b and 1; PolyEveryX or PolyNoSolution (x := 0) when b = 0.
[[nodiscard]] std::int32_t LinearRoot(extended a, extended b, extended& x);
// coef[0..2], coef[0..3], coef[0..4]: the number of real roots among the
// positions filled (a zero leading coefficient falls to the lower degree;
// a zero constant term gives the root 0 in the last position).
[[nodiscard]] std::int32_t QuadraticRoots(const Vector& coef, Vector& re, Vector& im);
[[nodiscard]] std::int32_t CubicRoots(const Vector& coef, Vector& re, Vector& im);
[[nodiscard]] std::int32_t QuarticRoots(const Vector& coef, Vector& re, Vector& im);
// The largest re[i], i = 1..n, with im[i] = 0; -LargestReal when there is none.
[[nodiscard]] extended HighestRealRoot(int n, const Vector& re, const Vector& im);

}  // namespace numlib
