#include "numlib/matrices.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "descending_sort.h"
#include "platform/parallel.h"
#include "platform/progress.h"

namespace numlib {

// ---------------------------------------------------------------------------
// Array types
// ---------------------------------------------------------------------------

void Matrix::Alloc(int ub1, int ub2) {
  if (ub1 < 0 || ub2 < 0) {
    std::vector<extended>().swap(data_);
    rowUb_ = colUb_ = -1;
    stride_ = 0;
    return;
  }
  const std::size_t rows = static_cast<std::size_t>(ub1) + 1;
  const std::size_t cols = static_cast<std::size_t>(ub2) + 1;
  data_.assign(rows * cols, 0.0L);
  rowUb_ = ub1;
  colUb_ = ub2;
  stride_ = cols;
}

// ---------------------------------------------------------------------------
// Slice checks: a slice outside its array is the caller's mistake
// ---------------------------------------------------------------------------

namespace detail {
void ThrowOutOfRange(const char* routine) {
  throw std::out_of_range(std::string(routine) + ": index range outside the array");
}
}  // namespace detail

void RequireBlock(const char* routine, const Matrix& m, int lb1, int ub1, int lb2, int ub2) {
  if (lb1 <= ub1 && lb2 <= ub2 && (lb1 < 0 || lb2 < 0 || ub1 > m.RowUb() || ub2 > m.ColUb()))
    detail::ThrowOutOfRange(routine);
}

namespace {

void CheckIndex(const char* routine, int i, int ub) {
  if (i < 0 || i > ub) detail::ThrowOutOfRange(routine);
}

}  // namespace

// ---------------------------------------------------------------------------
// Copying and slicing
// ---------------------------------------------------------------------------

void SwapRows(int i, int j, Matrix& m, int lb, int ub) {
  if (lb > ub) return;
  CheckIndex("SwapRows", i, m.RowUb());
  CheckIndex("SwapRows", j, m.RowUb());
  RequireBlock("SwapRows", m, 0, 0, lb, ub);
  if (i == j) return;
  std::swap_ranges(m[i] + lb, m[i] + ub + 1, m[j] + lb);
}

void SwapColumns(int i, int j, Matrix& m, int lb, int ub) {
  if (lb > ub) return;
  CheckIndex("SwapColumns", i, m.ColUb());
  CheckIndex("SwapColumns", j, m.ColUb());
  RequireBlock("SwapColumns", m, lb, ub, 0, 0);
  if (i == j) return;
  for (int k = lb; k <= ub; ++k) std::swap(m[k][i], m[k][j]);
}

void CopyVectorSlice(Vector& dest, const Vector& source, int lb, int ub) {
  if (lb > ub) return;
  RequireSlice("CopyVectorSlice", dest, lb, ub);
  RequireSlice("CopyVectorSlice", source, lb, ub);
  std::copy(source.data() + lb, source.data() + ub + 1, dest.data() + lb);
}

void CopyMatrixBlock(Matrix& dest, const Matrix& source, int lb1, int lb2, int ub1, int ub2) {
  if (lb1 > ub1 || lb2 > ub2) return;
  RequireBlock("CopyMatrixBlock", dest, lb1, ub1, lb2, ub2);
  RequireBlock("CopyMatrixBlock", source, lb1, ub1, lb2, ub2);
  for (int i = lb1; i <= ub1; ++i) std::copy(source[i] + lb2, source[i] + ub2 + 1, dest[i] + lb2);
}

void SetMatrixColumn(Matrix& m, const Vector& v, int lb, int ub, int col) {
  if (lb > ub) return;
  RequireBlock("SetMatrixColumn", m, lb, ub, col, col);
  RequireSlice("SetMatrixColumn", v, lb, ub);
  for (int i = lb; i <= ub; ++i) m[i][col] = v[i];
}

void GetMatrixColumn(Vector& v, const Matrix& m, int lb, int ub, int col) {
  if (lb > ub) return;
  RequireBlock("GetMatrixColumn", m, lb, ub, col, col);
  RequireSlice("GetMatrixColumn", v, lb, ub);
  for (int i = lb; i <= ub; ++i) v[i] = m[i][col];
}

extended VectorMinimum(const Vector& v, int lb, int ub) {
  RequireSlice("VectorMinimum", v, lb, std::max(lb, ub));
  extended r = v[lb];
  for (int i = lb + 1; i <= ub; ++i)
    if (v[i] < r) r = v[i];
  return r;
}

extended VectorMaximum(const Vector& v, int lb, int ub) {
  RequireSlice("VectorMaximum", v, lb, std::max(lb, ub));
  extended r = v[lb];
  for (int i = lb + 1; i <= ub; ++i)
    if (v[i] > r) r = v[i];
  return r;
}

void TransposeMatrix(const Matrix& a, int lb1, int lb2, int ub1, int ub2, Matrix& b) {
  if (lb1 > ub1 || lb2 > ub2) return;
  RequireBlock("TransposeMatrix", a, lb1, ub1, lb2, ub2);
  RequireBlock("TransposeMatrix", b, lb2, ub2, lb1, ub1);
  if (&a == &b) {  // in place: transpose from a copy
    const Matrix copy = a;
    TransposeMatrix(copy, lb1, lb2, ub1, ub2, b);
    return;
  }
  // In tiles of rows, so that the rows read and the runs written stay in the cache.
  constexpr int kTileRows = 64;
  for (int i0 = lb1; i0 <= ub1; i0 += kTileRows) {
    const int i1 = std::min(ub1, i0 + kTileRows - 1);
    for (int j = lb2; j <= ub2; ++j) {
      extended* out = b[j];
      for (int i = i0; i <= i1; ++i) out[i] = a[i][j];
    }
  }
}

// ---------------------------------------------------------------------------
// Product
// ---------------------------------------------------------------------------

MatrixStatus MatrixProduct(const Matrix& a, const Matrix& b, Matrix& c, int rowsA, int colsA, int rowsB, int colsB) {
  if (colsA != rowsB) return MatrixStatus::Ok;
  RequireBlock("MatrixProduct", a, 1, rowsA, 1, colsA);
  RequireBlock("MatrixProduct", b, 1, rowsB, 1, colsB);
  RequireBlock("MatrixProduct", c, 1, rowsA, 1, colsB);
  // A fault of the product is its own failure: reported by the status, not
  // left behind for the caller's handler; faults from before are kept.
  constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  std::fexcept_t before;
  std::fegetexceptflag(&before, kFaults);
  std::feclearexcept(kFaults);
  // Row i of c accumulates a[i][k] times row k of b, k in order: each element
  // sums its terms in the order k = 1, 2, ..., along rows.
  constexpr int kRowsPerJob = 8;
  const int jobs = (rowsA + kRowsPerJob - 1) / kRowsPerJob;
  platform::ParallelForReporting(jobs, static_cast<double>(rowsA) * colsA * colsB, [&](int job) {
    const int first = 1 + job * kRowsPerJob;
    const int last = std::min(rowsA, first + kRowsPerJob - 1);
    for (int i = first; i <= last; ++i) {
      extended* ci = c[i];
      std::fill(ci + 1, ci + colsB + 1, 0.0L);
      const extended* ai = a[i];
      for (int k = 1; k <= colsA; ++k) {
        const extended aik = ai[k];
        const extended* bk = b[k];
        for (int j = 1; j <= colsB; ++j) ci[j] += aik * bk[j];
      }
    }
  });
  const bool fault = std::fetestexcept(kFaults) != 0;
  std::fesetexceptflag(&before, kFaults);
  return fault ? MatrixStatus::Overflow : MatrixStatus::Ok;
}

// ---------------------------------------------------------------------------
// Gauss-Jordan elimination with full pivoting
// ---------------------------------------------------------------------------

namespace {

// The element of largest magnitude in a block, the first of equals row by
// row; magnitude -1 (and row, col 0) when the block holds no number.
struct Pivot {
  extended magnitude = -1.0L;
  int row = 0;
  int col = 0;
};

// The first element of largest magnitude in columns c0..ub of row i, if it
// is larger than best's.
void LargerInRow(const extended* row, int i, int c0, int ub, Pivot& best) {
  for (int j = c0; j <= ub; ++j) {
    const extended t = std::fabs(row[j]);
    if (t > best.magnitude) best = {t, i, j};
  }
}

// Rows of the elimination that one job of the worker pool takes.
constexpr int kEliminationRowsPerJob = 16;

// Eliminates m (and x when given) in place over lb..ub. On return m holds the
// inverse in the row and column order of the interchanges, which prow and pcol
// record; det is the determinant. Singular as soon as a pivot is below
// MachineEpsilon, leaving the partly eliminated state.
//
// The rows of each step are updated on the worker pool, each row by one
// thread with the same operations in the same order, and each job looks for
// the next pivot among the rows it updated; the jobs' candidates are taken in
// row order, so the pivot is the first of equals row by row as in a single
// search, and the outcome does not depend on the number of threads.
MatrixStatus GaussJordanEliminate(Matrix& m, Vector* x, int lb, int ub, IntVector& prow, IntVector& pcol,
                                  extended& det) {
  det = 1.0L;
  const platform::ProgressLoop progress;
  Vector mcol(ub);
  const int n = ub - lb + 1;
  const int jobs = (n + kEliminationRowsPerJob - 1) / kEliminationRowsPerJob;
  std::vector<Pivot> candidates(static_cast<std::size_t>(std::max(jobs, 1)));
  Pivot next;  // the largest element of rows and columns k..ub
  for (int i = lb; i <= ub; ++i) LargerInRow(m[i], i, lb, ub, next);
  for (int k = lb; k <= ub; ++k) {
    // Pivot: the first element of largest magnitude, row by row from (k, k).
    int pr = k, pc = k;
    extended pvt = m[k][k];
    extended best = std::fabs(pvt);
    if (next.magnitude > best) {
      best = next.magnitude;
      pr = next.row;
      pc = next.col;
      pvt = m[pr][pc];
    }
    if (best < kMachineEpsilon) return MatrixStatus::Singular;
    prow[k] = pr;
    pcol[k] = pc;
    det *= pvt;
    if (pr != k) det = -det;
    if (pc != k) det = -det;
    if (pr != k) {
      std::swap_ranges(m[pr] + lb, m[pr] + ub + 1, m[k] + lb);
      if (x) std::swap((*x)[pr], (*x)[k]);
    }
    if (pc != k)
      for (int i = lb; i <= ub; ++i) std::swap(m[i][pc], m[i][k]);

    for (int i = lb; i <= ub; ++i) {
      mcol[i] = m[i][k];
      m[i][k] = 0.0L;
    }
    mcol[k] = 0.0L;
    extended* rk = m[k];
    rk[k] = 1.0L;
    for (int j = lb; j <= ub; ++j) rk[j] /= pvt;
    if (x) (*x)[k] /= pvt;

    platform::ParallelFor(jobs, static_cast<double>(n) * n, [&](int job) {
      const int first = lb + job * kEliminationRowsPerJob;
      const int last = std::min(ub, first + kEliminationRowsPerJob - 1);
      Pivot found;
      for (int i = first; i <= last; ++i) {
        extended* ri = m[i];
        const extended f = mcol[i];
        if (f != 0) {  // else row i is unchanged by this step
          for (int j = lb; j <= ub; ++j) ri[j] -= f * rk[j];
          if (x) (*x)[i] -= f * (*x)[k];
        }
        if (i > k) LargerInRow(ri, i, k + 1, ub, found);
      }
      candidates[static_cast<std::size_t>(job)] = found;
    });
    next = Pivot();
    for (const Pivot& c : candidates)
      if (c.magnitude > next.magnitude) next = c;
    progress.Report(k - lb + 1, n);
  }
  return MatrixStatus::Ok;
}

// Undoes the interchanges of GaussJordanEliminate: column exchanges of the
// matrix become row exchanges of its inverse and of the solution, and row
// exchanges become column exchanges.
void GaussJordanUnscramble(Matrix& m, Vector* x, int lb, int ub, const IntVector& prow, const IntVector& pcol) {
  for (int i = ub; i >= lb; --i) {
    if (pcol[i] != i) {
      std::swap_ranges(m[pcol[i]] + lb, m[pcol[i]] + ub + 1, m[i] + lb);
      if (x) std::swap((*x)[pcol[i]], (*x)[i]);
    }
  }
  for (int j = ub; j >= lb; --j) {
    if (prow[j] != j)
      for (int i = lb; i <= ub; ++i) std::swap(m[i][prow[j]], m[i][j]);
  }
}

}  // namespace

MatrixStatus SolveGaussJordan(const Matrix& a, const Vector& b, int lb, int ub, Matrix& ainv, Vector& x,
                              extended& det) {
  RequireBlock("SolveGaussJordan", a, lb, ub, lb, ub);
  RequireBlock("SolveGaussJordan", ainv, lb, ub, lb, ub);
  RequireSlice("SolveGaussJordan", b, lb, ub);
  RequireSlice("SolveGaussJordan", x, lb, ub);
  if (&ainv != &a) CopyMatrixBlock(ainv, a, lb, lb, ub, ub);
  if (&x != &b) CopyVectorSlice(x, b, lb, ub);
  IntVector prow(ub), pcol(ub);
  const MatrixStatus status = GaussJordanEliminate(ainv, &x, lb, ub, prow, pcol, det);
  if (status != MatrixStatus::Ok) return status;
  GaussJordanUnscramble(ainv, &x, lb, ub, prow, pcol);
  return MatrixStatus::Ok;
}

MatrixStatus InvertMatrix(const Matrix& a, int lb, int ub, Matrix& ainv) {
  RequireBlock("InvertMatrix", a, lb, ub, lb, ub);
  RequireBlock("InvertMatrix", ainv, lb, ub, lb, ub);
  if (&ainv != &a) CopyMatrixBlock(ainv, a, lb, lb, ub, ub);
  IntVector prow(ub), pcol(ub);
  extended det;
  const MatrixStatus status = GaussJordanEliminate(ainv, nullptr, lb, ub, prow, pcol, det);
  if (status != MatrixStatus::Ok) return status;
  GaussJordanUnscramble(ainv, nullptr, lb, ub, prow, pcol);
  return MatrixStatus::Ok;
}

extended MatrixDeterminant(Matrix& a, int lb, int ub) {
  RequireBlock("MatrixDeterminant", a, lb, ub, lb, ub);
  IntVector prow(ub), pcol(ub);
  extended det;
  if (GaussJordanEliminate(a, nullptr, lb, ub, prow, pcol, det) != MatrixStatus::Ok) return 0.0L;
  return det;
}

// ---------------------------------------------------------------------------
// Cholesky and LU
// ---------------------------------------------------------------------------

MatrixStatus CholeskyFactor(const Matrix& a, int lb, int ub, Matrix& l) {
  RequireBlock("CholeskyFactor", a, lb, ub, lb, ub);
  RequireBlock("CholeskyFactor", l, lb, ub, lb, ub);
  const platform::ProgressLoop progress;
  for (int k = lb; k <= ub; ++k) {
    const extended* lk = l[k];
    extended sum = 0.0L;
    for (int j = lb; j < k; ++j) sum += lk[j] * lk[j];
    const extended s = a[k][k] - sum;
    if (s <= 0) return MatrixStatus::NotPositiveDefinite;
    const extended d = std::sqrt(s);
    l[k][k] = d;
    for (int i = k + 1; i <= ub; ++i) {
      const extended* li = l[i];
      extended t = 0.0L;
      for (int j = lb; j < k; ++j) t += li[j] * lk[j];
      l[i][k] = (a[i][k] - t) / d;
    }
    progress.Report(k - lb + 1, ub - lb + 1);
  }
  return MatrixStatus::Ok;
}

IntVector LUPermutation;

MatrixStatus LUFactor(Matrix& a, int lb, int ub, IntVector& perm) {
  RequireBlock("LUFactor", a, lb, ub, lb, ub);
  perm.Alloc(ub);
  const platform::ProgressLoop progress;
  Vector scale(ub);
  for (int i = lb; i <= ub; ++i) {
    extended big = 0.0L;
    const extended* row = a[i];
    for (int j = lb; j <= ub; ++j) big = std::max(big, std::fabs(row[j]));
    if (big < kMachineEpsilon) return MatrixStatus::Singular;
    scale[i] = 1.0L / big;
  }
  // Column j is gathered into a contiguous work vector while it is reduced,
  // so that the inner products run along rows.
  Vector col(ub);
  for (int j = lb; j <= ub; ++j) {
    for (int i = lb; i <= ub; ++i) col[i] = a[i][j];
    for (int i = lb; i < j; ++i) {
      const extended* ri = a[i];
      extended sum = 0.0L;
      for (int k = lb; k < i; ++k) sum += ri[k] * col[k];
      col[i] -= sum;
    }
    extended big = 0.0L;
    int imax = j;
    for (int i = j; i <= ub; ++i) {
      const extended* ri = a[i];
      extended sum = 0.0L;
      for (int k = lb; k < j; ++k) sum += ri[k] * col[k];
      col[i] -= sum;
      const extended t = scale[i] * std::fabs(col[i]);
      if (t > big) {
        big = t;
        imax = i;
      }
    }
    for (int i = lb; i <= ub; ++i) a[i][j] = col[i];
    if (imax != j) {
      std::swap_ranges(a[imax] + lb, a[imax] + ub + 1, a[j] + lb);
      scale[imax] = scale[j];
    }
    perm[j] = imax;
    if (a[j][j] == 0) a[j][j] = kMachineEpsilon;
    if (j < ub) {
      const extended inv = 1.0L / a[j][j];
      for (int i = j + 1; i <= ub; ++i) a[i][j] *= inv;
    }
    progress.Report(j - lb + 1, ub - lb + 1);
  }
  return MatrixStatus::Ok;
}

MatrixStatus LUFactor(Matrix& a, int lb, int ub) { return LUFactor(a, lb, ub, LUPermutation); }

// ---------------------------------------------------------------------------
// Singular value decomposition (Golub and Reinsch)
// ---------------------------------------------------------------------------

namespace {

// Plane rotation of columns p and q of m over rows lb..ub:
// (p, q) := (p c + q s, q c - p s).
void RotateColumns(Matrix& m, int p, int q, int lb, int ub, extended c, extended s) {
  for (int r = lb; r <= ub; ++r) {
    extended* row = m[r];
    const extended y = row[p];
    const extended z = row[q];
    row[p] = y * c + z * s;
    row[q] = z * c - y * s;
  }
}

}  // namespace

SvdResult SingularValueDecompose(Matrix& a, int lb, int ub1, int ub2, Vector& s, Matrix& v) {
  RequireBlock("SingularValueDecompose", a, lb, ub1, lb, ub2);
  RequireBlock("SingularValueDecompose", v, lb, ub2, lb, ub2);
  RequireSlice("SingularValueDecompose", s, lb, ub2);
  const int m = ub1, n = ub2;
  if (lb > n) return {};
  const platform::ProgressLoop progress;
  Vector e(n);     // superdiagonal
  Vector sums(n);  // inner products of one column (or row) with all later ones
  extended g = 0.0L, scale = 0.0L, anorm = 0.0L;
  int l = lb;

  // The three parts below report as equal stages of the caller's progress.
  const int order = n - lb + 1;
  platform::ProgressStages stages(3);

  // 1. Householder reduction to bidiagonal form.
  for (int i = lb; i <= n; ++i) {
    l = i + 1;
    e[i] = scale * g;
    g = scale = 0.0L;
    extended sq = 0.0L;
    if (i <= m) {
      for (int k = i; k <= m; ++k) scale += std::fabs(a[k][i]);
      if (scale != 0) {
        for (int k = i; k <= m; ++k) {
          a[k][i] /= scale;
          sq += a[k][i] * a[k][i];
        }
        const extended f = a[i][i];
        g = -TransferSign(std::sqrt(sq), f);
        const extended h = f * g - sq;
        a[i][i] = f - g;
        // Column transformation of columns l..n, accumulated row by row.
        for (int j = l; j <= n; ++j) sums[j] = 0.0L;
        for (int k = i; k <= m; ++k) {
          const extended* rk = a[k];
          const extended aki = rk[i];
          for (int j = l; j <= n; ++j) sums[j] += aki * rk[j];
        }
        for (int j = l; j <= n; ++j) sums[j] /= h;
        for (int k = i; k <= m; ++k) {
          extended* rk = a[k];
          const extended aki = rk[i];
          for (int j = l; j <= n; ++j) rk[j] += sums[j] * aki;
        }
        for (int k = i; k <= m; ++k) a[k][i] *= scale;
      }
    }
    s[i] = scale * g;
    g = scale = 0.0L;
    sq = 0.0L;
    if (i <= m && i != n) {
      extended* ri = a[i];
      for (int k = l; k <= n; ++k) scale += std::fabs(ri[k]);
      if (scale != 0) {
        for (int k = l; k <= n; ++k) {
          ri[k] /= scale;
          sq += ri[k] * ri[k];
        }
        const extended f = ri[l];
        g = -TransferSign(std::sqrt(sq), f);
        const extended h = f * g - sq;
        ri[l] = f - g;
        for (int k = l; k <= n; ++k) e[k] = ri[k] / h;
        for (int j = l; j <= m; ++j) {
          extended* rj = a[j];
          extended t = 0.0L;
          for (int k = l; k <= n; ++k) t += rj[k] * ri[k];
          for (int k = l; k <= n; ++k) rj[k] += t * e[k];
        }
        for (int k = l; k <= n; ++k) ri[k] *= scale;
      }
    }
    anorm = RealMax(anorm, std::fabs(s[i]) + std::fabs(e[i]));
    progress.Report(i - lb + 1, order);
  }

  // 2. Accumulation of the right-hand transformations into v ...
  stages.Next();
  for (int i = n; i >= lb; --i) {
    if (i < n) {
      if (g != 0) {
        const extended* ri = a[i];
        for (int j = l; j <= n; ++j) v[j][i] = (ri[j] / ri[l]) / g;  // double division avoids underflow
        for (int j = l; j <= n; ++j) sums[j] = 0.0L;
        for (int k = l; k <= n; ++k) {
          const extended* vk = v[k];
          const extended aik = ri[k];
          for (int j = l; j <= n; ++j) sums[j] += aik * vk[j];
        }
        for (int k = l; k <= n; ++k) {
          extended* vk = v[k];
          const extended vki = vk[i];
          for (int j = l; j <= n; ++j) vk[j] += sums[j] * vki;
        }
      }
      for (int j = l; j <= n; ++j) v[i][j] = v[j][i] = 0.0L;
    }
    v[i][i] = 1.0L;
    g = e[i];
    l = i;
    progress.Report(n - i + 1, 2 * order);
  }
  // ... and of the left-hand transformations into a, which becomes u.
  for (int i = std::min(m, n); i >= lb; --i) {
    l = i + 1;
    g = s[i];
    for (int j = l; j <= n; ++j) a[i][j] = 0.0L;
    if (g != 0) {
      g = 1.0L / g;
      for (int j = l; j <= n; ++j) sums[j] = 0.0L;
      for (int k = l; k <= m; ++k) {
        const extended* rk = a[k];
        const extended aki = rk[i];
        for (int j = l; j <= n; ++j) sums[j] += aki * rk[j];
      }
      const extended aii = a[i][i];
      for (int j = l; j <= n; ++j) sums[j] = (sums[j] / aii) * g;
      for (int k = i; k <= m; ++k) {
        extended* rk = a[k];
        const extended aki = rk[i];
        for (int j = l; j <= n; ++j) rk[j] += sums[j] * aki;
      }
      for (int j = i; j <= m; ++j) a[j][i] *= g;
    } else {
      for (int j = i; j <= m; ++j) a[j][i] = 0.0L;
    }
    a[i][i] += 1.0L;
    progress.Report(2 * order - (i - lb), 2 * order);
  }

  // 3. Diagonalisation of the bidiagonal form by implicit QR sweeps.
  stages.Next();
  for (int k = n; k >= lb; --k) {
    progress.Report(n - k, order);
    for (int its = 0;; ++its) {
      bool cancel = true;
      int nm = lb;
      for (l = k; l >= lb; --l) {
        nm = l - 1;
        // e[lb] is 0, so l = lb always stops (also when a NaN in the data
        // defeats the comparisons).
        if (l == lb || anorm + std::fabs(e[l]) == anorm) {
          cancel = false;
          break;
        }
        if (anorm + std::fabs(s[nm]) == anorm) break;
      }
      if (cancel) {
        // s[nm] is negligible: cancel e[l] by rotations from the left.
        extended c = 0.0L, sn = 1.0L;
        for (int i = l; i <= k; ++i) {
          const extended f = sn * e[i];
          e[i] = c * e[i];
          if (anorm + std::fabs(f) == anorm) break;
          const extended gg = s[i];
          const extended h = Pythag(f, gg);
          s[i] = h;
          c = gg / h;
          sn = -f / h;
          RotateColumns(a, nm, i, lb, m, c, sn);
        }
      }
      extended z = s[k];
      if (l == k) {  // converged
        if (z < 0) {
          s[k] = -z;
          for (int j = lb; j <= n; ++j) v[j][k] = -v[j][k];
        }
        break;
      }
      if (its == 30) return {MatrixStatus::NoConvergence, k};
      // Shift from the trailing 2 x 2 minor.
      extended x = s[l];
      nm = k - 1;
      extended y = s[nm];
      g = e[nm];
      extended h = e[k];
      extended f = (y / h + ((g - z) / y) * ((z + g) / h) - h / y) / 2.0L;
      g = Pythag(f, 1.0L);
      f = (x - z * (z / x)) + (h / x) * (y / (f + TransferSign(g, f)) - h);
      // Chase the bulge from l to k - 1.
      extended c = 1.0L, sn = 1.0L;
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = e[i];
        y = s[i];
        h = sn * g;
        g = c * g;
        z = Pythag(f, h);
        e[j] = z;
        if (z != 0) {  // a zero length keeps the previous rotation
          c = f / z;
          sn = h / z;
        }
        f = x * c + g * sn;
        g = g * c - x * sn;
        h = y * sn;
        y *= c;
        RotateColumns(v, j, i, lb, n, c, sn);
        z = Pythag(f, h);
        s[j] = z;
        if (z != 0) {
          c = f / z;
          sn = h / z;
        }
        f = c * g + sn * y;
        x = c * y - sn * g;
        RotateColumns(a, j, i, lb, m, c, sn);
      }
      e[l] = 0.0L;
      e[k] = f;
      s[k] = x;
    }
  }
  return {};
}

