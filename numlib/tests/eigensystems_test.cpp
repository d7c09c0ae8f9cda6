/*
 * Checks the library's eigen routines against high-precision reference values: the Jacobi method
 * for symmetric matrices, the path for general real matrices with and without eigenvectors,
 * balancing, and the helpers that scale and sort eigenpairs. Matrices and Vector slices are
 * indexed from 1, as the library expects. Residual takes each candidate eigenvector as a 0-based
 * std::vector of complex numbers, so one measure serves real and complex pairs alike. Each routine
 * is handed a fresh copy of its input matrix before a call. The tests check the returned statuses,
 * outputs left untouched on failure, and the exceptions thrown for slices that the arrays cannot
 * hold.
 */
#include "numlib/eigensystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <vector>

#include "numlib_testing.h"

namespace numlib {
namespace {

using testing::AbsNear;
using testing::Mat1;
using testing::RelNear;
using Complex = std::complex<extended>;

// Residual ||A v - lambda v|| / (||A||_F ||v||) of a complex eigenpair.
extended Residual(const Matrix& a, int n, Complex lambda, const std::vector<Complex>& v) {
  // All three sums are of squares: anorm of every matrix element (the squared Frobenius norm),
  // rnorm of the residual's moduli, vnorm of the vector's moduli. One square root at the end then
  // gives the relative residual, which does not change when v is scaled by any nonzero complex
  // factor.
  extended anorm = 0, vnorm = 0, rnorm = 0;
  for (int i = 1; i <= n; ++i) {
    // Starting each row at -lambda v_i means that after the inner loop r is component i of A v -
    // lambda v; v is 0-based while the matrix is 1-based, hence the offsets.
    Complex r = -lambda * v[i - 1];
    for (int j = 1; j <= n; ++j) {
      r += a[i][j] * v[j - 1];
      // Inside the double loop each element of a is squared exactly once, so anorm needs no
      // separate pass.
      anorm += a[i][j] * a[i][j];
    }
    // std::norm returns the squared modulus |z|^2, not the modulus, which is what these sums of
    // squares need.
    rnorm += std::norm(r);
    vnorm += std::norm(v[i - 1]);
  }
  // Example: for the 2 by 2 rotation with lambda = i and v = (1, -i), the residual vector is zero,
  // so the result is 0 whatever the scale of v.
  return std::sqrt(rnorm / anorm / vnorm);
}

// ---------------------------------------------------------------------------
// Jacobi method
// ---------------------------------------------------------------------------

TEST(EigenJacobi, SymmetricThreeByThree) {
  // /usr/bin/python3 -c "import mpmath as mp; mp.mp.dps = 30;
  //   print(mp.eig(mp.matrix([[4,1,2],[1,3,0],[2,0,5]]), left=False, right=False))"
  const Matrix a0 = Mat1({{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
  // The routine works on its own copy, so a0 stays exact for the residual check below.
  Matrix a = a0;
  // This value cannot belong to the symmetric matrix: reading the lower triangle would change the
  // eigenvalues, and writing there would fail the check at the end.
  a[2][1] = 77;  // the lower triangle is neither read nor written
  Matrix v(3, 3);
  Vector lambda(3);
  // After the slice 1..3 come the rotation limit (100), the tolerance, the vector matrix and the
  // value vector; the status must be Ok before any result is read.
  ASSERT_EQ(SymmetricJacobiEigen(a, 1, 3, 100, 1e-19L, v, lambda), EigenStatus::Ok);
  // The reference eigenvalues are listed in descending order, the order the routine returns them
  // in, so lambda[k] pairs with want[k - 1].
  const extended want[] = {6.66907908828228839595765L, 3.47602360291813403446916L, 1.85489730879957756957319L};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(RelNear(lambda[k], want[k - 1], 1e-17L)) << k;
    std::vector<Complex> col;
    // Column k of v is the eigenvector of lambda[k]; it is copied into complex form with zero
    // imaginary parts so the shared Residual can measure it.
    for (int i = 1; i <= 3; ++i) col.emplace_back(v[i][k], 0);
    // The final sweeps leave no off-diagonal element above eps times its
    // diagonal pair: the vectors are as accurate as the values.
    EXPECT_LT(Residual(a0, 3, want[k - 1], col), 1e-18L) << k;
    // The columns must come back with unit Euclidean length, not merely pointing in the right
    // direction.
    extended len = 0;
    for (int i = 1; i <= 3; ++i) len += v[i][k] * v[i][k];
    EXPECT_TRUE(AbsNear(len, 1, 1e-18L));
    // The sign of each column is fixed so that its first component is not negative; the 45-degree
    // test below expects the same convention.
    EXPECT_GE(v[1][k], 0);
  }
  // Still exactly 77: the lower triangle was left as it was.
  EXPECT_EQ(a[2][1], 77);
}

// A graded matrix, B[i][j] 2^(-10 (i + j)) with B diagonally dominant: its
// eigenvalues spread from 4 to 5e-18 and are fixed to a few ulp each by the
// entries. The stopping test on the squared norm alone left the smaller ones
// wrong by 1e-8 to 0.2 at the tolerance 1e-18. Reference values:
// reference/eigensystems_reference.py (mpmath at 50 digits).
TEST(EigenJacobi, GradedMatrixKeepsItsSmallEigenvalues) {
  // b is diagonally dominant; row and column i of the test matrix are scaled by 2^(-10 (i - 1)),
  // so a[1][1] = 4 while a[4][4] = 7 * 2^-60, about 6.1e-18.
  const int b[4][4] = {{4, 1, 2, 1}, {1, 5, 1, 2}, {2, 1, 6, 1}, {1, 2, 1, 7}};
  // Descending, like the routine's output; for example, the second value is 4.53e-6 against
  // a[2][2] = 5 * 2^-20, about 4.77e-6.
  const extended want[] = {4.000000238419758603118809L, 4.529952780791798771197231e-6L, 4.499605336600858768095707e-12L,
                           5.277988427676478951602738e-18L};
  // A tight and a loose tolerance must both reach 1e-18 relative accuracy on every eigenvalue, the
  // smallest included, so the result may not hinge on how small the tolerance is.
  for (extended tol : {1e-18L, 1e-12L}) {
    // Fresh arrays in each pass, so the second tolerance does not start from what the first pass
    // left in a, v or lambda.
    Matrix a(4, 4), v(4, 4);
    Vector lambda(4);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) a[i][j] = std::ldexp(static_cast<extended>(b[i - 1][j - 1]), -10 * (i + j - 2));
    ASSERT_EQ(SymmetricJacobiEigen(a, 1, 4, 100, tol, v, lambda), EigenStatus::Ok);
    for (int k = 1; k <= 4; ++k) {
      // The agreement is relative, not absolute: an absolute 1e-18 would accept nearly any value
      // for the last eigenvalue, which is itself about 5e-18.
      EXPECT_TRUE(RelNear(lambda[k], want[k - 1], 1e-18L)) << "tol " << testing::Text(tol) << ", eigenvalue " << k;
      // Checking only l >= k covers each unordered pair once; the pairs with k == l check unit
      // length and the others check orthogonality.
      for (int l = k; l <= 4; ++l) {
        extended dot = 0;
        for (int i = 1; i <= 4; ++i) dot += v[i][k] * v[i][l];
        EXPECT_TRUE(AbsNear(dot, k == l ? 1 : 0, 1e-18L)) << k << " " << l;
      }
    }
  }
}

// A 2 by 2 matrix with equal diagonal entries is diagonalised by a rotation of exactly 45 degrees,
// so a limit of one rotation must be enough for Ok.
TEST(EigenJacobi, EqualDiagonalTakesOneFortyFiveDegreeRotation) {
  // The off-diagonal entry is tried with both signs: the eigenvalues stay 3 and 1, but the
  // eigenvector of 3 turns from (1, 1) to (1, -1), up to scale.
  for (extended off : {1.0L, -1.0L}) {
    Matrix a = Mat1({{2, off}, {off, 2}});
    Matrix v(2, 2);
    Vector lambda(2);
    ASSERT_EQ(SymmetricJacobiEigen(a, 1, 2, 1, 1e-18L, v, lambda), EigenStatus::Ok);
    // The eigenvalues are 2 + |off| and 2 - |off|, that is 3 and then 1 in descending order.
    EXPECT_TRUE(AbsNear(lambda[1], 3, 1e-18L));
    EXPECT_TRUE(AbsNear(lambda[2], 1, 1e-18L));
    // 1/sqrt 2, the cosine and sine of 45 degrees, written to the digits of an extended literal.
    const extended h = 0.70710678118654752440L;
    // By the sign rule each column starts with +h; the second component carries the sign of off in
    // column 1 and the opposite sign in column 2, which keeps the columns orthogonal.
    EXPECT_TRUE(AbsNear(v[1][1], h, 1e-19L));
    EXPECT_TRUE(AbsNear(v[2][1], h * off, 1e-19L));
    EXPECT_TRUE(AbsNear(v[1][2], h, 1e-19L));
    EXPECT_TRUE(AbsNear(v[2][2], -h * off, 1e-19L));
  }
}

// With nothing off the diagonal, a rotation limit of 0 must still give Ok, and the results are
// compared exactly because no rotation touches them.
TEST(EigenJacobi, DiagonalAndOneByOne) {
  // Sorted diagonal; the identity's columns follow the eigenvalues.
  Matrix a = Mat1({{1, 0, 0}, {0, 5, 0}, {0, 0, 3}});
  Matrix v(3, 3);
  Vector lambda(3);
  ASSERT_EQ(SymmetricJacobiEigen(a, 1, 3, 0, 1e-18L, v, lambda), EigenStatus::Ok);
  // The diagonal (1, 5, 3) comes back sorted as (5, 3, 1).
  EXPECT_EQ(lambda, testing::Vec1({5, 3, 1}));
  // Column 1 is e2 because 5 sat in position 2, column 2 is e3 for the eigenvalue 3, and column 3
  // is e1 for the eigenvalue 1.
  EXPECT_EQ(v, Mat1({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));

  // This diagonal is already in descending order, including a negative eigenvalue, so the vectors
  // stay the identity.
  a = Mat1({{5, 0}, {0, -2}});
  Matrix v2(2, 2);
  Vector l2(2);
  ASSERT_EQ(SymmetricJacobiEigen(a, 1, 2, 0, 1e-18L, v2, l2), EigenStatus::Ok);
  EXPECT_EQ(l2, testing::Vec1({5, -2}));
  EXPECT_EQ(v2, Mat1({{1, 0}, {0, 1}}));

  // In the one-by-one case the only element is the eigenvalue, and the vector is (1).
  a = Mat1({{-7}});
  Matrix v1(1, 1);
  Vector l1(1);
  ASSERT_EQ(SymmetricJacobiEigen(a, 1, 1, 0, 1e-18L, v1, l1), EigenStatus::Ok);
  EXPECT_EQ(l1[1], -7);
  EXPECT_EQ(v1[1][1], 1);

  // The default-constructed matrix is treated as zero: its eigenvalues must equal a default
  // Vector(2) and its vectors the identity.
  Matrix zero(2, 2), vz(2, 2);
  Vector lz(2);
  ASSERT_EQ(SymmetricJacobiEigen(zero, 1, 2, 0, 1e-18L, vz, lz), EigenStatus::Ok);
  EXPECT_EQ(lz, Vector(2));
  EXPECT_EQ(vz, Mat1({{1, 0}, {0, 1}}));
}

// With the limit cut to 2 rotations, the same 3 by 3 matrix that the first test solves within 100
// must report NoConvergence.
TEST(EigenJacobi, RotationLimitAndSlices) {
  Matrix a = Mat1({{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
  Matrix v(3, 3);
  // The 9s are sentinels that show whether the routine wrote any eigenvalue.
  Vector lambda = testing::Vec1({9, 9, 9});
  EXPECT_EQ(SymmetricJacobiEigen(a, 1, 3, 2, 1e-19L, v, lambda), EigenStatus::NoConvergence);
  EXPECT_EQ(lambda, testing::Vec1({9, 9, 9}));  // not written

  // A 2 by 2 vector matrix cannot hold the slice 1..3, so the call must throw std::out_of_range;
  // (void) discards the status the call would otherwise return.
  Matrix small(2, 2);
  EXPECT_THROW((void)SymmetricJacobiEigen(a, 1, 3, 100, 1e-19L, small, lambda), std::out_of_range);
}

// ---------------------------------------------------------------------------
// General matrices
// ---------------------------------------------------------------------------

struct GeneralCase {
  // Order of the square matrix.
  int n;
  // n * n entries, which FromInts places into a 1-based Matrix row by row.
  std::vector<int> a;  // row by row
  // Each eigenvalue is a pair (real part, imaginary part), with conjugates listed negative part
  // first; the comparison matches sets, so this order need not match the routine's order.
  std::vector<std::pair<extended, extended>> eig;
};

// Integer matrices of orders 3 to 8, keeping those whose eigenvalues are apart
// by 1E-2 and away from 0 by 0.1; eigenvalues by mpmath at 40 digits, checked
// against numpy.linalg.eigvals (agreement to 1E-12). Produced by /usr/bin/python3:
//   import numpy as np, mpmath as mp
//   mp.mp.dps = 40; rng = np.random.default_rng(2026); out = []
//   while len(out) < 30:
//       n = 3 + len(out) % 6; A = rng.integers(-9, 10, size=(n, n))
//       ev = [mp.chop(z, tol=1e-30) for z in mp.eig(mp.matrix(A.tolist()), left=False, right=False)]
//       if min(abs(z) for z in ev) < 0.1: continue
//       if min(abs(ev[i] - ev[j]) for i in range(n) for j in range(i + 1, n)) < 1e-2: continue
//       out.append((n, A, ev))  # printed with mp.nstr(..., 25)
const GeneralCase kGeneral[] = {
    {3,
     {7, -6, -9, 3, -3, -1, -8, -2, 3},
     {{-3.056892728158987240815601L, -2.41459678800409841124542L},
      {-3.056892728158987240815601L, 2.41459678800409841124542L},
      {13.1137854563179744816312L, 0.0L}}},
    {4,
     {-3, 6, 6, 4, 8, 4, -6, 7, 3, -8, -4, -6, 9, 4, 8, -4},
     {{-13.15049635277372872293355L, 0.0L},
      {-6.164423309977917804472736L, 0.0L},
      {2.269291382023854486605353L, 0.0L},
      {10.04562828072779204080093L, 0.0L}}},
    {5,
     {3, 2, 5, -7, 0, 3, 6, 3, -1, -1, -3, -7, -4, -7, -5, 7, 0, -8, -1, -4, 3, 6, -9, -1, -1},
     {{-13.61808192247724485982993L, 0.0L},
      {2.417556190729600608066298L, -3.4081196070330869389155L},
      {2.417556190729600608066298L, 3.4081196070330869389155L},
      {5.891484770509021821848667L, -8.376453253273855778115366L},
      {5.891484770509021821848667L, 8.376453253273855778115366L}}},
    {6,
     {9,  -3, -6, -6, 0, 2, -3, -1, 3,  -4, 9,  -6, 8,  7, 9,  6,  1,  2,
      -6, -3, -1, 8,  6, 1, 2,  -1, -2, 8,  -9, -3, -2, 4, -2, -4, -8, -5},
     {{-14.96912647908647245994338L, 0.0L},
      {-2.255034671291232134586253L, -4.856881560118483377668848L},
      {-2.255034671291232134586253L, 4.856881560118483377668848L},
      {7.707878002106903177560004L, -7.134300912882797604613839L},
      {7.707878002106903177560004L, 7.134300912882797604613839L},
      {15.06343981745513037399588L, 0.0L}}},
    {7,
     {-7, 4, -1, -5, 1,  0, -1, 2,  2, -6, -7, 4, 9,  1, -1, 2,  -9, -2, -3, -2, 5, 0,  7,  -1, -9,
      3,  6, 1,  8,  -2, 6, -9, -9, 6, 7,  0,  5, -3, 4, 0,  -4, -8, -6, 8,  -1, 9, -3, -8, -5},
     {{-11.92213682477774670402081L, -4.325506454362307865854245L},
      {-11.92213682477774670402081L, 4.325506454362307865854245L},
      {-10.49494229234195020286666L, -4.062410819214387507064726L},
      {-10.49494229234195020286666L, 4.062410819214387507064726L},
      {-4.036172402088422558445501L, 0.0L},
      {3.935165318163908186110218L, -5.585592390112206518256748L},
      {3.935165318163908186110218L, 5.585592390112206518256748L}}},
    {8,
     {-3, 4,  4,  5,  -4, -2, 1, 2,  -2, -6, 5,  0,  9,  8,  7, 9, 2, -4, -6, -8, 8, -4,
      -9, -9, -4, 9,  -4, -8, 3, -8, 0,  -8, -8, -3, -9, 7,  2, 8, 0, 1,  2,  -1, 1, 1,
      7,  -4, 8,  -6, -6, -5, 8, -5, 5,  2,  3,  -8, 3,  -8, 1, 5, 8, 9,  -5, 5},
     {{-12.94107096325503173160083L, 0.0L},
      {-5.241876542993440266298489L, -8.767850022248685109294377L},
      {-5.241876542993440266298489L, 8.767850022248685109294377L},
      {-4.393605108127983794170989L, -15.93261273883567181658575L},
      {-4.393605108127983794170989L, 15.93261273883567181658575L},
      {-4.015170615863242033771909L, 0.0L},
      {9.613602440680560943155846L, -6.385569755511600061762187L},
      {9.613602440680560943155846L, 6.385569755511600061762187L}}},
    {3,
     {2, 4, 6, 0, -7, 5, 2, -7, -2},
     {{-5.373143478588907401875271L, -5.512531525920083989372951L},
      {-5.373143478588907401875271L, 5.512531525920083989372951L},
      {3.746286957177814803750543L, 0.0L}}},
    {4,
     {-7, 5, -3, -8, -4, 2, 2, 7, -3, 2, 8, -3, -9, 3, 2, -3},
     {{-14.48052768248486930287809L, 0.0L},
      {2.854991325444756236636912L, -2.907756269977096156120413L},
      {2.854991325444756236636912L, 2.907756269977096156120413L},
      {8.77054503159535682960427L, 0.0L}}},
    {5,
     {1, 3, 6, -7, -1, -4, -3, -9, -1, -8, 8, 1, -1, -5, 8, 0, 9, 3, 9, 7, 5, -3, 5, -3, 7},
     {{-7.42573961158547101646106L, 0.0L},
      {0.1380977167074525580525429L, -3.464508795154344816249618L},
      {0.1380977167074525580525429L, 3.464508795154344816249618L},
      {10.07477208908528295017799L, -2.363913455311892191607075L},
      {10.07477208908528295017799L, 2.363913455311892191607075L}}},
    {6,
     {-4, -8, -7, -1, 3, -4, 6, -5, -1, -3, 1,  -6, 9, 8, 4, 1, 5,  -1,
      7,  -8, -5, -1, 3, 4,  4, 8,  7,  8,  -3, 4,  4, 2, 2, 0, -2, -7},
     {{-7.961021800942530694980494L, 0.0L},
      {-6.586120131694171408422559L, -9.122514419044725480964612L},
      {-6.586120131694171408422559L, 9.122514419044725480964612L},
      {-3.188726307964885264168892L, 0.0L},
      {4.160994186147879387997252L, -4.716301885129872513878225L},
      {4.160994186147879387997252L, 4.716301885129872513878225L}}},
    {7,
     {-8, -9, -3, -2, 9,  -5, -5, -9, -7, 3, -3, 2, -8, 5,  -4, -8, 8, -3, -3, -9, 2,  -4, -5, 3, 3,
      -7, -7, -5, 6,  -4, -1, -7, -6, 3,  5, 7,  1, -4, -1, -7, -5, 0, 5,  -5, -3, -9, -9, 1,  9},
     {{-12.59649416835283866907854L, -4.180549370299060059405753L},
      {-12.59649416835283866907854L, 4.180549370299060059405753L},
      {-5.480753674868977521310117L, 0.0L},
      {-0.6479670573329059748689192L, 0.0L},
      {5.318533928181307341373821L, 0.0L},
      {10.00158757036312674648114L, -1.61216899612865504625841L},
      {10.00158757036312674648114L, 1.61216899612865504625841L}}},
    {8,
     {9,  -3, 7,  5, 4,  3,  -9, -6, 7,  5,  -1, 5,  3,  5,  1,  -8, -2, -5, 7, 8,  -6, 7,
      -3, -6, -4, 1, -5, -5, 4,  -2, 4,  -9, -8, -4, -3, -4, -2, 8,  -1, 2,  5, -6, -7, -1,
      2,  0,  -7, 3, 8,  1,  8,  -2, -2, -4, 0,  1,  -7, 9,  -7, 1,  -4, 7,  3, -9},
     {{-9.597901215240416681059074L, 0.0L},
      {-4.937714943229106177801645L, -8.563983927363964405376613L},
      {-4.937714943229106177801645L, 8.563983927363964405376613L},
      {-2.261277266510184692144162L, -6.964383977177362437871557L},
      {-2.261277266510184692144162L, 6.964383977177362437871557L},
      {8.91893231281514399777589L, -13.78433396054659031499136L},
      {8.91893231281514399777589L, 13.78433396054659031499136L},
      {11.15802100908871042539891L, 0.0L}}},
    {3,
     {-9, -6, 6, 7, 1, 1, 3, 0, 0},
     {{-6.548936241554277982368148L, 0.0L},
      {-0.7255318792228610088159259L, -2.229502064529250975545723L},
      {-0.7255318792228610088159259L, 2.229502064529250975545723L}}},
    {4,
     {-2, 0, -4, 5, 3, 4, -3, -2, -1, 2, 5, -9, 8, 7, 9, -4},
     {{-3.627510405337297452600493L, 0.0L},
      {-0.3321108614410767717805581L, -7.731390056746341536039186L},
      {-0.3321108614410767717805581L, 7.731390056746341536039186L},
      {7.291732128219450996161609L, 0.0L}}},
    {5,
     {0, 1, -7, -3, -9, -7, 0, -3, -8, 6, -7, -5, -5, 0, 9, -9, -6, -3, -7, -9, 8, -5, 2, 7, 5},
     {{-15.88141771252281421927585L, 0.0L},
      {-5.230600841426497226606129L, 0.0L},
      {4.029353260594359486015379L, -11.82566225809899253856281L},
      {4.029353260594359486015379L, 11.82566225809899253856281L},
      {6.053312032760592473851219L, 0.0L}}},
    {6,
     {-9, -3, -9, 8, -1, 9,  -2, 1, -8, 9, 7,  0,  -5, -1, -1, 5, -4, 3,
      6,  -6, 5,  0, -6, -9, 7,  7, -8, 1, -8, -9, -8, 8,  0,  9, 5,  5},
     {{-12.7907649532074231418987L, -2.32947744297556318879001L},
      {-12.7907649532074231418987L, 2.32947744297556318879001L},
      {0.2909016445230428143143958L, 0.0L},
      {2.813125182063521800780964L, -12.70844335015476367383556L},
      {2.813125182063521800780964L, 12.70844335015476367383556L},
      {7.664377897764759867921084L, 0.0L}}},
    {7,
     {-7, -1, 1, 2,  -7, -9, 2, -7, 8,  -3, 8,  -2, -1, 5,  8,  -6, -1, -7, 4, 4,  -7, 7,  9,  7, 6,
      5,  -4, 9, -4, 0,  4,  5, -3, -2, 0,  -3, -3, 8,  -5, -1, -7, 5,  6,  0, -8, -7, -5, -7, -5},
     {{-20.02361549706724113962457L, 0.0L},
      {-5.568330754322694937552206L, -9.168366366190584307868354L},
      {-5.568330754322694937552206L, 9.168366366190584307868354L},
      {-1.730842881188945465661956L, 0.0L},
      {1.842571140842906835281545L, 0.0L},
      {4.912811581527043966201602L, 0.0L},
      {17.1357371645316256789078L, 0.0L}}},
    {8,
     {0,  2,  4,  8,  5,  0, -3, 7, -9, 4,  1, 0,  -6, -4, -3, -9, 1, 1,  -2, 8,  -1, -8,
      -9, -3, -6, 7,  6,  9, 0,  0, 7,  3,  7, -6, -6, -8, -2, 5,  0, 1,  -8, -7, -8, -3,
      6,  5,  6,  -4, -2, 9, 4,  4, 0,  -7, 5, -2, -4, 4,  0,  -6, 7, -2, 6,  -2},
     {{-7.07187287069999682043799L, -2.892736755346365499022363L},
      {-7.07187287069999682043799L, 2.892736755346365499022363L},
      {0.1528102517418097691311724L, 0.0L},
      {2.117301395600136863860508L, -8.446556601330713774585828L},
      {2.117301395600136863860508L, 8.446556601330713774585828L},
      {4.531472112034970038339696L, -6.029595308593232899452985L},
      {4.531472112034970038339696L, 6.029595308593232899452985L},
      {17.6933884743879700673444L, 0.0L}}},
    {3,
     {-4, 6, 7, -4, -2, 1, 3, 0, 4},
     {{-3.904528473309944038790617L, -4.137380077225740083733944L},
      {-3.904528473309944038790617L, 4.137380077225740083733944L},
      {5.809056946619888077581235L, 0.0L}}},
    {4,
     {6, -2, 7, 6, 9, -1, 7, 9, 8, 8, -2, 8, -1, 8, 6, -7},
     {{-11.46064481685177866398295L, 0.0L},
      {-9.247722963462081957624378L, 0.0L},
      {-0.293025585503682669938638L, 0.0L},
      {17.00139336581754329154596L, 0.0L}}},
    {5,
     {-7, 3, -5, 5, 5, 1, 5, 1, 1, -6, 2, -6, 2, 5, 5, -7, 5, 4, -7, -8, 3, -2, 0, -9, -5},
     {{-11.91767074886420322513323L, -4.950999929305342103266663L},
      {-11.91767074886420322513323L, 4.950999929305342103266663L},
      {-1.288519028793399438390046L, 0.0L},
      {6.56193026326090294432825L, -3.06717218330380038679231L},
      {6.56193026326090294432825L, 3.06717218330380038679231L}}},
    {6,
     {3, 3, -4, -3, -1, -3, -4, -4, 0, 1,  3,  -5, -6, -4, 5,  6, 5, -2,
      8, 1, -2, 2,  7,  -1, -8, -4, 9, -1, -5, 7,  -2, -3, -8, 8, 6, -2},
     {{-11.64656738497484967124961L, 0.0L},
      {-1.893593844821392821953545L, -3.337563541946302587139885L},
      {-1.893593844821392821953545L, 3.337563541946302587139885L},
      {-1.603908624741591866929995L, 0.0L},
      {8.018831849679613591043349L, -1.53478299791621219998477L},
      {8.018831849679613591043349L, 1.53478299791621219998477L}}},
    {7,
     {0, -5, 9,  8, -7, -5, 7, -5, -3, 6, -5, 7,  3,  -6, -9, -6, 0,  9, -1, -7, -9, -6, -1, -1, -4,
      2, -5, -5, 8, 1,  2,  1, -7, 2,  5, -9, -2, -4, 2,  8,  -2, -8, 3, -4, 3,  -7, -4, -2, 6},
     {{-7.493003002534642560412797L, -2.572713152906723256430257L},
      {-7.493003002534642560412797L, 2.572713152906723256430257L},
      {-3.094857355486589262257386L, -10.77424231413269914886288L},
      {-3.094857355486589262257386L, 10.77424231413269914886288L},
      {0.8077031158289889088894673L, -1.836375909094207222237598L},
      {0.8077031158289889088894673L, 1.836375909094207222237598L},
      {9.560314484384485827561432L, 0.0L}}},
    {8,
     {1,  2,  4,  2,  7,  -5, 3,  -5, 1,  -2, 8,  -9, 1,  -8, -3, 3,  -5, -3, 3,  4,  3,  -8,
      -3, 5,  7,  -5, -2, 7,  -7, 8,  -2, 4,  -1, -2, -2, -9, 8,  5,  8,  1,  9,  -8, -3, 1,
      0,  -9, -8, -1, 6,  2,  -4, 6,  7,  -4, 8,  -5, 1,  -3, 4,  -8, -8, 8,  -6, 7},
     {{-15.08573942516749203040542L, 0.0L},
      {-3.804275603916193853898421L, 0.0L},
      {-0.1663595701185369883884926L, -8.302106009344159738771609L},
      {-0.1663595701185369883884926L, 8.302106009344159738771609L},
      {4.063930152722527982104628L, -3.973560750016384771692444L},
      {4.063930152722527982104628L, 3.973560750016384771692444L},
      {13.43775328292083597342229L, 0.0L},
      {20.65712058095486792344928L, 0.0L}}},
    {3,
     {3, 2, 4, -8, -9, -8, -9, 8, -1},
     {{-2.79909226988381740578797L, 0.0L},
      {-2.100453865058091297106015L, -8.878590271371865995051659L},
      {-2.100453865058091297106015L, 8.878590271371865995051659L}}},
    {4,
     {-7, -4, -7, 8, 5, -9, -4, 3, -2, -5, -2, -1, 4, 1, -1, 2},
     {{-10.78260818151345544895191L, -4.21903416227206661492232L},
      {-10.78260818151345544895191L, 4.21903416227206661492232L},
      {-0.7940804790428743955459704L, 0.0L},
      {6.359296842069785293449785L, 0.0L}}},
    {5,
     {6, -8, 0, 5, -4, 7, -6, -9, 5, 5, -5, 9, 2, -9, 2, -3, 9, -4, -8, 7, -6, -3, 3, -3, -3},
     {{-4.845356434488695635147542L, -7.022633517402712875577421L},
      {-4.845356434488695635147542L, 7.022633517402712875577421L},
      {-4.672480887894880192821575L, 0.0L},
      {0.394043185034142067676602L, 0.0L},
      {4.969150571838129395440057L, 0.0L}}},
    {6,
     {0,  -7, 1, 8,  9,  4,  2,  -5, 7, -8, 4,  7,  -1, 1,  6,  8, -9, 0,
      -2, -5, 7, -7, -3, -2, -5, 3,  3, -9, -7, -2, 7,  -2, -1, 3, 5,  -6},
     {{-14.03473152525655182251717L, 0.0L},
      {-10.5141614030293094596985L, 0.0L},
      {-2.991526163453821867644482L, -8.205733693621518078746944L},
      {-2.991526163453821867644482L, 8.205733693621518078746944L},
      {3.341564076151467816994096L, 0.0L},
      {8.190381179042037200510531L, 0.0L}}},
    {7,
     {3, 7, 7,  -3, 5, 6, -7, 6,  8,  7,  7, -5, 0, 6,  -8, -5, -6, -2, -7, -6, 9, 0, 6, -8, -9,
      9, 9, -9, -5, 0, 3, 6,  -9, -7, -9, 2, 1,  1, -6, 5,  8,  4,  9,  6,  -8, 6, 2, 2, -6},
     {{-13.95442486844697026180112L, 0.0L},
      {-7.926481563339986247551858L, 0.0L},
      {-3.375240018673721267415898L, -16.78867155075975389661326L},
      {-3.375240018673721267415898L, 16.78867155075975389661326L},
      {0.9129930452570488577380621L, 0.0L},
      {3.077458575221451135563043L, 0.0L},
      {13.64093484865589905088367L, 0.0L}}},
    {8,
     {-3, -3, -7, -3, -6, -1, 7, 5,  -4, 2,  7,  9, -4, -4, -8, 5,  -4, -3, -2, -8, -8, 2,
      -1, -3, 6,  -5, -2, -4, 0, -7, 9,  -4, -5, 4, 1,  5,  9,  4,  0,  -3, 2,  8,  1,  1,
      -7, -1, 4,  6,  8,  3,  8, -8, 2,  -5, -3, 8, 3,  -1, 8,  -2, 9,  -4, -4, 3},
     {{-12.25412651730285956927037L, 0.0L},
      {-0.7466371056654822107967151L, -13.26816760353093629161062L},
      {-0.7466371056654822107967151L, 13.26816760353093629161062L},
      {0.8883291527967144791252503L, -6.125358797427821827968518L},
      {0.8883291527967144791252503L, 6.125358797427821827968518L},
      {2.736556499391143866932007L, 0.0L},
      {5.117092961824625582840645L, -8.502536278477052537339754L},
      {5.117092961824625582840645L, 8.502536278477052537339754L}}},
};

// Example: in the first case, n = 3, values[2] = -9 lands in m[1][3] and values[3] = 3 lands in
// m[2][1].
Matrix FromInts(int n, const std::vector<int>& values) {
  Matrix m(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m[i + 1][j + 1] = values[static_cast<std::size_t>(i * n + j)];
  return m;
}

// Every eigenvalue of want is found in wr + i wi (to rel of its modulus), once.
void ExpectSameEigenvalues(const Vector& wr, const Vector& wi, int n,
                           const std::vector<std::pair<extended, extended>>& want, extended rel) {
  // A thin wrapper, so each call site passes only the tolerance; the last argument of the shared
  // helper stays 0 everywhere in this file.
  testing::ExpectSameComplexSet(wr, wi, n, want, rel, 0);
}

// Pairs come as a + bi, a - bi with b > 0, in consecutive positions.
void ExpectPairOrder(const Vector& wr, const Vector& wi, int n) {
  // Walks the 1-based eigenvalues, stepping over real ones (wi == 0) one at a time and complex
  // ones two at a time.
  for (int j = 1; j <= n; ++j) {
    if (wi[j] == 0) continue;
    // The member with the positive imaginary part must come first; an ASSERT returns from this
    // helper at the first failure, so one broken order is reported once.
    ASSERT_GT(wi[j], 0) << j;
    // A complex eigenvalue in the last position would leave no room for its conjugate.
    ASSERT_LT(j, n);
    // The comparison is exact, not within a tolerance: the partner must be the exact conjugate as
    // stored.
    EXPECT_EQ(wr[j + 1], wr[j]);
    EXPECT_EQ(wi[j + 1], -wi[j]);
    // Skips the partner just checked, so the loop goes on at the next eigenvalue.
    ++j;
  }
}

// Thirty integer matrices of orders 3 to 8. Each is solved for its eigenvalues alone and then with
// eigenvectors, and both runs must agree with the reference to 1e-14 relative and keep conjugate
// pairs in order.
TEST(EigenGeneral, RandomMatricesAgreeWithReference) {
  for (const GeneralCase& c : kGeneral) {
    // Labels any failure with the order of the matrix under test.
    SCOPED_TRACE(c.n);
    const Matrix a0 = FromInts(c.n, c.a);
    Matrix a = a0;
    Vector wr(c.n), wi(c.n);
    // The status of the returned result must be Ok; NoConvergence stops this case before its
    // values are compared.
    ASSERT_EQ(GeneralEigenvalues(a, 1, c.n, wr, wi).status, EigenStatus::Ok);
    ExpectSameEigenvalues(wr, wi, c.n, c.eig, 1e-14L);
    ExpectPairOrder(wr, wi, c.n);

    // A fresh copy of a0, so the eigenvector call starts from the original matrix rather than from
    // what the first call left in a.
    a = a0;
    Vector vr(c.n), vi(c.n);
    Matrix v(c.n, c.n);
    // The eigenvector call returns its own eigenvalues in vr and vi, which are checked the same
    // way as wr and wi.
    ASSERT_EQ(GeneralEigenvectors(a, 1, c.n, vr, vi, v).status, EigenStatus::Ok);
    ExpectSameEigenvalues(vr, vi, c.n, c.eig, 1e-14L);
    ExpectPairOrder(vr, vi, c.n);
    for (int j = 1; j <= c.n; ++j) {
      std::vector<Complex> col;
      // For a real eigenvalue, column j of v is its real eigenvector.
      if (vi[j] == 0) {
        for (int i = 1; i <= c.n; ++i) col.emplace_back(v[i][j], 0);
        EXPECT_LT(Residual(a0, c.n, vr[j], col), 1e-14L) << j;
      } else {
        // Columns j and j + 1: the eigenvector of vr[j] + i vi[j]; its conjugate belongs to the conjugate.
        for (int i = 1; i <= c.n; ++i) col.emplace_back(v[i][j], v[i][j + 1]);
        EXPECT_LT(Residual(a0, c.n, Complex(vr[j], vi[j]), col), 1e-14L) << j;
        // Conjugating every component gives an eigenvector for the conjugate eigenvalue vr[j] - i
        // vi[j], as holds for any real matrix.
        for (Complex& z : col) z = std::conj(z);
        EXPECT_LT(Residual(a0, c.n, Complex(vr[j], -vi[j]), col), 1e-14L) << j;
        // Steps over column j + 1, which held the imaginary part.
        ++j;
      }
    }
  }
}

// A symmetric matrix sent through the general routine must reproduce the Jacobi reference values,
// here to 1e-17 relative.
TEST(EigenGeneral, SymmetricAndRotationMatrices) {
  Matrix a = Mat1({{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
  Vector wr(3), wi(3);
  ASSERT_EQ(GeneralEigenvalues(a, 1, 3, wr, wi).status, EigenStatus::Ok);
  ExpectSameEigenvalues(
      wr, wi, 3, {{6.66907908828228839595765L, 0}, {3.47602360291813403446916L, 0}, {1.85489730879957756957319L, 0}},
      1e-17L);

  // The rotation by 90 degrees has eigenvalues +i and -i; both real parts must come back exactly
  // 0, with the positive imaginary part first.
  Matrix r = Mat1({{0, -1}, {1, 0}});
  Vector rr(2), ri(2);
  ASSERT_EQ(GeneralEigenvalues(r, 1, 2, rr, ri).status, EigenStatus::Ok);
  EXPECT_EQ(rr[1], 0);
  EXPECT_EQ(rr[2], 0);
  EXPECT_EQ(ri[1], 1);
  EXPECT_EQ(ri[2], -1);

  // Vectors of the rotation: (1, -i) for +i, stored as real and imaginary columns.
  r = Mat1({{0, -1}, {1, 0}});
  // r is rebuilt just above, so the eigenvector call starts from the exact rotation.
  Matrix v(2, 2);
  ASSERT_EQ(GeneralEigenvectors(r, 1, 2, rr, ri, v).status, EigenStatus::Ok);
  // Column 1 holds the real part and column 2 the imaginary part of the eigenvector for +i; only
  // its direction matters, because Residual is scale-free.
  const std::vector<Complex> col = {{v[1][1], v[1][2]}, {v[2][1], v[2][2]}};
  // The matrix is built anew for the check because r was handed to the routine.
  EXPECT_LT(Residual(Mat1({{0, -1}, {1, 0}}), 2, Complex(0, 1), col), 1e-18L);
}

// An upper triangular matrix already has its eigenvalues on the diagonal, and balancing is
// expected to isolate them.
TEST(EigenGeneral, TriangularMatrixIsIsolatedByBalancing) {
  Matrix a = Mat1({{1, 2, 3}, {0, 4, 5}, {0, 0, 6}});
  Vector scale(3);
  std::int32_t low = 0, high = 0;
  BalanceMatrix(a, 1, 3, low, high, scale);
  // low and high both come back as 1, so the remaining block spans a single row.
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 1);
  // Balancing changed a, so the original matrix is rebuilt before solving.
  a = Mat1({{1, 2, 3}, {0, 4, 5}, {0, 0, 6}});
  Vector wr(3), wi(3);
  ASSERT_EQ(GeneralEigenvalues(a, 1, 3, wr, wi).status, EigenStatus::Ok);
  // With a tolerance of 0, the diagonal values 1, 4 and 6 are expected exactly.
  ExpectSameEigenvalues(wr, wi, 3, {{1, 0}, {4, 0}, {6, 0}}, 0);

  Matrix v(3, 3);
  a = Mat1({{1, 2, 3}, {0, 4, 5}, {0, 0, 6}});
  ASSERT_EQ(GeneralEigenvectors(a, 1, 3, wr, wi, v).status, EigenStatus::Ok);
  for (int j = 1; j <= 3; ++j) {
    std::vector<Complex> col;
    for (int i = 1; i <= 3; ++i) col.emplace_back(v[i][j], 0);
    // Each real eigenvector must fit the original triangular matrix, which is built anew because a
    // went through the routine.
    EXPECT_LT(Residual(Mat1({{1, 2, 3}, {0, 4, 5}, {0, 0, 6}}), 3, wr[j], col), 1e-18L) << j;
  }
}

TEST(EigenGeneral, BalancingScalesByPowersOfTwo) {
  // Neighbouring entries differ by a factor of 2^20. Because entry (i, j) becomes a[i][j] d_j /
  // d_i under a diagonal scaling, the scaling 1, 2^-10, 2^-20 would turn every nonzero entry into
  // 1.
  Matrix a = Mat1({{1, 1024, 0}, {1.0L / 1024, 1, 1024}, {0, 1.0L / 1024, 1}});
  Vector scale(3);
  std::int32_t low = 0, high = 0;
  BalanceMatrix(a, 1, 3, low, high, scale);
  EXPECT_EQ(low, 1);
  // Nothing is isolated: every row and every column has a nonzero off-diagonal entry, so the
  // active range stays 1..3.
  EXPECT_EQ(high, 3);
  for (int i = 1; i <= 3; ++i) {
    // Each scale factor must be an exact power of two, so the scaling changes only exponents and
    // adds no rounding to the entries.
    const extended e = std::log2(scale[i]);
    EXPECT_EQ(e, std::round(e)) << i;
  }
  // Balanced: each row and column of comparable weight.
  EXPECT_LT(std::fabs(a[1][2]), 64);
  // The bound 64 lets balancing stop short of the fully even scaling while still cutting 1024 by
  // more than a factor of 16.
  EXPECT_LT(std::fabs(a[2][3]), 64);
}

// NaN compares false with everything, so no convergence test passes and the iteration runs until
// its budget is spent.
TEST(EigenGeneral, ExhaustedBudgetGivesTheIndex) {
  // A NaN never lets a subdiagonal element become negligible.
  Matrix a = Mat1({{2, std::nanl(""), 10}, {3, 6, 11}, {4, 7, 12}});
  Vector wr(3), wi(3);
  const EigenResult result = GeneralEigenvalues(a, 1, 3, wr, wi);
  // unconverged reports an index, which must lie within the slice 1..3.
  EXPECT_EQ(result.status, EigenStatus::NoConvergence);
  EXPECT_GE(result.unconverged, 1);
  EXPECT_LE(result.unconverged, 3);
}

// Infinite or NaN entries in different places; the test passes as long as both calls return,
// whatever they report.
TEST(EigenGeneral, NonFiniteElementsEndWithoutHanging) {
  const extended inf = std::numeric_limits<extended>::infinity();
  for (const Matrix& m : {Mat1({{1, 2, inf}, {1, 1, 1}, {1, 1, 1}}), Mat1({{1, 2, 3}, {inf, 1, 1}, {1, 1, 1}}),
                          Mat1({{1, std::nanl(""), 3}, {1, 1, 1}, {1, 1, 1}})}) {
    // Each call gets its own copy of m, and (void) throws away the returned result, which this
    // test does not judge.
    Matrix a = m;
    Vector wr(3), wi(3);
    (void)GeneralEigenvalues(a, 1, 3, wr, wi);
    a = m;
    Matrix v(3, 3);
    (void)GeneralEigenvectors(a, 1, 3, wr, wi, v);
  }
}

// wr holds only 2 entries for the slice 1..3, so the eigenvalue call must throw std::out_of_range.
TEST(EigenGeneral, SlicesOutsideTheArrays) {
  Matrix a(3, 3);
  Vector wr(2), wi(3);
  EXPECT_THROW((void)GeneralEigenvalues(a, 1, 3, wr, wi), std::out_of_range);
  // With w3 and wi both long enough, only the 2 by 2 vector matrix is too small, so that is what
  // the second throw tests.
  Vector w3(3);
  Matrix v(2, 2);
  EXPECT_THROW((void)GeneralEigenvectors(a, 1, 3, w3, wi, v), std::out_of_range);
}

// Each case also lists index 0; the slice starts at 1, so element 0 must come back unchanged as 0.
TEST(EigenOrdering, ScaleEigenvectorModes) {
  struct Case {
    std::vector<extended> v;
    int mode;
    std::vector<extended> expected;
  };
  // Mode 0 divides by the sum: {1, 3} has sum 4 and becomes {0.25, 0.75}, exact binary fractions,
  // so EXPECT_EQ can compare them. Mode 2 divides by the first element of largest magnitude, sign
  // included: {2, -4, 4} is divided by -4 to give {-0.5, 1, -1}.
  const Case cases[] = {
      {{0, 1, 3}, 0, {0, 0.25, 0.75}},
      {{0, 2, -2}, 0, {0, 2, -2}},            // sum 0: left alone
      {{0, 0.25, 0.75}, 0, {0, 0.25, 0.75}},  // sum exactly 1: left alone
      {{0, 2, -4, 4}, 2, {0, -0.5, 1, -1}},   // the first of equal magnitudes, sign kept
      {{0, 0, 0}, 2, {0, 0, 0}},
      {{0, 2, 4}, 1, {0, 2, 4}},  // other modes: nothing
  };
  for (const Case& k : cases) {
    // Vector(n) covers indices 0 to n, so size - 1 leaves room for every listed entry, and Ub() is
    // the last one.
    Vector v(static_cast<int>(k.v.size()) - 1);
    for (std::size_t i = 0; i < k.v.size(); ++i) v[static_cast<int>(i)] = k.v[i];
    ScaleEigenvector(v, 1, v.Ub(), k.mode);
    for (std::size_t i = 0; i < k.v.size(); ++i) EXPECT_EQ(v[static_cast<int>(i)], k.expected[i]) << i;
  }
}

// Equal real parts of 2 at positions 2 and 3: the descending sort must put the one from position 3
// first.
TEST(EigenOrdering, DescendingSortTakesTheLastOfEqualsFirst) {
  Vector re(3), im(3);
  re[1] = 1, re[2] = 2, re[3] = 2;
  im[1] = 10, im[2] = 20, im[3] = 30;
  Matrix w(3, 3);
  // Column 0 of w tags row i with the value i, which shows which row of w moves with each
  // eigenvalue.
  for (int i = 1; i <= 3; ++i) w[i][0] = i;
  SortEigenvectors(re, im, w, 0, 3);
  // After the call, row 1 of w came from row 3 and row 3 from row 1, and im has moved with re.
  EXPECT_EQ(re[1], 2);
  EXPECT_EQ(im[1], 30);
  EXPECT_EQ(w[1][0], 3);
  EXPECT_EQ(im[2], 20);
  EXPECT_EQ(im[3], 10);
  EXPECT_EQ(w[3][0], 1);
  // SortEigenvalues follows the same rule for equal values: the 3 from position 3, with imaginary
  // part 30, comes first.
  Vector values(3), imaginary(3);
  values[1] = 1, values[2] = 3, values[3] = 3;
  imaginary[1] = 10, imaginary[2] = 20, imaginary[3] = 30;
  SortEigenvalues(values, imaginary, 3);
  EXPECT_EQ(imaginary[1], 30);
  EXPECT_EQ(imaginary[2], 20);
  EXPECT_EQ(values[3], 1);
}

}  // namespace
}  // namespace numlib
