#pragma once
// The regularised incomplete beta function I_x(a, b), after Cephes's two
// continued fractions and power series; for shapes above 30 the prefactor in
// Stirling's form, and for a small shape b with x near 1 an expansion in
// incomplete gamma functions instead of the continued fractions.
//
// Failures never raise: each sets MathErrorCode (through SetMathError) and
// returns the default value documented per routine. Routines marked "clears"
// set MathErrorCode to 0 on entry.
#include <cstdint>

#include "numlib/elementary_functions.h"

namespace numlib {

// Regularised incomplete beta I_x(a, b); clears. a <= 0, b <= 0 or x < 0:
// domain error, 0; x > 1: domain error, 1. A continued fraction that stops
// after 400 rounds without converging leaves code -6 with the value reached.
extended IncompleteBeta(extended a, extended b, extended x);

// The x in [0, 1] with I_x(a/2, b/2) = p, for whole a, b >= 1 (the percentage
// points of the beta law of half-integer shapes): closed forms for shapes of
// 1 and 2, otherwise bracketed Newton steps, the upper half found as the
// lower half of the mirrored law. p <= 0 gives 0 and p >= 1 gives 1; clears.
// Shapes below 1 or a p that is not a number: domain error, 0.
extended InverseIncompleteBeta(std::int32_t a, std::int32_t b, extended p);

}  // namespace numlib
