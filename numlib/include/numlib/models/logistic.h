#pragma once
// Catalogue model 11, the logistic: y = B[0] + (B[1] - B[0]) / D, or B[1] / D
// without the constant term, with D = 1 + exp(-B[2] x + B[3]), raised to the
// power B[4] in the general form.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::logistic {

// The constant term and the general form.
struct Settings {
  bool ConstTerm = false;
  bool General = false;
};
// S[0]: constant term when exactly 1; S[1]: general form when exactly 1.
void ReadSettings(const TVector& S, Settings& settings);

[[nodiscard]] int FirstParam(const Settings& settings);
[[nodiscard]] int LastParam(const Settings& settings);
[[nodiscard]] extended Value(const Settings& settings, extended X, const TVector& B);
void Derivatives(const Settings& settings, extended X, extended Y, const TVector& B, TVector& D);
// Sorts the caller's X and Y (and W in Mode 1) by increasing X, takes the
// asymptotes from the first and last observations and fits the linearised
// interior points by a weighted line.
[[nodiscard]] std::int32_t Start(const Settings& settings, int Mode, TVector& X, TVector& Y, TVector& W, int N,
                                 TVector& B);

}  // namespace numlib::models::logistic
