// Population projection matrix exports and their shared routines.
#include "quorbit/population_exports.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "numlib/eigensystems.h"
#include "numlib/vector_statistics.h"
#include "quorbit/matrix_exports.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

// Both the starting bar for the search in DominantRealEigenIndex and the value given when no
// eigenvalue is real; because that search uses a strict comparison, a real eigenvalue at or below
// this bar is never chosen.
constexpr extended kNoRealEigenvalue = -1e100L;
constexpr char kReprodValueError[] = "Error in dReprodValue";
constexpr char kSavedToClipboard[] = "Results saved to clipboard. Paste them somewhere in a worksheet";
constexpr char kAnalysing[] = "Ravellon: Analysing projection matrix";

// The dominant real eigenvalue step: the value MatrixDominantEigenvalue gives
// (an eigenvalue or one of its codes), and whether it is an eigenvalue.
struct DominantEigenvalue {
  double value;
  bool found;
};

// Starts from the numeric error code with found false. A failing eigenvalue routine leaves that
// code, and any exception in the try block, including one from CheckFloatingPoint, becomes the
// memory error code, so nothing escapes the noexcept.
DominantEigenvalue FindDominantEigenvalue(Matrix& a, std::int32_t n) noexcept {
  // The step's own faults are told apart from the caller's.
  const FloatingPointScope scope;
  DominantEigenvalue d{static_cast<double>(kDllNumError), false};
  try {
    Vector re(n), im(n);
    if (numlib::GeneralEigenvalues(a, 1, n, re, im).status == numlib::EigenStatus::Ok) {
      const extended value = DominantRealEigenvalue(re, im, n);
      // With no real eigenvalue, value is kNoRealEigenvalue as a double and found is false, which
      // lets callers tell it apart from a true eigenvalue.
      d = {static_cast<double>(value), DominantRealEigenIndex(re, im, n) >= 1};
    }
    CheckFloatingPoint();
  } catch (...) {
    d = {kDllMemError, false};
  }
  return d;
}

// The right eigenvector of the dominant real eigenvalue of a[1..n][1..n]
// (a is overwritten) scaled to sum 1; false when the eigenvector routine
// fails. No real eigenvalue gives the zero vector.
bool DominantEigenvector(Matrix& a, std::int32_t n, Vector& w) {
  Vector re(n), im(n);
  Matrix vectors(n, n);
  if (numlib::GeneralEigenvectors(a, 1, n, re, im, vectors).status != numlib::EigenStatus::Ok) return false;
  // With no real eigenvalue the index is -1, so MatrixColumnToVector leaves w as freshly
  // allocated.
  MatrixColumnToVector(vectors, n, DominantRealEigenIndex(re, im, n), w);
  numlib::ScaleEigenvector(w, 1, n, 0);
  return true;
}

// Its dominant right eigenvector is the left eigenvector of a, which is how the reproductive
// values are found.
Matrix Transposed(const Matrix& a, std::int32_t n) {
  Matrix t(n, n);
  numlib::TransposeMatrix(a, 1, 1, n, n, t);
  return t;
}

// A number of the report; one that a double cannot hold is written as the
// numeric error code.
HostValue ReportNumber(extended x) {
  // The second test catches an extended value that is finite but beyond double range (for example
  // 1e400), which would become infinity when cast.
  if (!std::isfinite(x) || std::fabs(x) > DBL_MAX) return HostValue::Double(kDllNumError);
  return HostValue::Double(static_cast<double>(x));
}

HostValue Text(const char* text) { return HostValue::Text(text); }

}  // namespace

