#pragma once
// Catalogue model 12, the acid/base titration curve:
// y = B[0] + (B[1] - B[0]) / (1 + 10^(B[2] - x)).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::titration {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended x, const Vector& b);
void Derivatives(extended x, extended y, const Vector& b, Vector& d);
// Sorts the caller's X and Y (and W when Weighted) by increasing X; the
// plateaus are the first and last observations, the pKa the abscissa where
// the curve crosses their midpoint (the last crossing); always 0.
[[nodiscard]] FitStatus Start(Vector& x, Vector& y, Vector& w, int n, bool weighted, Vector& b);

}  // namespace numlib::models::titration
