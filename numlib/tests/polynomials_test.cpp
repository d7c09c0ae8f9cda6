/*
 * Checks the polynomial routines against hand-worked cases and tabulated roots: Horner evaluation,
 * rational fractions, the closed-form linear to quartic solvers, the highest real root, and the
 * companion-matrix solver PolynomialRoots. Coefficients are built with Vec0, so position k holds
 * the coefficient of x^k. The solvers write roots into positions 1..n of separate real and
 * imaginary vectors and report a status together with the count of real roots. Where the order of
 * roots is not fixed, ExpectSameRoots matches them as an unordered set; exact EXPECT_EQ checks pin
 * the positions the solvers do fix, such as a zero root placed last.
 */
#include "numlib/polynomials.h"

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
using testing::Vec0;
using Complex = std::complex<extended>;
using Roots = std::vector<std::pair<extended, extended>>;

// Every root of want is found once among positions 1..n of re + i im, within
// tol * max(1, |root|).
void ExpectSameRoots(const Vector& re, const Vector& im, int n, const Roots& want, extended tol) {
  // Passing 1 as the floor makes the bound absolute for roots inside the unit circle, so a root at
  // or near zero is not held to a relative error it cannot reach.
  testing::ExpectSameComplexSet(re, im, n, want, tol, 1);
}

TEST(PolynomValues, HornerAndRationalFraction) {
  const Vector c = Vec0({1, 2, 3});
  // With c = 1 + 2x + 3x^2, x = 2 gives 1 + 4 + 12 = 17; a lower degree uses only the first
  // coefficients, so degree 1 at -1 gives 1 - 2 and degree 0 gives c0 alone.
  EXPECT_EQ(PolynomialValue(2, c, 2), 17);
  EXPECT_EQ(PolynomialValue(-1, c, 1), -1);
  EXPECT_EQ(PolynomialValue(5, c, 0), 1);
  // (1 + 2x) / (1 + 3x + 4x^2) at 0.5 = 2 / 3.5
  EXPECT_TRUE(testing::RelNear(RationalFractionValue(0.5L, Vec0({1, 2, 3, 4}), 1, 2), 2 / 3.5L, 1e-19L));
  // Denominator only: 1 / (1 + x) at 3.
  EXPECT_EQ(RationalFractionValue(3, Vec0({1, 1}), 0, 1), 0.25L);
  // Degree 3 would need c[3], one past the vector's last index 2, so the call throws instead.
  EXPECT_THROW((void)PolynomialValue(1, c, 3), std::out_of_range);
}

TEST(PolynomClosedForms, LinearCases) {
  struct Case {
    extended a, b;
    PolyStatus status;
    extended x;
  };
  // LinearRoot solves a + b x = 0: a = 6, b = -3 gives x = 2; b = 0 with a non-zero a has no
  // solution; both zero admit every x.
  const Case cases[] = {{0, 0, PolyStatus::EveryX, 0},
                        {3, 0, PolyStatus::NoSolution, 0},
                        {0, 5, PolyStatus::Ok, 0},
                        {6, -3, PolyStatus::Ok, 2}};
  for (const Case& c : cases) {
    // Starting from 99 shows that x is overwritten, to 0, on the NoSolution and EveryX outcomes
    // too.
    extended x = 99;
    EXPECT_EQ(LinearRoot(c.a, c.b, x), c.status) << testing::Text(c.a) << " " << testing::Text(c.b);
    EXPECT_EQ(x, c.x);
    // For a = 0, b = 5 the quotient -a / b would be -0; the sign check requires a plain +0 in
    // every case.
    EXPECT_FALSE(std::signbit(x));
  }
}

