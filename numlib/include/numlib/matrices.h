#pragma once
// Vectors and matrices of extended reals and the dense linear algebra on them.
//
// Arrays are value types with the library's index convention: allocating with
// upper index n gives indices 0..n, all zero; a negative n releases. Most
// routines work on a slice Lb..Ub (bounds inclusive) and leave index 0 unused.
// A Matrix is stored contiguously row by row, so M[i] is a pointer to row i
// and M[i][j] is row i, column j.
//
// Error convention: numerical failures are returned as a MatrixStatus (the
// decomposition as an SvdResult), never a MathStatus. A slice that lies
// outside an array is a caller's mistake and throws std::out_of_range before
// anything is written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "numlib/elementary_functions.h"

namespace numlib {

// ---------------------------------------------------------------------------
// Array types
// ---------------------------------------------------------------------------

template <class T>
class Array {
 public:
  Array() = default;
  // Indices 0..ub, all zero; ub < 0 gives an empty (released) array.
  explicit Array(int ub) { Alloc(ub); }

  // Resizes to 0..ub and zeroes every element; ub < 0 releases.
  void Alloc(int ub) {
    if (ub < 0) {
      std::vector<T>().swap(data_);
    } else {
      data_.assign(static_cast<std::size_t>(ub) + 1, T{});
    }
  }
  // The upper index; -1 when released.
  [[nodiscard]] int Ub() const { return static_cast<int>(data_.size()) - 1; }
  [[nodiscard]] bool Empty() const { return data_.empty(); }
  [[nodiscard]] std::size_t size() const { return data_.size(); }

  T& operator[](int i) { return data_[static_cast<std::size_t>(i)]; }
  const T& operator[](int i) const { return data_[static_cast<std::size_t>(i)]; }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }

  friend bool operator==(const Array&, const Array&) = default;

 private:
  std::vector<T> data_;
};

// Extended reals; IntVector: 32-bit integers (pivots, permutations, counts).
using Vector = Array<extended>;
using IntVector = Array<std::int32_t>;

class Matrix {
 public:
  Matrix() = default;
  // Rows 0..ub1, columns 0..ub2, all zero; either negative gives an empty matrix.
  Matrix(int ub1, int ub2) { Alloc(ub1, ub2); }

  // Resizes and zeroes every element; either bound negative releases.
  void Alloc(int ub1, int ub2);
  [[nodiscard]] int RowUb() const { return rowUb_; }
  [[nodiscard]] int ColUb() const { return colUb_; }
  [[nodiscard]] bool Empty() const { return data_.empty(); }

  extended* operator[](int i) { return data_.data() + static_cast<std::size_t>(i) * stride_; }
  const extended* operator[](int i) const { return data_.data() + static_cast<std::size_t>(i) * stride_; }

  friend bool operator==(const Matrix&, const Matrix&) = default;

 private:
  std::vector<extended> data_;
  int rowUb_ = -1;
  int colUb_ = -1;
  std::size_t stride_ = 0;
};

// Throw std::out_of_range (naming the routine) when a non-empty slice lb..ub,
// or block of rows lb1..ub1 and columns lb2..ub2, lies outside its array.
template <class T>
void RequireSlice(const char* routine, const Array<T>& v, int lb, int ub);
void RequireBlock(const char* routine, const Matrix& m, int lb1, int ub1, int lb2, int ub2);

// The allocation routines of the library's interface.
inline void AllocVector(Vector& v, int n) { v.Alloc(n); }
inline void AllocIntVector(IntVector& v, int n) { v.Alloc(n); }
inline void AllocMatrix(Matrix& m, int n1, int n2) { m.Alloc(n1, n2); }

// ---------------------------------------------------------------------------
// Copying and slicing (bounds inclusive; an empty range does nothing)
// ---------------------------------------------------------------------------

