/*
 * Polynomial model of the module-wide Degree. Start passes the data straight to the polynomial
 * fitters, with weights only when Mode is 1.
 */
#include "numlib/models/fitpoly.h"

#include "ModelData.h"
#include "numlib/polynomials.h"

namespace numlib::fitpoly {

void Settings(const TVector& S) {
  const int d = models_detail::SettingInt(S[0]);
  // A setting below 2 leaves Degree unchanged.
  if (d > 1) Degree = d;
}

int FirstParam() { return 0; }
int LastParam() { return Degree; }
extended Value(extended X, const TVector& B) { return PolynomialValue(X, B, Degree); }

std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B, TMatrix& V) {
  return Mode == 1 ? WeightedPolynomialFit(X, Y, W, N, Degree, B, V) : PolynomialFit(X, Y, N, Degree, B, V);
}

}  // namespace numlib::fitpoly
