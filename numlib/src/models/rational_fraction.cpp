#include "numlib/models/rational_fraction.h"

#include "model_helpers.h"
#include "numlib/polynomials.h"

namespace numlib::models::rational_fraction {

void ReadSettings(const TVector& S, Settings& settings) {
  const int d1 = model_helpers::SettingInt(S[0]);
  const int d2 = model_helpers::SettingInt(S[1]);
  if (d1 > 0) settings.Deg1 = d1;
  if (d2 > 0) settings.Deg2 = d2;
  settings.ConstTerm = S[2] == 1;
}

int FirstParam(const Settings& settings) { return settings.ConstTerm ? 0 : 1; }
int LastParam(const Settings& settings) { return settings.Deg1 + settings.Deg2; }
extended Value(const Settings& settings, extended X, const TVector& B) {
  return RationalFractionValue(X, B, settings.Deg1, settings.Deg2);
}

void Derivatives(const Settings& settings, extended X, extended Y, const TVector& B, TVector& D) {
  const int deg1 = settings.Deg1, deg2 = settings.Deg2;
  extended den = 0;
  for (int j = deg2; j >= 1; --j) den = (den + B[deg1 + j]) * X;
  den += 1;
  extended p = 1;
  for (int i = 0; i <= deg1; ++i, p *= X) D[i] = p / den;
  p = X;
  for (int j = 1; j <= deg2; ++j, p *= X) D[deg1 + j] = -p * Y / den;
}

std::int32_t Start(const Settings& settings, int Mode, const TVector& X, const TVector& Y, const TVector& W, int N,
                   TVector& B) {
  RequireSlice("rational_fraction::Start", X, 1, N);
  RequireSlice("rational_fraction::Start", Y, 1, N);
  const int deg1 = settings.Deg1, nvar = settings.Deg1 + settings.Deg2;
  TMatrix u(nvar, N), v(nvar, nvar);
  for (int i = 1; i <= N; ++i) {
    extended p = X[i];
    for (int k = 1; k <= deg1; ++k, p *= X[i]) u[k][i] = p;
    p = -X[i] * Y[i];
    for (int k = deg1 + 1; k <= nvar; ++k, p *= X[i]) u[k][i] = p;
  }
  const std::int32_t code = Mode == 1 ? WeightedMultipleLinearFit(u, Y, W, N, nvar, settings.ConstTerm, B, v)
                                      : MultipleLinearFit(u, Y, N, nvar, settings.ConstTerm, B, v);
  if (!settings.ConstTerm) B[0] = 0;
  return code;
}

}  // namespace numlib::models::rational_fraction