// Exchanges m[i][k] and m[j][k] for k = lb..ub.
void SwapRows(int i, int j, Matrix& m, int lb, int ub);
// Exchanges m[k][i] and m[k][j] for k = lb..ub.
void SwapColumns(int i, int j, Matrix& m, int lb, int ub);
// dest[i] := source[i], i = lb..ub.
void CopyVectorSlice(Vector& dest, const Vector& source, int lb, int ub);
// dest[i][j] := source[i][j] for rows lb1..ub1, columns lb2..ub2.
void CopyMatrixBlock(Matrix& dest, const Matrix& source, int lb1, int lb2, int ub1, int ub2);
// m[i][col] := v[i], i = lb..ub.
void SetMatrixColumn(Matrix& m, const Vector& v, int lb, int ub, int col);
// v[i] := m[i][col], i = lb..ub.
void GetMatrixColumn(Vector& v, const Matrix& m, int lb, int ub, int col);
// Smallest (largest) of v[lb..ub], the first of equals; ub < lb gives v[lb].
[[nodiscard]] extended VectorMinimum(const Vector& v, int lb, int ub);
[[nodiscard]] extended VectorMaximum(const Vector& v, int lb, int ub);
// b[j][i] := a[i][j] for rows i = lb1..ub1 and columns j = lb2..ub2 of a (b may be a).
void TransposeMatrix(const Matrix& a, int lb1, int lb2, int ub1, int ub2, Matrix& b);

// ---------------------------------------------------------------------------
// Linear algebra (square matrices over lb..ub unless rows lb..ub1 and
// columns lb..ub2 are given)
// ---------------------------------------------------------------------------

// The outcome of the matrix routines.
enum class MatrixStatus : std::int32_t {
  Ok = 0,
  Singular = -1,             // a pivot, row or column below MachineEpsilon
  NoConvergence = -2,        // a singular value did not converge in 30 sweeps
  NotPositiveDefinite = -3,  // a non-positive Cholesky pivot
  Overflow = -4,             // a floating-point fault in a product (overflow, an infinite or undefined element)
};

// The outcome of SingularValueDecompose: on NoConvergence, unconverged is the
// index of the singular value that did not converge (otherwise 0).
struct SvdResult {
  MatrixStatus status = MatrixStatus::Ok;
  int unconverged = 0;

  friend bool operator==(const SvdResult&, const SvdResult&) = default;
};

// c[i][j] := sum over k = 1..colsA of a[i][k] b[k][j], in extended precision
// with k in order, for i = 1..rowsA and j = 1..colsB; c is allocated by the
// caller and is neither a nor b. The rows of c are shared on the worker pool
// (each computed whole by one thread: the same on any number of threads).
// When colsA differs from rowsB nothing is done (Ok, c untouched). Overflow
// when the product raises a floating-point fault; the fault is not left
// behind, the caller's flags are kept.
[[nodiscard]] MatrixStatus MatrixProduct(const Matrix& a, const Matrix& b, Matrix& c, int rowsA, int colsA, int rowsB,
                                         int colsB);

// Solves a x = b and inverts a by Gauss-Jordan elimination with full
// pivoting; a and b are only read (ainv and x may be the same objects as a and
// b). On Singular ainv, x and det hold their partly eliminated state.
[[nodiscard]] MatrixStatus SolveGaussJordan(const Matrix& a, const Vector& b, int lb, int ub, Matrix& ainv, Vector& x,
                                            extended& det);
