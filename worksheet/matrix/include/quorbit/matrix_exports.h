// Matrix algebra exports: inverse, correlation from covariance, Cholesky, LU,
// QR and singular value decompositions, least-squares solutions, determinant
// and its relatives, eigenvalues and eigenvectors, polynomial roots, matrix
// powers, population projection and a flattened matrix-vector product; with
// the reader of square matrices that other families call. The matrix
// product, the eigenvector scaling and the descending sorts of eigen- and
// singular values are the numerical library's (numlib/matrices.h,
// numlib/eigensystems.h).
//
// Matrix arguments are read with RangeToMatrix (1-based, every cell a
// number); results are host arrays with lower bounds 1 (dProject's from 0).
// Each export's failures follow its own rule: a message text in one cell, an
// error result (a 1 x 1 array holding a library code), a plain code, an
// empty value, or the result array with every cell 999996; see each export.
// An argument whose cells do not convert (a text, NaN, a range of empty cells
// only) gives 999996 in every export of this family and of the shaping,
// population and ordination ones (as a number, a 1 x 1 array, or through the
// frame's answer to an empty result); Determ, Trace, DiagProd, UpTriang and
// GetDiag keep 999997 for a matrix that is not square.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// Reads a square matrix the way dEigVal, dEigVect and dLife do: n is the
// column count; with more rows than columns only the first n rows are read
// (and must be numbers); with fewer the reading fails.
bool RangeToSquareMatrix(const HostValue& value, Matrix& m, std::int32_t& n);

// ---- exports ----------------------------------------------------------------

QUORBIT_EXPORT void dMatInv(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void cov2cor(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dCholesky(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dLUDecomp(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT double Determ(const HostValue& matrix);
QUORBIT_EXPORT void UpTriang(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT double Trace(const HostValue& matrix);
QUORBIT_EXPORT double DiagProd(const HostValue& matrix);
QUORBIT_EXPORT void dEigVal(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dEigVect(HostValue& result, const HostValue& matrix, std::int16_t scale);
QUORBIT_EXPORT void dSVD(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dSVDSolve(HostValue& result, const HostValue& a, const HostValue& b, double tol);
QUORBIT_EXPORT void dQR(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dQRSolve(HostValue& result, const HostValue& a, const HostValue& b);
QUORBIT_EXPORT void Roots(HostValue& result, const HostValue& coefficients);
QUORBIT_EXPORT void MatPow(HostValue& result, const HostValue& matrix, std::int32_t power);
QUORBIT_EXPORT void SymPow(HostValue& result, const HostValue& matrix, double power);
QUORBIT_EXPORT void dProject(HostValue& result, const HostValue& matrix, const HostValue& vector, std::int32_t steps);
QUORBIT_EXPORT void dRowMatrixMult(HostValue& result, const HostValue& flat, const HostValue& vector);

}  // namespace quorbit
