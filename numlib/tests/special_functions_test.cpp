/*
 * Checks the special functions and probability laws of the library, at extended precision, against
 * mpmath references. They span gamma and its logarithm, regularized incomplete gamma and beta
 * functions, the error function, binomial and Poisson laws, the normal distribution and its
 * inverse, Student and F tails, and beta and gamma densities. Table-driven cases give each
 * expected value with a relative tolerance checked by RelNear. Each routine takes an optional
 * MathStatus pointer and stores its outcome there; tests preset a different code, so a routine
 * that stores nothing fails. Later blocks pin exact default values and codes, and relations
 * between routines.
 */
#include "numlib/special_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "numlib_testing.h"

// Reference values: mpmath at 40 digits (/usr/bin/python3), each argument
// taken as the exact extended value of its decimal text, e.g.
//   x = Fraction(*numpy.longdouble('4.5').as_integer_ratio()); mpmath.gamma(x)
//   mpmath.gammainc(a, 0, x, regularized=True)    (lower P), (a, x, inf) for Q
//   mpmath.betainc(a, b, 0, x, regularized=True)
//   sum of binomial terms for the cumulative binomial,
//   exp(-mu + k ln mu - loggamma(k + 1)) for the Poisson probability,
//   mpmath.ncdf, sqrt(2) erfinv(2p - 1); below 1e-200 findroot on
//   ln(erfc(-x/sqrt 2)/2) - ln p at 60 digits.
// The tolerance is relative; 1e-17 unless a case says why.