// RangeToMatrix can succeed on a range with no cells, so the size checks are needed here as well.
bool RangeToFilledMatrix(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept {
  return RangeToMatrix(value, m, rows, cols) && rows >= 1 && cols >= 1;
}

extended DominantRealEigenvalue(const Vector& re, const Vector& im, std::int32_t n) noexcept {
  const std::int32_t k = DominantRealEigenIndex(re, im, n);
  if (k == kDllNumError) return kDllNumError;
  return k >= 1 ? re[k] : kNoRealEigenvalue;
}

// A missing slice of re or im gives the numeric error code rather than an exception. Only entries
// with an imaginary part of exactly zero count, ties keep the first index, and -1 means none was
// real.
std::int32_t DominantRealEigenIndex(const Vector& re, const Vector& im, std::int32_t n) noexcept {
  try {
    numlib::RequireSlice("DominantRealEigenIndex", re, 1, n);
    numlib::RequireSlice("DominantRealEigenIndex", im, 1, n);
  } catch (...) {
    return kDllNumError;
  }
  extended largest = kNoRealEigenvalue;
  std::int32_t index = -1;
  for (std::int32_t i = 1; i <= n; ++i)
    if (im[i] == 0 && re[i] > largest) {
      largest = re[i];
      index = i;
    }
  return index;
}

// Only the value is passed on, so a code or kNoRealEigenvalue (-1e100) comes out looking like a
// number.
double MatrixDominantEigenvalue(Matrix& a, std::int32_t n) noexcept { return FindDominantEigenvalue(a, n).value; }

// v is always reallocated to n elements; a column outside 1..n (such as the -1 for no real
// eigenvalue) leaves it as allocated.
void MatrixColumnToVector(const Matrix& m, std::int32_t n, std::int32_t col, Vector& v) {
  v.Alloc(n);
  if (col < 1 || col > n) return;
  for (std::int32_t i = 1; i <= n; ++i) v[i] = m[i][col];
}

// t is overwritten with I - T. If I - T cannot be inverted, the function returns without touching
// result, so the caller's value stands.
void LifeHistoryReport(const Matrix& f, Matrix& t, std::int32_t n, HostValue& result) {
  // Two eigenvalues, an inverse and two products: five stages of the progress.
  CallProgress progress(kAnalysing);
  platform::ProgressStages stages(5);
  // The projection matrix is the sum of its fecundity and transition parts.
  Matrix a(n, n);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) a[i][j] = f[i][j] + t[i][j];
  const DominantEigenvalue lambda = FindDominantEigenvalue(a, n);

  stages.Next();
  // From here t holds I - T, whose inverse is the fundamental matrix N.
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) t[i][j] = (i == j ? 1 : 0) - t[i][j];
  Matrix fundamental(n, n);
  if (numlib::InvertMatrix(t, 1, n, fundamental) != numlib::MatrixStatus::Ok) return;

  stages.Next();
  Matrix production(n, n);  // R = F N
  (void)numlib::MatrixProduct(f, fundamental, production, n, n, n, n);
  // FindDominantEigenvalue takes the matrix by non-const reference, so it gets a copy and
  // production stays intact for the R line of the report.
  Matrix copy = production;
  stages.Next();
  const DominantEigenvalue r0 = FindDominantEigenvalue(copy, n);
  stages.Next();
  Matrix squared(n, n);  // N N, then (F N N)[1][1]
  (void)numlib::MatrixProduct(fundamental, fundamental, squared, n, n, n, n);
  Matrix first(1, 1);
  (void)numlib::MatrixProduct(f, squared, first, 1, n, n, 1);
  progress.Close();

  // The logarithms are those of the doubles; a growth rate or Ro that is not
  // a positive eigenvalue has none, and a stationary population (lambda 1)
  // no generation time.
  const bool haveRate = lambda.found && lambda.value > 0;
  const bool haveR0Log = r0.found && r0.value > 0;
  const extended rate = haveRate ? std::log(static_cast<extended>(lambda.value)) : 0;
  HostValue rateCell = haveRate ? ReportNumber(rate) : HostValue::Double(kDllNumError);
  HostValue generationCell = HostValue::Double(kDllNumError);
  // rate != 0 excludes lambda 1, where the division would be by zero. For example, lambda 1.2 and
  // Ro 2 give r = ln 1.2 ≈ 0.1823 and T = ln 2 / 0.1823 ≈ 3.80.
  if (haveRate && haveR0Log && rate != 0)
    generationCell = ReportNumber(std::log(static_cast<extended>(r0.value)) / rate);
  HostValue mu1Cell = HostValue::Double(kDllNumError);
  // A negative Ro still gives mu1; only a missing or zero Ro gives the code.
  if (r0.found && r0.value != 0) mu1Cell = ReportNumber(first[1][1] / static_cast<extended>(r0.value));

  // Rows: 1 to 4 hold r, Ro, T and mu1; row 5 is a label; rows 6 to n+5 hold N; row n+6 is a
  // label; row n+7 holds the first row of R.
  HostValue report = BlankHostValueArray(n + 7);
  HostArray& cells = report.AsArray();
  cells.Set(1, 1, Text("r"));
  cells.Set(1, 2, rateCell);
  cells.Set(1, 3, Text("(rate of increase)"));
  cells.Set(2, 1, Text("Ro"));
  // Ro is written as the step gave it, so an error code or -1e100 appears as is.
  cells.Set(2, 2, HostValue::Double(r0.value));
  cells.Set(2, 3, Text("(expected number of replacements)"));
  cells.Set(3, 1, Text("T"));
  cells.Set(3, 2, generationCell);
  cells.Set(3, 3, Text("(generation time - time for increase of Ro)"));
  cells.Set(4, 1, Text("mu1"));
  cells.Set(4, 2, mu1Cell);
  cells.Set(4, 3, Text("(mean age of parents of offspring of a cohort)"));
  cells.Set(5, 1, Text("N (fundamental matrix)"));
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) cells.Set(5 + i, j, ReportNumber(fundamental[i][j]));
  cells.Set(n + 6, 1, Text("R (expected lifetime production)"));
  // Only row 1 of R is written. In dGeneration, F has entries only in row 1, so the other rows of
  // R are zero there.
  for (std::int32_t j = 1; j <= n; ++j) cells.Set(n + 7, j, ReportNumber(production[1][j]));

  TableOrClipboard(std::move(report), result);
}