void ZeroSmallSingularValues(Vector& s, int lb, int ub, extended tol) {
  if (lb > ub) return;
  RequireSlice("ZeroSmallSingularValues", s, lb, ub);
  const extended threshold = tol * VectorMaximum(s, lb, ub);
  for (int i = lb; i <= ub; ++i)
    if (s[i] < threshold) s[i] = 0.0L;
}

void SortSingularColumns(Vector& s, Matrix& m, int n, int rows) {
  const int last = rows == 0 ? n : rows;
  RequireBlock("SortSingularColumns", m, 0, last, 1, n);
  detail::SelectDescending(s, n, [&](int i, int k) { SwapColumns(i, k, m, 0, last); });
}

void SortSingularValueDecomposition(Matrix& u, Vector& s, Matrix& v, int n, int m) {
  Vector copy = s;
  SortSingularColumns(s, v, n, n);
  SortSingularColumns(copy, u, n, m);
}

void SolveBySingularValues(const Matrix& u, const Vector& s, const Matrix& v, const Vector& b, int lb, int ub1, int ub2,
                           Vector& x) {
  if (lb > ub2) return;
  RequireBlock("SolveBySingularValues", u, lb, ub1, lb, ub2);
  RequireBlock("SolveBySingularValues", v, lb, ub2, lb, ub2);
  RequireSlice("SolveBySingularValues", s, lb, ub2);
  RequireSlice("SolveBySingularValues", b, lb, ub1);
  RequireSlice("SolveBySingularValues", x, lb, ub2);
  Vector t(ub2);  // u^T b, accumulated row by row
  for (int i = lb; i <= ub1; ++i) {
    const extended* ui = u[i];
    const extended bi = b[i];
    for (int j = lb; j <= ub2; ++j) t[j] += ui[j] * bi;
  }
  for (int j = lb; j <= ub2; ++j) t[j] = s[j] > 0 ? t[j] / s[j] : 0.0L;
  for (int j = lb; j <= ub2; ++j) {
    const extended* vj = v[j];
    extended sum = 0.0L;
    for (int k = lb; k <= ub2; ++k) sum += vj[k] * t[k];
    x[j] = sum;
  }
}

