#include "numlib/matrices.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace numlib {

// ---------------------------------------------------------------------------
// Array types
// ---------------------------------------------------------------------------

void TMatrix::Alloc(int ub1, int ub2) {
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

namespace {

[[noreturn]] void OutOfRange(const char* routine) {
  throw std::out_of_range(std::string(routine) + ": index range outside the array");
}

void CheckVector(const char* routine, const TVector& v, int lb, int ub) {
  if (lb <= ub && (lb < 0 || ub > v.Ub())) OutOfRange(routine);
}

void CheckIndex(const char* routine, int i, int ub) {
  if (i < 0 || i > ub) OutOfRange(routine);
}

void CheckMatrix(const char* routine, const TMatrix& m, int lb1, int ub1, int lb2, int ub2) {
  if (lb1 <= ub1 && lb2 <= ub2 && (lb1 < 0 || lb2 < 0 || ub1 > m.RowUb() || ub2 > m.ColUb())) OutOfRange(routine);
}

}  // namespace

// ---------------------------------------------------------------------------
// Copying and slicing
// ---------------------------------------------------------------------------

void SwapRows(int i, int j, TMatrix& m, int lb, int ub) {
  if (lb > ub) return;
  CheckIndex("SwapRows", i, m.RowUb());
  CheckIndex("SwapRows", j, m.RowUb());
  CheckMatrix("SwapRows", m, 0, 0, lb, ub);
  if (i == j) return;
  std::swap_ranges(m[i] + lb, m[i] + ub + 1, m[j] + lb);
}

void SwapColumns(int i, int j, TMatrix& m, int lb, int ub) {
  if (lb > ub) return;
  CheckIndex("SwapColumns", i, m.ColUb());
  CheckIndex("SwapColumns", j, m.ColUb());
  CheckMatrix("SwapColumns", m, lb, ub, 0, 0);
  if (i == j) return;
  for (int k = lb; k <= ub; ++k) std::swap(m[k][i], m[k][j]);
}

void CopyVectorSlice(TVector& dest, const TVector& source, int lb, int ub) {
  if (lb > ub) return;
  CheckVector("CopyVectorSlice", dest, lb, ub);
  CheckVector("CopyVectorSlice", source, lb, ub);
  std::copy(source.data() + lb, source.data() + ub + 1, dest.data() + lb);
}

void CopyMatrixBlock(TMatrix& dest, const TMatrix& source, int lb1, int lb2, int ub1, int ub2) {
  if (lb1 > ub1 || lb2 > ub2) return;
  CheckMatrix("CopyMatrixBlock", dest, lb1, ub1, lb2, ub2);
  CheckMatrix("CopyMatrixBlock", source, lb1, ub1, lb2, ub2);
  for (int i = lb1; i <= ub1; ++i) std::copy(source[i] + lb2, source[i] + ub2 + 1, dest[i] + lb2);
}

void SetMatrixColumn(TMatrix& m, const TVector& v, int lb, int ub, int col) {
  if (lb > ub) return;
  CheckMatrix("SetMatrixColumn", m, lb, ub, col, col);
  CheckVector("SetMatrixColumn", v, lb, ub);
  for (int i = lb; i <= ub; ++i) m[i][col] = v[i];
}

void GetMatrixColumn(TVector& v, const TMatrix& m, int lb, int ub, int col) {
  if (lb > ub) return;
  CheckMatrix("GetMatrixColumn", m, lb, ub, col, col);
  CheckVector("GetMatrixColumn", v, lb, ub);
  for (int i = lb; i <= ub; ++i) v[i] = m[i][col];
}

extended VectorMinimum(const TVector& v, int lb, int ub) {
  CheckVector("VectorMinimum", v, lb, std::max(lb, ub));
  extended r = v[lb];
  for (int i = lb + 1; i <= ub; ++i)
    if (v[i] < r) r = v[i];
  return r;
}

extended VectorMaximum(const TVector& v, int lb, int ub) {
  CheckVector("VectorMaximum", v, lb, std::max(lb, ub));
  extended r = v[lb];
  for (int i = lb + 1; i <= ub; ++i)
    if (v[i] > r) r = v[i];
  return r;
}

void TransposeMatrix(const TMatrix& a, int lb1, int lb2, int ub1, int ub2, TMatrix& b) {
  if (lb1 > ub1 || lb2 > ub2) return;
  CheckMatrix("TransposeMatrix", a, lb1, ub1, lb2, ub2);
  CheckMatrix("TransposeMatrix", b, lb2, ub2, lb1, ub1);
  for (int i = lb1; i <= ub1; ++i) {
    const extended* row = a[i];
    for (int j = lb2; j <= ub2; ++j) b[j][i] = row[j];
  }
}

}  // namespace numlib
