#pragma once
// The selection sort behind the library's descending sorts of eigenvalues
// and singular values.
#include <utility>

#include "numlib/matrices.h"

namespace numlib::detail {

// Sorts key[1..n] into descending order: pass i takes the largest of
// positions i..n, a later position winning ties, and swaps it into position
// i; swap(i, k) exchanges whatever travels with the keys.
template <class Swap>
void SelectDescending(Vector& key, int n, Swap&& swap) {
  RequireSlice("SelectDescending", key, 1, n);
  for (int i = 1; i < n; ++i) {
    int k = i;
    for (int j = i + 1; j <= n; ++j)
      if (key[j] >= key[k]) k = j;
    if (k != i) {
      std::swap(key[i], key[k]);
      swap(i, k);
    }
  }
}

}  // namespace numlib::detail
