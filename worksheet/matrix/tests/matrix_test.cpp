// Matrix algebra exports and the shared matrix routines.
//
// Reference values from numpy/scipy, e.g.
//   /usr/bin/python3 -c "import numpy as np; A=np.array([[4.,-2,1],[3,6,-4],[2,1,8]]); print(np.linalg.inv(A))"
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <vector>

#include "quorbit/bad_input_table.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/matrix_exports.h"
#include "quorbit/shaping_exports.h"
#include "quorbit/workbook.h"
#include "test_arrays.h"

namespace quorbit {
namespace {

using testing_support::Cells;
using testing_support::ExpectCells;
using testing_support::IsErrorResult;
using testing_support::Rows;
using testing_support::Table;
using testing_support::Text;

const Rows kA = {{4, -2, 1}, {3, 6, -4}, {2, 1, 8}};            // det 263
const Rows kCov = {{4, 2, 0.6}, {2, 9, -1.5}, {0.6, -1.5, 1}};  // positive definite
const Rows kSingular = {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}};

TEST(MatrixExports, InverseAndItsMessages) {
  HostValue result;
  dMatInv(result, Table(kA));
  // numpy.linalg.inv(A)
  ExpectCells(result,
              {{0.19771863117870722, 0.06463878326996197, 0.007604562737642592},
               {-0.12167300380228137, 0.11406844106463879, 0.07224334600760458},
               {-0.034220532319391636, -0.030418250950570346, 0.1140684410646388}},
              1e-15);

  dMatInv(result, Table({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(Text(result), "Matrix not square");
  dMatInv(result, Table(kSingular));
  EXPECT_EQ(Text(result), "Matrix not inverted (singular?)");

  // A cell that is not a number leaves the result as the host passed it.
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{HostValue::Double(1), HostValue::Text("x")}, {HostValue::Double(2), HostValue::Double(3)}});
  result = HostValue::Text("kept");
  dMatInv(result, sheet->Range(1, 1, 2, 2));
  EXPECT_EQ(result, HostValue::Text("kept"));
}

TEST(MatrixExports, CorrelationAndCholesky) {
  HostValue result;
  cov2cor(result, Table(kCov));
  ExpectCells(result, {{1, 1.0 / 3, 0.3}, {1.0 / 3, 1, -0.5}, {0.3, -0.5, 1}}, 1e-15);
  cov2cor(result, Table({{1, 2}, {2, 1}}));
  EXPECT_EQ(Text(result), "Matrix not PD");
  cov2cor(result, Table({{1, 2, 3}}));
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell

  dCholesky(result, Table(kCov));
  // numpy.linalg.cholesky(V)
  ExpectCells(result, {{2, 0, 0}, {1, 2.8284271247461903, 0}, {0.3, -0.6363961030678927, 0.7106335201775948}}, 1e-15);
  dCholesky(result, Table({{1, 2}, {2, 1}}));
  EXPECT_TRUE(IsErrorResult(result, 999997));
  dCholesky(result, Table({{1, 2, 3}}));
  EXPECT_TRUE(IsErrorResult(result, 999995));
  dCholesky(result, HostValue::Text("x"));
  EXPECT_TRUE(IsErrorResult(result, 999996));
}

TEST(MatrixExports, LUDecompositionHalves) {
  HostValue result;
  // The rows' scaled pivots tie (4/4 and 6/6): no interchange, L U = A.
  dLUDecomp(result, Table({{4, 3}, {6, 3}}));
  ExpectCells(result, {{1, 0, 4, 3}, {1.5, 1, 0, -1.5}}, 1e-15);
  // 3/4 beats 1/2: the rows are interchanged, L U = (3 4; 1 2).
  dLUDecomp(result, Table({{1, 2}, {3, 4}}));
  ExpectCells(result, {{1, 0, 3, 4}, {1.0 / 3, 1, 0, 2.0 / 3}}, 1e-15);

  // A row of zeros has no factors: every cell -3.
  dLUDecomp(result, Table({{1, 2}, {0, 0}}));
  ExpectCells(result, {{-3, -3, -3, -3}, {-3, -3, -3, -3}}, 0);
  dLUDecomp(result, Table({{1, 2, 3}}));
  EXPECT_TRUE(IsErrorResult(result, 999995));
}

TEST(MatrixExports, DeterminantTraceAndDiagonalProduct) {
  EXPECT_NEAR(Determ(Table(kA)), 263, 1e-12);
  EXPECT_EQ(Determ(Table(kSingular)), 0);
  EXPECT_EQ(Determ(Table({{1, 2, 3}, {4, 5, 6}})), 999997);
  EXPECT_EQ(Trace(Table(kA)), 18);
  EXPECT_EQ(DiagProd(Table(kA)), 192);
  EXPECT_EQ(DiagProd(HostValue::Double(-2.5)), -2.5);
  EXPECT_EQ(Trace(Table({{1, 2}})), 999997);
  EXPECT_EQ(DiagProd(HostValue::Text("x")), 999996);  // does not convert

  // UpTriang of a diagonal matrix: the elimination leaves its inverse, in
  // the order of the full pivot search (4 first), not undone.
  HostValue result;
  UpTriang(result, Table({{2, 0}, {0, 4}}));
  ExpectCells(result, {{0.25, 0}, {0, 0.5}}, 0);
  UpTriang(result, Table({{1, 2}}));
  EXPECT_EQ(result, HostValue::Integer(999997));
  // A floating-point fault gives the failure value.
  EXPECT_TRUE(std::isnan(DiagProd(Table({{1e300, 0}, {0, 1e300}}))));
}

TEST(MatrixExports, EigenvaluesSortedDescending) {
  HostValue result;
  // Q diag(1, 3, 3, 2) Q' with Q = I - ones/2.
  dEigVal(result, Table({{2.25, 0.25, 0.25, 0.75},
                         {0.25, 2.25, -0.75, -0.25},
                         {0.25, -0.75, 2.25, -0.25},
                         {0.75, -0.25, -0.25, 2.25}}));
  ExpectCells(result, {{3, 0}, {3, 0}, {2, 0}, {1, 0}}, 1e-14);

  // A complex pair: equal real parts, opposite imaginary parts.
  dEigVal(result, Table({{0, -1}, {1, 0}}));
  const Rows pair = Cells(result);
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_NEAR(pair[0][0], pair[1][0], 1e-15);
  EXPECT_NEAR(std::fabs(pair[0][1]), 1, 1e-15);
  EXPECT_EQ(pair[0][1], -pair[1][1]);

  // More rows than columns: the square of the first rows; the text below
  // them is never read. Fewer rows: the reading fails.
  dEigVal(result, Table({{2, 0}, {0, 5}, {7, 7}}));
  ExpectCells(result, {{5, 0}, {2, 0}}, 0);
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1,
              {{HostValue::Double(2), HostValue::Double(0)},
               {HostValue::Double(0), HostValue::Double(5)},
               {HostValue::Text("note"), HostValue()}});
  dEigVal(result, sheet->Range(1, 1, 3, 2));
  ExpectCells(result, {{5, 0}, {2, 0}}, 0);
  dEigVal(result, Table({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_TRUE(IsErrorResult(result, 999996));

  // Eigenvalues beyond the range of a double fault while the array is
  // filled: every cell 999996.
  dEigVal(result, Table({{1.7e308, 1.7e308}, {1.7e308, 1.7e308}}));
  ExpectCells(result, {{999996, 999996}, {999996, 999996}}, 0);
}

TEST(MatrixExports, EigenvectorsAsScaledRows) {
  HostValue result;
  dEigVect(result, Table({{2, 1}, {1, 2}}), 1);
  ExpectCells(result, {{1, 1, 3, 0}, {1, -1, 1, 0}}, 1e-15);
  // Scale off: each row divided by its sum (the second sums to 0 and is
  // left as the routine gives it).
  dEigVect(result, Table({{2, 1}, {1, 2}}), 0);
  EXPECT_NEAR(result.AsArray().Get(1, 1).AsDouble(), 0.5, 1e-15);
  EXPECT_NEAR(result.AsArray().Get(1, 2).AsDouble(), 0.5, 1e-15);

  // A complex pair: the text in the first cell, empty cells up to column n.
  dEigVect(result, Table({{0, -1, 0}, {1, 0, 0}, {0, 0, 2}}), 1);
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Bound(1).upper, 3);
  ASSERT_EQ(a.Bound(2).upper, 5);
  const double first[] = {0, 0, 1, 2, 0};
  for (int j = 1; j <= 5; ++j) EXPECT_NEAR(a.Get(1, j).AsDouble(), first[j - 1], 1e-15);
  for (int i = 2; i <= 3; ++i) {
    EXPECT_EQ(a.Get(i, 1), HostValue::Text("Not valid for imaginary eigenvalues"));
    EXPECT_TRUE(a.Get(i, 2).IsEmpty());
    EXPECT_TRUE(a.Get(i, 3).IsEmpty());
    EXPECT_NEAR(a.Get(i, 4).AsDouble(), 0, 1e-15);
    EXPECT_NEAR(std::fabs(a.Get(i, 5).AsDouble()), 1, 1e-15);
  }

  result = HostValue::Text("kept");
  dEigVect(result, Table({{1, 2, 3}}), 1);
  EXPECT_EQ(result, HostValue::Text("kept"));
}

// Rows r0..r0+rows-1 of a result, as a matrix.
Rows Block(const Rows& cells, std::size_t r0, std::size_t rows) {
  return Rows(cells.begin() + static_cast<long>(r0), cells.begin() + static_cast<long>(r0 + rows));
}

TEST(MatrixExports, SingularValueDecompositionRebuildsTheMatrix) {
  const Rows a = {{1, 2}, {3, 4}, {5, 6}};
  HostValue result;
  dSVD(result, Table(a));
  const Rows cells = Cells(result);
  ASSERT_EQ(cells.size(), 7u);
  const Rows u = Block(cells, 0, 3), s = Block(cells, 3, 2), v = Block(cells, 5, 2);
  // numpy.linalg.svd(a, compute_uv=False), in descending order.
  EXPECT_NEAR(s[0][0], 9.525518091565107, 1e-14);
  EXPECT_NEAR(s[1][1], 0.5143005806586443, 1e-14);
  EXPECT_EQ(s[0][1], 0);
  EXPECT_EQ(s[1][0], 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(u[i][0] * s[0][0] * v[j][0] + u[i][1] * s[1][1] * v[j][1], a[i][j], 1e-13);

  dSVD(result, Table({{1, 2, 3}}));
  EXPECT_TRUE(IsErrorResult(result, 999995));
  dSVD(result, HostValue::Text("x"));
  EXPECT_TRUE(IsErrorResult(result, 999996));
}

TEST(MatrixExports, LeastSquaresBySingularValues) {
  HostValue result;
  dSVDSolve(result, Table({{3, 1}, {1, 2}}), Table({{9}, {8}}), 1e-12);
  ExpectCells(result, {{2}, {3}}, 1e-14);
  // A singular value below Tol times the largest is dropped.
  dSVDSolve(result, Table({{1, 0}, {0, 1e-12}}), Table({{2}, {5}}), 1e-6);
  ExpectCells(result, {{2}, {0}}, 1e-15);

  dSVDSolve(result, Table({{3, 1}, {1, 2}}), Table({{9, 8}}), 0);
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
  dSVDSolve(result, Table({{3, 1}, {1, 2}}), Table({{9}, {8}, {7}}), 0);
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
  dSVDSolve(result, Table({{3, 1, 0}, {1, 2, 0}}), Table({{9}, {8}}), 0);
  EXPECT_TRUE(IsErrorResult(result, 999995));
}

TEST(MatrixExports, QRFactorsAndSolutions) {
  const Rows a = {{1, 2}, {3, 4}, {5, 6}};
  HostValue result;
  dQR(result, Table(a));
  const Rows cells = Cells(result);
  ASSERT_EQ(cells.size(), 3u);
  ASSERT_EQ(cells[0].size(), 4u);
  EXPECT_EQ(cells[1][2], 0);  // R is upper triangular
  EXPECT_EQ(cells[2][2], 0);  // rows below n of R's columns stay 0
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      double qr = 0;
      for (int k = 0; k < 2; ++k) qr += cells[i][k] * cells[k][2 + j];
      EXPECT_NEAR(qr, a[i][j], 1e-14);
    }
  dQR(result, Table({{1, 0}, {2, 0}, {3, 0}}));  // a zero column: no factors
  ExpectCells(result, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0);
  dQR(result, Table({{1, 2, 3}}));
  EXPECT_TRUE(IsErrorResult(result, 999995));

  // numpy.linalg.solve([[3,1],[1,2]], [[9,1],[8,0]])
  dQRSolve(result, Table({{3, 1}, {1, 2}}), Table({{9, 1}, {8, 0}}));
  ExpectCells(result, {{2, 0.4}, {3, -0.2}}, 1e-14);
  dQRSolve(result, Table({{1, 0}, {2, 0}}), Table({{1}, {2}}));
  ExpectCells(result, {{-1}, {-1}}, 0);
  dQRSolve(result, Table({{3, 1}, {1, 2}}), Table({{9, 8}}));
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
  // Fewer rows than columns in A: no square system to factor.
  dQRSolve(result, Table({{3, 1}}), Table({{9}, {8}}));
  ExpectCells(result, {{999996}, {999996}}, 0);
}

TEST(MatrixExports, PolynomialRoots) {
  HostValue result;
  Roots(result, Table({{2, -3, 1}}));  // 2 - 3x + x^2
  Rows roots = Cells(result);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_NEAR(std::max(roots[0][0], roots[1][0]), 2, 1e-15);
  EXPECT_NEAR(std::min(roots[0][0], roots[1][0]), 1, 1e-15);
  EXPECT_EQ(roots[0][1], 0);

  Roots(result, Table({{1}, {0}, {1}}));  // 1 + x^2, from a column
  roots = Cells(result);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_NEAR(roots[0][0], 0, 1e-15);
  EXPECT_NEAR(std::fabs(roots[0][1]), 1, 1e-15);
  EXPECT_EQ(roots[0][1], -roots[1][1]);

  Roots(result, Table({{1, 2}, {3, 4}}));
  EXPECT_TRUE(IsErrorResult(result, 999995));
  Roots(result, HostValue::Double(4));  // a constant has no roots
  EXPECT_TRUE(IsErrorResult(result, 999995));
  Roots(result, Table({{1, 2, 0}}));  // a zero leading coefficient
  ExpectCells(result, {{999996}}, 0);
  EXPECT_EQ(result.AsArray().ElementType(), kVarDouble);
}

TEST(MatrixExports, IntegerAndRealPowers) {
  HostValue result;
  MatPow(result, Table(kA), 3);
  ExpectCells(result, {{31, -118, 248}, {60, 59, -506}, {262, 68, 483}}, 0);
  MatPow(result, Table(kA), 1);
  ExpectCells(result, kA, 0);
  for (std::int32_t power : {0, -2}) {
    MatPow(result, Table(kA), power);
    EXPECT_EQ(result, HostValue::Integer(999996)) << power;
  }
  // The largest power the work limit allows, of a matrix that settles,
  // returns at once; a power past the limit gives 999996 at once.
  MatPow(result, Table({{0.5, 0.5}, {0.5, 0.5}}), 1 << 24);
  ExpectCells(result, {{0.5, 0.5}, {0.5, 0.5}}, 0);
  MatPow(result, Table({{0.5, 0.5}, {0.5, 0.5}}), 2147483647);
  EXPECT_EQ(result, HostValue::Integer(999996));
  MatPow(result, Table({{1, 2}}), 2);
  EXPECT_EQ(result, HostValue::Integer(999996));
  // A power past the extended range stops with a fault: the failure value.
  MatPow(result, HostValue::Double(1e300), 20);
  EXPECT_EQ(result, HostValue::Integer(999997));

  // scipy.linalg.sqrtm(V)
  SymPow(result, Table(kCov), 0.5);
  ExpectCells(result,
              {{1.9315723982374131, 0.4355058766544131, 0.28171386505963286},
               {0.43550587665441276, 2.937283025790829, -0.4274377823736947},
               {0.2817138650596326, -0.42743778237369473, 0.859030989215535}},
              1e-14);
  SymPow(result, HostValue::Double(4), 0.5);
  EXPECT_EQ(result, HostValue::Integer(999996));
}

TEST(MatrixExports, ProjectionFromStepZero) {
  HostValue result;
  dProject(result, Table({{0, 1.5, 2}, {0.5, 0, 0}, {0, 0.8, 0.3}}), Table({{10}, {5}, {2}}), 3);
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Bound(1), (ArrayBound{0, 3}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{0, 3}));
  // L^t x with numpy, t = 0..3
  const Rows expected = {{0, 10, 5, 2}, {1, 11.5, 5, 4.6}, {2, 16.7, 5.75, 5.38}, {3, 19.384999999999998, 8.35, 6.214}};
  for (int t = 0; t <= 3; ++t)
    for (int i = 0; i <= 3; ++i) EXPECT_NEAR(a.Get(t, i).AsDouble(), expected[t][i], 1e-13) << t << "," << i;

  for (std::int32_t steps : {0, -1}) {
    dProject(result, Table({{1, 0}, {0, 1}}), Table({{1}, {2}}), steps);
    EXPECT_TRUE(IsErrorResult(result, 999996));
  }
  dProject(result, Table({{1, 0}, {0, 1}}), Table({{1}, {2}, {3}}), 2);
  EXPECT_TRUE(IsErrorResult(result, 999996));
  dProject(result, HostValue::Text("x"), Table({{1}, {2}}), 2);
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
  // An overflowing projection: a column of r c cells, every one 999996.
  dProject(result, Table({{1e308, 1e308}, {1e308, 1e308}}), Table({{1e308}, {1e308}}), 2);
  ExpectCells(result, {{999996}, {999996}, {999996}, {999996}}, 0);
}

TEST(MatrixExports, FlatMatrixTimesVector) {
  HostValue result;
  dRowMatrixMult(result, Table({{1, 2, 3, 4}}), Table({{5, 6}}));
  ExpectCells(result, {{17, 39}}, 0);
  // Fewer than m x m values in Flat's first row.
  dRowMatrixMult(result, Table({{1, 2, 3}}), Table({{5, 6}}));
  EXPECT_TRUE(IsErrorResult(result, 999995));
  dRowMatrixMult(result, Table({{1, 2, 3, 4}}), HostValue::Text("x"));
  EXPECT_TRUE(IsErrorResult(result, 999996));
  // A Flat without rows has no first row to read.
  dRowMatrixMult(result, HostValue::Array(HostArray::Doubles(0, 1)), HostValue::Smallint(5));
  EXPECT_TRUE(IsErrorResult(result, 999995));
  // Nor has a vector without cells (a column of one dimension, or a block of no rows).
  dRowMatrixMult(result, Table({{1}}), HostValue::Array(HostArray(kVarDouble, {ArrayBound{1, 0}})));
  EXPECT_TRUE(IsErrorResult(result, 999995));
  dRowMatrixMult(result, Table({{1, 2, 3, 4}}), HostValue::Array(HostArray::Doubles(0, 2)));
  EXPECT_TRUE(IsErrorResult(result, 999995));
}

// Bad input of the family, each with its error value: NaN and infinite cells
// (not numbers), counts past the work limit (999996 at once).
TEST(MatrixFamily, BadInputGivesTheErrorValue) {
  using testing_support::BlockWith;
  using testing_support::kInf;
  using testing_support::kNaN;
  using testing_support::Scalar;
  HostValue r;
  const HostValue passed = HostValue::Text("as passed");
  const HostValue tooMuch = HostValue::Integer(999996);
  const HostValue nanMatrix = BlockWith(3, 3, 0.5, 2, 2, kNaN);
  const HostValue infMatrix = BlockWith(3, 3, 0.5, 1, 3, -kInf);
  const std::vector<testing_support::BadInput> table = {
      {"MatPow of a NaN matrix (the preset), power 2^24",
       testing_support::Into(r, HostValue::Text("as passed"), [&] { MatPow(r, nanMatrix, 1 << 24); }), tooMuch},
      {"MatPow power past the limit",
       testing_support::Into(r, HostValue::Text("as passed"),
                             [&] {
                               MatPow(r, Table({{0, 1}, {-1, 0}}), (1 << 24) + 1);
                             }),
       tooMuch},
      {"SymPow of an infinite matrix (the preset)",
       testing_support::Into(r, HostValue::Text("as passed"), [&] { SymPow(r, infMatrix, 2.5); }), tooMuch},
      {"dMatInv of a NaN matrix",
       testing_support::Into(r, HostValue::Text("as passed"), [&] { dMatInv(r, nanMatrix); }), passed},
      {"dEigVal of an infinite matrix",
       testing_support::Into(r, HostValue::Text("as passed"), [&] { dEigVal(r, infMatrix); }), ErrorResult(999996)},
      {"dCholesky of a NaN matrix",
       testing_support::Into(r, HostValue::Text("as passed"), [&] { dCholesky(r, nanMatrix); }), ErrorResult(999996)},
      {"Determ of a NaN matrix", [&] { return Scalar(Determ(nanMatrix)); }, Scalar(999996)},
      {"Trace of an infinite matrix", [&] { return Scalar(Trace(infMatrix)); }, Scalar(999996)},
      {"dProject steps past the limit",
       testing_support::Into(r, HostValue::Text("as passed"),
                             [&] {
                               dProject(r, Table({{0, 1}, {0.5, 0}}), Table({{1}, {1}}), 2147483647);
                             }),
       tooMuch},
      {"Eye 100000", testing_support::Into(r, HostValue::Text("as passed"), [&] { Eye(r, 100000); }), tooMuch},
      {"Identity 5000", testing_support::Into(r, HostValue::Text("as passed"), [&] { Identity(r, 5000); }), tooMuch},
      {"RowOf 2^31 - 1", testing_support::Into(r, HostValue::Text("as passed"), [&] { RowOf(r, 1.5, 2147483647); }),
       tooMuch},
      {"ColOf 2^24 + 1", testing_support::Into(r, HostValue::Text("as passed"), [&] { ColOf(r, 1.5, (1 << 24) + 1); }),
       tooMuch},
      {"dStep 2^31 - 1", testing_support::Into(r, HostValue::Text("as passed"), [&] { dStep(r, 0, 2147483647, 1); }),
       tooMuch},
      {"DiagInvRoot of a block without rows (the preset)",
       testing_support::Into(r, HostValue::Text("as passed"),
                             [&] { DiagInvRoot(r, HostValue::Array(HostArray::Doubles(0, 3))); }),
       tooMuch},
      {"Diag of a NaN column (the preset)",
       testing_support::Into(r, HostValue::Text("as passed"), [&] { Diag(r, BlockWith(3, 1, 1, 2, 1, kNaN)); }),
       tooMuch},
  };
  testing_support::ExpectErrorValues(table);
}

}  // namespace
}  // namespace quorbit
