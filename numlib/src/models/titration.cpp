#include "numlib/models/titration.h"

#include <numbers>

#include "model_helpers.h"

namespace numlib::models::titration {

int FirstParam() { return 0; }
int LastParam() { return 2; }

extended Value(extended X, const TVector& B) { return B[0] + (B[1] - B[0]) / (1 + CheckedExp10(B[2] - X)); }

void Derivatives(extended X, extended /*Y*/, const TVector& B, TVector& D) {
  const extended e = CheckedExp10(B[2] - X);
  const extended q = 1 / (1 + e);
  D[0] = 1 - q;
  D[1] = q;
  D[2] = q * q * (B[0] - B[1]) * e * std::numbers::ln10_v<extended>;
}

std::int32_t Start(TVector& X, TVector& Y, TVector& W, int N, bool Weighted, TVector& B) {
  model_helpers::SortByAbscissa(X, Y, W, N, Weighted);
  B[0] = Y[1];
  B[1] = Y[N];
  const extended m = (B[0] + B[1]) * 0.5L;
  for (int i = 2; i <= N - 1; ++i) {
    if (Y[i] == m)
      B[2] = X[i];
    else if ((Y[i] < m && m < Y[i + 1]) || (Y[i + 1] < m && m < Y[i]))
      B[2] = (X[i] + X[i + 1]) * 0.5L;
  }
  return 0;
}

}  // namespace numlib::models::titration
