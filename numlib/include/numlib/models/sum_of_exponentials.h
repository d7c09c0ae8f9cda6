#pragma once
// Catalogue model 4, the sum of exponentials:
// y = B[0] + sum over i = 1..NExp of B[2i-1] exp(-B[2i] x) (B[0] only with the constant term).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::sum_of_exponentials {

// The number of exponentials and the constant term.
struct Settings {
  int NExp = 1;
  bool ConstTerm = false;
};
// S[0]: NExp = Round(S[0]) when greater than 0; S[1]: constant term when exactly 1.
void ReadSettings(const TVector& S, Settings& settings);

[[nodiscard]] int FirstParam(const Settings& settings);
[[nodiscard]] int LastParam(const Settings& settings);
[[nodiscard]] extended Value(const Settings& settings, extended X, const TVector& B);
void Derivatives(const Settings& settings, extended X, extended Y, const TVector& B, TVector& D);
// Start by iterated integrals: a linear fit of y on powers of x and the
// repeated integrals of y gives the characteristic polynomial, whose real
// roots are the rates; a second linear fit gives the amplitudes. Returns -1
// when a linear fit is singular and -2 when the polynomial has fewer than
// NExp real roots.
[[nodiscard]] std::int32_t Start(const Settings& settings, int Mode, const TVector& X, const TVector& Y,
                                 const TVector& W, int N, TVector& B);

}  // namespace numlib::models::sum_of_exponentials
