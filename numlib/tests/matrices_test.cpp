#include "numlib/matrices.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

#include "numlib/eigensystems.h"
#include "numlib_testing.h"
#include "platform/parallel.h"

namespace numlib {
namespace {

using testing::AbsNear;
using testing::Mat1;
using testing::RelNear;
using testing::Vec1;

TEST(MatricesTypes, AllocationZeroesAndReleases) {
  Vector v;
  EXPECT_TRUE(v.Empty());
  AllocVector(v, 0);
  ASSERT_EQ(v.Ub(), 0);
  EXPECT_EQ(v[0], 0);
  v[0] = 5;
  AllocVector(v, 3);  // resized and zeroed
  ASSERT_EQ(v.Ub(), 3);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(v[i], 0);
  AllocVector(v, -1);
  EXPECT_TRUE(v.Empty());
  EXPECT_EQ(v.Ub(), -1);

  IntVector p;
  AllocIntVector(p, 2);
  EXPECT_EQ(p, IntVector(2));

  Matrix m;
  AllocMatrix(m, 2, 3);
  ASSERT_EQ(m.RowUb(), 2);
  ASSERT_EQ(m.ColUb(), 3);
  m[2][3] = 7;
  m[1][0] = 1;
  EXPECT_EQ(m[2][3], 7);
  EXPECT_EQ(m[1][0], 1);
  EXPECT_EQ(m[0][3], 0);
  // Contiguous rows: row i + 1 starts where row i ends.
  EXPECT_EQ(m[1] + 4, m[2]);
  AllocMatrix(m, 2, 3);
  EXPECT_EQ(m[2][3], 0);
  AllocMatrix(m, 3, -1);
  EXPECT_TRUE(m.Empty());
  EXPECT_EQ(m.RowUb(), -1);
  EXPECT_EQ(m.ColUb(), -1);
}

TEST(MatricesTypes, CopiesAreValues) {
  Vector a = Vec1({1, 2, 3});
  Vector b = a;
  b[2] = 9;
  EXPECT_EQ(a[2], 2);
  Matrix m = Mat1({{1, 2}, {3, 4}});
  Matrix n = m;
  n[1][1] = 0;
  EXPECT_EQ(m[1][1], 1);
  EXPECT_NE(m, n);
}

TEST(MatricesHelpers, SwapCopyAndColumns) {
  Matrix m = Mat1({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  SwapRows(1, 3, m, 2, 3);  // only columns 2..3
  EXPECT_EQ(m, Mat1({{1, 8, 9}, {4, 5, 6}, {7, 2, 3}}));
  SwapColumns(1, 2, m, 1, 2);  // only rows 1..2
  EXPECT_EQ(m, Mat1({{8, 1, 9}, {5, 4, 6}, {7, 2, 3}}));

  Vector v = Vec1({1, 2, 3});
  Vector w(3);
  CopyVectorSlice(w, v, 2, 3);
  EXPECT_EQ(w, Vec1({0, 2, 3}));

  Matrix d(3, 3);
  CopyMatrixBlock(d, m, 2, 1, 3, 2);
  EXPECT_EQ(d, Mat1({{0, 0, 0}, {5, 4, 0}, {7, 2, 0}}));

  GetMatrixColumn(w, m, 1, 3, 3);
  EXPECT_EQ(w, Vec1({9, 6, 3}));
  SetMatrixColumn(d, w, 1, 3, 3);
  EXPECT_EQ(d, Mat1({{0, 0, 9}, {5, 4, 6}, {7, 2, 3}}));

  Matrix a = Mat1({{1, 2, 3}, {4, 5, 6}});
  Matrix t(3, 2);
  TransposeMatrix(a, 1, 1, 2, 3, t);
  EXPECT_EQ(t, Mat1({{1, 4}, {2, 5}, {3, 6}}));
  Matrix sq = Mat1({{1, 2}, {3, 4}});
  TransposeMatrix(sq, 1, 1, 2, 2, sq);
  EXPECT_EQ(sq, Mat1({{1, 3}, {2, 4}}));
}

TEST(MatricesHelpers, MinimumAndMaximum) {
  const Vector v = Vec1({3, -1, 4, -1, 5});
  EXPECT_EQ(VectorMinimum(v, 1, 5), -1);
  EXPECT_EQ(VectorMaximum(v, 1, 5), 5);
  EXPECT_EQ(VectorMaximum(v, 1, 3), 4);
  // An empty slice gives the element at the lower bound.
  EXPECT_EQ(VectorMinimum(v, 3, 2), 4);
  EXPECT_EQ(VectorMaximum(v, 3, 2), 4);
}

TEST(MatricesHelpers, SlicesOutsideTheArrayThrow) {
  Vector v(3);
  Matrix m(2, 2);
  EXPECT_THROW(CopyVectorSlice(v, Vector(2), 1, 3), std::out_of_range);
  EXPECT_THROW(SwapRows(1, 3, m, 1, 2), std::out_of_range);
  EXPECT_THROW(GetMatrixColumn(v, m, 1, 2, 3), std::out_of_range);
  EXPECT_THROW((void)VectorMaximum(Vector(), 1, 1), std::out_of_range);
  EXPECT_NO_THROW(CopyVectorSlice(v, Vector(), 2, 1));  // empty slice
}

// ---------------------------------------------------------------------------
// Linear algebra
// ---------------------------------------------------------------------------

Matrix Hilbert(int n) {
  Matrix h(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) h[i][j] = 1.0L / (i + j - 1);
  return h;
}

void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, int ub1, int ub2, extended tol) {
  for (int i = 1; i <= ub1; ++i)
    for (int j = 1; j <= ub2; ++j) EXPECT_TRUE(AbsNear(actual[i][j], expected[i][j], tol)) << i << "," << j;
}

// Exact inverse of the 4 x 4 Hilbert matrix (integers) and its determinant 1/6048000.
TEST(MatricesGaussJordan, HilbertInverseAndDeterminant) {
  const Matrix h = Hilbert(4);
  const Matrix expected =
      Mat1({{16, -120, 240, -140}, {-120, 1200, -2700, 1680}, {240, -2700, 6480, -4200}, {-140, 1680, -4200, 2800}});
  Matrix inv(4, 4);
  ASSERT_EQ(InvertMatrix(h, 1, 4, inv), MatrixStatus::Ok);
  ExpectMatrixNear(inv, expected, 4, 4, 1e-13L);

  Vector x(4);
  extended det = 0;
  Matrix inv2(4, 4);
  ASSERT_EQ(SolveGaussJordan(h, Vec1({1, 1, 1, 1}), 1, 4, inv2, x, det), MatrixStatus::Ok);
  EXPECT_EQ(inv2, inv);
  EXPECT_TRUE(RelNear(det, 1.0L / 6048000, 1e-15L));
  // x = row sums of the inverse: (-4, 60, -180, 140).
  const extended xs[] = {-4, 60, -180, 140};
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(AbsNear(x[i], xs[i - 1], 1e-14L)) << i;
  Matrix a = h;
  EXPECT_TRUE(RelNear(MatrixDeterminant(a, 1, 4), 1.0L / 6048000, 1e-15L));
}

// An integer system with pivoting in both directions; exact inverse and
// solution by Python fractions (Gauss-Jordan over Fraction), det 3121.
TEST(MatricesGaussJordan, PivotedSystemAgainstExactFractions) {
  const Matrix a = Mat1({{2, -1, 0, 3, 1}, {4, 1, -2, 0, 5}, {0, 3, 7, -1, 2}, {1, 0, 2, 6, -3}, {-2, 4, 1, 1, 8}});
  const extended num[5][5] = {{-218, 661, 183, 199, -357},
                              {-2008, 820, -61, 974, 119},
                              {655, -311, 438, -240, -87},
                              {237, -103, -156, 342, 202},
                              {838, -193, 41, -450, 227}};
  const extended xnum[5] = {664, 3940, -48, 1941, -90};
  Matrix inv(5, 5);
  Vector x(5);
  extended det = 0;
  ASSERT_EQ(SolveGaussJordan(a, Vec1({1, 2, 3, 4, 5}), 1, 5, inv, x, det), MatrixStatus::Ok);
  EXPECT_TRUE(RelNear(det, 3121, 1e-17L));
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(AbsNear(x[i], xnum[i - 1] / 3121, 1e-17L)) << i;
    for (int j = 1; j <= 5; ++j) EXPECT_TRUE(AbsNear(inv[i][j], num[i - 1][j - 1] / 3121, 1e-17L)) << i << "," << j;
  }
  // In place: the inverse and the solution may overwrite the inputs.
  Matrix same = a;
  Vector b = Vec1({1, 2, 3, 4, 5});
  ASSERT_EQ(SolveGaussJordan(same, b, 1, 5, same, b, det), MatrixStatus::Ok);
  EXPECT_EQ(same, inv);
  EXPECT_EQ(b, x);
}

TEST(MatricesGaussJordan, SmallCasesAndSingularity) {
  Matrix inv(2, 2);
  const Matrix swap = Mat1({{0, 1}, {1, 0}});
  ASSERT_EQ(InvertMatrix(swap, 1, 2, inv), MatrixStatus::Ok);
  EXPECT_EQ(inv, swap);
  EXPECT_EQ(InvertMatrix(Mat1({{1, 2}, {2, 4}}), 1, 2, inv), MatrixStatus::Singular);

  Vector x(2);
  extended det = 0;
  ASSERT_EQ(SolveGaussJordan(Mat1({{2, 0}, {0, 3}}), Vec1({4, 9}), 1, 2, inv, x, det), MatrixStatus::Ok);
  EXPECT_EQ(x, Vec1({2, 3}));
  EXPECT_EQ(det, 6);
  ASSERT_EQ(SolveGaussJordan(Mat1({{0, 2}, {3, 0}}), Vec1({4, 9}), 1, 2, inv, x, det), MatrixStatus::Ok);
  EXPECT_EQ(det, -6);
  EXPECT_EQ(x, Vec1({3, 2}));
  EXPECT_EQ(SolveGaussJordan(Mat1({{1, 1, 1}, {1, 2, 3}, {2, 3, 4}}), Vec1({1, 2, 3}), 1, 3, inv = Matrix(3, 3),
                             x = Vector(3), det),
            MatrixStatus::Singular);

  Matrix zeroRow = Mat1({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
  EXPECT_EQ(MatrixDeterminant(zeroRow, 1, 3), 0);
  // Without a copy, the determinant leaves the inverse in pivot order: the
  // larger diagonal element was taken first, exchanging rows and columns.
  Matrix d = Mat1({{2, 0}, {0, 4}});
  EXPECT_EQ(MatrixDeterminant(d, 1, 2), 8);
  EXPECT_EQ(d, Mat1({{0.25L, 0}, {0, 0.5L}}));
  // A slice of a larger matrix: only rows and columns 2..3 are used.
  Matrix big = Mat1({{9, 9, 9}, {9, 1, 2}, {9, 3, 4}});
  EXPECT_EQ(MatrixDeterminant(big, 2, 3), -2);
  EXPECT_THROW((void)InvertMatrix(Mat1({{1, 2}, {3, 4}}), 1, 3, inv), std::out_of_range);
}

TEST(MatricesCholesky, FactorAndNotPositiveDefinite) {
  Matrix l(2, 2);
  ASSERT_EQ(CholeskyFactor(Mat1({{4, 2}, {2, 3}}), 1, 2, l), MatrixStatus::Ok);
  EXPECT_EQ(l[1][1], 2);
  EXPECT_EQ(l[2][1], 1);
  EXPECT_EQ(l[2][2], std::sqrt(2.0L));
  EXPECT_EQ(l[1][2], 0);  // the upper part is not written
  EXPECT_EQ(CholeskyFactor(Mat1({{1, 2}, {2, 1}}), 1, 2, l), MatrixStatus::NotPositiveDefinite);
  // In place on the 4 x 4 Hilbert matrix: l l^T gives it back.
  Matrix h = Hilbert(4);
  ASSERT_EQ(CholeskyFactor(h, 1, 4, h), MatrixStatus::Ok);
  const Matrix ref = Hilbert(4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= i; ++j) {
      extended sum = 0;
      for (int k = 1; k <= j; ++k) sum += h[i][k] * h[j][k];
      EXPECT_TRUE(AbsNear(sum, ref[i][j], 1e-18L)) << i << "," << j;
    }
}

TEST(MatricesLU, FactorsReproduceThePermutedMatrix) {
  const Matrix a0 = Mat1({{2, -1, 0, 3, 1}, {4, 1, -2, 0, 5}, {0, 3, 7, -1, 2}, {1, 0, 2, 6, -3}, {-2, 4, 1, 1, 8}});
  Matrix a = a0;
  ASSERT_EQ(LUFactor(a, 1, 5), MatrixStatus::Ok);
  ASSERT_EQ(LUPermutation.Ub(), 5);
  // Apply the recorded interchanges to a copy and compare with l u.
  Matrix p = a0;
  extended det = 1;
  for (int j = 1; j <= 5; ++j) {
    if (LUPermutation[j] != j) {
      SwapRows(j, LUPermutation[j], p, 1, 5);
      det = -det;
    }
    det *= a[j][j];
  }
  EXPECT_TRUE(RelNear(det, 3121, 1e-17L));
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) {
      extended sum = i <= j ? a[i][j] : 0;
      for (int k = 1; k <= std::min(i - 1, j); ++k) sum += a[i][k] * a[k][j];
      EXPECT_TRUE(AbsNear(sum, p[i][j], 1e-17L)) << i << "," << j;
    }
  // Its own permutation vector, and the global one untouched.
  IntVector perm;
  Matrix b = a0;
  const IntVector before = LUPermutation;
  ASSERT_EQ(LUFactor(b, 1, 5, perm), MatrixStatus::Ok);
  EXPECT_EQ(perm, before);
  EXPECT_EQ(b, a);
}

TEST(MatricesLU, ZeroColumnAndZeroRow) {
  // The first column is zero: row order is kept for it and MachineEpsilon
  // stands on the diagonal.
  Matrix a = Mat1({{0, 1}, {0, 2}});
  ASSERT_EQ(LUFactor(a, 1, 2), MatrixStatus::Ok);
  EXPECT_EQ(LUPermutation[1], 1);
  EXPECT_EQ(a[1][1], kMachineEpsilon);
  Matrix z = Mat1({{1, 2}, {0, 0}});
  EXPECT_EQ(LUFactor(z, 1, 2), MatrixStatus::Singular);
}

// Singular values: mpmath.svd_r(matrix(...), compute_uv=False), mp.dps = 30.
TEST(MatricesSVD, ValuesAndReconstruction) {
  Matrix a = Mat1({{3, 0}, {4, 5}});
  Vector s(2);
  Matrix v(2, 2);
  ASSERT_EQ(SingularValueDecompose(a, 1, 2, 2, s, v).status, MatrixStatus::Ok);
  Vector sorted = s;
  if (sorted[1] < sorted[2]) std::swap(sorted[1], sorted[2]);
  EXPECT_TRUE(RelNear(sorted[1], 6.70820393249936908922752100619L, 2e-18L));
  EXPECT_TRUE(RelNear(sorted[2], 2.23606797749978969640917366873L, 2e-18L));

  const Matrix a0 = Mat1({{2, -1, 0}, {4, 1, -2}, {0, 3, 7}, {1, 0, 2}, {-2, 4, 1}});
  Matrix u = a0;
  Vector w(3);
  Matrix vv(3, 3);
  ASSERT_EQ(SingularValueDecompose(u, 1, 5, 3, w, vv).status, MatrixStatus::Ok);
  const extended ref[] = {8.50300765528423729310350626018L, 4.81716426174075705912435237885L,
                          3.80707095935776908032366360762L};
  for (extended r : ref) {
    int hits = 0;
    for (int j = 1; j <= 3; ++j) hits += RelNear(w[j], r, 1e-17L) ? 1 : 0;
    EXPECT_EQ(hits, 1) << testing::Text(r);
  }
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 3; ++j) {
      extended sum = 0;
      for (int k = 1; k <= 3; ++k) sum += u[i][k] * w[k] * vv[j][k];
      EXPECT_TRUE(AbsNear(sum, a0[i][j], 1e-17L)) << i << "," << j;
    }
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 3; ++k) {
      extended uu = 0, vt = 0;
      for (int i = 1; i <= 5; ++i) uu += u[i][j] * u[i][k];
      for (int i = 1; i <= 3; ++i) vt += vv[i][j] * vv[i][k];
      EXPECT_TRUE(AbsNear(uu, j == k, 1e-18L));
      EXPECT_TRUE(AbsNear(vt, j == k, 1e-18L));
    }
}

TEST(MatricesSVD, DiagonalWithNegativeEntryStaysInPlace) {
  Matrix a = Mat1({{2, 0, 0}, {0, -5, 0}, {0, 0, 3}});
  Vector s(3);
  Matrix v(3, 3);
  ASSERT_EQ(SingularValueDecompose(a, 1, 3, 3, s, v).status, MatrixStatus::Ok);
  EXPECT_EQ(s, Vec1({2, 5, 3}));
  // u and v stay diagonal (signs of +-1); the column of the negative entry
  // has opposite signs in u and v, the others equal ones.
  const int sign[] = {1, -1, 1};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      if (i == j) {
        EXPECT_EQ(std::fabs(a[i][i]), 1);
        EXPECT_EQ(a[i][i] * v[i][i], sign[i - 1]) << i;
      } else {
        EXPECT_EQ(a[i][j], 0);
        EXPECT_EQ(v[i][j], 0);
      }
    }
}

