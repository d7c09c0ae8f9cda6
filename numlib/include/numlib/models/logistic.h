#pragma once
// Catalogue model 11, the logistic: y = B[0] + (B[1] - B[0]) / D, or B[1] / D
// without the constant term, with D = 1 + exp(-B[2] x + B[3]), raised to the
// power B[4] in the general form.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::logistic {

// The constant term and the general form.
struct Settings {
  bool constTerm = false;
  bool general = false;
};
// S[0]: constant term when exactly 1; S[1]: general form when exactly 1.
void ReadSettings(const Vector& s, Settings& settings);

[[nodiscard]] int FirstParam(const Settings& settings);
[[nodiscard]] int LastParam(const Settings& settings);
[[nodiscard]] extended Value(const Settings& settings, extended x, const Vector& b);
void Derivatives(const Settings& settings, extended x, extended y, const Vector& b, Vector& d);
// Sorts the caller's X and Y (and W in Mode 1) by increasing X, takes the
// asymptotes from the first and last observations and fits the linearised
// interior points by a weighted line.
[[nodiscard]] FitStatus Start(const Settings& settings, int mode, Vector& x, Vector& y, Vector& w, int n, Vector& b);

}  // namespace numlib::models::logistic
