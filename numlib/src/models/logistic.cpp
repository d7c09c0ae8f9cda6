#include "numlib/models/logistic.h"

#include "model_helpers.h"

namespace numlib::models::logistic {

void ReadSettings(const TVector& S, Settings& settings) {
  settings.ConstTerm = S[0] == 1;
  settings.General = S[1] == 1;
}

int FirstParam(const Settings& settings) { return settings.ConstTerm ? 0 : 1; }
int LastParam(const Settings& settings) { return settings.General ? 4 : 3; }

extended Value(const Settings& settings, extended X, const TVector& B) {
  extended d = 1 + CheckedExp(-B[2] * X + B[3]);
  if (settings.General) d = RealPower(d, B[4]);
  return settings.ConstTerm ? B[0] + (B[1] - B[0]) / d : B[1] / d;
}

void Derivatives(const Settings& settings, extended X, extended /*Y*/, const TVector& B, TVector& D) {
  const extended a = B[0] - B[1];
  const extended e = CheckedExp(-B[2] * X + B[3]);
  const extended q = 1 / (1 + e);
  const extended r = settings.General ? RealPower(q, B[4]) : q;
  D[0] = 1 - r;
  D[1] = r;
  D[3] = a * e * q * r;
  if (settings.General) D[3] *= B[4];
  D[2] = -X * D[3];
  if (settings.General) D[4] = -a * r * CheckedLn(q);
}

std::int32_t Start(const Settings& settings, int Mode, TVector& X, TVector& Y, TVector& W, int N, TVector& B) {
  model_helpers::SortByAbscissa(X, Y, W, N, Mode == 1);
  B[0] = settings.ConstTerm ? Y[1] : 0.0L;
  B[1] = Y[N];
  const extended a = B[1] - B[0];
  extended ia = 0, ib = 0;
  const std::int32_t code = model_helpers::TransformedLineFit(
      N, Mode, W,
      [&](int i, extended& u, extended& v, extended& w) {
        if (!(X[1] < X[i] && X[i] < X[N])) return false;
        const extended z = Y[i] - B[0];
        u = X[i];
        v = CheckedLn(a / z - 1);
        const extended s = z * (Y[i] - B[1]) / a;
        w = s * s;
        return true;
      },
      ia, ib);
  B[2] = -ib;
  B[3] = ia;
  if (settings.General) B[4] = 1;
  return code;
}

}  // namespace numlib::models::logistic
