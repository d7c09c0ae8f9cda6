// Matrix algebra exports and the shared reader of square matrices.
#include "quorbit/matrix_exports.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "matrix_frame.h"
#include "numlib/eigensystems.h"
#include "numlib/matrices.h"
#include "numlib/regression.h"
#include "numlib/vector_statistics.h"
#include "quorbit/services.h"

namespace quorbit {

using matrix_frame::Cell;
using matrix_frame::CodeArray;
using matrix_frame::CodeRefusals;
using matrix_frame::ColumnOnFailureExport;
using matrix_frame::EarlyErrorResult;
using matrix_frame::EarlyPassOn;
using matrix_frame::FillOnFailure;
using matrix_frame::FillOnFailureWithArgument;
using matrix_frame::PresetMatrixExport;
using matrix_frame::ReadArgument;
using matrix_frame::Shape;

// ---- shared routines ------------------------------------------------------------

bool RangeToSquareMatrix(const HostValue& value, Matrix& m, std::int32_t& n) {
  std::int32_t r = 0;
  std::int32_t c = 0;
  const bool ok = RangeToMatrix(value, m, r, c);
  // n is set before any return, so a caller gets the column count even when the read fails; the
  // checks that follow rely on r and c as the first read leaves them, even after a failure.
  n = c;
  // Fewer rows than columns can never give an n x n block, so a 2 x 3 range fails here whatever
  // its cells hold.
  if (r < c) return false;
  // A square range, or a taller one whose every cell converted, keeps the first read's outcome; a
  // tall m then holds all r rows, and callers read only rows 1..n.
  if (ok || r == c) return ok;
  // A failure below row n does not count: read the first n rows alone.
  HostValue cells;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  // The raw cells are needed so the top block can be cut out; a value that is not a
  // two-dimensional array fails outright.
  if (!RangeToHostValueArray(value, cells, rows, cols) || !cells.IsArray() || cells.AsArray().Dimensions() != 2)
    return false;
  // The block holds host values rather than doubles, so a text inside the first n rows still
  // reaches the re-read and fails there; a 5 x 3 range with a text only in row 5 reads as its top
  // 3 x 3.
  HostArray top = HostArray::HostValues(n, n);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) top.Set(i, j, cells.AsArray().Get(i, j));
  // r and c are reused as scratch; m is replaced by the n x n block.
  return RangeToMatrix(HostValue::Array(std::move(top)), m, r, c);
}

// ---- exports ----------------------------------------------------------------------

namespace {

// The 1 x 1 array of doubles holding 999996 (the handler value of dMatInv,
// cov2cor and Roots).
HostValue MemoryCodeCell() { return CodeArray(1, 1, kDllMemError); }

}  // namespace

QUORBIT_EXPORT void dMatInv(HostValue& result, const HostValue& matrix) {
  // Any exception in the body leaves the 1 x 1 array of 999996 as the result.
  ExportHandler(result, MemoryCodeCell(), [&] {
    auto arg =
        ReadArgument(matrix, Shape::Square, result, {std::nullopt, SingleCell(HostValue::Text("Matrix not square"))});
    if (!arg) return;
    auto& [m, r, c] = *arg;
    Matrix inverse(r, r);
    const CallProgress progress("Ravellon: Inverting matrix");
    // Any status but Ok, not only singularity, gives the message text and no array.
    if (numlib::InvertMatrix(m, 1, r, inverse) != numlib::MatrixStatus::Ok) {
      result = SingleCell(HostValue::Text("Matrix not inverted (singular?)"));
      return;
    }
    result = MatrixToHostValue(inverse, r, r);
  });
}

QUORBIT_EXPORT void cov2cor(HostValue& result, const HostValue& matrix) {
  ExportHandler(result, MemoryCodeCell(), [&] {
    // A non-square argument gives an empty value rather than a code.
    auto arg = ReadArgument(matrix, Shape::Square, result, {std::nullopt, HostValue()});
    if (!arg) return;
    auto& [v, r, c] = *arg;
    Matrix l(r, r);
    const CallProgress progress("Ravellon: Computing correlation matrix");
    // The factor l is never used afterwards: the factorisation serves only as a test, and only
    // NotPositiveDefinite is refused, so any other status carries on to the conversion.
    if (numlib::CholeskyFactor(v, 1, r, l) == numlib::MatrixStatus::NotPositiveDefinite) {
      result = SingleCell(HostValue::Text("Matrix not PD"));
      return;
    }
    Matrix correlation(r, r);
    // The conversion reads the original covariance v, not the factor.
    numlib::CovarianceToCorrelation(v, 1, r, correlation);
    result = MatrixToHostValue(correlation, r, r);
  });
}

