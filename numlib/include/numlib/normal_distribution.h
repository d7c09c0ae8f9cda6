#pragma once
// The standard normal density, distribution function (through the
// incomplete gamma function) and its inverse (Cephes's rational fits).
//
// Failures never raise: a routine stores its MathStatus (elementary_functions.h)
// in the status it is given and returns the default value documented below;
// "domain error, 0" reads: MathStatus::DomainError, value 0.
#include "numlib/elementary_functions.h"

namespace numlib {

// exp(-x^2/2) / sqrt(2 pi).
extended NormalDensity(extended x, MathStatus* status = nullptr);

// The standard normal distribution function.
extended NormalCdf(extended x, MathStatus* status = nullptr);

// The x with NormalCdf(x) = p; p <= 0 or p >= 1: domain error, 0.
extended InverseNormal(extended p, MathStatus* status = nullptr);

}  // namespace numlib
