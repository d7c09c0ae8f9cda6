#pragma once
// Polynomials of coefficient tables (highest power first), as the special
// functions and their fits keep them.
#include "numlib/elementary_functions.h"

namespace numlib {

// C[0] x^N + C[1] x^(N-1) + ... + C[N] by Horner's rule (coefficients of the
// highest power first; N + 1 values).
[[nodiscard]] constexpr extended DescendingPolynomialValue(extended x, const extended* c, int n) {
  extended s = c[0];
  for (int i = 1; i <= n; ++i) s = s * x + c[i];
  return s;
}

// x^N + C[0] x^(N-1) + ... + C[N-1]: the leading coefficient 1 is implied (N values).
[[nodiscard]] constexpr extended MonicPolynomialValue(extended x, const extended* c, int n) {
  extended s = x + c[0];
  for (int i = 1; i < n; ++i) s = s * x + c[i];
  return s;
}

}  // namespace numlib
