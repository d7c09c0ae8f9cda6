/*
 * Fits a rational fraction whose numerator has degree Deg1 and whose denominator has degree Deg2
 * with a constant of 1. Settings writes the module-wide Deg1, Deg2 and ConstTerm, which the other
 * functions read. Start multiplies both sides by the denominator, which makes the model linear in
 * B, and then calls a multiple linear fitter.
 */
#include "numlib/models/fitfrac.h"

#include "ModelData.h"
#include "numlib/polynomials.h"

namespace numlib::fitfrac {

void Settings(const TVector& S) {
  const int d1 = models_detail::SettingInt(S[0]);
  const int d2 = models_detail::SettingInt(S[1]);
  // A degree setting of 0 or less, including one that reads as 0, keeps the current degree.
  if (d1 > 0) Deg1 = d1;
  if (d2 > 0) Deg2 = d2;
  ConstTerm = S[2] == 1;
}

int FirstParam() { return ConstTerm ? 0 : 1; }
int LastParam() { return Deg1 + Deg2; }
extended Value(extended X, const TVector& B) { return RationalFractionValue(X, B, Deg1, Deg2); }

void Derivatives(extended X, extended Y, const TVector& B, TVector& D) {
  extended den = 0;
  // Horner form: den = 1 + Σ B[Deg1+j]·X^j.
  for (int j = Deg2; j >= 1; --j) den = (den + B[Deg1 + j]) * X;
  den += 1;
  extended p = 1;
  for (int i = 0; i <= Deg1; ++i, p *= X) D[i] = p / den;
  p = X;
  // With Y the fraction's value, the partial for a denominator coefficient, −X^j·num/den², reduces
  // to −X^j·Y/den.
  for (int j = 1; j <= Deg2; ++j, p *= X) D[Deg1 + j] = -p * Y / den;
}

std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B) {
  RequireSlice("fitfrac::Start", X, 1, N);
  RequireSlice("fitfrac::Start", Y, 1, N);
  const int nvar = Deg1 + Deg2;
  TMatrix u(nvar, N), v(nvar, nvar);
  for (int i = 1; i <= N; ++i) {
    extended p = X[i];
    for (int k = 1; k <= Deg1; ++k, p *= X[i]) u[k][i] = p;
    // Since y·den = num, y = B0 + Σ B_k·x^k − Σ B[Deg1+j]·x^j·y, so the later columns hold −x^j·y.
    p = -X[i] * Y[i];
    for (int k = Deg1 + 1; k <= nvar; ++k, p *= X[i]) u[k][i] = p;
  }
  const std::int32_t code = Mode == 1 ? WeightedMultipleLinearFit(u, Y, W, N, nvar, ConstTerm, B, v)
                                      : MultipleLinearFit(u, Y, N, nvar, ConstTerm, B, v);
  if (!ConstTerm) B[0] = 0;
  return code;
}

}  // namespace numlib::fitfrac