// The inverse alone, by the same elimination.
[[nodiscard]] MatrixStatus InvertMatrix(const Matrix& a, int lb, int ub, Matrix& ainv);
// The determinant, 0 when singular. a is overwritten by what the elimination
// leaves: the inverse taken in the pivoting's row and column order.
[[nodiscard]] extended MatrixDeterminant(Matrix& a, int lb, int ub);
// Cholesky factor: reads the diagonal and lower part of a, writes the
// diagonal and lower part of l (which may be a). NotPositiveDefinite when a
// pivot is not positive, with the columns before it already written.
[[nodiscard]] MatrixStatus CholeskyFactor(const Matrix& a, int lb, int ub, Matrix& l);
// Crout LU factorisation with implicit partial pivoting, in place: l (unit
// diagonal implied) below the diagonal, u on and above it, of the row-permuted
// matrix; perm[j] is the row exchanged with row j at step j (perm is
// reallocated 0..ub). A zero pivot is replaced by MachineEpsilon.
[[nodiscard]] MatrixStatus LUFactor(Matrix& a, int lb, int ub, IntVector& perm);
// The same, recording the interchanges in LUPermutation.
[[nodiscard]] MatrixStatus LUFactor(Matrix& a, int lb, int ub);
extern IntVector LUPermutation;

// Golub-Reinsch singular value decomposition a = u diag(s) v^T of the
// ub1 x ub2 block of a: a is overwritten by u, s[lb..ub2] receives the
// (unsorted, non-negative) singular values, v[lb..ub2][lb..ub2] receives v.
[[nodiscard]] SvdResult SingularValueDecompose(Matrix& a, int lb, int ub1, int ub2, Vector& s, Matrix& v);
// s[i] := 0 wherever s[i] < tol * VectorMaximum(s, lb, ub).
void ZeroSmallSingularValues(Vector& s, int lb, int ub, extended tol);
// Sorts s[1..n] into descending order (a selection sort: each pass takes the
// largest of the rest, a later position winning ties), carrying column k of
// m (rows 0..rows, 0..n when rows is 0) along with s[k].
void SortSingularColumns(Vector& s, Matrix& m, int n, int rows);
// Puts the columns of u (rows 0..m) and of v (rows 0..n) into the descending
// order of the singular values s[1..n], which are sorted too.
void SortSingularValueDecomposition(Matrix& u, Vector& s, Matrix& v, int n, int m);
// x[lb..ub2] := v diag(1/s) u^T b, skipping every s[j] that is not > 0.
void SolveBySingularValues(const Matrix& u, const Vector& s, const Matrix& v, const Vector& b, int lb, int ub1, int ub2,
                           Vector& x);
// Modified Gram-Schmidt QR of the ub1 x ub2 block of a: a is overwritten by q
// (orthonormal columns), r[lb..ub2][lb..ub2] receives the upper triangle.
// Singular when a column becomes zero.
[[nodiscard]] MatrixStatus QRFactor(Matrix& a, int lb, int ub1, int ub2, Matrix& r);
// Least squares from the QR factors: x := r^-1 q^T b (no check of r's diagonal).
void SolveByQR(const Matrix& q, const Matrix& r, const Vector& b, int lb, int ub1, int ub2, Vector& x);

// Gives rows first..first+count-1 of a matrix of `cols` columns, column by
// column: columns[j * count + i] := A(first + i, j), all 0-based.
using RowBlockReader = std::function<void(int first, int count, extended* columns)>;
// The triangle R of A = Q R for the rows x cols matrix A that `read` gives
// (0-based rows 0..cols-1 and columns 0..cols-1, zero below the diagonal
// and in the rows of a short A beyond its last), by Householder reflections;
// Q is not formed, A not kept. A tall A is read and reduced in blocks of a
// fixed number of rows on the worker pool, and the blocks' triangles,
// stacked in block order, are reduced in turn: the outcome depends on A
// alone, never on the number of threads. R^T R = A^T A, so R gives the
// least-squares solution, the singular values and the right singular
// vectors of A.
[[nodiscard]] Matrix HouseholderTriangle(int rows, int cols, const RowBlockReader& read);

namespace detail {
[[noreturn]] void ThrowOutOfRange(const char* routine);
}  // namespace detail

template <class T>
void RequireSlice(const char* routine, const Array<T>& v, int lb, int ub) {
  if (lb <= ub && (lb < 0 || ub > v.Ub())) detail::ThrowOutOfRange(routine);
}

}  // namespace numlib