// A table above the host's cell limit goes to the clipboard, and result becomes a single cell of
// text saying so.
void TableOrClipboard(HostValue table, HostValue& result) {
  if (CellCount(table) <= MaxResultCells()) {
    result = std::move(table);
    return;
  }
  CopyMatrixToClipboard(table);
  result = SingleCell(Text(kSavedToClipboard));
}

double dDomEig(const HostValue& matrix) {
  return ScalarHandler<double>(kDllNumError, [&]() -> double {
    Matrix a;
    std::int32_t rows = 0, cols = 0;
    // The three checks give three distinct codes; a 3 x 2 range, for example, gives the dimension
    // code.
    if (!RangeToMatrix(matrix, a, rows, cols)) return kDllMemError;  // a cell that is no number
    if (rows < 1 || cols < 1) return kDllNumError;
    if (rows != cols) return kDllDimError;
    const CallProgress progress(kAnalysing);
    return MatrixDominantEigenvalue(a, rows);
  });
}

void dAgeDist(HostValue& result, const HostValue& matrix) {
  Unhandled([&] {
    Matrix a;
    std::int32_t rows = 0, cols = 0;
    // Unusable input, or a failing eigenvector routine below, returns without setting result.
    if (!RangeToFilledMatrix(matrix, a, rows, cols) || rows != cols) return;
    Vector w;
    CallProgress progress(kAnalysing);
    const bool found = DominantEigenvector(a, rows, w);
    progress.Close();
    if (!found) return;
    result = VectorToHostValueColumn(w, rows);
  });
}

void dReprodValue(HostValue& result, const HostValue& matrix, std::int16_t normalise) {
  ExportHandler(result, Text(kReprodValueError), [&] {
    Matrix a;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToFilledMatrix(matrix, a, rows, cols) || rows != cols) return;
    const std::int32_t n = rows;
    // The transpose is taken before DominantEigenvector overwrites a.
    Matrix at = Transposed(a, n);
    Vector w, v;  // the stable distribution and the reproductive values
    CallProgress progress(kAnalysing);
    platform::ProgressStages stages(2);
    const bool haveW = DominantEigenvector(a, n, w);
    stages.Next();
    const bool haveV = DominantEigenvector(at, n, v);
    progress.Close();
    // The stable distribution is only needed for normalising, so without it only that mode fails.
    if (!haveV || (normalise != 0 && !haveW)) {
      result = Text(kReprodValueError);
      return;
    }
    // When normalising, v is scaled so that the sum of w_i v_i is 1; a zero sum leaves v unscaled.
    if (normalise != 0) {
      double s = 0;
      // Each partial sum is rounded to double.
      for (std::int32_t i = 1; i <= n; ++i) s = static_cast<double>(s + w[i] * v[i]);
      if (s != 0)
        for (std::int32_t i = 1; i <= n; ++i) v[i] /= s;
    } else {
      numlib::ScaleEigenvector(v, 1, n, 0);
    }
    result = VectorToHostValueColumn(v, n);
  });
}

