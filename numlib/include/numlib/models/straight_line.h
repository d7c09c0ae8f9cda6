#pragma once
// Catalogue model 0, the straight line: y = B[0] + B[1] x.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::straight_line {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended X, const TVector& B);
// StraightLineFit (Mode 0) or WeightedStraightLineFit with W (Mode 1).
[[nodiscard]] std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B,
                                 TMatrix& V);

}  // namespace numlib::models::straight_line
