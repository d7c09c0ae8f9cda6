#pragma once
// Eigenvalues and eigenvectors of real square matrices over Lb..Ub, in
// extended precision: the Jacobi rotation method for symmetric matrices, and
// for general matrices balancing, reduction to upper Hessenberg form by
// stabilised elementary transformations and the Francis double-shift QR
// iteration (the Handbook/EISPACK balanc, elmhes, eltran, hqr, hqr2, balbak
// and cdiv, in the form that finds negligible quantities by comparing x + y
// with x). Also the roots of a polynomial of any degree as the eigenvalues of
// its companion matrix.
//
// Error convention: numerical outcomes are an EigenStatus (carried in a
// result with the index that did not converge where the QR iteration runs),
// never a MathStatus; a slice outside its array throws
// std::out_of_range, and a polynomial without a usable companion matrix
// std::invalid_argument, before anything is written. No module state.
#include <cstdint>

#include "numlib/matrices.h"

namespace numlib {

enum class EigenStatus : std::int32_t {
  Ok = 0,
  // Jacobi: more than maxIter rotations; QR iteration: its budget of 30 n
  // iterations (shared by all eigenvalues) ran out.
  NoConvergence = -2,
};

// The outcome of the QR iteration and the routines built on it: on
// NoConvergence, unconverged is the index of the eigenvalue being sought
// (otherwise 0).
struct EigenResult {
  EigenStatus status = EigenStatus::Ok;
  int unconverged = 0;

  friend bool operator==(const EigenResult&, const EigenResult&) = default;
};

// The outcome of PolynomialRoots: the QR iteration's status and index, and
// on Ok the number of roots whose imaginary part is exactly 0.
struct PolynomialRootsResult {
  EigenStatus status = EigenStatus::Ok;
  int unconverged = 0;
  std::int32_t realRoots = 0;

  friend bool operator==(const PolynomialRootsResult&, const PolynomialRootsResult&) = default;
};

// Scales v[lb..ub] in place. Mode 0: divides by the sum, unless the sum is 0
// or exactly 1. Mode 2: divides by the element of largest magnitude (the
// first of equal magnitudes, sign kept), unless it is 0. Any other mode, or
// ub < lb, leaves v alone.
void ScaleEigenvector(Vector& v, int lb, int ub, int mode);
// Selection sorts into descending order of re[1..n]: each pass i takes the
// largest of positions i..n, a later position winning ties, and swaps it into
// position i, carrying im[k] along, and for SortEigenvectors row k of w
// (elements 0..width, 0..n when width is 0).
void SortEigenvalues(Vector& re, Vector& im, int n);
void SortEigenvectors(Vector& re, Vector& im, Matrix& w, int width, int n);

// Jacobi method. Reads the diagonal and upper triangle of a and overwrites
// them (the lower triangle is untouched). On success lambda[lb..ub] holds the
// eigenvalues in decreasing order and the columns of v[lb..ub][lb..ub] the
// matching unit eigenvectors, each with a non-negative first element.
// maxIter counts single rotations of the search for the largest element,
// which ends when |1 - (squared Frobenius norm) / (sum of squared diagonal)|
// < tol. Cyclic sweeps then rotate every element not negligible against its
// diagonal pair (|a_pq| <= eps sqrt(|a_pp a_qq|)), so that small and close
// eigenvalues come out to about eps relative whatever tol; they do not count
// against maxIter. A matrix whose upper triangle is zero (diagonal, or 1 x 1)
// gives its sorted diagonal and the identity.
[[nodiscard]] EigenStatus SymmetricJacobiEigen(Matrix& a, int lb, int ub, std::int32_t maxIter, extended tol, Matrix& v,
                                               Vector& lambda);

// Eigenvalues of a general matrix (a is overwritten) in the order the QR
// iteration finds them: real parts wr, imaginary parts wi; a complex pair
// occupies two positions, the one with positive imaginary part first.
[[nodiscard]] EigenResult GeneralEigenvalues(Matrix& a, int lb, int ub, Vector& wr, Vector& wi);
// The same with eigenvectors in the columns of v (not normalised): for a real
// eigenvalue at j, column j; for a complex pair at j (wi[j] > 0) and j + 1,
// columns j and j + 1 hold the real and imaginary parts of the eigenvector of
// the eigenvalue at j. On failure v is not meaningful.
[[nodiscard]] EigenResult GeneralEigenvectors(Matrix& a, int lb, int ub, Vector& wr, Vector& wi, Matrix& v);

// Building blocks. Balancing (Parlett-Reinsch, powers of 2): rows and columns
// outside low..high isolate eigenvalues on the diagonal; scale[j] holds the
// scaling factor for j in low..high, elsewhere the index exchanged with j.
void BalanceMatrix(Matrix& a, int lb, int ub, std::int32_t& low, std::int32_t& high, Vector& scale);
// Reduction to upper Hessenberg form; the multipliers stay below the
// subdiagonal and perm[m] records the row exchanged at step m.
void ReduceToHessenberg(Matrix& a, int lb, int ub, std::int32_t low, std::int32_t high, IntVector& perm);
// v := the transformations of ReduceToHessenberg.
void AccumulateHessenberg(const Matrix& a, int lb, int ub, std::int32_t low, std::int32_t high, const IntVector& perm,
                          Matrix& v);
// QR iteration on an upper Hessenberg h (overwritten).
[[nodiscard]] EigenResult HessenbergQrEigenvalues(Matrix& h, int lb, int ub, std::int32_t low, std::int32_t high,
                                                  Vector& wr, Vector& wi);
// The same, applying the transformations to the columns of v as well and
// back-substituting for the eigenvectors.
[[nodiscard]] EigenResult HessenbergQrEigenvectors(Matrix& h, int lb, int ub, std::int32_t low, std::int32_t high,
                                                   Vector& wr, Vector& wi, Matrix& v);
// Undoes the balancing on the columns lb..m of v (nothing when m < lb).
void BalanceBackTransform(Matrix& v, int lb, int ub, std::int32_t low, std::int32_t high, const Vector& scale, int m);
// (cr + i ci) := (ar + i ai) / (br + i bi), scaled against overflow.
void ComplexDivide(extended ar, extended ai, extended br, extended bi, extended& cr, extended& ci);

// Roots of coef[0] + coef[1] x + ... + coef[deg] x^deg as the eigenvalues of
// the companion matrix, stored at re[1..deg] and
// im[1..deg] in the order found, with the number of roots whose imaginary
// part is exactly 0. When the QR iteration fails the roots found are left at
// positions 0..deg - 1. deg < 1 gives no roots; a
// zero coef[deg] or a coefficient that is not finite throws
// std::invalid_argument.
[[nodiscard]] PolynomialRootsResult PolynomialRoots(const Vector& coef, int deg, Vector& re, Vector& im);

}  // namespace numlib