namespace numlib {
namespace {

using testing::RelNear;
using testing::Text;

// One argument, its reference value and the relative tolerance.
struct Case1 {
  extended x, expected, tol;
};
// Two real arguments in call order.
struct Case2 {
  extended a, b, expected, tol;
};
// Three real arguments in call order, as for the incomplete beta function and the densities.
struct Case3 {
  extended a, b, x, expected, tol;
};
// An integer count first and then a real argument, matching the Poisson and Student calls.
struct IntCase2 {
  std::int32_t n;
  extended b, expected, tol;
};
// Two counts and a real argument: n, k and p for the binomial, or the two degrees of freedom and F
// for the F tail.
struct IntCase3 {
  std::int32_t n, k;
  extended p, expected, tol;
};

// Covers negative non-integers and a tiny argument where Gamma is close to 1/x. It also reaches
// values up to 4.7e4928, far beyond double range, so the extended exponent range is required.
TEST(SpecialFunctions, GammaAgainstReferences) {
  const Case1 cases[] = {
      {4.5L, 1.163172839656744892914e+1L, 1e-17L},      {0.5L, 1.772453850905516027298L, 1e-17L},
      {0.01L, 9.943258511915060371557e+1L, 1e-17L},     {-0.01L, -1.005871979644107791954e+2L, 1e-17L},
      {1.5L, 8.862269254527580136491e-1L, 1e-17L},      {2.5L, 1.329340388179137020474L, 1e-17L},
      {12.9L, 3.722275246644958520989e+8L, 1e-17L},     {13.0L, 4.790016e+8L, 1e-17L},
      {20.3L, 2.972461075235565930853e+17L, 1e-17L},    {100.5L, 9.320963104082716608349e+156L, 1e-17L},
      {170.2L, 1.191841116636739142097e+305L, 1e-17L},  {1000.7L, 5.065223630007545709269e+2566L, 1e-17L},
      {1500.3L, 2.87760471572365221108e+4112L, 1e-17L}, {-0.5L, -3.544907701811032054596L, 1e-17L},
      {-1.5L, 2.363271801207354703064L, 1e-17L},        {-13.5L, 1.360449247303171048629e-10L, 1e-17L},
      {-20.25L, -8.569032663885127480411e-19L, 1e-17L}, {-100.3L, -1.043143249578288405617e-158L, 1e-17L},
      {1e-30L, 9.999999999999999999683e+29L, 1e-17L},   {1754.5L, 4.725606092550260866609e+4928L, 1e-17L},
  };
  for (const Case1& c : cases) EXPECT_TRUE(RelNear(GammaFunction(c.x), c.expected, c.tol)) << Text(c.x);
}

// For negative arguments the result is ln|Gamma(x)|. Gamma(-0.5) is -3.5449 in the table above,
// and ln 3.5449 is 1.2655, the value expected here.
TEST(SpecialFunctions, LogGammaAgainstReferences) {
  const Case1 cases[] = {
      {100.0L, 3.59134205369575398776e+2L, 1e-17L},    {0.5L, 5.723649429247000870717e-1L, 1e-17L},
      {1e-20L, 4.605170185988091368032e+1L, 1e-17L},   {2.5L, 2.846828704729191596325e-1L, 1e-17L},
      {12.5L, 1.873434751193644570163e+1L, 1e-17L},    {13.5L, 2.126007615624470114142e+1L, 1e-17L},
      {1e5L, 1.051287708973656894901e+6L, 1e-17L},     {1e12L, 2.663102111591565163619e+13L, 1e-17L},
      {-0.5L, 1.265512123484645396489L, 1e-17L},       {-2.5L, -5.624371649767405067259e-2L, 1e-17L},
      {-33.7L, -8.616317205615782265465e+1L, 1e-17L},  {-40.3L, -1.100754810073377824542e+2L, 1e-17L},
      {-1000.5L, -5.91443770111685187661e+3L, 1e-17L}, {0.03L, 3.48997104344241191673L, 1e-17L},
      {-0.03L, 3.524625630446003669551L, 1e-17L},      {3000.25L, 2.101802004611894206927e+4L, 1e-17L},
  };
  for (const Case1& c : cases) EXPECT_TRUE(RelNear(LogGamma(c.x), c.expected, c.tol)) << Text(c.x);
}

// Regularized P(a, x). Each row has a partner in the upper table with the same arguments, and the
// two values sum to 1, for example 0.30001416 + 0.69998584.
TEST(SpecialFunctions, LowerIncompleteGammaAgainstReferences) {
  const Case2 cases[] = {
      {2.5L, 1.5L, 3.000141641213724909002e-1L, 1e-17L},
      {0.5L, 0.01L, 1.124629160182848922021e-1L, 1e-17L},
      {10.0L, 3.0L, 1.10248813011547974214e-3L, 1e-17L},
      {3.0L, 10.0L, 9.972306042844884240563e-1L, 1e-17L},
      {100.0L, 90.0L, 1.58220989186430168105e-1L, 1e-17L},
      {100.0L, 110.0L, 8.417213299399129061983e-1L, 1e-17L},
      {1e-3L, 1e-3L, 9.936876467088602902068e-1L, 1e-17L},
      {1000.0L, 1000.0L, 5.042052441802155085038e-1L, 1e-17L},
      {0.5L, 50.0L, 1.0L, 1e-17L},
  };
  for (const Case2& c : cases)
    EXPECT_TRUE(RelNear(LowerIncompleteGamma(c.a, c.b), c.expected, c.tol)) << Text(c.a) << " " << Text(c.b);
}

// Q is checked on its own rows, not as 1 - P: at a = 0.5, x = 50 the lower value is exactly 1, yet
// Q is 1.5e-23.
TEST(SpecialFunctions, UpperIncompleteGammaAgainstReferences) {
  const Case2 cases[] = {
      {2.5L, 1.5L, 6.999858358786275090998e-1L, 1e-17L},   {0.5L, 0.01L, 8.875370839817151077979e-1L, 1e-17L},
      {10.0L, 3.0L, 9.988975118698845202579e-1L, 1e-17L},  {3.0L, 10.0L, 2.769395715511575943671e-3L, 1e-17L},
      {100.0L, 90.0L, 8.41779010813569831895e-1L, 1e-17L}, {100.0L, 110.0L, 1.582786700600870938017e-1L, 1e-17L},
      {1e-3L, 1e-3L, 6.312353291139709793221e-3L, 1e-17L}, {1000.0L, 1000.0L, 4.957947558197844914962e-1L, 1e-17L},
      {0.5L, 50.0L, 1.523970604832105213195e-23L, 1e-17L},
  };
  for (const Case2& c : cases)
    EXPECT_TRUE(RelNear(UpperIncompleteGamma(c.a, c.b), c.expected, c.tol)) << Text(c.a) << " " << Text(c.b);
}

// Regularized I_x(a, b). Polynomial cases give exact checks: for a = 2, b = 3 at x = 0.4 the sum
// 0.3456 + 0.1536 + 0.0256 is 0.5248. Equal shapes at x = 0.5 give 1/2 by symmetry.
TEST(SpecialFunctions, IncompleteBetaAgainstReferences) {
  const Case3 cases[] = {
      {0.5L, 5.0L, 0.3L, 9.347377538310918273882e-1L, 1e-17L},
      {2.0L, 3.0L, 0.4L, 5.248000000000000000094e-1L, 1e-17L},
      {10.0L, 20.0L, 0.3L, 3.640040810719442776973e-1L, 1e-17L},
      {20.0L, 10.0L, 0.3L, 1.714191717308962863048e-5L, 1e-17L},
      {1e-3L, 1e-3L, 0.5L, 5.0e-1L, 1e-17L},
      {100.0L, 200.0L, 0.33L, 4.566181633339971696532e-1L, 1e-17L},
      {0.5L, 0.5L, 0.999L, 9.79864958366622508818e-1L, 1e-17L},
      {5.0L, 2.0L, 0.01L, 5.949999999999999999396e-10L, 1e-17L},
      {1000.0L, 1000.0L, 0.51L, 8.144473405684883373678e-1L, 1e-17L},
      {3000.0L, 500.0L, 0.85L, 1.145394104227920193538e-1L, 3e-17L},
      {2.0L, 3.0L, 0.9L, 9.962999999999999999977e-1L, 1e-17L},
  };
  for (const Case3& c : cases)
    EXPECT_TRUE(RelNear(IncompleteBeta(c.a, c.b, c.x), c.expected, c.tol))
        << Text(c.a) << " " << Text(c.b) << " " << Text(c.x);
}

// erf is odd, so the negative argument mirrors erf 1. At 0.001 the value is close to 2x / sqrt(pi)
// = 0.0011283792.
TEST(SpecialFunctions, ErrorFunctionAgainstReferences) {
  const Case1 cases[] = {
      {0.5L, 5.204998778130465376827e-1L, 1e-17L},
      {-1.0L, -8.427007929497148693412e-1L, 1e-17L},
      {3.0L, 9.999779095030014145586e-1L, 1e-17L},
      {0.001L, 1.128378790969236379902e-3L, 1e-17L},
  };
  for (const Case1& c : cases) EXPECT_TRUE(RelNear(ErrorFunction(c.x), c.expected, c.tol)) << Text(c.x);
}

// CumulativeBinomial(n, k, p) is the probability of at most k successes. For n 20, k 19, p 0.9 it
// is 1 - 0.9^20 = 0.8784.
TEST(DistributionFunctions, CumulativeBinomialAgainstReferences) {
  const IntCase3 cases[] = {
      {10, 3, 0.3L, 6.496107183999999999711e-1L, 1e-17L},      {100, 40, 0.5L, 2.844396682049039583518e-2L, 1e-17L},
      {1000, 10, 0.5L, 2.483338791489635329496e-278L, 1e-17L}, {20, 19, 0.9L, 8.784233454094307120486e-1L, 1e-17L},
      {50, 25, 0.7L, 2.369547848982263416654e-3L, 1e-17L},
  };
  for (const IntCase3& c : cases)
    EXPECT_TRUE(RelNear(CumulativeBinomial(c.n, c.k, c.p), c.expected, c.tol)) << c.n << " " << c.k;
}

// PoissonProbability(k, mu) is the single term exp(-mu) mu^k / k!. For k 3 and mu 2.5 that is
// exp(-2.5) * 15.625 / 6 = 0.2138.
TEST(DistributionFunctions, PoissonProbabilityAgainstReferences) {
  const IntCase2 cases[] = {
      {3, 2.5L, 2.13763017249736445754e-1L, 1e-17L},
      {20000, 20000.0L, 2.820936163813612530419e-3L, 1e-17L},
      {10, 11000.0L, 4.119674306771893594858e-4744L, 1e-15L},  // e^-10922 carries 10922 ulp
      {1000, 1001.0L, 1.260830981923046844147e-2L, 1e-17L},
      {1500, 1.5L, 6.355086129342101198046e-3852L, 2e-15L},  // e^-8867 carries 8867 ulp
      {700, 650.5L, 2.400870949272658582433e-3L, 1e-17L},
      {2000, 1500.0L, 1.660139975805212031159e-35L, 1e-16L},  // saddle-point form, exponent -79
  };
  for (const IntCase2& c : cases)
    EXPECT_TRUE(RelNear(PoissonProbability(c.n, c.b), c.expected, c.tol)) << c.n << " " << Text(c.b);
}

// CumulativePoisson(k, mu) sums the terms up to k. For k 3 and mu 2.5 it adds 0.0821, 0.2052,
// 0.2565 and 0.2138, giving 0.7576.
TEST(DistributionFunctions, CumulativePoissonAgainstReferences) {
  const IntCase2 cases[] = {
      {3, 2.5L, 7.575761331330659637521e-1L, 1e-17L},
      {20000, 20000.0L, 5.018806199300642893366e-1L, 1e-17L},
      {19000, 20000.0L, 5.14873984608554125565e-13L, 1e-17L},
      {50, 30.5L, 9.995712390919856652695e-1L, 1e-17L},
  };
  for (const IntCase2& c : cases)
    EXPECT_TRUE(RelNear(CumulativePoisson(c.n, c.b), c.expected, c.tol)) << c.n << " " << Text(c.b);
}

// The values at plus and minus 1.96 sum to 1. The tail at -38 lies below double range and must
// keep full relative precision.
TEST(DistributionFunctions, NormalCdfAgainstReferences) {
  const Case1 cases[] = {
      {1.96L, 9.750021048517795658654e-1L, 1e-17L},
      {-1.96L, 2.499789514822043413456e-2L, 1e-17L},
      {-10.0L, 7.619853024160526065973e-24L, 1e-17L},
      {-38.0L, 2.885428360068784308351e-316L, 5e-17L},  // prefactor exponent -722
      {5.0L, 9.999997133484281208061e-1L, 1e-17L},
      {0.3L, 6.179114221889526373107e-1L, 1e-17L},
  };
  for (const Case1& c : cases) EXPECT_TRUE(RelNear(NormalCdf(c.x), c.expected, c.tol)) << Text(c.x);
}

// Arguments run from 1e-1000 to 1 - 1e-15. 0.135 and 0.865 are the extended values of their
// decimals, which need not sum to 1 exactly, so their expected quantiles are not exact negatives.
TEST(DistributionFunctions, InverseNormalAgainstReferences) {
  const Case1 cases[] = {
      {0.975L, 1.959963984540054235896L, 1e-17L},    {1e-10L, -6.361340902404056204693L, 1e-17L},
      {0.3L, -5.244005127080407840071e-1L, 1e-17L},  {0.9L, 1.281551565544600466842L, 1e-17L},
      {1e-300L, -37.04709629936119923722L, 1e-17L},  {1e-20L, -9.262340089798407573714L, 1e-17L},
      {1e-1000L, -67.78568559660261984189L, 1e-17L}, {0.999999999999999L, 7.941343605628416959529L, 1e-17L},
      {0.135L, -1.103062556199597539113L, 1e-17L},   {0.865L, 1.103062556199597539176L, 1e-17L},
  };
  for (const Case1& c : cases) EXPECT_TRUE(RelNear(InverseNormal(c.x), c.expected, c.tol)) << Text(c.x);
}

// StudentTwoTail(nu, t) is the probability that |T| exceeds |t|. With one degree of freedom at t =
// 1 it is 1/2, and t = 2.228 with 10 degrees of freedom gives about 0.05.
TEST(DistributionFunctions, StudentAndFAgainstReferences) {
  const IntCase2 student[] = {
      {10, 2.228L, 5.001177181711138253403e-2L, 1e-17L},
      {1, 1.0L, 5.0e-1L, 1e-17L},
      {30, -1.5L, 1.440659291286460013026e-1L, 1e-17L},
      {3, 50.0L, 1.761715204127197415597e-5L, 1e-17L},
  };
  for (const IntCase2& c : student)
    EXPECT_TRUE(RelNear(StudentTwoTail(c.n, c.b), c.expected, c.tol)) << c.n << " " << Text(c.b);
  // FDistUpperTail(n1, n2, F) is the probability above F; with 1 and 1 degrees of freedom it is
  // 1/2 at F = 1.
  const IntCase3 f[] = {
      {3, 12, 3.49L, 5.001096647177690557738e-2L, 1e-17L},
      {1, 1, 1.0L, 5.0e-1L, 1e-17L},
      {7, 2, 0.5L, 7.944257369800220021365e-1L, 1e-17L},
  };
  for (const IntCase3& c : f)
    EXPECT_TRUE(RelNear(FDistUpperTail(c.n, c.k, c.p), c.expected, c.tol)) << c.n << " " << c.k;
}

// BetaDensity(a, b, x). For a 2, b 3 the density is 12 x (1 - x)^2, which is 1.728 at 0.4.
TEST(DistributionFunctions, DensitiesAgainstReferences) {
  const Case3 beta[] = {
      {2.0L, 3.0L, 0.4L, 1.727999999999999999992L, 1e-17L},
      {0.5L, 0.5L, 0.1L, 1.06103295394596890512L, 1e-17L},
      {30.0L, 40.0L, 0.45L, 6.230040765092908258275L, 1e-16L},  // sum of logarithms of size 100
  };
  for (const Case3& c : beta) EXPECT_TRUE(RelNear(BetaDensity(c.a, c.b, c.x), c.expected, c.tol)) << Text(c.x);
  // GammaDensity(a, b, x) takes b as a rate, b^a x^(a-1) exp(-b x) / Gamma(a). For a 0.5, b 3, x
  // 0.1 that is sqrt(3) / sqrt(0.1) * exp(-0.3) / sqrt(pi) = 2.289.
  const Case3 gamma[] = {
      {2.5L, 1.5L, 2.0L, 2.919130399778487613535e-1L, 1e-17L},
      {0.5L, 3.0L, 0.1L, 2.289271736304557826788L, 1e-17L},
  };
  for (const Case3& c : gamma) EXPECT_TRUE(RelNear(GammaDensity(c.a, c.b, c.x), c.expected, c.tol)) << Text(c.x);
}

// Hard arguments: tails, shapes to 1e5 and beyond, tiny and near-cancelling
// arguments. Values from reference/special_functions_reference.py (mpmath at
// 40 digits, arguments the exact extended values of the literals), which also
// gives scipy's error on each row for comparison.
enum class Fn {
  // Selects the routine Evaluate calls. The position of each enumerator is the case number printed
  // on failure.
  LogGamma,
  LowerGamma,
  UpperGamma,
  Beta,
  Erf,
  Binomial,
  NormalCdf,
  Student,
  FUpper,
  BetaDensity,
  GammaDensity
};

// Arguments that a routine does not use are left 0.
struct HardCase {
  Fn fn;
  extended a, b, c;  // the arguments in order; counts are whole
  extended expected, tol;
};

// Calls the routine named by c.fn with the status pointer, turning count arguments into 32-bit
// integers. The return after the switch is reached only for a value outside the enumeration.
extended Evaluate(const HardCase& c, MathStatus* status) {
  // The cast truncates. Counts in the table are whole and at most 2^30, within int32.
  const auto count = [](extended v) { return static_cast<std::int32_t>(v); };
  switch (c.fn) {
    case Fn::LogGamma: return LogGamma(c.a, status);
    case Fn::LowerGamma: return LowerIncompleteGamma(c.a, c.b, status);
    case Fn::UpperGamma: return UpperIncompleteGamma(c.a, c.b, status);
    case Fn::Beta: return IncompleteBeta(c.a, c.b, c.c, status);
    case Fn::Erf: return ErrorFunction(c.a, status);
    case Fn::Binomial: return CumulativeBinomial(count(c.a), count(c.b), c.c, status);
    case Fn::NormalCdf: return NormalCdf(c.a, status);
    case Fn::Student: return StudentTwoTail(count(c.a), c.b, status);
    case Fn::FUpper: return FDistUpperTail(count(c.a), count(c.b), c.c, status);
    case Fn::BetaDensity: return BetaDensity(c.a, c.b, c.c, status);
    case Fn::GammaDensity: return GammaDensity(c.a, c.b, c.c, status);
  }
  return 0.0L;
}

TEST(SpecialFunctions, HardArgumentsAgainstMpmath) {
  // Rows cover the zeros of ln Gamma at 1 and 2, where the result is tiny and the relative error
  // is measured against it. They also cover incomplete beta shapes up to 1e6, binomial counts up
  // to 2^30, and tails below 1e-300.
  const HardCase cases[] = {
      {Fn::LogGamma, 1.0000000001L, 0, 0, -5.772156650161200988545E-11L,
       1e-17L},  // scipy 1.7e-10; zero of ln Gamma at 1
      {Fn::LogGamma, 0.9999999999L, 0, 0, 5.772156648677042666229E-11L, 1e-17L},  // scipy 5.9e-07
      {Fn::LogGamma, 1.9999999999L, 0, 0, -4.227843352103923845779E-11L,
       1e-17L},  // scipy 8.0e-07; zero of ln Gamma at 2, from below
      {Fn::LogGamma, 1.05L, 0, 0, -2.685307250226016805844E-2L, 1e-17L},  // scipy 4.0e-16
      {Fn::LogGamma, 0.92L, 0, 0, 5.165800349774400759068E-2L, 1e-17L},   // scipy 2.7e-16
      {Fn::LowerGamma, 3L, 1e-100L, 0, 1.666666666666666666558E-301L,
       1e-17L},  // scipy 3.5e-14; prefactor of size e^-690
      {Fn::UpperGamma, 1e-10L, 0.5L, 0, 5.597735948054987909423E-11L,
       1e-17L},  // scipy 3.0e-15; Q of a tiny shape: 1 - P loses P's digits
      {Fn::UpperGamma, 1e-10L, 1e-10L, 0, 2.24486352400241094386E-9L, 1e-17L},  // scipy 1.8e-16
      {Fn::UpperGamma, 1e-5L, 0.9L, 0, 2.601863977209298435688E-6L, 1e-17L},    // scipy 1.1e-15
      {Fn::UpperGamma, 0.5L, 700L, 0, 2.101014516264217495038E-306L, 1e-17L},   // scipy 8.7e-14
      {Fn::Erf, 1e-280L, 0, 0, 1.128379167095512573908E-280L, 1e-17L},          // scipy 1.6e-17
      {Fn::NormalCdf, -37L, 0, 0, 5.725571222524576822683E-300L, 1e-17L},       // scipy 1.1e-13
      {Fn::Beta, 1e5L, 1e5L, 0.5L, 5.0E-1L, 3e-17L},  // scipy 6.3e-10; log-gamma values of 1e6 cancelled before
      {Fn::Beta, 1e5L, 1e5L, 0.49L, 1.857134729040553335477E-19L, 1e-16L},  // scipy 6.1e-10
      {Fn::Beta, 1e5L, 1e5L, 0.501L, 8.144532554424430378876E-1L, 1e-16L},  // scipy 1.4e-10
      {Fn::Beta, 5e4L, 2e4L, 0.7L, 5.78039941702560720888E-17L, 1e-16L},    // scipy 8.7e-11
      {Fn::Beta, 1e5L, 3e5L, 0.25L, 5.002427886356728498439E-1L, 1e-16L},   // scipy 3.3e-10
      {Fn::Beta, 1e5L, 0.5L, 0.99999L, 1.572986881614806481795E-1L,
       1e-17L},  // scipy 6.2e-11; large and small shape near 1: fractions lost 1e-14
      {Fn::Beta, 0.5L, 1e5L, 1e-5L, 8.427013118385188074242E-1L, 1e-17L},     // scipy 6.5e-11
      {Fn::Beta, 1e5L, 10L, 0.9999L, 4.578108595849881400564E-1L, 1e-17L},    // scipy 1.4e-10
      {Fn::Beta, 10L, 1e5L, 5e-5L, 3.184075228177108625609E-2L, 1e-17L},      // scipy 1.3e-10
      {Fn::Beta, 1e5L, 3L, 0.99985L, 3.926459038123589742749E-5L, 1e-17L},    // scipy 3.2e-11
      {Fn::Beta, 1e5L, 0.5L, 0.9998L, 2.534562422353040159174E-10L, 1e-17L},  // scipy 6.7e-11
      {Fn::Beta, 1e5L, 100L, 0.999L, 4.827350855817087964839E-1L, 1e-17L},    // scipy 9.7e-11
      {Fn::Beta, 1e6L, 0.5L, 0.999998L, 4.550018290986001743993E-2L,
       1e-17L},  // scipy 8.9e-10; the fraction stopped unconverged before
      {Fn::Beta, 3.8L, 1e-4L, 0.9997L, 6.335721662258427981137E-4L,
       1e-17L},  // scipy 7.7e-10; tiny shape: the fraction stopped unconverged
      {Fn::Beta, 737.7697035762083L, 0.005142585771909043L, 0.9999930296000215L, 2.389538716465498634055E-2L,
       1e-17L},  // scipy 3.4e-03; Gamma(a + b) of a rounded a + b
      {Fn::Binomial, 1073741824, 0, 1e-9L, 3.417274380137749928258E-1L,
       1e-17L},  // scipy 3.0e-08; (1 - p)^n of a rounded 1 - p
      {Fn::Binomial, 1000000, 0, 1e-7L, 9.048374135117721926838E-1L, 1e-17L},    // scipy 5.3e-11
      {Fn::Binomial, 1000000, 10, 1e-5L, 5.830397501940281013623E-1L, 3e-17L},   // scipy 4.4e-10; 1 - p rounded
      {Fn::Binomial, 100000, 50000, 0.5L, 5.012615631070983699428E-1L, 3e-17L},  // scipy 1.8e-10
      {Fn::Binomial, 10000, 9990, 0.999L, 5.42132876020981520373E-1L, 1e-17L},   // scipy 1.5e-12
      {Fn::Student, 100000, 1e-8L, 0, 9.999999920211743390604E-1L,
       1e-17L},                                                         // scipy 6.1e-17; nu / (nu + t^2) rounds to 1
      {Fn::Student, 1, 1e-8L, 0, 9.999999936338022763242E-1L, 1e-17L},  // scipy 6.7e-17
      {Fn::Student, 2000000, 1e-3L, 0, 9.992021156719134885655E-1L, 1e-17L},     // scipy 3.8e-17
      {Fn::Student, 1000000, 3L, 0, 2.699862541421797058701E-3L, 1e-17L},        // scipy 6.4e-16
      {Fn::Student, 100000, 10L, 0, 1.5633015300207278004E-23L, 1e-17L},         // scipy 7.7e-15
      {Fn::FUpper, 200000, 200000, 1L, 5.0E-1L, 3e-17L},                         // scipy 6.3e-10
      {Fn::FUpper, 200000, 200000, 1.02L, 4.756418770294977423869E-6L, 3e-17L},  // scipy 6.3e-10
      {Fn::FUpper, 1, 1, 1e-12L, 9.999993633802276326309E-1L, 1e-17L},  // scipy 2.8e-11; n2 / (n2 + n1 F) rounds near 1
      {Fn::FUpper, 2, 100000, 0.5L, 6.065321760310693212938E-1L, 1e-17L},          // scipy 4.7e-12
      {Fn::BetaDensity, 1e5L, 1e5L, 0.5L, 3.568243771998039558505E+2L, 1e-17L},    // scipy 9.7e-16
      {Fn::BetaDensity, 1e5L, 10L, 0.9999L, 1.251162860512542314806E+4L, 1e-17L},  // scipy 7.6e-16
      {Fn::BetaDensity, 1e4L, 3e4L, 0.25L, 1.842618829018722599847E+2L, 1e-17L},   // scipy 3.6e-16
      {Fn::GammaDensity, 1e5L, 1L, 1e5L, 1.261565209705300562947E-3L, 1e-17L},     // scipy 1.1e-11
      {Fn::GammaDensity, 1e5L, 1L, 1.01e5L, 8.699307674899118680005E-6L, 1e-17L},  // scipy 2.1e-10
      {Fn::GammaDensity, 1e4L, 0.5L, 2e4L, 1.994694779481412824336E-3L, 1e-17L},   // scipy 1.5e-11
  };
  // Every row must both meet its tolerance and report Ok.
  for (const HardCase& c : cases) {
    MathStatus status = MathStatus::NoConvergence;  // each routine stores its status
    EXPECT_TRUE(RelNear(Evaluate(c, &status), c.expected, c.tol))
        << "case " << static_cast<int>(c.fn) << ": " << Text(c.a) << " " << Text(c.b) << " " << Text(c.c);
    // The preset is NoConvergence, so this passes only when the routine wrote Ok itself.
    EXPECT_EQ(status, MathStatus::Ok) << Text(c.a) << " " << Text(c.b) << " " << Text(c.c);
  }
}

}  // namespace
}  // namespace numlib