// A NaN defeats every negligibility test: the sweeps stop at their limit
// with the index of the value, and nothing is read outside the arrays even
// from index 0.
TEST(MatricesSVD, NaNReportsNoConvergence) {
  Matrix a(1, 1);
  a[0][0] = 1;
  a[0][1] = std::numeric_limits<extended>::quiet_NaN();
  a[1][0] = 2;
  a[1][1] = 3;
  Vector s(1);
  Matrix v(1, 1);
  EXPECT_EQ(SingularValueDecompose(a, 0, 1, 1, s, v), (SvdResult{MatrixStatus::NoConvergence, 1}));
}

TEST(MatricesSVD, ZeroSmallSingularValues) {
  Vector s = Vec1({4, 1, 0.5L, 2});
  ZeroSmallSingularValues(s, 1, 4, 0);
  EXPECT_EQ(s, Vec1({4, 1, 0.5L, 2}));
  ZeroSmallSingularValues(s, 1, 4, 0.25L);  // threshold 1: equal is kept
  EXPECT_EQ(s, Vec1({4, 1, 0, 2}));
}

Matrix RandomMatrix(int rows, int cols, unsigned seed) {
  std::mt19937 gen(seed);
  Matrix m(rows, cols);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) m[i][j] = static_cast<extended>(gen()) / 4294967296.0L - 0.5L;
  return m;
}