TEST(PolynomClosedForms, Quadratics) {
  Vector re(2), im(2);
  // 2 - 3x + x^2 has the roots 2 and 1; RootCount pairs the status with the number of real roots,
  // here both.
  ASSERT_EQ(QuadraticRoots(Vec0({2, -3, 1}), re, im), (RootCount{PolyStatus::Ok, 2}));
  EXPECT_EQ(re[1], 2);  // q / c2 first, then c0 / q
  EXPECT_EQ(re[2], 1);
  // Real roots leave every imaginary part zero, compared against a fresh zero vector.
  EXPECT_EQ(im, Vector(2));

  // 1 + x^2 has only the conjugate pair +-i: the real count is 0, both real parts are 0, and the
  // root with the positive imaginary part comes first.
  ASSERT_EQ(QuadraticRoots(Vec0({1, 0, 1}), re, im), (RootCount{PolyStatus::Ok, 0}));
  EXPECT_EQ(re[1], 0);
  EXPECT_EQ(re[2], 0);
  EXPECT_EQ(im[1], 1);
  EXPECT_EQ(im[2], -1);

  // (x - 1)^2 gives the double root twice and counts it as two real roots.
  ASSERT_EQ(QuadraticRoots(Vec0({1, -2, 1}), re, im), (RootCount{PolyStatus::Ok, 2}));
  EXPECT_EQ(re, testing::Vec1({1, 1}));

  // x^2 + 2x: the zero constant term still yields the exact roots -2 and 0.
  ASSERT_EQ(QuadraticRoots(Vec0({0, 2, 1}), re, im), (RootCount{PolyStatus::Ok, 2}));
  EXPECT_EQ(re, testing::Vec1({-2, 0}));

  // With c2 and c1 both zero only c0 = 5 remains, a non-zero constant with no root.
  EXPECT_EQ(QuadraticRoots(Vec0({5, 0, 0}), re, im), (RootCount{PolyStatus::NoSolution, 0}));
  EXPECT_EQ(QuadraticRoots(Vec0({0, 0, 0}), re, im), (RootCount{PolyStatus::EveryX, 0}));
  EXPECT_EQ(re, Vector(2));  // every position cleared
  // The same degenerate cases reached through the cubic and the quartic.
  Vector r4(4), i4(4);
  // A cubic whose higher coefficients vanish reports the same outcome as the quadratic, as does an
  // all-zero quartic.
  EXPECT_EQ(CubicRoots(Vec0({5, 0, 0, 0}), r4, i4), (RootCount{PolyStatus::NoSolution, 0}));
  EXPECT_EQ(QuarticRoots(Vec0({0, 0, 0, 0, 0}), r4, i4), (RootCount{PolyStatus::EveryX, 0}));
  // 4 + 2x with c2 = 0 falls to the linear case: one real root, -2, with the unused second
  // position left 0.
  ASSERT_EQ(QuadraticRoots(Vec0({4, 2, 0}), re, im), (RootCount{PolyStatus::Ok, 1}));
  EXPECT_EQ(re, testing::Vec1({-2, 0}));
}

