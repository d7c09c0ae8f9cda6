/*
 * Linear model b0 + Σ b_j·x_j over settings.nVar variables. Start fits it directly with a multiple
 * linear fitter, using weights when mode is 1, and fills b and v.
 */
#include "numlib/models/multiple_linear.h"

#include "model_helpers.h"

namespace numlib::models::multiple_linear {

void ReadSettings(const Vector& s, Settings& settings) {
  // A setting that is not a number or lies outside the int range reads as 0, which gives LastParam
  // 0 and no variables.
  settings.nVar = model_helpers::SettingInt(s[0]);
  settings.constTerm = s[1] == 1;
}

int FirstParam(const Settings& settings) { return settings.constTerm ? 0 : 1; }
int LastParam(const Settings& settings) { return settings.nVar; }

extended Value(const Settings& settings, const Vector& x, const Vector& b) {
  extended y = settings.constTerm ? b[0] : 0.0L;
  // x and b are indexed from 1 to nVar, and b[0] is used only with a constant term.
  for (int j = 1; j <= settings.nVar; ++j) y += b[j] * x[j];
  return y;
}

FitStatus Start(const Settings& settings, int mode, const Matrix& u, const Vector& y, const Vector& w, int n, Vector& b,
                Matrix& v) {
  return mode == 1 ? WeightedMultipleLinearFit(u, y, w, n, settings.nVar, settings.constTerm, b, v)
                   : MultipleLinearFit(u, y, n, settings.nVar, settings.constTerm, b, v);
}

}  // namespace numlib::models::multiple_linear