void dLife(HostValue& result, const HostValue& matrix) {
  ExportHandler(result, ErrorResult(kDllMemError), [&] {
    Matrix a;
    std::int32_t n = 0;
    if (!RangeToSquareMatrix(matrix, a, n) || n < 1) return;
    // Layout: life[1] is lambda, life[2..n+1] is the stable distribution summing to 1, and
    // life[n+2..2n+1] is the reproductive values summing to 1.
    Vector life(2 * n + 1);
    Matrix at = Transposed(a, n);
    Vector re(n), im(n);
    Matrix vectors(n, n);
    Vector w;
    CallProgress progress(kAnalysing);
    platform::ProgressStages stages(2);
    // Without a real eigenvalue the block stays at zeros, as in dAgeDist and
    // dReprodValue; a zero sum of the eigenvector faults.
    if (numlib::GeneralEigenvectors(a, 1, n, re, im, vectors).status == numlib::EigenStatus::Ok) {
      const std::int32_t k = DominantRealEigenIndex(re, im, n);
      if (k >= 1) {
        life[1] = re[k];
        MatrixColumnToVector(vectors, n, k, w);
        const extended sum = numlib::VectorSum(w, 1, n);
        for (std::int32_t i = 1; i <= n; ++i) life[1 + i] = w[i] / sum;
      }
    }
    stages.Next();
    // re, im and vectors are reused; at was taken from a before the first call overwrote a.
    if (numlib::GeneralEigenvectors(at, 1, n, re, im, vectors).status == numlib::EigenStatus::Ok) {
      const std::int32_t k = DominantRealEigenIndex(re, im, n);
      if (k >= 1) {
        MatrixColumnToVector(vectors, n, k, w);
        const extended sum = numlib::VectorSum(w, 1, n);
        for (std::int32_t i = 1; i <= n; ++i) life[n + 1 + i] = w[i] / sum;
      }
    }
    progress.Close();
    result = VectorToHostValueColumn(life, 2 * n + 1);
  });
}

void dGeneration(HostValue& result, const HostValue& matrix, std::int16_t firstClassSurvival) {
  Unhandled([&] {
    Matrix a;
    std::int32_t rows = 0, cols = 0;
    // At least two classes are required, because row 1 becomes F and rows 2..n become T.
    if (!RangeToFilledMatrix(matrix, a, rows, cols) || rows != cols || rows < 2) return;
    const std::int32_t n = rows;
    Matrix f(n, n), t(n, n);
    for (std::int32_t j = 1; j <= n; ++j) f[1][j] = a[1][j];
    for (std::int32_t i = 2; i <= n; ++i)
      for (std::int32_t j = 1; j <= n; ++j) t[i][j] = a[i][j];
    // For example, a[1][1] = 0.5 moves to t[1][1] and f[1][1] becomes 0.
    if (firstClassSurvival != 0) {  // the first class's own entry is survival
      t[1][1] = a[1][1];
      f[1][1] = 0;
    }
    LifeHistoryReport(f, t, n, result);
  });
}

void dGenerationFT(HostValue& result, const HostValue& fecundity, const HostValue& transition) {
  Unhandled([&] {
    Matrix f, t;
    std::int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!RangeToFilledMatrix(fecundity, f, r1, c1) || !RangeToFilledMatrix(transition, t, r2, c2)) return;
    // Together with the two squareness tests, r1 == c2 makes both matrices the same size.
    if (r1 != c1 || r2 != c2 || r1 != c2) return;
    LifeHistoryReport(f, t, r1, result);
  });
}

}  // namespace quorbit
