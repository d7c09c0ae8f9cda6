// Ordination exports: reciprocal averaging and correspondence analysis.
#include "quorbit/ordination_exports.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "numlib/eigensystems.h"
#include "numlib/vector_statistics.h"
#include "quorbit/matrix_exports.h"
#include "quorbit/population_exports.h"
#include "quorbit/shaping_exports.h"

namespace quorbit {

namespace {

constexpr std::int32_t kMaxRounds = 10000;
constexpr extended kSmallestChange = 1e-11L;

// A table read from the host with its margins.
struct Table {
  TMatrix D;
  std::int32_t R = 0;
  std::int32_t C = 0;
  TVector RowSum;  // r_i, 1..R
  TVector ColSum;  // c_j, 1..C
  extended Total = 0;
};

bool ReadTable(const HostValue& data, Table& t) {
  if (!RangeToFilledMatrix(data, t.D, t.R, t.C)) return false;
  t.RowSum.Alloc(t.R);
  t.ColSum.Alloc(t.C);
  TVector row(t.C);
  for (std::int32_t i = 1; i <= t.R; ++i) {
    for (std::int32_t j = 1; j <= t.C; ++j) {
      row[j] = t.D[i][j];
      t.ColSum[j] += t.D[i][j];
    }
    t.RowSum[i] = numlib::VectorSum(row, 1, t.C);
    t.Total += t.RowSum[i];
  }
  return true;
}

// Standardises lines 1..rows of m over columns 1..cols (StandardiseRows); a
// line whose elements are all equal has no spread and becomes zeros rather
// than dividing by a zero standard deviation.
void StandardiseLines(TMatrix& m, std::int32_t rows, std::int32_t cols) {
  TMatrix spread(rows, cols);
  std::int32_t n = 0;
  auto constant = [&](std::int32_t i) {
    for (std::int32_t j = 2; j <= cols; ++j)
      if (m[i][j] != m[i][1]) return false;
    return true;
  };
  numlib::TIntVector line(rows);
  for (std::int32_t i = 1; i <= rows; ++i) {
    if (constant(i)) {
      for (std::int32_t j = 1; j <= cols; ++j) m[i][j] = 0;
      continue;
    }
    line[++n] = i;
    for (std::int32_t j = 1; j <= cols; ++j) spread[n][j] = m[i][j];
  }
  if (n == 0) return;
  StandardiseRows(spread, n, cols);
  for (std::int32_t k = 1; k <= n; ++k)
    for (std::int32_t j = 1; j <= cols; ++j) m[line[k]][j] = spread[k][j];
}

// The square root of an eigenvalue of a positive semi-definite matrix.
extended RootOfEigenvalue(extended lambda) { return lambda > 0 ? std::sqrt(lambda) : 0; }

// Steps shared by both modes of dCA: the table, the eigenvalues of Q Q' in
// decreasing order and its eigenvectors one per line of e. False when the
// data cannot be read or the Jacobi method does not converge.
bool Decompose(const HostValue& data, std::int32_t maxRotations, extended tol, Table& t, TVector& lambda, TMatrix& e) {
  if (!ReadTable(data, t)) return false;
  const std::int32_t R = t.R, C = t.C;
  TMatrix q(R, C), qt(C, R), s(R, R), v(R, R);
  ChiSquareScale(t.D, q, R, C);
  numlib::TransposeMatrix(q, 1, 1, R, C, qt);
  MatrixProduct(q, qt, s, R, C, C, R);
  lambda.Alloc(R);
  if (numlib::SymmetricJacobiEigen(s, 1, R, maxRotations, tol, v, lambda) != numlib::EigenOk) return false;
  e.Alloc(R, R);
  numlib::TransposeMatrix(v, 1, 1, R, R, e);
  return true;
}

HostValue Text(const std::string& text) { return HostValue::Text(text); }
HostValue Number(extended x) { return HostValue::Double(static_cast<double>(x)); }

// A blank table [1..rows, 1..cols] with the eigenvalues and eigenvectors.
HostValue EigenTable(std::int32_t rows, std::int32_t cols, const TVector& lambda, const TMatrix& e, std::int32_t R) {
  HostValue table = HostValue::Array(HostArray::Variants(rows, cols));
  BlankFill(table, rows, cols, 1, 1);
  HostArray& a = table.AsArray();
  a.Set(1, 1, Text("EigVal"));
  a.Set(1, 2, Text("EigVect"));
  for (std::int32_t k = 1; k <= R; ++k) {
    a.Set(1 + k, 1, Number(lambda[k]));
    for (std::int32_t i = 1; i <= R; ++i) a.Set(1 + k, 1 + i, Number(e[k][i]));
  }
  return table;
}

// e[k][i] := sqrt(T) e[k][i] / sqrt(r_i): the row scores of every axis.
void RowScores(TMatrix& e, const Table& t) {
  const extended rootTotal = std::sqrt(t.Total);
  for (std::int32_t i = 1; i <= t.R; ++i) {
    const extended rootRow = std::sqrt(t.RowSum[i]);
    for (std::int32_t k = 1; k <= t.R; ++k) e[k][i] = SafeDivide(rootTotal * e[k][i], rootRow);
  }
}

}  // namespace

void ReciprocalAveragingAxis(std::int32_t axis, const TVector& first, TVector& x, TVector& y, const TVector& rowSum,
                             const TVector& colSum, const TMatrix& d, std::int32_t r, std::int32_t c,
                             std::int32_t maxRounds, extended total, extended tol) {
  const extended limit = std::max<extended>(tol, kSmallestChange);
  TVector old(c);
  for (std::int32_t rounds = 0;;) {
    for (std::int32_t i = 1; i <= r; ++i) {
      extended sum = 0;
      for (std::int32_t j = 1; j <= c; ++j) sum += d[i][j] * x[j];
      y[i] = SafeDivide(sum, rowSum[i]);
    }
    old = x;
    for (std::int32_t j = 1; j <= c; ++j) x[j] = 0;
    for (std::int32_t i = 1; i <= r; ++i)  // row by row: each x[j] still sums over i in order
      for (std::int32_t j = 1; j <= c; ++j) x[j] += d[i][j] * y[i];
    extended weighted = 0;
    for (std::int32_t j = 1; j <= c; ++j) {
      x[j] = SafeDivide(x[j], colSum[j]);
      weighted += colSum[j] * x[j];
    }
    const extended m = SafeDivide(weighted, total);
    extended squares = 0;
    for (std::int32_t j = 1; j <= c; ++j) squares += colSum[j] * (x[j] - m) * (x[j] - m);
    const extended s = std::sqrt(SafeDivide(squares, total));
    if (axis > 1) {
      extended product = 0;
      for (std::int32_t j = 1; j <= c; ++j) product += colSum[j] * x[j] * first[j];
      const extended p = SafeDivide(product, total);
      for (std::int32_t j = 1; j <= c; ++j) x[j] -= p * first[j];
    }
    extended change = 0;
    for (std::int32_t j = 1; j <= c; ++j) {
      x[j] = colSum[j] == 0 ? 0 : SafeDivide(x[j] - m, s);  // an empty column keeps no score
      change += std::fabs(old[j] - x[j]);
    }
    ++rounds;
    if (change < limit || rounds > maxRounds) return;
  }
}

void ChiSquareScale(const TMatrix& d, TMatrix& q, std::int32_t r, std::int32_t c) {
  TVector colSum(c), colFactor(c);
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) colSum[j] += d[i][j];
  for (std::int32_t j = 1; j <= c; ++j) colFactor[j] = colSum[j] == 0 ? 0 : -1 / std::sqrt(colSum[j]);
  TVector row(c);
  for (std::int32_t i = 1; i <= r; ++i) {
    for (std::int32_t j = 1; j <= c; ++j) row[j] = d[i][j];
    const extended rowSum = numlib::VectorSum(row, 1, c);
    const extended rowFactor = rowSum == 0 ? 0 : -1 / std::sqrt(rowSum);
    for (std::int32_t j = 1; j <= c; ++j) q[i][j] = d[i][j] * colFactor[j] * rowFactor;
  }
}

