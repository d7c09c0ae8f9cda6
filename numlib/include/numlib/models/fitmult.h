#pragma once
// Catalogue model 1, the multiple linear model:
// y = B[0] + B[1] x1 + ... + B[NVar] xNVar (B[0] only with the constant term).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::fitmult {

// Settings, kept between fits: the number of variables and the constant term.
inline int NVar = 2;
inline bool ConstTerm = true;
// S[0]: NVar = Round(S[0]); S[1]: constant term when exactly 1.
void Settings(const TVector& S);

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
// The model at the point X[1..NVar].
[[nodiscard]] extended Value(const TVector& X, const TVector& B);
// MultipleLinearFit of Y on rows 1..NVar of U (weighted with W in Mode 1).
[[nodiscard]] std::int32_t Start(int Mode, const TMatrix& U, const TVector& Y, const TVector& W, int N, TVector& B,
                                 TMatrix& V);

}  // namespace numlib::fitmult
