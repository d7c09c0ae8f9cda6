// Ordination exports: reciprocal averaging and correspondence analysis.
#include "quorbit/ordination_exports.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "numlib/eigensystems.h"
#include "numlib/vector_statistics.h"
#include "quorbit/matrix_exports.h"
#include "quorbit/population_exports.h"
#include "quorbit/services.h"
#include "quorbit/shaping_exports.h"

namespace quorbit {

namespace {

constexpr std::int32_t kMaxRounds = 10000;
constexpr char kOrdinating[] = "Ravellon: Computing ordination";
constexpr extended kSmallestChange = 1e-11L;

// A table read from the host with its margins.
struct Table {
  Matrix d;
  std::int32_t r = 0;
  std::int32_t c = 0;
  Vector rowSum;  // r_i, 1..R
  Vector colSum;  // c_j, 1..C
  extended total = 0;
};

bool ReadTable(const HostValue& data, Table& t) {
  if (!RangeToFilledMatrix(data, t.d, t.r, t.c)) return false;
  t.rowSum.Alloc(t.r);
  t.colSum.Alloc(t.c);
  Vector row(t.c);
  for (std::int32_t i = 1; i <= t.r; ++i) {
    for (std::int32_t j = 1; j <= t.c; ++j) {
      row[j] = t.d[i][j];
      t.colSum[j] += t.d[i][j];
    }
    t.rowSum[i] = numlib::VectorSum(row, 1, t.c);
    t.total += t.rowSum[i];
  }
  return true;
}

// Standardises lines 1..rows of m over columns 1..cols (StandardiseRows); a
// line whose elements are all equal has no spread and becomes zeros rather
// than dividing by a zero standard deviation.
void StandardiseLines(Matrix& m, std::int32_t rows, std::int32_t cols) {
  Matrix spread(rows, cols);
  std::int32_t n = 0;
  auto constant = [&](std::int32_t i) {
    for (std::int32_t j = 2; j <= cols; ++j)
      if (m[i][j] != m[i][1]) return false;
    return true;
  };
  numlib::IntVector line(rows);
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
// data cannot be read, the Jacobi method does not converge, or the work
// would pass the budget (result then 999998): the product of r x c by c x r
// and, for each rotation and a few sweeps of r, a search of the r x r matrix.
bool Decompose(const HostValue& data, std::int32_t maxRotations, extended tol, Table& t, Vector& lambda, Matrix& e,
               HostValue& result) {
  if (!ReadTable(data, t)) return false;
  const std::int32_t r = t.r, c = t.c;
  if (!WithinWorkBudget(std::int64_t{maxRotations} + 4 * std::int64_t{r} + c, std::int64_t{r} * r)) {
    result = TooMuchWorkResult();
    return false;
  }
  Matrix q(r, c), qt(c, r), s(r, r), v(r, r);
  ChiSquareScale(t.d, q, r, c);
  numlib::TransposeMatrix(q, 1, 1, r, c, qt);
  // The product, then the eigensystem.
  platform::ProgressStages stages(2);
  (void)numlib::MatrixProduct(q, qt, s, r, c, c, r);
  stages.Next();
  lambda.Alloc(r);
  if (numlib::SymmetricJacobiEigen(s, 1, r, maxRotations, tol, v, lambda) != numlib::EigenStatus::Ok) return false;
  e.Alloc(r, r);
  numlib::TransposeMatrix(v, 1, 1, r, r, e);
  return true;
}

HostValue Text(const std::string& text) { return HostValue::Text(text); }
HostValue Number(extended x) { return HostValue::Double(static_cast<double>(x)); }

// A blank table [1..rows, 1..cols] with the eigenvalues and eigenvectors.
HostValue EigenTable(std::int32_t rows, std::int32_t cols, const Vector& lambda, const Matrix& e, std::int32_t r) {
  HostValue table = HostValue::Array(HostArray::HostValues(rows, cols));
  BlankFill(table, rows, cols, 1, 1);
  HostArray& a = table.AsArray();
  a.Set(1, 1, Text("EigVal"));
  a.Set(1, 2, Text("EigVect"));
  for (std::int32_t k = 1; k <= r; ++k) {
    a.Set(1 + k, 1, Number(lambda[k]));
    for (std::int32_t i = 1; i <= r; ++i) a.Set(1 + k, 1 + i, Number(e[k][i]));
  }
  return table;
}

// e[k][i] := sqrt(T) e[k][i] / sqrt(r_i): the row scores of every axis.
void RowScores(Matrix& e, const Table& t) {
  const extended rootTotal = std::sqrt(t.total);
  for (std::int32_t i = 1; i <= t.r; ++i) {
    const extended rootRow = std::sqrt(t.rowSum[i]);
    for (std::int32_t k = 1; k <= t.r; ++k) e[k][i] = SafeDivide(rootTotal * e[k][i], rootRow);
  }
}

}  // namespace

void ReciprocalAveragingAxis(std::int32_t axis, const Vector& first, Vector& x, Vector& y, const Vector& rowSum,
                             const Vector& colSum, const Matrix& d, std::int32_t r, std::int32_t c,
                             std::int32_t maxRounds, extended total, extended tol) {
  const extended limit = std::max<extended>(tol, kSmallestChange);
  Vector old(c);
  const platform::ProgressLoop progress;
  for (std::int32_t rounds = 0;;) {
    progress.Report(rounds, maxRounds);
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

void ChiSquareScale(const Matrix& d, Matrix& q, std::int32_t r, std::int32_t c) {
  Vector colSum(c), colFactor(c);
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) colSum[j] += d[i][j];
  for (std::int32_t j = 1; j <= c; ++j) colFactor[j] = colSum[j] == 0 ? 0 : -1 / std::sqrt(colSum[j]);
  Vector row(c);
  for (std::int32_t i = 1; i <= r; ++i) {
    for (std::int32_t j = 1; j <= c; ++j) row[j] = d[i][j];
    const extended rowSum = numlib::VectorSum(row, 1, c);
    const extended rowFactor = rowSum == 0 ? 0 : -1 / std::sqrt(rowSum);
    for (std::int32_t j = 1; j <= c; ++j) q[i][j] = d[i][j] * colFactor[j] * rowFactor;
  }
}

void CorrespondenceScores(HostValue& result, const HostValue& data) {
  result = HostValue::Integer(kDllMemError);
  Table t;
  Vector lambda;
  Matrix e;
  CallProgress progress(kOrdinating);
  if (!Decompose(data, 1000, 1e-8L, t, lambda, e, result)) return;
  progress.Close();
  const std::int32_t r = t.r;
  HostValue table = EigenTable(2 * r + 1, r + 1, lambda, e, r);
  HostArray& a = table.AsArray();
  RowScores(e, t);
  a.Set(r + 2, 1, Text("Scores"));
  for (std::int32_t k = 1; k <= r; ++k)
    for (std::int32_t i = 1; i <= r; ++i) a.Set(r + 1 + k, 1 + i, Number(e[k][i]));
  TableOrClipboard(std::move(table), result);
}

void CorrespondenceFull(HostValue& result, const HostValue& data) {
  result = HostValue::Integer(kDllMemError);
  Table t;
  Vector lambda;
  Matrix e;
  // The eigensystem, then the site scores' product.
  CallProgress progress(kOrdinating);
  platform::ProgressStages stages(2);
  if (!Decompose(data, 10000, 1e-4L, t, lambda, e, result)) return;
  stages.Next();
  const std::int32_t r = t.r, c = t.c, m = std::max(r, c);
  HostValue table = EigenTable(3 * r + 1, m + 1, lambda, e, r);
  HostArray& a = table.AsArray();

  // Taxon (row) scores: scaled, standardised, times sqrt(lambda).
  RowScores(e, t);
  StandardiseLines(e, r, r);
  // Site (column) scores: averages of the standardised row scores.
  Matrix h(r, c);
  (void)numlib::MatrixProduct(e, t.d, h, r, r, r, c);
  progress.Close();
  for (std::int32_t k = 1; k <= r; ++k)
    for (std::int32_t j = 1; j <= c; ++j) h[k][j] = SafeDivide(h[k][j], t.colSum[j]);
  StandardiseLines(h, r, c);

  // The label lines take the place of axis 1 in both blocks.
  a.Set(r + 2, 1, Text("SiteScores"));
  for (std::int32_t j = 1; j <= c; ++j) a.Set(r + 2, 1 + j, Text("Site " + std::to_string(j)));
  a.Set(2 * r + 2, 1, Text("TaxonScores"));
  for (std::int32_t i = 1; i <= r; ++i) a.Set(2 * r + 2, 1 + i, Text("Taxon " + std::to_string(i)));
  for (std::int32_t k = 2; k <= r; ++k) {
    const extended root = RootOfEigenvalue(lambda[k]);
    for (std::int32_t j = 1; j <= c; ++j) a.Set(r + 1 + k, 1 + j, Number(root * h[k][j]));
    for (std::int32_t i = 1; i <= r; ++i) a.Set(2 * r + 1 + k, 1 + i, Number(root * e[k][i]));
  }
  TableOrClipboard(std::move(table), result);
}

void dRA(HostValue& result, const HostValue& data, double tol) {
  Unhandled([&] {
    result = HostValue::Integer(kDllMemError);
    Table t;
    if (!ReadTable(data, t)) return;
    const std::int32_t r = t.r, c = t.c;
    Vector x1(c), x2(c), y1(r), y2(r);
    for (std::int32_t j = 1; j <= c; ++j) x1[j] = x2[j] = j;
    CallProgress progress(kOrdinating);
    platform::ProgressStages axes(2);
    ReciprocalAveragingAxis(1, x1, x1, y1, t.rowSum, t.colSum, t.d, r, c, kMaxRounds, t.total, tol);
    axes.Next();
    ReciprocalAveragingAxis(2, x1, x2, y2, t.rowSum, t.colSum, t.d, r, c, kMaxRounds, t.total, tol);
    progress.Close();
    HostArray a = HostArray::Doubles(4, std::max(r, c));
    for (std::int32_t i = 1; i <= r; ++i) {
      a.SetDouble(1, i, static_cast<double>(y1[i]));
      a.SetDouble(2, i, static_cast<double>(y2[i]));
    }
    for (std::int32_t j = 1; j <= c; ++j) {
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
