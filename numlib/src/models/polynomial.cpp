#include "numlib/models/polynomial.h"

#include "model_helpers.h"
#include "numlib/polynomials.h"

namespace numlib::models::polynomial {

void ReadSettings(const TVector& S, Settings& settings) {
  const int d = model_helpers::SettingInt(S[0]);
  if (d > 1) settings.Degree = d;
}

int FirstParam() { return 0; }
int LastParam(const Settings& settings) { return settings.Degree; }
extended Value(const Settings& settings, extended X, const TVector& B) {
  return PolynomialValue(X, B, settings.Degree);
}

std::int32_t Start(const Settings& settings, int Mode, const TVector& X, const TVector& Y, const TVector& W, int N,
                   TVector& B, TMatrix& V) {
  return Mode == 1 ? WeightedPolynomialFit(X, Y, W, N, settings.Degree, B, V)
                   : PolynomialFit(X, Y, N, settings.Degree, B, V);
}

}  // namespace numlib::models::polynomial
