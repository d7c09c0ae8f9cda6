#pragma once
// The standard normal density, distribution function (through the
// incomplete gamma function) and its inverse (Cephes's rational fits).
//
// Failures never raise: each sets MathErrorCode (through SetMathError) and
// returns the default value documented per routine. Routines marked "clears"
// set MathErrorCode to 0 on entry.
#include "numlib/elementary_functions.h"

namespace numlib {

// exp(-x^2/2) / sqrt(2 pi).
extended NormalDensity(extended x);

// The standard normal distribution function.
extended NormalCdf(extended x);

// The x with NormalCdf(x) = p; p <= 0 or p >= 1: domain error, 0. Does not clear.
extended InverseNormal(extended p);

}  // namespace numlib
