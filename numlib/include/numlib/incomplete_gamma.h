#pragma once
// The regularised incomplete gamma functions P(a, x) and Q(a, x) and the error
// function, after Cephes; Q of a small shape from the series of the
// complement, and for shapes above 30 the prefactor in Stirling's form.
//
// Failures never raise: each sets MathErrorCode (through SetMathError) and
// returns the default value documented per routine. Routines marked "clears"
// set MathErrorCode to 0 on entry.
#include "numlib/elementary_functions.h"

namespace numlib {

// Regularised lower incomplete gamma P(a, x); clears. a <= 0 or x <= 0 gives
// 0 without a code; a vanishing prefactor: underflow, 0.
extended LowerIncompleteGamma(extended a, extended x);

// Regularised upper incomplete gamma Q(a, x); clears. a <= 0 or x <= 0 gives
// 1 without a code; a vanishing prefactor: underflow, 0.
extended UpperIncompleteGamma(extended a, extended x);

// erf x = P(1/2, x^2), negated for x < 0.
extended ErrorFunction(extended x);

}  // namespace numlib
