#include "model_helpers.h"

namespace numlib::models::model_helpers {

void SortByAbscissa(TVector& X, TVector& Y, TVector& W, int N, bool Weighted) {
  RequireSlice("SortByAbscissa", X, 1, N);
  RequireSlice("SortByAbscissa", Y, 1, N);
  if (Weighted) RequireSlice("SortByAbscissa", W, 1, N);
  for (int i = 1; i < N; ++i) {
    int k = i;
    for (int j = i + 1; j <= N; ++j)
      if (X[j] < X[k]) k = j;
    if (k == i) continue;
    std::swap(X[i], X[k]);
    std::swap(Y[i], Y[k]);
    if (Weighted) std::swap(W[i], W[k]);
  }
}

}  // namespace numlib::models::model_helpers