// Larger random matrices: the identities that the factors must satisfy.
TEST(MatricesIdentities, RandomInverseAndDecompositions) {
  const int n = 40;
  const Matrix a = RandomMatrix(n, n, 7);
  Matrix inv(n, n);
  ASSERT_EQ(InvertMatrix(a, 1, n, inv), MatrixStatus::Ok);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      extended sum = 0;
      for (int k = 1; k <= n; ++k) sum += a[i][k] * inv[k][j];
      ASSERT_TRUE(AbsNear(sum, i == j, 1e-15L)) << i << "," << j;
    }
  // The determinant by elimination and by LU agree.
  Matrix d = a, lu = a;
  const extended det = MatrixDeterminant(d, 1, n);
  ASSERT_EQ(LUFactor(lu, 1, n), MatrixStatus::Ok);
  extended det2 = 1;
  for (int j = 1; j <= n; ++j) det2 *= (LUPermutation[j] != j ? -1 : 1) * lu[j][j];
  EXPECT_TRUE(RelNear(det, det2, 1e-15L));

  // Tall and wide blocks: u diag(s) v^T gives the matrix back.
  for (const auto& [rows, cols] : {std::pair{n, 25}, std::pair{12, 30}}) {
    const Matrix b = RandomMatrix(rows, cols, 11);
    Matrix u = b;
    Vector s(cols);
    Matrix v(cols, cols);
    ASSERT_EQ(SingularValueDecompose(u, 1, rows, cols, s, v).status, MatrixStatus::Ok);
    int zeros = 0;
    for (int k = 1; k <= cols; ++k) {
      EXPECT_GE(s[k], 0);
      zeros += s[k] < 1e-15L ? 1 : 0;
    }
    EXPECT_EQ(zeros, std::max(0, cols - rows));
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j) {
        extended sum = 0;
        for (int k = 1; k <= cols; ++k) sum += u[i][k] * s[k] * v[j][k];
        ASSERT_TRUE(AbsNear(sum, b[i][j], 1e-16L)) << rows << "x" << cols << " " << i << "," << j;
      }
  }
}

