/*
 * Linear model B0 + Σ B_j·X_j over NVar variables, using the module-wide NVar and ConstTerm set by
 * Settings. Start fits it directly, with weights when Mode is 1, and fills B and V.
 */
#include "numlib/models/fitmult.h"

#include "ModelData.h"

namespace numlib::fitmult {

void Settings(const TVector& S) {
  NVar = models_detail::SettingInt(S[0]);
  ConstTerm = S[1] == 1;
}

int FirstParam() { return ConstTerm ? 0 : 1; }
int LastParam() { return NVar; }

extended Value(const TVector& X, const TVector& B) {
  extended y = ConstTerm ? B[0] : 0.0L;
  for (int j = 1; j <= NVar; ++j) y += B[j] * X[j];
  return y;
}

std::int32_t Start(int Mode, const TMatrix& U, const TVector& Y, const TVector& W, int N, TVector& B, TMatrix& V) {
  return Mode == 1 ? WeightedMultipleLinearFit(U, Y, W, N, NVar, ConstTerm, B, V)
                   : MultipleLinearFit(U, Y, N, NVar, ConstTerm, B, V);
}

}  // namespace numlib::fitmult