QUORBIT_EXPORT void dCholesky(HostValue& result, const HostValue& matrix) {
  // CodeRefusals: 999996 for cells that do not convert, 999995 for a matrix that is not square.
  FillOnFailureWithArgument(
      result, matrix, Shape::Square, CodeRefusals(),
      [&](HostValue& array, Matrix& m, std::int32_t r, std::int32_t) {
        Matrix l(r, r);
        const CallProgress progress("Ravellon: Computing Cholesky factor");
        if (numlib::CholeskyFactor(m, 1, r, l) != numlib::MatrixStatus::Ok) {
          // Set straight on the result with no array built, so FillOnFailure leaves this 999997
          // error result in place.
          result = ErrorResult(kDllNumError);
          return;
        }
        // Checked before the array exists, so a floating-point fault of the factorisation ends in
        // the early handler's 999997 and not in an array of 999996.
        CheckFloatingPoint();
        array = MatrixToHostValue(l, r, r);
      },
      EarlyErrorResult(result));
}

QUORBIT_EXPORT void dLUDecomp(HostValue& result, const HostValue& matrix) {
  FillOnFailureWithArgument(
      result, matrix, Shape::Square, CodeRefusals(),
      [&](HostValue& array, Matrix& m, std::int32_t n, std::int32_t) {
        // Built before the factorisation, so any later failure fills this n x 2n shape with
        // 999996.
        array = HostValue::Array(HostArray::Doubles(n, 2 * n));
        HostArray& a = array.AsArray();
        numlib::IntVector perm;
        const CallProgress progress("Ravellon: Computing LU decomposition");
        if (numlib::LUFactor(m, 1, n, perm) != numlib::MatrixStatus::Ok) {
          // A matrix with a row of zeros has no factors: the array keeps
          // its shape with every cell -3.
          array = CodeArray(n, 2 * n, -3);
          return;
        }
        for (std::int32_t i = 1; i <= n; ++i) {
          // Columns 1..n take the lower part of the factored m, diagonal included; the diagonal is
          // then overwritten with 1, giving a unit lower triangle.
          for (std::int32_t j = 1; j <= i; ++j) a.SetDouble(i, j, Cell(m[i][j]));
          // Columns n+1..2n take the upper part, diagonal included; for n = 2 row 2 gets L21, 1 in
          // columns 1-2 and U22 in column 4, with cell (2,3) keeping the array's initial value.
          for (std::int32_t j = i; j <= n; ++j) a.SetDouble(i, n + j, Cell(m[i][j]));
          // Runs after both loops for row i, so the unit diagonal of L wins over the value the
          // first loop stored at (i,i).
          a.SetDouble(i, i, 1);
        }
      },
      EarlyErrorResult(result));
}

namespace {

// A square matrix argument of the exports whose result is one number: its
// cells that do not convert give 999996, a shape that is not square 999997.
std::optional<matrix_frame::MatrixArgument> ReadSquareForNumber(const HostValue& matrix, double& refusal) {
  HostValue code;
  // The refusal codes are doubles because they are returned as the export's number.
  auto arg =
      ReadArgument(matrix, Shape::Square, code, {HostValue::Double(kDllMemError), HostValue::Double(kDllNumError)});
  // The refusal is written only on failure; a successful read leaves it untouched.
  if (!arg) refusal = code.AsDouble();
  return arg;
}

}  // namespace

QUORBIT_EXPORT double Determ(const HostValue& matrix) {
  return Unhandled([&]() -> double {
    double refusal = 0;
    auto arg = ReadSquareForNumber(matrix, refusal);
    if (!arg) return refusal;
    auto& [m, r, c] = *arg;
    const CallProgress progress("Ravellon: Computing determinant");
    // The determinant is computed in extended precision and rounded once to the returned double.
    return Cell(numlib::MatrixDeterminant(m, 1, r));
  });
}

