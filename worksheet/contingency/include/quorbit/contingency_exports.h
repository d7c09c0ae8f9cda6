// Contingency tests of count tables: Pearson's chi-square test of
// independence (with Yates' continuity correction for a 2 x 2 table), the
// chi-square of observed against given expected counts, and the G tests of
// independence and of goodness of fit with Williams' correction.
//
// Each export returns a 4 x 2 array of host values: the statistic's name and
// value, "df" and the degrees of freedom, "P value" and the upper-tail
// probability, "Error report" and a text. A table that does not convert
// leaves the result untouched. dChiTest and dGTest have no handler (a
// floating-point fault, such as the empty row or column of a G test, passes
// to the caller as MathError with the result untouched); a failure inside
// dChiTestP or dGTestP makes the result the 32-bit integer 999996.
//
// The chi-square tests take a single row or column of counts as a goodness-
// of-fit layout with cells - 1 degrees of freedom: dChiTest against equal
// expected counts (a 2 x 2 table alone takes Yates' correction), dChiTestP
// against the counts given.
#pragma once

#include <cstdint>

#include "quorbit/export.h"
#include "quorbit/host_conversions.h"
#include "quorbit/host_value.h"

namespace quorbit {

// Row totals R, column totals C and the grand total N of O[1..rows][1..cols];
// E[i][j] := R[i] C[j] / N when N > 0, else E stays all 0.
void ExpectedFrequencies(const Matrix& o, std::int32_t rows, std::int32_t cols, Matrix& e);

// P(X >= x) for X chi-square with df degrees of freedom: the regularised
// upper incomplete gamma function at (df / 2, x / 2), computed in extended
// precision. df < 1 or x <= 0 gives 1.
double ChiSquareUpperTail(std::int32_t df, double x);

// G := 2 sum O ln(O / E) over every cell, Q := (k + 1) / (6 N) + 1 (k cells,
// N the observed total). False when some cell has O <= 0 or E <= 0 (those
// cells add nothing; the sums go on).
bool GoodnessOfFitG(const Matrix& observed, const Matrix& expected, std::int32_t rows, extended& q, extended& g,
                    std::int32_t cols);

QUORBIT_EXPORT void dChiTest(HostValue& result, const HostValue& table);
QUORBIT_EXPORT void dChiTestP(HostValue& result, const HostValue& observed, const HostValue& expected);
QUORBIT_EXPORT void dGTest(HostValue& result, const HostValue& table);
QUORBIT_EXPORT void dGTestP(HostValue& result, const HostValue& observed, const HostValue& expected);

}  // namespace quorbit
