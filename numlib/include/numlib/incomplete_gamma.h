#pragma once
// The regularised incomplete gamma functions P(a, x) and Q(a, x) and the error
// function, after Cephes; Q of a small shape from the series of the
// complement, and for shapes above 30 the prefactor in Stirling's form.
//
// Failures never raise: a routine stores its MathStatus (elementary_functions.h)
// in the status it is given and returns the default value documented below;
// "domain error, 0" reads: MathStatus::DomainError, value 0.
#include "numlib/elementary_functions.h"

namespace numlib {

// Regularised lower incomplete gamma P(a, x); a <= 0 or x <= 0 gives
// 0 (Ok); a vanishing prefactor: underflow, 0.
extended LowerIncompleteGamma(extended a, extended x, MathStatus* status = nullptr);

// Regularised upper incomplete gamma Q(a, x); a <= 0 or x <= 0 gives
// 1 (Ok); a vanishing prefactor: underflow, 0.
extended UpperIncompleteGamma(extended a, extended x, MathStatus* status = nullptr);

// erf x = P(1/2, x^2), negated for x < 0.
extended ErrorFunction(extended x, MathStatus* status = nullptr);

}  // namespace numlib