// Least squares of a quadratic through six points; exact normal-equation
// solution by Python fractions: (1/2, 31/56, 1/8).
TEST(MatricesLeastSquares, QRAndSingularValues) {
  const Matrix x0 = Mat1({{1, 1, 1}, {1, 2, 4}, {1, 3, 9}, {1, 4, 16}, {1, 5, 25}, {1, 6, 36}});
  const Vector y = Vec1({1, 3, 2, 5, 7, 8});
  const extended beta[] = {0.5L, 31.0L / 56, 0.125L};

  Matrix q = x0;
  Matrix r(3, 3);
  ASSERT_EQ(QRFactor(q, 1, 6, 3, r), MatrixStatus::Ok);
  Vector b(3);
  SolveByQR(q, r, y, 1, 6, 3, b);
  for (int j = 1; j <= 3; ++j) EXPECT_TRUE(AbsNear(b[j], beta[j - 1], 1e-16L)) << j;
  EXPECT_EQ(r[2][1], 0);

  Matrix u = x0;
  Vector s(3);
  Matrix v(3, 3);
  ASSERT_EQ(SingularValueDecompose(u, 1, 6, 3, s, v).status, MatrixStatus::Ok);
  SolveBySingularValues(u, s, v, y, 1, 6, 3, b);
  for (int j = 1; j <= 3; ++j) EXPECT_TRUE(AbsNear(b[j], beta[j - 1], 1e-16L)) << j;

  // A column that Gram-Schmidt reduces to exactly zero is reported.
  Matrix rep = Mat1({{1, 2}, {0, 0}, {0, 0}});
  Matrix rr(2, 2);
  EXPECT_EQ(QRFactor(rep, 1, 3, 2, rr), MatrixStatus::Singular);
  // A repeated column: the SVD solve with the small value zeroed gives the
  // minimum-norm solution (the coefficient split in half).
  Matrix ur = Mat1({{1, 1}, {2, 2}, {3, 3}});
  Vector sr(2);
  Matrix vr(2, 2);
  ASSERT_EQ(SingularValueDecompose(ur, 1, 3, 2, sr, vr).status, MatrixStatus::Ok);
  ZeroSmallSingularValues(sr, 1, 2, 1e-15L);
  Vector br(2);
  SolveBySingularValues(ur, sr, vr, Vec1({2, 4, 6}), 1, 3, 2, br);
  EXPECT_TRUE(AbsNear(br[1], 1, 1e-17L));
  EXPECT_TRUE(AbsNear(br[2], 1, 1e-17L));
}