QUORBIT_EXPORT void UpTriang(HostValue& result, const HostValue& matrix) {
  Unhandled([&] {
    // Refusals here are integers: 999996 when cells do not convert, 999997 when not square.
    auto arg = ReadArgument(matrix, Shape::Square, result,
                            {HostValue::Integer(kDllMemError), HostValue::Integer(kDllNumError)});
    if (!arg) return;
    auto& [m, r, c] = *arg;
    CallProgress progress("Ravellon: Computing determinant");
    (void)numlib::MatrixDeterminant(m, 1, r);
    // The progress closes before the result is converted, so it covers only the computation.
    progress.Close();
    result = MatrixToHostValue(m, r, r);
  });
}

namespace {

// The diagonal of a square argument folded into a running double: Trace and
// DiagProd. 999996 when a cell does not convert, 999997 when the matrix is
// not square.
template <class Step>
double FoldDiagonal(const HostValue& matrix, double start, Step step) {
  return Unhandled([&]() -> double {
    double refusal = 0;
    auto arg = ReadSquareForNumber(matrix, refusal);
    if (!arg) return refusal;
    auto& [m, r, c] = *arg;
    double value = start;
    // Each partial result is rounded to a double before the next step: for [[1,2],[3,4]] Trace
    // gives 0+1 = 1, then 1+4 = 5, and DiagProd gives 1·1 = 1, then 1·4 = 4.
    for (std::int32_t i = 1; i <= r; ++i) value = Cell(step(static_cast<extended>(value), m[i][i]));
    return value;
  });
}

}  // namespace

QUORBIT_EXPORT double Trace(const HostValue& matrix) {
  return FoldDiagonal(matrix, 0, [](extended s, extended x) { return s + x; });
}

QUORBIT_EXPORT double DiagProd(const HostValue& matrix) {
  return FoldDiagonal(matrix, 1, [](extended p, extended x) { return p * x; });
}

QUORBIT_EXPORT void dEigVal(HostValue& result, const HostValue& matrix) {
  FillOnFailure(
      result,
      [&](HostValue& array) {
        Matrix m;
        std::int32_t n = 0;
        // A range that cannot be read as square gives the 999996 error result directly, with no
        // array.
        if (!RangeToSquareMatrix(matrix, m, n)) {
          result = ErrorResult(kDllMemError);
          return;
        }
        // Built before the computation: a status other than Ok returns with this n x 2 array
        // unfilled and it becomes the result, while a later exception or fault fills it with
        // 999996.
        array = HostValue::Array(HostArray::Doubles(n, 2));
        Vector re(n);
        Vector im(n);
        const CallProgress progress("Ravellon: Computing eigenvalues");
        if (numlib::GeneralEigenvalues(m, 1, n, re, im).status != numlib::EigenStatus::Ok) return;
        numlib::SortEigenvalues(re, im, n);
        HostArray& a = array.AsArray();
        for (std::int32_t i = 1; i <= n; ++i) {
          a.SetDouble(i, 1, Cell(re[i]));
          a.SetDouble(i, 2, Cell(im[i]));
        }
      },
      EarlyErrorResult(result));
}