// ---------------------------------------------------------------------------
// QR by modified Gram-Schmidt
// ---------------------------------------------------------------------------

MatrixStatus QRFactor(Matrix& a, int lb, int ub1, int ub2, Matrix& r) {
  RequireBlock("QRFactor", a, lb, ub1, lb, ub2);
  RequireBlock("QRFactor", r, lb, ub2, lb, ub2);
  const platform::ProgressLoop progress;
  for (int k = lb; k <= ub2; ++k) {
    progress.Report(k - lb, ub2 - lb + 1);
    extended norm = 0.0L;
    for (int i = lb; i <= ub1; ++i) norm += a[i][k] * a[i][k];
    if (norm == 0) return MatrixStatus::Singular;
    extended* rk = r[k];
    rk[k] = std::sqrt(norm);
    for (int i = lb; i <= ub1; ++i) a[i][k] /= rk[k];
    // Projections on every later column, accumulated row by row in the same
    // order as column by column.
    for (int j = k + 1; j <= ub2; ++j) rk[j] = 0.0L;
    for (int i = lb; i <= ub1; ++i) {
      const extended* ai = a[i];
      const extended aik = ai[k];
      for (int j = k + 1; j <= ub2; ++j) rk[j] += aik * ai[j];
    }
    for (int i = lb; i <= ub1; ++i) {
      extended* ai = a[i];
      const extended aik = ai[k];
      for (int j = k + 1; j <= ub2; ++j) ai[j] -= aik * rk[j];
    }
  }
  return MatrixStatus::Ok;
}