void CorrespondenceScores(HostValue& result, const HostValue& data) {
  result = HostValue::Integer(DLL_MEM_ERROR);
  Table t;
  TVector lambda;
  TMatrix e;
  if (!Decompose(data, 1000, 1e-8L, t, lambda, e)) return;
  const std::int32_t R = t.R;
  HostValue table = EigenTable(2 * R + 1, R + 1, lambda, e, R);
  HostArray& a = table.AsArray();
  RowScores(e, t);
  a.Set(R + 2, 1, Text("Scores"));
  for (std::int32_t k = 1; k <= R; ++k)
    for (std::int32_t i = 1; i <= R; ++i) a.Set(R + 1 + k, 1 + i, Number(e[k][i]));
  TableOrClipboard(std::move(table), result);
}

void CorrespondenceFull(HostValue& result, const HostValue& data) {
  result = HostValue::Integer(DLL_MEM_ERROR);
  Table t;
  TVector lambda;
  TMatrix e;
  if (!Decompose(data, 10000, 1e-4L, t, lambda, e)) return;
  const std::int32_t R = t.R, C = t.C, M = std::max(R, C);
  HostValue table = EigenTable(3 * R + 1, M + 1, lambda, e, R);
  HostArray& a = table.AsArray();

  // Taxon (row) scores: scaled, standardised, times sqrt(lambda).
  RowScores(e, t);
  StandardiseLines(e, R, R);
  // Site (column) scores: averages of the standardised row scores.
  TMatrix h(R, C);
  MatrixProduct(e, t.D, h, R, R, R, C);
  for (std::int32_t k = 1; k <= R; ++k)
    for (std::int32_t j = 1; j <= C; ++j) h[k][j] = SafeDivide(h[k][j], t.ColSum[j]);
  StandardiseLines(h, R, C);

  // The label lines take the place of axis 1 in both blocks.
  a.Set(R + 2, 1, Text("SiteScores"));
  for (std::int32_t j = 1; j <= C; ++j) a.Set(R + 2, 1 + j, Text("Site " + std::to_string(j)));
  a.Set(2 * R + 2, 1, Text("TaxonScores"));
  for (std::int32_t i = 1; i <= R; ++i) a.Set(2 * R + 2, 1 + i, Text("Taxon " + std::to_string(i)));
  for (std::int32_t k = 2; k <= R; ++k) {
    const extended root = RootOfEigenvalue(lambda[k]);
    for (std::int32_t j = 1; j <= C; ++j) a.Set(R + 1 + k, 1 + j, Number(root * h[k][j]));
    for (std::int32_t i = 1; i <= R; ++i) a.Set(2 * R + 1 + k, 1 + i, Number(root * e[k][i]));
  }
  TableOrClipboard(std::move(table), result);
}