QUORBIT_EXPORT void dEigVect(HostValue& result, const HostValue& matrix, std::int16_t scale) {
  Unhandled([&] {
    Matrix m;
    std::int32_t n = 0;
    // With no handler and no refusal value, a range that does not read as square leaves the result
    // as it was.
    if (!RangeToSquareMatrix(matrix, m, n)) return;
    Matrix vectors(n, n);
    Matrix w(n, n);
    Vector re(n);
    Vector im(n);
    // Host values rather than doubles, so a row can hold a text in place of its vector.
    HostArray a = HostArray::HostValues(n, n + 2);
    CallProgress progress("Ravellon: Computing eigenvectors");
    const numlib::EigenStatus status = numlib::GeneralEigenvectors(m, 1, n, re, im, vectors).status;
    progress.Close();
    if (status != numlib::EigenStatus::Ok) {
      // No eigenvectors: the array keeps its shape with every cell 999996.
      HostValue failed = HostValue::Array(std::move(a));
      FillHostValueArray(failed, kDllMemError);
      result = std::move(failed);
      return;
    }
    // The transpose turns each column of vectors into a row of w, so each row i is one eigenvector
    // and can be sorted and scaled along with re[i] and im[i].
    numlib::TransposeMatrix(vectors, 1, 1, n, n, w);
    numlib::SortEigenvectors(re, im, w, 0, n);
    // Any nonzero scale selects the library's scaling mode 2, zero selects mode 0.
    const std::int32_t mode = scale != 0 ? 2 : 0;
    Vector row(n);
    for (std::int32_t i = 1; i <= n; ++i) {
      // Each row is copied out because the scaling routine works on a vector, then copied back.
      for (std::int32_t j = 1; j <= n; ++j) row[j] = w[i][j];
      numlib::ScaleEigenvector(row, 1, n, mode);
      for (std::int32_t j = 1; j <= n; ++j) w[i][j] = row[j];
    }
    for (std::int32_t i = 1; i <= n; ++i) {
      // For a complex eigenvalue only column 1 gets the text; columns 2..n of that row keep the
      // array's initial values.
      if (std::fabs(im[i]) > 0) {
        a.Set(i, 1, HostValue::Text("Not valid for imaginary eigenvalues"));
      } else {
        for (std::int32_t j = 1; j <= n; ++j) a.Set(i, j, HostValue::Double(Cell(w[i][j])));
      }
      // Columns n+1 and n+2 hold the real and imaginary parts for every row, complex or not.
      a.Set(i, n + 1, HostValue::Double(Cell(re[i])));
      a.Set(i, n + 2, HostValue::Double(Cell(im[i])));
    }
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void dSVD(HostValue& result, const HostValue& matrix) {
  FillOnFailureWithArgument(
      result, matrix, Shape::NotWide, CodeRefusals(),
      [&](HostValue& array, Matrix& u, std::int32_t m, std::int32_t n) {
        Vector s(n);
        Matrix v(n, n);
        CallProgress progress("Ravellon: Computing singular value decomposition");
        const numlib::MatrixStatus status = numlib::SingularValueDecompose(u, 1, m, n, s, v).status;
        progress.Close();
        // A failed decomposition gives an empty value, with no array built.
        if (status != numlib::MatrixStatus::Ok) {
          result = HostValue();
          return;
        }
        numlib::SortSingularValueDecomposition(u, s, v, n, m);
        // A fault found here comes before the array exists, so EarlyPassOn passes it to the host's
        // call.
        CheckFloatingPoint();
        // Three stacked blocks: rows 1..m hold U, rows m+1..m+n the singular values, rows
        // m+n+1..m+2n hold V; a 3 x 2 input gives a 7 x 2 result.
        array = HostValue::Array(HostArray::Doubles(m + 2 * n, n));
        HostArray& a = array.AsArray();
        for (std::int32_t i = 1; i <= m; ++i)
          for (std::int32_t j = 1; j <= n; ++j) a.SetDouble(i, j, Cell(u[i][j]));
        // Only the diagonal of the middle block is written; its other cells keep the array's
        // initial values.
        for (std::int32_t i = 1; i <= n; ++i) a.SetDouble(m + i, i, Cell(s[i]));
        for (std::int32_t i = 1; i <= n; ++i)
          for (std::int32_t j = 1; j <= n; ++j) a.SetDouble(m + n + i, j, Cell(v[i][j]));
      },
      EarlyPassOn());
}

QUORBIT_EXPORT void dSVDSolve(HostValue& result, const HostValue& a, const HostValue& b, double tol) {
  FillOnFailureWithArgument(
      result, a, Shape::Square, CodeRefusals(),
      [&](HostValue& array, Matrix& u, std::int32_t n, std::int32_t) {
        Vector rhs;
        std::int32_t rb = 0;
        std::int32_t cb = 0;
        // b must be one column of exactly n numbers; anything else gives an empty value.
        if (!RangeToVector(b, rhs, rb, cb) || rb != n || cb != 1) {
          result = HostValue();
          return;
        }
        Vector s(n);
        Matrix v(n, n);
        CallProgress progress("Ravellon: Computing singular value decomposition");
        const numlib::MatrixStatus status = numlib::SingularValueDecompose(u, 1, n, n, s, v).status;
        progress.Close();
        if (status != numlib::MatrixStatus::Ok) {
          result = HostValue();
          return;
        }
        // tol is passed to the library's cut of small singular values before the solve, so
        // near-singular directions can be left out of x.
        numlib::ZeroSmallSingularValues(s, 1, n, tol);
        Vector x(n);
        // u, s and v here are the overwritten argument and the decomposition of it, with no sort
        // between.
        numlib::SolveBySingularValues(u, s, v, rhs, 1, n, n, x);
        CheckFloatingPoint();
        array = VectorToHostValueColumn(x, n);
      },
      EarlyPassOn());
}

QUORBIT_EXPORT void dQR(HostValue& result, const HostValue& matrix) {
  FillOnFailureWithArgument(
      result, matrix, Shape::NotWide, CodeRefusals(),
      [&](HostValue& array, Matrix& q, std::int32_t m, std::int32_t n) {
        // Built before the factorisation, so a status other than Ok returns with this m x 2n array
        // unfilled as the result.
        array = HostValue::Array(HostArray::Doubles(m, 2 * n));
        Matrix r(n, n);
        CallProgress progress("Ravellon: Computing QR decomposition");
        const numlib::MatrixStatus status = numlib::QRFactor(q, 1, m, n, r);
        progress.Close();
        // Returns with the unfilled array, which FillOnFailure still makes the result.
        if (status != numlib::MatrixStatus::Ok) return;
        HostArray& out = array.AsArray();
        for (std::int32_t i = 1; i <= m; ++i)
          for (std::int32_t j = 1; j <= n; ++j) out.SetDouble(i, j, Cell(q[i][j]));
        // R fills only rows 1..n of columns n+1..2n; for m > n the rows below keep the array's
        // initial values.
        for (std::int32_t i = 1; i <= n; ++i)
          for (std::int32_t j = 1; j <= n; ++j) out.SetDouble(i, n + j, Cell(r[i][j]));
      },
      EarlyPassOn());
}

QUORBIT_EXPORT void dQRSolve(HostValue& result, const HostValue& a, const HostValue& b) {
  FillOnFailure(
      result,
      [&](HostValue& array) {
        // Any shape is accepted; only cells that do not convert are refused, with 999996.
        auto system = ReadArgument(a, Shape::Any, result, {ErrorResult(kDllMemError), std::nullopt});
        if (!system) return;
        auto& [q, ra, n] = *system;
        // Cells of b that do not convert give an empty value.
        auto sides = ReadArgument(b, Shape::Any, result, {HostValue(), std::nullopt});
        // b needs one row per column of A, so n is A's column count; the row count ra is not
        // checked here.
        if (!sides || sides->rows != n) {
          result = HostValue();
          return;
        }
        auto& [rhs, rb, k] = *sides;
        Matrix columns(k, n);
        // Each right-hand side, a column of b, becomes a row of columns, one row per solve.
        numlib::TransposeMatrix(rhs, 1, 1, n, k, columns);
        array = HostValue::Array(HostArray::Doubles(n, k));
        HostArray& out = array.AsArray();
        Matrix r(n, n);
        // With fewer than n rows in A the factorisation throws: every cell 999996.
        CallProgress progress("Ravellon: Computing QR decomposition");
        // Only n rows are passed, so the factorisation uses the leading n x n block of A; any rows
        // below n are not read.
        const numlib::MatrixStatus status = numlib::QRFactor(q, 1, n, n, r);
        progress.Close();
        if (status != numlib::MatrixStatus::Ok) {
          // A failed status gives the n x k shape with every cell -1.
          array = CodeArray(n, k, -1);
          return;
        }
        Vector column(n);
        Vector x(n);
        for (std::int32_t j = 1; j <= k; ++j) {
          for (std::int32_t i = 1; i <= n; ++i) column[i] = columns[j][i];
          // Each column of b is solved against the same Q and R, and its solution fills one column
          // of the result.
          numlib::SolveByQR(q, r, column, 1, n, n, x);
          for (std::int32_t i = 1; i <= n; ++i) out.SetDouble(i, j, Cell(x[i]));
        }
      },
      EarlyPassOn());
}

QUORBIT_EXPORT void Roots(HostValue& result, const HostValue& coefficients) {
  ExportHandler(result, MemoryCodeCell(), [&] {
    // Coefficients that do not convert give the 999996 error result.
    auto arg = ReadArgument(coefficients, Shape::Any, result, {ErrorResult(kDllMemError), std::nullopt});
    if (!arg) return;
    auto& [m, r, c] = *arg;
    // The coefficients must fill one row or one column; a block with both counts above 1 gives
    // 999995.
    if (r != 1 && c != 1) {
      result = ErrorResult(kDllDimError);
      return;
    }
    // k coefficients give degree d = k - 1: three cells in a row give d = 2 and a 2 x 2 result of
    // real and imaginary parts.
    const std::int32_t k = r == 1 ? c : r;
    const std::int32_t d = k - 1;
    // A constant has no roots to list.
    if (d < 1) {
      result = ErrorResult(kDllDimError);
      return;
    }
    // The roots are the eigenvalues of the d x d companion matrix: a degree
    // whose matrix passes the array limit would exhaust memory and time.
    if (!WithinWorkLimit(d, d)) {
      result = TooLargeResult();
      return;
    }
    Vector coef(d);
    // The first cell goes to coef[0] and the last to coef[d], in the range's order.
    for (std::int32_t t = 1; t <= k; ++t) coef[t - 1] = r == 1 ? m[1][t] : m[t][1];
    Vector re(d);
    Vector im(d);
    CallProgress progress("Ravellon: Computing polynomial roots");
    const numlib::EigenStatus status = numlib::PolynomialRoots(coef, d, re, im).status;
    progress.Close();
    if (status != numlib::EigenStatus::Ok) {
      // No convergence: the array keeps its shape with every cell -2.
      result = CodeArray(d, 2, -2);
      return;
    }
    HostArray a = HostArray::Doubles(d, 2);
    for (std::int32_t i = 1; i <= d; ++i) {
      a.SetDouble(i, 1, Cell(re[i]));
      a.SetDouble(i, 2, Cell(im[i]));
    }
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void MatPow(HostValue& result, const HostValue& matrix, std::int32_t power) {
  PresetMatrixExport(result, matrix, [&](const Matrix& m, std::int32_t r, std::int32_t c) {
    // Each of these cases leaves the preset 999996.
    if (r != c || power < 1 || !WithinWorkLimit(power)) return;
    // p starts as m, so a power of 1 skips the loop and returns m itself.
    Matrix p = m;
    Matrix q;
    // Each product is one stage of the progress.
    const CallProgress progress("Ravellon: Computing matrix power");
    platform::ProgressStages products(power - 1);
    // Each step multiplies m by the previous power: for power 3, step 1 gives m² and step 2 gives
    // m³.
    for (std::int32_t step = 1; step < power; ++step) {
      if (step > 1) products.Next();
      // q holds the power before this step, and the product is written into p.
      q = p;
      // An overflowing power stops at once rather than running on in infinities.
      if (numlib::MatrixProduct(m, q, p, r, r, r, r) != numlib::MatrixStatus::Ok)
        throw MathError("Matrix power overflow");
      // Once a product gives back its factor exactly, every later one does
      // too: a large power of an identity, idempotent or settled matrix ends here.
      if (p == q) break;
    }
    result = MatrixToHostValue(p, r, r);
  });
}

QUORBIT_EXPORT void SymPow(HostValue& result, const HostValue& matrix, double power) {
  PresetMatrixExport(result, matrix, [&](Matrix& u, std::int32_t r, std::int32_t c) {
    // Non-square matrices and 1 x 1 ones keep the preset 999996.
    if (r != c || r < 2) return;
    const std::int32_t n = r;
    Vector s(n);
    Matrix v(n, n);
    // The decomposition, then the product.
    const CallProgress progress("Ravellon: Computing matrix power");
    platform::ProgressStages stages(2);
    // A failed decomposition leaves the preset 999996; u is overwritten and its left factor is not
    // used afterwards.
    if (numlib::SingularValueDecompose(u, 1, n, n, s, v).status != numlib::MatrixStatus::Ok) return;
    stages.Next();
    Matrix scaled(n, n);
    // scaled starts as Vᵀ; multiplying row i by s[i]^power gives diag(s^power)·Vᵀ.
    numlib::TransposeMatrix(v, 1, 1, n, n, scaled);
    for (std::int32_t i = 1; i <= n; ++i) {
      // The product V·diag(s^power)·Vᵀ equals A^power when A is symmetric positive semidefinite,
      // where U and V agree: diag(4,9) with power 0.5 gives diag(2,3).
      const extended f = std::pow(s[i], static_cast<extended>(power));
      for (std::int32_t j = 1; j <= n; ++j) scaled[i][j] *= f;
    }
    Matrix product(n, n);
    if (numlib::MatrixProduct(v, scaled, product, n, n, n, n) != numlib::MatrixStatus::Ok)
      throw MathError("Matrix power overflow");
    result = MatrixToHostValue(product, n, n);
  });
}

QUORBIT_EXPORT void dProject(HostValue& result, const HostValue& matrix, const HostValue& vector, std::int32_t steps) {
  // A matrix that does not convert gives an empty value; any failure inside the body gives a
  // column of r·c cells of 999996.
  ColumnOnFailureExport(result, matrix, [&](const Matrix& m, std::int32_t r, std::int32_t c) {
    Vector x;
    std::int32_t rx = 0;
    std::int32_t cx = 0;
    if (!RangeToVector(vector, x, rx, cx)) {
      result = HostValue();
      return;
    }
    const std::int32_t n = r;
    // The vector's row count rx must equal n.
    if (steps <= 0 || r != c || rx != n) {
      result = ErrorResult(kDllMemError);
      return;
    }
    // The counts are widened to 64 bits so that (steps + 1)(n + 1) cannot overflow before the
    // limit check.
    if (!WithinWorkLimit(std::int64_t{steps} + 1, std::int64_t{n} + 1)) {
      result = TooLargeResult();
      return;
    }
    // Both bounds start at 0: row 0 holds the starting population and column 0 the step number,
    // with cell (0,0) never written.
    HostArray a(kVarDouble, {{0, steps}, {0, n}});
    // Each step's population, as the cells hold it.
    std::vector<double> population(static_cast<std::size_t>(n) + 1);
    std::vector<double> next(population.size());
    // Index 0 of population is unused, so cells 1..n line up with the matrix's 1-based indices.
    for (std::int32_t i = 1; i <= n; ++i) a.SetDouble(0, i, population[i] = Cell(x[i]));
    ProgressReport progress("Ravellon: Projecting population", steps);
    for (std::int32_t t = 1; t <= steps; ++t) {
      progress.Step(t - 1);
      // Column 0 of row t records the step number t.
      a.SetDouble(t, 0, t);
      for (std::int32_t i = 1; i <= n; ++i) {
        double s = 0;
        // next = M·population with each partial sum rounded to a double: M = [[0,2],[0.5,0]] with
        // x = (10,0) gives (0,5) at step 1 and (10,0) at step 2.
        for (std::int32_t j = 1; j <= n; ++j) s = Cell(s + m[i][j] * static_cast<extended>(population[j]));
        a.SetDouble(t, i, next[i] = s);
      }
      // The swap makes this step's result the next step's input, and the old vector is overwritten
      // on the next pass.
      population.swap(next);
    }
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void dRowMatrixMult(HostValue& result, const HostValue& flat, const HostValue& vector) {
  FillOnFailure(
      result,
      [&](HostValue& array) {
        // Either argument failing to convert gives the 999996 error result, before any array
        // exists.
        auto flatArg = ReadArgument(flat, Shape::Any, result, {ErrorResult(kDllMemError), std::nullopt});
        if (!flatArg) return;
        auto vectorArg = ReadArgument(vector, Shape::Any, result, {ErrorResult(kDllMemError), std::nullopt});
        if (!vectorArg) return;
        auto& [f, rf, cf] = *flatArg;
        // m is the vector's column count; only its first row is used.
        auto& [x, rows, m] = *vectorArg;
        // The first row of Flat must hold the whole m x m matrix, and the
        // vector is the first row of its block (a block without rows has
        // neither).
        if (rf < 1 || rows < 1 || std::int64_t{m} * m > cf) {
          result = ErrorResult(kDllDimError);
          return;
        }
        array = HostValue::Array(HostArray::Doubles(1, m));
        HostArray& a = array.AsArray();
        for (std::int32_t i = 1; i <= m; ++i) {
          extended s = 0;
          // Row 1 of Flat is read in rows of m: for m = 2 and Flat = [a b c d], x = [x1 x2], the
          // result is [a·x1 + b·x2, c·x1 + d·x2], each cell summed in extended precision and
          // rounded once.
          for (std::int32_t k = 1; k <= m; ++k) s += f[1][(i - 1) * m + k] * x[1][k];
          a.SetDouble(1, i, Cell(s));
        }
      },
      EarlyErrorResult(result));
}

}  // namespace quorbit
