#pragma once
// Catalogue model 9, the integrated Michaelis equation. With (r, s, p) taken
// from x and the constants C1..C3 by the abscissa (time: (x, C1, C2),
// substrate: (C3, x, C2), enzyme: (C3, C1, x)) and Z = s / B[1] - B[2] p r:
// y = B[0] (s - B[1] W((s / B[1]) exp(Z))), W the upper branch of Lambert's
// function; y = B[0] s when exp(Z) would underflow. When B[0] is not fitted
// the factor B[0] is the constant C4, whatever the vector holds there.
#include <array>
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::integrated_michaelis {

// What x stands for.
enum class Abscissa { Time, Substrate, Enzyme };

// The four constants C1..C4 (Constants[0..3]), whether B[0] is fitted, and
// the abscissa derived from the constants.
struct Settings {
  std::array<extended, 4> constants{0, 1, 1, 1};
  bool freeFactor = true;
  Abscissa xIs = Abscissa::Substrate;
};
// S[0..3]: the constants; S[4]: B[0] free when exactly 1. The substrate is x
// when C1 = 0, else the enzyme when C2 = 0, else the time.
void ReadSettings(const Vector& s, Settings& settings);

[[nodiscard]] int FirstParam(const Settings& settings);
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(const Settings& settings, extended x, const Vector& b);
void Derivatives(const Settings& settings, extended x, extended y, const Vector& b, Vector& d);
// Linearised start by StraightLineFit (no weights); B[0] := C4. Returns the
// status of the line fit.
[[nodiscard]] FitStatus Start(const Settings& settings, const Vector& x, const Vector& y, int n, Vector& b);

}  // namespace numlib::models::integrated_michaelis