// The triangle of a tall matrix read in blocks of rows: R^T R = A^T A, zero
// below the diagonal, the same on one thread as on all. A short matrix
// leaves the rows beyond its last zero.
TEST(MatricesLeastSquares, HouseholderTriangleOfTallAndShortMatrices) {
  constexpr int kRows = 20000, kCols = 4;
  auto element = [](int i, int j) -> extended {
    return j == 0 ? 1 : std::sin(extended(i) * (j + 1)) + (i * 7 + j) % 5;
  };
  const RowBlockReader read = [&](int first, int count, extended* columns) {
    for (int j = 0; j < kCols; ++j)
      for (int i = 0; i < count; ++i) columns[j * count + i] = element(first + i, j);
  };
  const Matrix r = HouseholderTriangle(kRows, kCols, read);
  for (int j = 0; j < kCols; ++j)
    for (int k = 0; k < kCols; ++k) {
      extended ata = 0, rtr = 0;
      for (int i = 0; i < kRows; ++i) ata += element(i, j) * element(i, k);
      for (int t = 0; t <= std::min(j, k); ++t) rtr += r[t][j] * r[t][k];
      EXPECT_TRUE(RelNear(rtr, ata, 1e-15L)) << j << "," << k;
      if (k < j) {
        EXPECT_EQ(r[j][k], 0) << j << "," << k;
      }
    }
  Matrix one;
  platform::RunOnOneThread([&] { one = HouseholderTriangle(kRows, kCols, read); });
  EXPECT_EQ(one, r);

  // Rows (3, 0, 4) and (4, 0, 3): |R[0][0]| = 5, R[1][1] = 0, row 2 zero.
  const Matrix s = HouseholderTriangle(2, 3, [](int first, int count, extended* columns) {
    const extended a[2][3] = {{3, 0, 4}, {4, 0, 3}};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < count; ++i) columns[j * count + i] = a[first + i][j];
  });
  EXPECT_TRUE(AbsNear(std::fabs(s[0][0]), 5, 1e-18L));
  EXPECT_TRUE(AbsNear(std::fabs(s[0][2]), 24.0L / 5, 1e-17L));
  EXPECT_TRUE(AbsNear(std::fabs(s[1][2]), 7.0L / 5, 1e-17L));
  EXPECT_EQ(s[1][1], 0);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(s[2][j], 0);
}

