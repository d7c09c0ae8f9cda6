#include "numlib/models/increasing_exponential.h"

#include "model_helpers.h"

namespace numlib::models::increasing_exponential {

void ReadSettings(const TVector& S, Settings& settings) { settings.ConstTerm = S[0] == 1; }

int FirstParam(const Settings& settings) { return settings.ConstTerm ? 0 : 1; }
int LastParam() { return 2; }

extended Value(const Settings& settings, extended X, const TVector& B) {
  return (settings.ConstTerm ? B[0] : 0.0L) + B[1] * (1 - CheckedExp(-B[2] * X));
}

void Derivatives(extended X, extended /*Y*/, const TVector& B, TVector& D) {
  const extended e = CheckedExp(-B[2] * X);
  D[0] = 1;
  D[1] = 1 - e;
  D[2] = B[1] * X * e;
}

std::int32_t Start(const Settings& settings, int Mode, const TVector& X, const TVector& Y, const TVector& W, int N,
                   TVector& B) {
  RequireSlice("increasing_exponential::Start", X, 1, N);
  RequireSlice("increasing_exponential::Start", Y, 1, N);
  if (settings.ConstTerm) B[0] = 0.9L * VectorMinimum(Y, 1, N);
  B[1] = 1.1L * VectorMaximum(Y, 1, N);
  extended a = 0, b = 0;
  const std::int32_t code = model_helpers::TransformedLineFit(
      N, Mode, W,
      [&](int i, extended& u, extended& v, extended& w) {
        const extended z = settings.ConstTerm ? Y[i] - B[0] : Y[i];
        u = X[i];
        v = CheckedLn(1 - z / B[1]);
        w = (z - B[1]) * (z - B[1]);
        return true;
      },
      a, b);
  B[2] = -b;
  return code;
}

}  // namespace numlib::models::increasing_exponential
