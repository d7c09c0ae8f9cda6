/*
 * Holds SortByAbscissa, which the logistic Start calls so that its first and last observations
 * have the extreme x values.
 */
#include "model_helpers.h"

namespace numlib::models::model_helpers {

void SortByAbscissa(Vector& x, Vector& y, Vector& w, int n, bool weighted) {
  RequireSlice("SortByAbscissa", x, 1, n);
  RequireSlice("SortByAbscissa", y, 1, n);
  // The weights are checked and moved only when weighted is true.
  if (weighted) RequireSlice("SortByAbscissa", w, 1, n);
  for (int i = 1; i < n; ++i) {
    int k = i;
    for (int j = i + 1; j <= n; ++j)
      if (x[j] < x[k]) k = j;
    // Skips the swap when position i already holds the smallest x.
    if (k == i) continue;
    std::swap(x[i], x[k]);
    std::swap(y[i], y[k]);
    if (weighted) std::swap(w[i], w[k]);
  }
}

}  // namespace numlib::models::model_helpers
