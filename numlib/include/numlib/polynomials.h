#pragma once
// Values of polynomials and rational fractions, and the roots of polynomials
// of degree 1 to 4 in closed form. A polynomial of degree d is a vector
// coef[0..d] with coef[k] multiplying x^k. Roots come in two vectors re and
// im at positions 1..d (the caller allocates at least d + 1 elements); each
// closed-form solver first sets all its positions to 0, so positions that
// receive no root hold 0. The roots of any degree, through the companion
// matrix, are PolynomialRoots of the eigen module (included here).
//
// Error convention: the root finders return a PolyStatus (below), with the
// number of real roots found beside it, never a MathStatus; a vector shorter
// than the degree needs throws std::out_of_range.
#include <cstdint>

#include "numlib/eigensystems.h"
#include "numlib/matrices.h"

namespace numlib {

// The outcome of the closed-form root finders.
enum class PolyStatus : std::int32_t {
  Ok = 0,
  EveryX = -1,      // all coefficients zero: every x is a solution
  NoSolution = -2,  // a non-zero constant: no solution
};

// The status and, on Ok, the number of real roots among the positions filled.
struct RootCount {
  PolyStatus status = PolyStatus::Ok;
  std::int32_t realRoots = 0;

  friend bool operator==(const RootCount&, const RootCount&) = default;
};

// coef[0] + coef[1] x + ... + coef[deg] x^deg by Horner's rule (0 for deg < 0).
[[nodiscard]] extended PolynomialValue(extended x, const Vector& coef, int deg);
// (coef[0] + ... + coef[deg1] x^deg1) / (1 + coef[deg1 + 1] x + ... + coef[deg1 + deg2] x^deg2);
// a zero denominator is not tested.
[[nodiscard]] extended RationalFractionValue(extended x, const Vector& coef, int deg1, int deg2);

// a + b x = 0: x := -a / b and Ok; EveryX or NoSolution (x := 0) when b = 0.
[[nodiscard]] PolyStatus LinearRoot(extended a, extended b, extended& x);
// coef[0..2], coef[0..3], coef[0..4]: the number of real roots among the
// positions filled (a zero leading coefficient falls to the lower degree;
// a zero constant term gives the root 0 in the last position). EveryX or
// NoSolution, with no roots, when only the constant term can be non-zero.
[[nodiscard]] RootCount QuadraticRoots(const Vector& coef, Vector& re, Vector& im);
[[nodiscard]] RootCount CubicRoots(const Vector& coef, Vector& re, Vector& im);
[[nodiscard]] RootCount QuarticRoots(const Vector& coef, Vector& re, Vector& im);
// The largest re[i], i = 1..n, with im[i] = 0; -LargestReal when there is none.
[[nodiscard]] extended HighestRealRoot(int n, const Vector& re, const Vector& im);

}  // namespace numlib