// The inverse and the Hessenberg reduction share their rows among the
// processors: on one thread they give the same matrices to the last bit.
TEST(MatricesIdentities, SameInverseAndReductionOnOneThreadAndOnAll) {
  constexpr int kN = 460;  // large enough for the steps to be shared
  Matrix a(kN, kN);
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kN; ++j) a[i][j] = extended((131 * i + 71 * j + 17 * i * j) % 997) / 997 + (i == j ? 3 : 0);
  Matrix inverse(kN, kN), inverseAlone(kN, kN);
  ASSERT_EQ(InvertMatrix(a, 1, kN, inverse), MatrixStatus::Ok);
  IntVector perm(kN), permAlone(kN);
  Matrix hessenberg = a, hessenbergAlone = a;
  ReduceToHessenberg(hessenberg, 1, kN, 1, kN, perm);
  platform::RunOnOneThread([&] {
    ASSERT_EQ(InvertMatrix(a, 1, kN, inverseAlone), MatrixStatus::Ok);
    ReduceToHessenberg(hessenbergAlone, 1, kN, 1, kN, permAlone);
  });
  EXPECT_EQ(inverseAlone, inverse);
  EXPECT_EQ(hessenbergAlone, hessenberg);
  EXPECT_EQ(permAlone, perm);
}