void dRA(HostValue& result, const HostValue& data, double tol) {
  Unhandled([&] {
    result = HostValue::Integer(DLL_MEM_ERROR);
    Table t;
    if (!ReadTable(data, t)) return;
    const std::int32_t R = t.R, C = t.C;
    TVector x1(C), x2(C), y1(R), y2(R);
    for (std::int32_t j = 1; j <= C; ++j) x1[j] = x2[j] = j;
    ReciprocalAveragingAxis(1, x1, x1, y1, t.RowSum, t.ColSum, t.D, R, C, kMaxRounds, t.Total, tol);
    ReciprocalAveragingAxis(2, x1, x2, y2, t.RowSum, t.ColSum, t.D, R, C, kMaxRounds, t.Total, tol);
    HostArray a = HostArray::Doubles(4, std::max(R, C));
    for (std::int32_t i = 1; i <= R; ++i) {
      a.SetDouble(1, i, static_cast<double>(y1[i]));
      a.SetDouble(2, i, static_cast<double>(y2[i]));
    }
    for (std::int32_t j = 1; j <= C; ++j) {
      a.SetDouble(3, j, static_cast<double>(x1[j]));
      a.SetDouble(4, j, static_cast<double>(x2[j]));
    }
    result = HostValue::Array(std::move(a));
  });
}

void dCA(HostValue& result, const HostValue& data, std::int32_t full) {
  Unhandled([&] {
    if (full != 0)
      CorrespondenceFull(result, data);
    else
      CorrespondenceScores(result, data);
  });
}

}  // namespace quorbit
