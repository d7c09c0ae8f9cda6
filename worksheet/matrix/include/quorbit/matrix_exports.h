// Matrix algebra exports: inverse, correlation from covariance, Cholesky, LU,
// QR and singular value decompositions, least-squares solutions, determinant
// and its relatives, eigenvalues and eigenvectors, polynomial roots, matrix
// powers, population projection and a flattened matrix-vector product; with
// the plain matrix product, the eigenvector scaling and the descending sorts
// of eigen- and singular values that other families call.
//
// Matrix arguments are read with RangeToMatrix (1-based, every cell a
// number); results are host arrays with lower bounds 1 (dProject's from 0).
// Each export's failures follow its own rule: a message text in one cell, an
// error result (a 1 x 1 array holding a library code), a plain code, an
// empty value, or the result array with every cell 999996; see each export.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// c[i][j] := sum over k = 1..colsA of a[i][k] b[k][j] (extended precision, k
// in order) for i = 1..rowsA, j = 1..colsB; c must be allocated. Returns 0,
// also when colsA differs from rowsB (c is then untouched), and -1 when the
// product fails (a block outside its matrix, a floating-point fault).
std::int32_t MatrixProduct(const Matrix& a, const Matrix& b, Matrix& c, std::int32_t rowsA, std::int32_t colsA,
                           std::int32_t rowsB, std::int32_t colsB) noexcept;

// Scales v[lb..ub] in place. Mode 0: divides by the sum, unless the sum is 0
// or exactly 1. Mode 2: divides by the element of largest magnitude (the
// first of equal magnitudes, sign kept), unless it is 0. Any other mode, or
// ub < lb, leaves v alone.
void ScaleEigenvector(Vector& v, std::int32_t lb, std::int32_t ub, std::int32_t mode);

// Reads a square matrix the way dEigVal, dEigVect and dLife do: n is the
// column count; with more rows than columns only the first n rows are read
// (and must be numbers); with fewer the reading fails.
bool RangeToSquareMatrix(const HostValue& value, Matrix& m, std::int32_t& n);

// Selection sorts into descending order of re[1..n] (or s[1..n]). Each pass i
// takes the largest of positions i..n, a later position winning ties, and
// swaps it into position i, carrying along:
//   SortEigenvalues: im[k];
//   SortEigenvectors: im[k] and row k of w (elements 0..width, 0..n when width is 0);
//   SortSingularColumns: column k of m (rows 0..rows, 0..n when rows is 0).
void SortEigenvalues(Vector& re, Vector& im, std::int32_t n);
void SortEigenvectors(Vector& re, Vector& im, Matrix& w, std::int32_t width, std::int32_t n);
void SortSingularColumns(Vector& s, Matrix& m, std::int32_t n, std::int32_t rows);
// Puts the columns of u (rows 0..m) and of v (rows 0..n) into the descending
// order of the singular values s[1..n], which are sorted too.
void SortSingularValueDecomposition(Matrix& u, Vector& s, Matrix& v, std::int32_t n, std::int32_t m);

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
