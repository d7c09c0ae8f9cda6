#pragma once
// Catalogue model 9, the integrated Michaelis equation. With (r, s, p) taken
// from x and the constants C1..C3 by the mode (mode 0: (x, C1, C2), mode 1:
// (C3, x, C2), mode 2: (C3, C1, x)) and Z = s / B[1] - B[2] p r:
// y = B[0] (s - B[1] W((s / B[1]) exp(Z))), W the upper branch of Lambert's
// function; y = B[0] s when exp(Z) would underflow. When B[0] is not fitted
// the factor B[0] is the constant C4, whatever the vector holds there.
#include <array>
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::FitMint {

// Settings, kept between fits: the four constants C1..C4 (Constants[0..3]),
// whether B[0] is fitted, and the mode derived from the constants.
inline std::array<extended, 4> Constants{0, 1, 1, 1};
inline bool FreeB0 = true;
inline int Mode = 1;
// S[0..3]: the constants; S[4]: B[0] free when exactly 1. Mode 1 when C1 = 0,
// else 2 when C2 = 0, else 0.
void Settings(const TVector& S);

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended X, const TVector& B);
void Derivatives(extended X, extended Y, const TVector& B, TVector& D);
// Linearised start by StraightLineFit (no weights); B[0] := C4. Returns the
// code of the line fit.
[[nodiscard]] std::int32_t Start(const TVector& X, const TVector& Y, int N, TVector& B);

}  // namespace numlib::FitMint