void SolveByQR(const Matrix& q, const Matrix& r, const Vector& b, int lb, int ub1, int ub2, Vector& x) {
  if (lb > ub2) return;
  RequireBlock("SolveByQR", q, lb, ub1, lb, ub2);
  RequireBlock("SolveByQR", r, lb, ub2, lb, ub2);
  RequireSlice("SolveByQR", b, lb, ub1);
  RequireSlice("SolveByQR", x, lb, ub2);
  Vector t(ub2);  // q^T b, accumulated row by row (x may be b)
  for (int i = lb; i <= ub1; ++i) {
    const extended* qi = q[i];
    const extended bi = b[i];
    for (int j = lb; j <= ub2; ++j) t[j] += qi[j] * bi;
  }
  x[ub2] = t[ub2] / r[ub2][ub2];
  for (int i = ub2 - 1; i >= lb; --i) {
    const extended* ri = r[i];
    extended sum = 0.0L;
    for (int j = i + 1; j <= ub2; ++j) sum += ri[j] * x[j];
    x[i] = (t[i] - sum) / ri[i];
  }
}

// ---------------------------------------------------------------------------
// Householder triangle of a tall matrix, in blocks of rows
// ---------------------------------------------------------------------------

namespace {

// Rows a block of a tall matrix holds: enough for the reflections to run
// in the cache, and at least four times the columns, so that each round of
// stacked triangles has at most a quarter of the rows of the one before.
constexpr int kTriangleBlockRows = 1024;
// Wider matrices are reduced in one block (their blocks would be large).
constexpr int kMostBlockedColumns = 256;

// Reduces the column-major block a (count rows; column j at a + j count) by
// Householder reflections: its first min(count, cols) rows become the
// triangle R (the elements below the diagonal are left as work space).
void ReduceBlock(extended* a, int count, int cols) {
  const int steps = std::min(count, cols);
  for (int k = 0; k < steps; ++k) {
    extended* v = a + static_cast<std::size_t>(k) * count;
    extended norm2 = 0.0L;
    for (int i = k; i < count; ++i) norm2 += v[i] * v[i];
    if (norm2 == 0) continue;  // the column is zero from row k: R[k][k] = 0
    // The reflection sends column k to alpha e_k, alpha of the opposite sign
    // to its element k (no cancellation in v = x - alpha e_k).
    const extended alpha = v[k] > 0 ? -std::sqrt(norm2) : std::sqrt(norm2);
    const extended vtv = 2 * (norm2 - alpha * v[k]);
    v[k] -= alpha;
    for (int j = k + 1; j < cols; ++j) {
      extended* c = a + static_cast<std::size_t>(j) * count;
      extended dot = 0.0L;
      for (int i = k; i < count; ++i) dot += v[i] * c[i];
      const extended f = 2 * dot / vtv;
      for (int i = k; i < count; ++i) c[i] -= f * v[i];
    }
    v[k] = alpha;
  }
}

}  // namespace

