#pragma once
// Catalogue model 0, the straight line: y = B[0] + B[1] x.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::straight_line {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended x, const Vector& b);
// StraightLineFit (Mode 0) or WeightedStraightLineFit with W (Mode 1).
[[nodiscard]] FitStatus Start(int mode, const Vector& x, const Vector& y, const Vector& w, int n, Vector& b, Matrix& v);

}  // namespace numlib::models::straight_line