// The product; shapes that do not fit leave c untouched; a block outside its
// matrix is a caller's mistake; an overflow is the product's own failure,
// not left behind for the caller.
TEST(MatricesProduct, ValuesShapesAndOverflow) {
  Matrix a = Mat1({{1, 2}, {3, 4}}), b = Mat1({{5}, {6}}), c(2, 1);
  EXPECT_EQ(MatrixProduct(a, b, c, 2, 2, 2, 1), MatrixStatus::Ok);
  EXPECT_EQ(c[1][1], 17);
  EXPECT_EQ(c[2][1], 39);
  c[1][1] = -1;
  EXPECT_EQ(MatrixProduct(a, b, c, 2, 2, 1, 1), MatrixStatus::Ok);
  EXPECT_EQ(c[1][1], -1);
  EXPECT_THROW((void)MatrixProduct(a, b, c, 3, 2, 2, 1), std::out_of_range);
  a[1][1] = 1e4000L;
  b[1][1] = 1e4000L;
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(MatrixProduct(a, b, c, 2, 2, 2, 1), MatrixStatus::Overflow);
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW), 0);
}

// The singular values sorted in descending order, the last of equals first,
// both factors' columns following them.
TEST(MatricesSVD, SortedDecompositionCarriesBothFactors) {
  Vector s = Vec1({1, 5, 5});
  Matrix u(3, 3), v(3, 3);
  u[3][1] = 7, v[2][1] = 8, u[1][3] = 9;
  SortSingularValueDecomposition(u, s, v, 3, 3);
  EXPECT_EQ(s, Vec1({5, 5, 1}));
  EXPECT_EQ(u[1][1], 9);  // column 3 (the last 5) first
  EXPECT_EQ(u[3][3], 7);
  EXPECT_EQ(v[2][3], 8);
}

}  // namespace
}  // namespace numlib