TEST(PolynomClosedForms, Cubics) {
  Vector re(3), im(3);
  // x^3 - 6x^2 + 11x - 6 = (x - 1)(x - 2)(x - 3).
  ASSERT_EQ(CubicRoots(Vec0({-6, 11, -6, 1}), re, im), (RootCount{PolyStatus::Ok, 3}));
  ExpectSameRoots(re, im, 3, {{1, 0}, {2, 0}, {3, 0}}, 1e-18L);

  ASSERT_EQ(CubicRoots(Vec0({0, -1, 0, 1}), re, im), (RootCount{PolyStatus::Ok, 3}));  // x^3 - x
  // The zero constant term splits off the root 0 into the last position, so the remaining two, 1
  // and -1, must come out with zero tolerance.
  EXPECT_EQ(re[3], 0);
  ExpectSameRoots(re, im, 2, {{1, 0}, {-1, 0}}, 0);

  // x^3 - 1 (times 2): 1 and -1/2 +- i sqrt(3)/2.
  ASSERT_EQ(CubicRoots(Vec0({-2, 0, 0, 2}), re, im), (RootCount{PolyStatus::Ok, 1}));
  // A cubic with one real root puts it first, with an imaginary part of exactly zero, and counts
  // only it.
  EXPECT_TRUE(AbsNear(re[1], 1, 1e-18L));
  EXPECT_EQ(im[1], 0);
  ExpectSameRoots(re, im, 3, {{1, 0}, {-0.5L, 0.866025403784438646764L}, {-0.5L, -0.866025403784438646764L}}, 1e-18L);

  // A double root: (x - 1)^2 (x + 2) = x^3 - 3x + 2, the limiting case Q^3 = R^2.
  ASSERT_EQ(CubicRoots(Vec0({2, -3, 0, 1}), re, im), (RootCount{PolyStatus::Ok, 1}));
  // The tolerance is far looser because a double root moves by about the square root of the
  // rounding error; the returned count is one real root here.
  ExpectSameRoots(re, im, 3, {{-2, 0}, {1, 0}, {1, 0}}, 1e-9L);

  // With c3 = 0 the cubic reduces to 2 - 3x + x^2, giving 2 and 1 in the quadratic's order and 0
  // in position 3.
  ASSERT_EQ(CubicRoots(Vec0({2, -3, 1, 0}), re, im), (RootCount{PolyStatus::Ok, 2}));  // falls to the quadratic
  EXPECT_EQ(re, testing::Vec1({2, 1, 0}));
}

TEST(PolynomClosedForms, Quartics) {
  Vector re(4), im(4);
  // x^4 - 1: two real roots and the pair +-i.
  ASSERT_EQ(QuarticRoots(Vec0({-1, 0, 0, 0, 1}), re, im), (RootCount{PolyStatus::Ok, 2}));
  ExpectSameRoots(re, im, 4, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}, 1e-18L);

  const extended h = 0.70710678118654752440L;
  // x^4 + 1 has the four complex roots (+-1 +- i) / sqrt 2, so no real root is counted.
  ASSERT_EQ(QuarticRoots(Vec0({1, 0, 0, 0, 1}), re, im), (RootCount{PolyStatus::Ok, 0}));
  ExpectSameRoots(re, im, 4, {{h, h}, {h, -h}, {-h, h}, {-h, -h}}, 1e-18L);

  // (x - 1)(x - 2)(x - 3)(x - 4); the tolerance is a little looser than for the cubic.
  ASSERT_EQ(QuarticRoots(Vec0({24, -50, 35, -10, 1}), re, im), (RootCount{PolyStatus::Ok, 4}));
  ExpectSameRoots(re, im, 4, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 1e-17L);

  ASSERT_EQ(QuarticRoots(Vec0({0, -6, 11, -6, 1}), re, im), (RootCount{PolyStatus::Ok, 4}));  // the root 0 goes last
  EXPECT_EQ(re[4], 0);
  // Only the first three positions are matched since the root 0 sits at position 4.
  ExpectSameRoots(re, im, 3, {{1, 0}, {2, 0}, {3, 0}}, 1e-18L);

  // Among the real roots 0, 1, 2, 3 left by the previous call the highest is 3.
  EXPECT_EQ(HighestRealRoot(4, re, im), 3);
  // When every root has a non-zero imaginary part the result is -kLargestReal.
  EXPECT_EQ(HighestRealRoot(2, testing::Vec1({5, 5}), testing::Vec1({1, -1})), -kLargestReal);
}

// One tabulated quartic: integer coefficients and its four roots as (real, imaginary) pairs, real
// roots carrying an imaginary part of exactly 0.
struct QuarticCase {
  std::vector<int> c;  // c0..c4
  Roots roots;
};