namespace numlib {
namespace {

using testing::RelNear;

// Every error code with its default value, and the exact values at the edges.
TEST(SpecialFunctionCodes, DefaultsAndCodes) {
  // One edge case: a label, a captureless lambda that converts to this function pointer, and the
  // exact expected value and code.
  struct Case {
    const char* name;
    extended (*call)(MathStatus*);
    extended value;
    MathStatus code;
  };
  // At poles Gamma returns a signed kLargestReal: 0 and -2 give the negative one, -1 and -15 the
  // positive one. Factorial(-1) returns 1 with DomainError. Gamma overflows at 1755.46, while
  // 1754.5 in the reference table above is finite.
  const Case cases[] = {
      {"Gamma(0)", [](MathStatus* s) { return GammaFunction(0.0L, s); }, -kLargestReal, MathStatus::Singularity},
      {"Gamma(-2)", [](MathStatus* s) { return GammaFunction(-2.0L, s); }, -kLargestReal, MathStatus::Singularity},
      {"Gamma(-1)", [](MathStatus* s) { return GammaFunction(-1.0L, s); }, kLargestReal, MathStatus::Singularity},
      {"Gamma(-15)", [](MathStatus* s) { return GammaFunction(-15.0L, s); }, kLargestReal, MathStatus::Singularity},
      {"Gamma(1755.46)", [](MathStatus* s) { return GammaFunction(1755.46L, s); }, kLargestReal, MathStatus::Overflow},
      {"Gamma(3)", [](MathStatus* s) { return GammaFunction(3.0L, s); }, 2.0L, MathStatus::Ok},
      {"Gamma(2)", [](MathStatus* s) { return GammaFunction(2.0L, s); }, 1.0L, MathStatus::Ok},
      {"LogGamma(0)", [](MathStatus* s) { return LogGamma(0.0L, s); }, kLargestReal, MathStatus::Singularity},
      {"LogGamma(-3)", [](MathStatus* s) { return LogGamma(-3.0L, s); }, kLargestReal, MathStatus::Singularity},
      {"LogGamma(-40)", [](MathStatus* s) { return LogGamma(-40.0L, s); }, kLargestReal, MathStatus::Singularity},
      {"LogGamma(1e4930)", [](MathStatus* s) { return LogGamma(1e4930L, s); }, kLargestReal, MathStatus::Overflow},
      {"LogGamma(1)", [](MathStatus* s) { return LogGamma(1.0L, s); }, 0.0L, MathStatus::Ok},
      {"LogGamma(2)", [](MathStatus* s) { return LogGamma(2.0L, s); }, 0.0L, MathStatus::Ok},
      {"Factorial(-1)", [](MathStatus* s) { return Factorial(-1, s); }, 1.0L, MathStatus::DomainError},
      {"Factorial(1755)", [](MathStatus* s) { return Factorial(1755, s); }, kLargestReal, MathStatus::Overflow},
      {"Factorial(20)", [](MathStatus* s) { return Factorial(20, s); }, 2432902008176640000.0L, MathStatus::Ok},
      {"Factorial(24)", [](MathStatus* s) { return Factorial(24, s); }, 620448401733239439360000.0L, MathStatus::Ok},
      {"P(a, 0)", [](MathStatus* s) { return LowerIncompleteGamma(2.0L, 0.0L, s); }, 0.0L, MathStatus::Ok},
      {"P(0, x)", [](MathStatus* s) { return LowerIncompleteGamma(0.0L, 1.0L, s); }, 0.0L, MathStatus::Ok},
      {"Q(a, 0)", [](MathStatus* s) { return UpperIncompleteGamma(2.0L, 0.0L, s); }, 1.0L, MathStatus::Ok},
      {"Q(-1, x)", [](MathStatus* s) { return UpperIncompleteGamma(-1.0L, 1.0L, s); }, 1.0L, MathStatus::Ok},
      {"P underflow", [](MathStatus* s) { return LowerIncompleteGamma(1.0L, 1e-4940L, s); }, 0.0L,
       MathStatus::Underflow},
      {"Q underflow", [](MathStatus* s) { return UpperIncompleteGamma(1.0L, 20000.0L, s); }, 0.0L,
       MathStatus::Underflow},
      {"I x > 1", [](MathStatus* s) { return IncompleteBeta(2.0L, 3.0L, 1.5L, s); }, 1.0L, MathStatus::DomainError},
      {"I x < 0", [](MathStatus* s) { return IncompleteBeta(2.0L, 3.0L, -0.1L, s); }, 0.0L, MathStatus::DomainError},
      {"I a = 0", [](MathStatus* s) { return IncompleteBeta(0.0L, 3.0L, 0.5L, s); }, 0.0L, MathStatus::DomainError},
      {"I b < 0", [](MathStatus* s) { return IncompleteBeta(2.0L, -3.0L, 0.5L, s); }, 0.0L, MathStatus::DomainError},
      {"I x = 0", [](MathStatus* s) { return IncompleteBeta(2.0L, 3.0L, 0.0L, s); }, 0.0L, MathStatus::Ok},
      {"I x = 1", [](MathStatus* s) { return IncompleteBeta(2.0L, 3.0L, 1.0L, s); }, 1.0L, MathStatus::Ok},
      {"erf 0", [](MathStatus* s) { return ErrorFunction(0.0L, s); }, 0.0L, MathStatus::Ok},
      {"binomial k = n", [](MathStatus* s) { return CumulativeBinomial(10, 10, 0.2L, s); }, 1.0L, MathStatus::Ok},
      {"binomial k > n", [](MathStatus* s) { return CumulativeBinomial(10, 11, 0.2L, s); }, 0.0L,
       MathStatus::DomainError},
      {"binomial k < 0", [](MathStatus* s) { return CumulativeBinomial(10, -1, 0.2L, s); }, 0.0L,
       MathStatus::DomainError},
      {"binomial n < 1", [](MathStatus* s) { return CumulativeBinomial(0, 0, 0.2L, s); }, 0.0L,
       MathStatus::DomainError},
      {"binomial p < 0", [](MathStatus* s) { return CumulativeBinomial(10, 3, -0.1L, s); }, 0.0L,
       MathStatus::DomainError},
      {"binomial p > 1", [](MathStatus* s) { return CumulativeBinomial(10, 3, 1.1L, s); }, 0.0L,
       MathStatus::DomainError},
      {"Poisson Mu = 0", [](MathStatus* s) { return PoissonProbability(3, 0.0L, s); }, 0.0L, MathStatus::DomainError},
      {"Poisson k < 0", [](MathStatus* s) { return PoissonProbability(-1, 2.0L, s); }, 0.0L, MathStatus::DomainError},
      {"Poisson k = 0", [](MathStatus* s) { return PoissonProbability(0, 2.0L, s); }, std::exp(-2.0L), MathStatus::Ok},
      {"Poisson k = 0 underflow", [](MathStatus* s) { return PoissonProbability(0, 20000.0L, s); }, 0.0L,
       MathStatus::Underflow},
      {"Poisson underflow", [](MathStatus* s) { return PoissonProbability(10, 20000.0L, s); }, 0.0L,
       MathStatus::Underflow},
      {"cumulative Poisson Mu < 0", [](MathStatus* s) { return CumulativePoisson(3, -1.0L, s); }, 0.0L,
       MathStatus::DomainError},
      {"cumulative Poisson k < 0", [](MathStatus* s) { return CumulativePoisson(-1, 2.0L, s); }, 0.0L,
       MathStatus::DomainError},
      {"cumulative Poisson k = 0", [](MathStatus* s) { return CumulativePoisson(0, 2.0L, s); }, std::exp(-2.0L),
       MathStatus::Ok},
      {"inverse normal 0.5", [](MathStatus* s) { return InverseNormal(0.5L, s); }, 0.0L, MathStatus::Ok},
      {"beta quantile a = 0", [](MathStatus* s) { return InverseIncompleteBeta(0, 3, 0.5L, s); }, 0.0L,
       MathStatus::DomainError},
      {"beta quantile p < 0", [](MathStatus* s) { return InverseIncompleteBeta(3, 3, -0.1L, s); }, 0.0L,
       MathStatus::DomainError},
      {"beta quantile p > 1", [](MathStatus* s) { return InverseIncompleteBeta(3, 3, 1.1L, s); }, 0.0L,
       MathStatus::DomainError},
      {"beta quantile p NaN", [](MathStatus* s) { return InverseIncompleteBeta(3, 3, std::nanl(""), s); }, 0.0L,
       MathStatus::DomainError},
      {"beta quantile p = 0", [](MathStatus* s) { return InverseIncompleteBeta(3, 5, 0.0L, s); }, 0.0L, MathStatus::Ok},
      {"beta quantile p = 1", [](MathStatus* s) { return InverseIncompleteBeta(3, 5, 1.0L, s); }, 1.0L, MathStatus::Ok},
      {"beta quantile 2, 2", [](MathStatus* s) { return InverseIncompleteBeta(2, 2, 0.3L, s); }, 0.3L, MathStatus::Ok},
      {"inverse normal 1", [](MathStatus* s) { return InverseNormal(1.0L, s); }, 0.0L, MathStatus::DomainError},
      {"inverse normal 0", [](MathStatus* s) { return InverseNormal(0.0L, s); }, 0.0L, MathStatus::DomainError},
      {"Student Nu = 0", [](MathStatus* s) { return StudentTwoTail(0, 1.0L, s); }, 0.0L, MathStatus::DomainError},
      {"Student t = 0", [](MathStatus* s) { return StudentTwoTail(5, 0.0L, s); }, 1.0L, MathStatus::Ok},
      {"F N1 = 0", [](MathStatus* s) { return FDistUpperTail(0, 1, 1.0L, s); }, 0.0L, MathStatus::DomainError},
      {"F N2 = 0", [](MathStatus* s) { return FDistUpperTail(1, 0, 1.0L, s); }, 0.0L, MathStatus::DomainError},
      {"F < 0", [](MathStatus* s) { return FDistUpperTail(1, 1, -1.0L, s); }, 0.0L, MathStatus::DomainError},
      {"F = 0", [](MathStatus* s) { return FDistUpperTail(3, 4, 0.0L, s); }, 1.0L, MathStatus::Ok},
      {"beta density a = 1 at 0", [](MathStatus* s) { return BetaDensity(1.0L, 3.0L, 0.0L, s); }, 3.0L, MathStatus::Ok},
      {"beta density a < 1 at 0", [](MathStatus* s) { return BetaDensity(0.5L, 3.0L, 0.0L, s); }, kLargestReal,
       MathStatus::Singularity},
      {"beta density a > 1 at 0", [](MathStatus* s) { return BetaDensity(2.0L, 3.0L, 0.0L, s); }, 0.0L, MathStatus::Ok},
      {"beta density b = 1 at 1", [](MathStatus* s) { return BetaDensity(3.0L, 1.0L, 1.0L, s); }, 3.0L, MathStatus::Ok},
      {"beta density b < 1 at 1", [](MathStatus* s) { return BetaDensity(3.0L, 0.5L, 1.0L, s); }, kLargestReal,
       MathStatus::Singularity},
      {"beta density b > 1 at 1", [](MathStatus* s) { return BetaDensity(3.0L, 2.0L, 1.0L, s); }, 0.0L, MathStatus::Ok},
      {"beta density a = 0", [](MathStatus* s) { return BetaDensity(0.0L, 2.0L, 0.5L, s); }, 0.0L,
       MathStatus::DomainError},
      {"beta density x > 1", [](MathStatus* s) { return BetaDensity(2.0L, 2.0L, 1.5L, s); }, 0.0L,
       MathStatus::DomainError},
      {"beta cdf", [](MathStatus* s) { return BetaCdf(2.0L, 3.0L, 1.0L, s); }, 1.0L, MathStatus::Ok},
      {"gamma density a = 1 at 0", [](MathStatus* s) { return GammaDensity(1.0L, 2.0L, 0.0L, s); }, 2.0L,
       MathStatus::Ok},
      {"gamma density a < 1 at 0", [](MathStatus* s) { return GammaDensity(0.5L, 2.0L, 0.0L, s); }, kLargestReal,
       MathStatus::Singularity},
      {"gamma density a > 1 at 0", [](MathStatus* s) { return GammaDensity(2.0L, 2.0L, 0.0L, s); }, 0.0L,
       MathStatus::Ok},
      {"gamma density b = 0", [](MathStatus* s) { return GammaDensity(1.0L, 0.0L, 1.0L, s); }, 0.0L,
       MathStatus::DomainError},
      {"gamma density x < 0", [](MathStatus* s) { return GammaDensity(1.0L, 1.0L, -1.0L, s); }, 0.0L,
       MathStatus::DomainError},
      {"normal density 0", [](MathStatus* s) { return NormalDensity(0.0L, s); }, 0.3989422804014326780L,
       MathStatus::Ok},
      {"normal cdf 0", [](MathStatus* s) { return NormalCdf(0.0L, s); }, 0.5L, MathStatus::Ok},
  };
  // The status is preset to NoConvergence, a code no row expects, so each row shows the routine
  // stored its own code.
  for (const Case& c : cases) {
    MathStatus status = MathStatus::NoConvergence;  // every routine here stores its status
    const extended v = c.call(&status);
    EXPECT_EQ(status, c.code) << c.name;
    // Values are compared exactly, so defaults such as kLargestReal and exact results such as 24!
    // must match bit for bit.
    EXPECT_EQ(v, c.value) << c.name << " " << testing::Text(v);
  }
}

TEST(SpecialFunctionCodes, RelationsBetweenRoutines) {
  // Factorial(33) equals its table entry, and Factorial(34) equals Gamma(35) exactly.
  EXPECT_EQ(Factorial(33), kFactorialTable[33]);
  EXPECT_EQ(Factorial(34), GammaFunction(35.0L));
  MathStatus status = MathStatus::NoConvergence;
  // A tolerance of 0 demands the same value for 1754! and Gamma(1755), together with Ok.
  EXPECT_TRUE(RelNear(Factorial(1754, &status), GammaFunction(1755.0L), 0.0L));
  EXPECT_EQ(status, MathStatus::Ok);
  // Gamma(1/2) equals sqrt(pi) to 2e-19.
  EXPECT_TRUE(RelNear(GammaFunction(0.5L), std::sqrt(3.141592653589793238L), 2e-19L));
  // GammaCdf(a, b, x) equals P(a, b x): 2 * 0.75 = 1.5, compared exactly.
  EXPECT_EQ(GammaCdf(2.5L, 2.0L, 0.75L), LowerIncompleteGamma(2.5L, 1.5L));
  // GammaSign follows the sign of Gamma between poles: negative on (-3, -2), positive on (-2, -1)
  // and for positive x.
  EXPECT_EQ(GammaSign(-2.5L), -1.0L);
  EXPECT_EQ(GammaSign(-1.5L), 1.0L);
  EXPECT_EQ(GammaSign(0.5L), 1.0L);
  // The table is exact up to 24! and within 2E-19 beyond (33! is
  // 8683317618811886495518194401280000000 exactly).
  EXPECT_TRUE(RelNear(kFactorialTable[33], 8683317618811886495518194401280000000.0L, 2e-19L));
  // A routine that succeeds stores Ok over whatever the status held.
  status = MathStatus::Underflow;
  InverseNormal(0.3L, &status);
  EXPECT_EQ(status, MathStatus::Ok);
  // Inverse and distribution function agree across all regions of the inverse.
  for (extended p : {1e-4000L, 1e-100L, 1e-15L, 0.01L, 0.2L, 0.5L, 0.8L, 0.99L}) {
    EXPECT_TRUE(RelNear(NormalCdf(InverseNormal(p)), p, 1e-15L)) << testing::Text(p);
  }
}

// A continued fraction that needs more than its 400 rounds reports
// NoConvergence with the value it reached, as do the laws built on it.
TEST(SpecialFunctionCodes, IncompleteBetaReportsNoConvergence) {
  MathStatus status = MathStatus::Ok;
  // Shapes of 1e7, just above the mean 1/2, exceed the round limit of the fraction.
  const extended v = IncompleteBeta(1e7L, 1e7L, 0.5001L, &status);
  EXPECT_EQ(status, MathStatus::NoConvergence);
  status = MathStatus::Ok;
  // BetaCdf returns the identical value and code, so it passes on both the result and the status
  // of IncompleteBeta.
  EXPECT_EQ(BetaCdf(1e7L, 1e7L, 0.5001L, &status), v);
  EXPECT_EQ(status, MathStatus::NoConvergence);
  // The unconverged value still lies within [0, 1].
  EXPECT_GE(v, 0.0L);
  EXPECT_LE(v, 1.0L);
}

// The lower tails keep their digits: the cumulative binomial far below 1
// (reference in the table above) and the normal distribution function.
TEST(DistributionFunctions, LargeMeansStayCorrect) {
  // The value at k = Mu = 20000 (mpmath, table above) is about 0.00282.
  EXPECT_TRUE(RelNear(PoissonProbability(20000, 20000.0L), 2.820936163813612530419e-3L, 1e-17L));
  // Beyond any product form: a mean of 1e6 (mpmath: exp(-mu + k ln mu - loggamma(k+1))).
  MathStatus status = MathStatus::NoConvergence;
  // With k = mu = 1e6 the single term is close to 1 / sqrt(2 pi mu) = 3.989e-4, and the status
  // must be Ok.
  EXPECT_TRUE(RelNear(PoissonProbability(1000000, 1e6L, &status), 3.989422471562440297045e-4L, 1e-17L));
  EXPECT_EQ(status, MathStatus::Ok);
}

}  // namespace
}  // namespace numlib

namespace numlib {
namespace {

// Counts up to 2e9 still converge; a shape far beyond that stops with
// NoConvergence instead of running for hours.
TEST(SpecialFunctionCodes, HugeShapesStopInsteadOfHanging) {
  // Preset to a failure code, so the first check shows that CumulativePoisson wrote Ok.
  MathStatus status = MathStatus::NoConvergence;
  // mpmath: gammainc(2000000001, 2000000000, inf, regularized=True)
  EXPECT_TRUE(testing::RelNear(CumulativePoisson(2000000000, 2e9L, &status), 5.000059470803867959514e-1L, 1e-14L));
  EXPECT_EQ(status, MathStatus::Ok);
  // status now holds Ok from the call above, so NoConvergence here must come from this call on a
  // shape of 1e18.
  const extended p = LowerIncompleteGamma(1e18L, 1e18L, &status);
  EXPECT_EQ(status, MathStatus::NoConvergence);
  // The stopped value still lies within [0, 1].
  EXPECT_GE(p, 0.0L);
  EXPECT_LE(p, 1.0L);
}

}  // namespace
}  // namespace numlib
