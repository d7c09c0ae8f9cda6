#pragma once
// Catalogue model 7, the power law: y = B[0] x^B[1].
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::power_law {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended X, const TVector& B);
void Derivatives(extended X, extended Y, const TVector& B, TVector& D);
// Weighted line fit of ln y on ln x over the observations with x > 0 and
// y > 0, weights y^2 (times W in Mode 1).
[[nodiscard]] std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B);

}  // namespace numlib::models::power_law
