#include "numlib/models/exponential_linear.h"

#include <algorithm>

namespace numlib::models::exponential_linear {

int FirstParam() { return 0; }
int LastParam() { return 2; }

extended Value(extended X, const TVector& B) { return B[0] * (1 - CheckedExp(-B[1] * X)) + B[2] * X; }

void Derivatives(extended X, extended /*Y*/, const TVector& B, TVector& D) {
  const extended e = CheckedExp(-B[1] * X);
  D[0] = 1 - e;
  D[1] = B[0] * X * e;
  D[2] = X;
}

std::int32_t Start(const TVector& X, const TVector& Y, int N, TVector& B) {
  if (N < 2) detail::ThrowOutOfRange("exponential_linear::Start");
  RequireSlice("exponential_linear::Start", X, 1, N);
  RequireSlice("exponential_linear::Start", Y, 1, N);
  int i1 = static_cast<int>(Round(0.9L * N));
  if (i1 == N) i1 = N - 1;
  B[2] = (Y[N] - Y[i1]) / (X[N] - X[i1]);
  B[0] = Y[N] - B[2] * X[N];
  // The early slope is taken over at least the first two observations.
  const int i2 = std::max(2, static_cast<int>(Round(0.1L * N)));
  B[1] = ((Y[i2] - Y[1]) / (X[i2] - X[1]) - B[2]) / B[0];
  return 0;
}

}  // namespace numlib::models::exponential_linear