// Integer coefficients c0..c4 (c4 and c0 non-zero, roots apart by 1E-2); roots
// by mpmath at 40 digits, checked against numpy.roots (agreement to 1E-12).
// Produced by /usr/bin/python3:
//   import numpy as np, mpmath as mp
//   mp.mp.dps = 40; rng = np.random.default_rng(4121); out = []
//   while len(out) < 20:
//       c = [int(v) for v in rng.integers(-9, 10, size=5)]
//       if c[4] == 0 or c[0] == 0: continue
//       r = [mp.chop(z, tol=1e-30) for z in mp.polyroots(c[::-1], maxsteps=200, extraprec=200)]
//       if min(abs(r[i] - r[j]) for i in range(4) for j in range(i + 1, 4)) < 1e-2: continue
//       out.append((c, r))  # printed with mp.nstr(..., 25)
const QuarticCase kQuartics[] = {
    {{-6, -7, -2, -6, -4},
     {{-1.5L, 0.0L},
      {-0.83512234848136651429162L, 0.0L},
      {0.41756117424068325714581L, -1.011470218394874307862987L},
      {0.41756117424068325714581L, 1.011470218394874307862987L}}},
    {{1, 5, -5, 8, 4},
     {{-2.63942149444745921270698L, 0.0L},
      {-0.1658154952959120516818704L, 0.0L},
      {0.4026184948716856321944252L, -0.6396264177850109306631534L},
      {0.4026184948716856321944252L, 0.6396264177850109306631534L}}},
    {{7, 1, -1, 1, 1},
     {{-1.532691030790676453255138L, 0.8006742930209137355483929L},
      {-1.532691030790676453255138L, -0.8006742930209137355483929L},
      {1.032691030790676453255138L, -1.128943416401883335900651L},
      {1.032691030790676453255138L, 1.128943416401883335900651L}}},
    {{3, -1, 1, -1, -4},
     {{-1.149844686477478416497287L, 0.0L},
      {0.8647174593748166201000725L, 0.0L},
      {0.01756361355133089819860735L, -0.8683305962046049130699686L},
      {0.01756361355133089819860735L, 0.8683305962046049130699686L}}},
    {{3, -9, -9, -2, 5},
     {{0.2628561994616170795446918L, 0.0L},
      {1.826538525532412832976363L, 0.0L},
      {-0.8446973624970149562605274L, 0.7322443701621587502836973L},
      {-0.8446973624970149562605274L, -0.7322443701621587502836973L}}},
    {{7, -5, -3, -9, 9},
     {{0.8187358475756486757470203L, 0.0L},
      {1.217634653175372670425365L, 0.0L},
      {-0.5181852503755106730861926L, 0.7153068493540798654482599L},
      {-0.5181852503755106730861926L, -0.7153068493540798654482599L}}},
    {{-2, -3, 5, -6, 8},
     {{-0.346023561397546695854753L, 0.0L},
      {0.8843006120139909583087261L, 0.0L},
      {0.1058614746917778687730135L, 0.8976728750214068349527193L},
      {0.1058614746917778687730135L, -0.8976728750214068349527193L}}},
    {{-3, 1, -6, -6, -3},
     {{0.2246681951838964927137435L, 0.5613941241215362174532009L},
      {0.2246681951838964927137435L, -0.5613941241215362174532009L},
      {-1.224668195183896492713744L, 1.111361607949449095579285L},
      {-1.224668195183896492713744L, -1.111361607949449095579285L}}},
    {{-5, 8, 1, 8, 7},
     {{-1.641477833496312367449961L, 0.0L},
      {0.4609728796981327614273201L, 0.0L},
      {0.01882390547051837443989176L, -0.9714025914228241516599117L},
      {0.01882390547051837443989176L, 0.9714025914228241516599117L}}},
    {{2, 1, -1, 9, -5},
     {{-0.4827607734561509559978063L, 0.0L},
      {1.817167646066657731479496L, 0.0L},
      {0.2327965636947466122591554L, -0.6338551484509624933958092L},
      {0.2327965636947466122591554L, 0.6338551484509624933958092L}}},
    {{7, -1, 2, 4, -1},
     {{-1.301567327570814821412894L, 0.0L},
      {4.475091656385711398269863L, 0.0L},
      {0.4132378355925517115715155L, -1.015394962264260109746939L},
      {0.4132378355925517115715155L, 1.015394962264260109746939L}}},
    {{9, 5, 3, -6, 9},
     {{-0.5364987482715936488169237L, 0.5949113281269833369145588L},
      {-0.5364987482715936488169237L, -0.5949113281269833369145588L},
      {0.8698320816049269821502571L, 0.8953381371657565207095976L},
      {0.8698320816049269821502571L, -0.8953381371657565207095976L}}},
    {{-5, 3, 2, 5, 4},
     {{-1.563810438998822762545642L, 0.0L},
      {0.6571473006233160278224884L, 0.0L},
      {-0.1716684308122466326384234L, 1.089446135454451891305804L},
      {-0.1716684308122466326384234L, -1.089446135454451891305804L}}},
    {{5, -4, 1, 6, 8},
     {{0.48729498176645028723628L, 0.4788620541879177318229082L},
      {0.48729498176645028723628L, -0.4788620541879177318229082L},
      {-0.86229498176645028723628L, 0.7716541763596538023368066L},
      {-0.86229498176645028723628L, -0.7716541763596538023368066L}}},
    {{-9, -4, -1, -1, 3},
     {{-1.104032682287235268257193L, 0.0L},
      {1.66480583996789423785261L, 0.0L},
      {-0.1137199121736628181310418L, 1.272508017149861936865895L},
      {-0.1137199121736628181310418L, -1.272508017149861936865895L}}},
    {{-6, 7, -7, 0, -3},
     {{0.5488289781105964209510738L, 0.6364046402615297608992103L},
      {0.5488289781105964209510738L, -0.6364046402615297608992103L},
      {-0.5488289781105964209510738L, -1.590832788703693169306761L},
      {-0.5488289781105964209510738L, 1.590832788703693169306761L}}},
    {{6, 6, -1, -9, -5},
     {{-1.487834522733231104609733L, 0.0L},
      {0.9224263073777398804709826L, 0.0L},
      {-0.617295892322254387930625L, -0.7023639715045222930281717L},
      {-0.617295892322254387930625L, 0.7023639715045222930281717L}}},
    {{5, -1, -4, 6, 4},
     {{-1.75784541508308366397452L, 0.0L},
      {-1.0L, 0.0L},
      {0.62892270754154183198726L, 0.5617419547494143768977252L},
      {0.62892270754154183198726L, -0.5617419547494143768977252L}}},
    {{-5, 7, -6, 0, 3},
     {{-1.916153972810986181455669L, 0.0L},
      {1.116704364982828503502902L, 0.0L},
      {0.3997248039140788389763835L, 0.7868400485547635685231946L},
      {0.3997248039140788389763835L, -0.7868400485547635685231946L}}},
    {{8, -7, -4, -3, 8},
     {{0.893594172523289049621418L, -0.2419293710341733548348504L},
      {0.893594172523289049621418L, 0.2419293710341733548348504L},
      {-0.706094172523289049621418L, -0.8174577695942092136123182L},
      {-0.706094172523289049621418L, 0.8174577695942092136123182L}}},
};

