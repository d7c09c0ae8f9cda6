#pragma once
// Catalogue model 8, Michaelis-Menten: y = B[0] x / (B[1] + x).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::michaelis_menten {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended X, const TVector& B);
void Derivatives(extended X, extended Y, const TVector& B, TVector& D);
// Weighted line fit of 1/y on 1/x over x > 0, y > 0 with weights y^4 (times W
// in Mode 1).
[[nodiscard]] std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B);

}  // namespace numlib::models::michaelis_menten
