#include "numlib/models/power_law.h"

#include "model_helpers.h"

namespace numlib::models::power_law {

int FirstParam() { return 0; }
int LastParam() { return 1; }

extended Value(extended X, const TVector& B) { return B[0] * RealPower(X, B[1]); }

void Derivatives(extended X, extended Y, const TVector& B, TVector& D) {
  D[0] = Y / B[0];
  D[1] = Y * CheckedLn(X);
}

std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B) {
  RequireSlice("power_law::Start", X, 1, N);
  RequireSlice("power_law::Start", Y, 1, N);
  extended a = 0, b = 0;
  const std::int32_t code = model_helpers::TransformedLineFit(
      N, Mode, W,
      [&](int i, extended& u, extended& v, extended& w) {
        if (!(X[i] > 0 && Y[i] > 0)) return false;
        u = CheckedLn(X[i]);
        v = CheckedLn(Y[i]);
        w = Y[i] * Y[i];
        return true;
      },
      a, b);
  B[0] = CheckedExp(a);
  B[1] = b;
  return code;
}

}  // namespace numlib::models::power_law