// Each tabulated quartic is solved twice, in closed form and through the companion matrix, and
// both must find all four roots; the closed form gets the looser tolerance of the two.
TEST(PolynomRoots, RandomQuarticsInClosedFormAndThroughTheCompanionMatrix) {
  for (const QuarticCase& q : kQuartics) {
    SCOPED_TRACE(::testing::PrintToString(q.c));
    Vector coef(4);
    // Integer coefficients are copied into positions 0..4 of the extended vector.
    for (int k = 0; k <= 4; ++k) coef[k] = q.c[static_cast<std::size_t>(k)];
    std::int32_t real = 0;
    // Roots with an imaginary part of exactly zero give the expected count of real roots, which
    // both solvers must report.
    for (const auto& r : q.roots) real += r.second == 0 ? 1 : 0;

    Vector re(4), im(4);
    EXPECT_EQ(QuarticRoots(coef, re, im), (RootCount{PolyStatus::Ok, real}));
    ExpectSameRoots(re, im, 4, q.roots, 1e-15L);

    Vector cre(4), cim(4);
    // PolynomialRoots takes the degree separately and returns the eigen solver's status, a middle
    // field expected to be 0, and the real-root count.
    EXPECT_EQ(PolynomialRoots(coef, 4, cre, cim), (PolynomialRootsResult{EigenStatus::Ok, 0, real}));
    ExpectSameRoots(cre, cim, 4, q.roots, 1e-17L);
  }
}

