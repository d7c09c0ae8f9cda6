#pragma once
// The regularised incomplete beta function I_x(a, b), after Cephes's two
// continued fractions and power series; for shapes above 30 the prefactor in
// Stirling's form, and for a small shape b with x near 1 an expansion in
// incomplete gamma functions instead of the continued fractions.
//
// Failures never raise: a routine stores its MathStatus (elementary_functions.h)
// in the status it is given and returns the default value documented below;
// "domain error, 0" reads: MathStatus::DomainError, value 0.
#include <cstdint>

#include "numlib/elementary_functions.h"

namespace numlib {

// Regularised incomplete beta I_x(a, b); a <= 0, b <= 0 or x < 0:
// domain error, 0; x > 1: domain error, 1. A continued fraction that stops
// after 400 rounds without converging: NoConvergence with the value reached.
extended IncompleteBeta(extended a, extended b, extended x, MathStatus* status = nullptr);

// The x in [0, 1] with I_x(a/2, b/2) = p, for whole a, b >= 1 (the percentage
// points of the beta law of half-integer shapes): closed forms for shapes of
// 1 and 2, otherwise bracketed Newton steps, the upper half found as the
// lower half of the mirrored law. p = 0 gives 0 and p = 1 gives 1. Shapes
// below 1, or a p outside [0, 1] or not a number: domain error, 0.
extended InverseIncompleteBeta(std::int32_t a, std::int32_t b, extended p, MathStatus* status = nullptr);

}  // namespace numlib
