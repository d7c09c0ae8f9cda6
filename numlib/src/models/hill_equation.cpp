#include "numlib/models/hill_equation.h"

#include "model_helpers.h"

namespace numlib::models::hill_equation {

int FirstParam() { return 0; }
int LastParam() { return 2; }

extended Value(extended X, const TVector& B) {
  if (X == 0) return B[2] > 0 ? 0.0L : B[0];
  return B[0] / (1 + RealPower(B[1] / X, B[2]));
}

void Derivatives(extended X, extended /*Y*/, const TVector& B, TVector& D) {
  if (X == 0) {
    D[0] = B[2] > 0 ? 0.0L : 1.0L;
    D[1] = D[2] = 0;
    return;
  }
  const extended q = RealPower(B[1] / X, B[2]);
  const extended den = 1 + q;
  const extended c = -B[0] * q / (den * den);  // d y / d ln q
  D[0] = 1 / den;
  D[1] = c * B[2] / B[1];
  D[2] = c * CheckedLn(B[1] / X);
}

std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B) {
  RequireSlice("hill_equation::Start", X, 1, N);
  RequireSlice("hill_equation::Start", Y, 1, N);
  B[0] = VectorMaximum(Y, 1, N);
  extended a = 0, b = 0;
  const std::int32_t code = model_helpers::TransformedLineFit(
      N, Mode, W,
      [&](int i, extended& u, extended& v, extended& w) {
        if (!(X[i] > 0 && Y[i] > 0 && Y[i] < B[0])) return false;
        u = CheckedLn(X[i]);
        v = CheckedLn(B[0] / Y[i] - 1);
        const extended s = (1 - Y[i] / B[0]) * Y[i];
        w = s * s;
        return true;
      },
      a, b);
  B[1] = CheckedExp(-a / b);
  B[2] = -b;
  return code;
}

}  // namespace numlib::models::hill_equation