TEST(PolynomRoots, CompanionMatrixOfKnownPolynomials) {
  Vector re(3), im(3);
  // Degree 3 through the companion matrix reaches the same 1, 2, 3 as the closed form.
  ASSERT_EQ(PolynomialRoots(Vec0({-6, 11, -6, 1}), 3, re, im), (PolynomialRootsResult{EigenStatus::Ok, 0, 3}));
  ExpectSameRoots(re, im, 3, {{1, 0}, {2, 0}, {3, 0}}, 1e-17L);

  Vector r4(4), i4(4);
  ASSERT_EQ(PolynomialRoots(Vec0({-1, 0, 0, 0, 1}), 4, r4, i4), (PolynomialRootsResult{EigenStatus::Ok, 0, 2}));
  ExpectSameRoots(r4, i4, 4, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}, 1e-18L);
  const extended h = 0.70710678118654752440L;
  ASSERT_EQ(PolynomialRoots(Vec0({1, 0, 0, 0, 1}), 4, r4, i4), (PolynomialRootsResult{EigenStatus::Ok, 0, 0}));
  ExpectSameRoots(r4, i4, 4, {{h, h}, {h, -h}, {-h, h}, {-h, -h}}, 1e-18L);

  Vector r1(1), i1(1);
  // Degree 1: 6 - 3x gives the single root 2.
  ASSERT_EQ(PolynomialRoots(Vec0({6, -3}), 1, r1, i1), (PolynomialRootsResult{EigenStatus::Ok, 0, 1}));
  EXPECT_EQ(r1[1], 2);

  // A zero leading coefficient or a coefficient that is not finite has no
  // companion matrix to solve.
  EXPECT_THROW((void)PolynomialRoots(Vec0({1, 2, 0}), 2, r4, i4), std::invalid_argument);
  // All-zero coefficients are refused in the same way as a zero leading coefficient.
  EXPECT_THROW((void)PolynomialRoots(Vec0({0, 0, 0}), 2, r4, i4), std::invalid_argument);
  // An infinite c0 is refused even though the leading coefficient is non-zero.
  EXPECT_THROW((void)PolynomialRoots(Vec0({std::numeric_limits<extended>::infinity(), 2, 1}), 2, r4, i4),
               std::invalid_argument);
  // Degree 2 needs positions 0..2, but Vec0({1, 2}) ends at index 1.
  EXPECT_THROW((void)PolynomialRoots(Vec0({1, 2}), 2, r4, i4), std::out_of_range);
  // Degree 0 is a non-zero constant: status Ok and no roots.
  EXPECT_EQ(PolynomialRoots(Vec0({5}), 0, r4, i4), (PolynomialRootsResult{EigenStatus::Ok, 0, 0}));

  // Degree 10: the roots 1..10 of prod (x - k), coefficients from numpy.poly(range(1, 11)).
  Vector c10 = Vec0({3628800, -10628640, 12753576, -8409500, 3416930, -902055, 157773, -18150, 1320, -55, 1});
  Vector r10(10), i10(10);
  // All ten roots are real and distinct, so the count is 10.
  ASSERT_EQ(PolynomialRoots(c10, 10, r10, i10), (PolynomialRootsResult{EigenStatus::Ok, 0, 10}));
  Roots want;
  for (int k = 1; k <= 10; ++k) want.emplace_back(k, 0);
  ExpectSameRoots(r10, i10, 10, want, 1e-12L);
}

}  // namespace
}  // namespace numlib
