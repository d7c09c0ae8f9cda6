#pragma once
// Special and distribution functions in extended precision: gamma and its
// logarithm, factorial, the regularised incomplete gamma and beta functions,
// the error function, and the binomial, Poisson, normal, Student, F, beta and
// gamma laws. The gamma family, the incomplete functions and the inverse
// normal follow the Cephes extended-precision routines with their published
// coefficient tables, with these additions for hard arguments: ln Gamma near
// its zeros at 1 and 2 from the Taylor series about 1; Q(a, x) of a small
// shape from the series of the complement; for shapes above 30 the beta and
// gamma prefactors in Stirling's form; and for a small shape b with x near 1
// an expansion in incomplete gamma functions instead of the continued
// fractions. The distribution functions hand 1 - x to the incomplete beta
// function as they form it, without cancellation.
//
// This header gathers the five families, one header each.
//
// Failures never raise: a routine stores its MathStatus (elementary_functions.h)
// in the status it is given and returns the default value documented below;
// "domain error, 0" reads: MathStatus::DomainError, value 0.
#include "numlib/distribution_functions.h"
#include "numlib/gamma_function.h"
#include "numlib/incomplete_beta.h"
#include "numlib/incomplete_gamma.h"
#include "numlib/normal_distribution.h"
#include "numlib/polynomial_evaluation.h"