Matrix HouseholderTriangle(int rows, int cols, const RowBlockReader& read) {
  if (rows < 0 || cols < 1) detail::ThrowOutOfRange("HouseholderTriangle");
  Matrix r(cols - 1, cols - 1);
  const int blockRows = std::max(kTriangleBlockRows, 4 * cols);
  if (rows <= blockRows || cols > kMostBlockedColumns) {
    std::vector<extended> a(static_cast<std::size_t>(rows) * cols);
    if (rows > 0) read(0, rows, a.data());
    ReduceBlock(a.data(), rows, cols);
    for (int i = 0; i < std::min(rows, cols); ++i)
      for (int j = i; j < cols; ++j) r[i][j] = a[static_cast<std::size_t>(j) * rows + i];
    return r;
  }
  // Each block's triangle fills `cols` rows of the stacked matrix (zero rows
  // after a short last block), column by column like the blocks.
  const int blocks = (rows + blockRows - 1) / blockRows;
  const std::size_t stackedRows = static_cast<std::size_t>(blocks) * cols;
  std::vector<extended> stacked(stackedRows * cols, 0.0L);
  // The blocks report to the caller's progress; the stacked triangles' own
  // reduction, a small part of the work, reports nothing.
  platform::ParallelForReporting(blocks, static_cast<double>(rows) * cols * cols, [&](int block) {
    const int first = block * blockRows;
    const int count = std::min(blockRows, rows - first);
    std::vector<extended> a(static_cast<std::size_t>(count) * cols);
    read(first, count, a.data());
    ReduceBlock(a.data(), count, cols);
    const std::size_t top = static_cast<std::size_t>(block) * cols;
    for (int j = 0; j < cols; ++j)
      for (int i = 0; i <= std::min(j, count - 1); ++i)
        stacked[j * stackedRows + top + i] = a[static_cast<std::size_t>(j) * count + i];
  });
  const platform::ProgressScope quiet(nullptr);
  return HouseholderTriangle(static_cast<int>(stackedRows), cols, [&](int first, int count, extended* columns) {
    for (int j = 0; j < cols; ++j)
      std::copy_n(stacked.data() + j * stackedRows + first, count, columns + static_cast<std::size_t>(j) * count);
  });
}

}  // namespace numlib
