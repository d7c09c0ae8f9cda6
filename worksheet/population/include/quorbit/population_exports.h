// Population projection matrices: the dominant eigenvalue, the stable stage
// distribution, the reproductive values, the three together, and the
// life-history statistics of a matrix split into fecundity and transition
// parts.
//
// Results and failures, by export:
//   dDomEig        a double; 999996 for a matrix that cannot be read (a
//                  cell that is no number) or when the eigenvalue step itself
//                  faults, 999997 for an array without cells, when the
//                  eigenvalue routine fails or anything else fails, 999995
//                  when it is not square, -1E100 when no eigenvalue is real.
//   dAgeDist       column [1..N, 1..1]; untouched when the matrix cannot be
//                  read, is not square, or the eigenvector routine fails.
//   dReprodValue   column [1..N, 1..1]; untouched when the matrix cannot be
//                  read or is not square; the text "Error in dReprodValue"
//                  when a needed eigenvector cannot be computed or a step
//                  fails.
//   dLife          column [1..2N+1, 1..1] (eigenvalue, stable distribution,
//                  reproductive values); untouched when the matrix cannot be
//                  read; ErrorResult(999996) when a step fails.
//   dGeneration,   the life-history report (LifeHistoryReport); untouched
//   dGenerationFT  when a matrix cannot be read, the shapes do not fit, or
//                  I - T is singular. Faults pass to the host.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// RangeToMatrix, failing also for an array without cells, so that every
// export of the family reads such an array as data it cannot read.
bool RangeToFilledMatrix(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept;

// The largest re[i], i = 1..n, among those with im[i] exactly 0 (the first
// of equal maxima); -1E100 when none is real.
extended DominantRealEigenvalue(const Vector& re, const Vector& im, std::int32_t n) noexcept;
// Its index; -1 when no eigenvalue is real.
std::int32_t DominantRealEigenIndex(const Vector& re, const Vector& im, std::int32_t n) noexcept;
// The dominant real eigenvalue of a[1..n][1..n] (a is overwritten): 999997
// when the eigenvalue routine fails, 999996 when the step faults.
double MatrixDominantEigenvalue(Matrix& a, std::int32_t n) noexcept;
// v := 0..n, all 0, with v[i] := m[i][col] when 1 <= col <= n.
void MatrixColumnToVector(const Matrix& m, std::int32_t n, std::int32_t col, Vector& v);

// The life-history report of the fecundity part f and transition part t
// (both n x n; t is overwritten with I - t). Untouched when I - t is singular.
// Lines: "r", "Ro", "T", "mu1" with their values and explanations, then the
// fundamental matrix (I - T)^-1 and the first row of R = F (I - T)^-1, in an
// array [1..3n+25, 1..n+7] of host values (the rest the empty text). A value
// that cannot be computed (the logarithm of a growth rate or of Ro that is
// not positive or not found, a division by zero) is written as 999997. A
// report larger than MaxResultCells goes to the clipboard and the result is
// the one-cell message.
void LifeHistoryReport(const Matrix& f, Matrix& t, std::int32_t n, HostValue& result);

// The result of an export whose table may be large: the table itself, or,
// when it has more cells than MaxResultCells, the one-cell message
// "Results saved to clipboard. Paste them somewhere in a worksheet" with the
// table put on the clipboard.
void TableOrClipboard(HostValue table, HostValue& result);

QUORBIT_EXPORT double dDomEig(const HostValue& matrix);
QUORBIT_EXPORT void dAgeDist(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dReprodValue(HostValue& result, const HostValue& matrix, std::int16_t normalise);
QUORBIT_EXPORT void dLife(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dGeneration(HostValue& result, const HostValue& matrix, std::int16_t firstClassSurvival);
QUORBIT_EXPORT void dGenerationFT(HostValue& result, const HostValue& fecundity, const HostValue& transition);

}  // namespace quorbit
