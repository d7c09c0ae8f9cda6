#include "numlib/models/multiple_linear.h"

#include "model_helpers.h"

namespace numlib::models::multiple_linear {

void ReadSettings(const TVector& S, Settings& settings) {
  settings.NVar = model_helpers::SettingInt(S[0]);
  settings.ConstTerm = S[1] == 1;
}

int FirstParam(const Settings& settings) { return settings.ConstTerm ? 0 : 1; }
int LastParam(const Settings& settings) { return settings.NVar; }

extended Value(const Settings& settings, const TVector& X, const TVector& B) {
  extended y = settings.ConstTerm ? B[0] : 0.0L;
  for (int j = 1; j <= settings.NVar; ++j) y += B[j] * X[j];
  return y;
}

std::int32_t Start(const Settings& settings, int Mode, const TMatrix& U, const TVector& Y, const TVector& W, int N,
                   TVector& B, TMatrix& V) {
  return Mode == 1 ? WeightedMultipleLinearFit(U, Y, W, N, settings.NVar, settings.ConstTerm, B, V)
                   : MultipleLinearFit(U, Y, N, settings.NVar, settings.ConstTerm, B, V);
}

}  // namespace numlib::models::multiple_linear
