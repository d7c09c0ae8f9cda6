#include "quorbit/likelihood_exports.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quorbit/bad_input_table.h"
#include "quorbit/deviates_exports.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using testing_support::Column;
using testing_support::Row;
using testing_support::Table;

class Likelihood : public ::testing::Test {
 protected:
  void SetUp() override { QuorbitLoad(); }
  void TearDown() override { QuorbitUnload(); }
};

// scipy.stats (/usr/bin/python3): minus the sums of poisson.logpmf, nbinom.logpmf(x, 2.5, 2.5/6.5),
// gamma.logpdf(x, 2, scale=mean/2), norm.logpdf(x, 2, 1.5), multinomial.logpmf; lognorm.pdf(2, 1);
// the lognormal sum ln(0.5) + ln(sqrt(2 pi)) + (ln o - ln p)^2 / 0.5 written out in numpy.
TEST_F(Likelihood, ValuesMatchReferences) {
  const HostValue one = HostValue::Double(2.5);
  struct Case {
    const char* name;
    double got, expected;
  } cases[] = {
      {"Poisson, single prediction", dPoissonLike(Column({2, 3}), one, -1), 2.903452990417225},
      {"Poisson, a row of observations is one term", dPoissonLike(Row({2, 3, 4, 5, 6}), one, -1), 1.3605657168116352},
      {"Poisson, paired, observations rounded", dPoissonLike(Column({1, 3.6, 0}), Column({1.5, 3, 0.5}), -1),
       3.3781395675673425},
      {"Poisson, zero probabilities skipped", dPoissonLike(Column({3, 0}), Column({0, 0}), -1), 0},
      {"negative binomial", dNegBinomialLike(Column({3, 5}), HostValue::Double(4), 2.5, -1), 4.318058499969277},
      {"gamma", dGammaLike(Column({1.5, 2.5}), Column({2, 3}), 2, -1), 2.655841042900676},
      {"gamma, a zero observation sets ErrVal and later terms add to it",
       dGammaLike(Column({1.5, 0, 2.5}), HostValue::Double(2), 2, -1), 0.5837092681258449},
      {"gamma, shape 0", dGammaLike(Column({1.5, 2.5}), Column({2, 3}), 0, -1), 999997},
      {"normal", dNormalLike(Column({1, 2, 4}), HostValue::Double(2), 1.5, -1), 5.084322035049622},
      {"lognormal", dLogNormalLike(Column({1, 2, 4}), Column({1.5, 2, 3}), 0.5, -1), 1.1716999153408165},
      {"lognormal density", dLogNormDist(2), 0.15687401927898112},
      {"multinomial (1, 1) at (0.5, 0.5)", dMultinomialProb(Row({1, 1}), Row({0.5, 0.5})), 0.5},
      {"multinomial", dMultinomialProb(Column({2, 1, 3}), Column({0.2, 0.3, 0.5})), 0.09000000000000002},
      {"multinomial, shapes differ", dMultinomialProb(Row({1, 1}), Column({0.5, 0.5})), 999996},
      {"multinomial likelihood, one probability row for all",
       dMultinomialLike(Table({{2, 1, 3}, {0, 4, 1}}), Row({0.2, 0.3, 0.5}), -1), 6.307546094081462},
      {"multinomial likelihood, paired rows",
       dMultinomialLike(Table({{2, 1, 3}, {0, 4, 1}}), Table({{0.2, 0.3, 0.5}, {0.1, 0.6, 0.3}}), -1),
       4.045782995607671},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-13 * std::max(1.0, std::fabs(c.expected))) << c.name;
}

TEST_F(Likelihood, FailuresGiveErrVal) {
  const HostValue bad = HostValue::Error(2042);
  struct Case {
    const char* name;
    double got;
  } cases[] = {
      {"observations not convertible", dPoissonLike(bad, Column({1, 2}), -7)},
      {"predictions not convertible", dNormalLike(Column({1, 2}), bad, 1, -7)},
      {"normal SD 0 off the mean: ln 0", dNormalLike(Column({1, 2}), HostValue::Double(3), 0, -7)},
      {"normal SD 0 at the mean: no density", dNormalLike(Column({3, 3}), HostValue::Double(3), 0, -7)},
      {"normal SD below 0", dNormalLike(Column({1, 2}), HostValue::Double(3), -1, -7)},
      {"an infinite observation is not a number", dPoissonLike(Column({1, INFINITY}), HostValue::Double(3), -7)},
      {"a NaN prediction is not a number", dGammaLike(Column({1, 2}), Column({1, NAN}), 2, -7)},
      {"lognormal of a negative observation", dLogNormalLike(Column({-1, 2}), HostValue::Double(3), 1, -7)},
      {"negative binomial probability 0", dNegBinomialLike(Column({2}), HostValue::Double(0), 2, -7)},
      {"multinomial columns differ", dMultinomialLike(Table({{1, 2}, {3, 4}}), Row({0.2, 0.3, 0.5}), -7)},
      {"multinomial probability 0", dMultinomialLike(Table({{1, 2}, {3, 4}}), Row({0, 1}), -7)},
      {"multinomial probabilities without rows",
       dMultinomialLike(HostValue::Double(3), HostValue::Array(HostArray::Doubles(0, 1)), -7)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, -7) << c.name;
  EXPECT_EQ(dMultinomialProb(bad, Row({0.5, 0.5})), 999996);
}

// Values outside a law have no likelihood: ErrVal (999997 for the gamma
// shape, NaN for the multinomial probability), never a term made up from a
// distribution's fallback.
TEST_F(Likelihood, ValuesOutsideTheLawGiveTheErrorValue) {
  const HostValue three = HostValue::Double(3);
  struct Case {
    const char* name;
    double got, expected;
  } cases[] = {
      {"Poisson, a negative mean", dPoissonLike(Column({1, 2}), HostValue::Double(-0.5), -7), -7},
      {"Poisson, a negative count", dPoissonLike(Column({1, -2}), three, -7), -7},
      {"negative binomial, k 0", dNegBinomialLike(Column({2}), three, 0, -7), -7},
      {"negative binomial, k NaN", dNegBinomialLike(Column({2}), three, NAN, -7), -7},
      {"negative binomial, a negative mean", dNegBinomialLike(Column({2}), HostValue::Double(-1), 2, -7), -7},
      {"negative binomial, a negative count", dNegBinomialLike(Column({-2}), three, 2, -7), -7},
      {"gamma, shape NaN", dGammaLike(Column({1.5}), three, NAN, -7), 999997},
      {"gamma, shape infinite", dGammaLike(Column({1.5}), three, INFINITY, -7), 999997},
      {"normal, SD infinite", dNormalLike(Column({1, 2}), three, INFINITY, -7), -7},
      {"lognormal, SD 0", dLogNormalLike(Column({1, 2}), three, 0, -7), -7},
      {"lognormal, a prediction 0", dLogNormalLike(Column({1, 2}), Column({1, 0}), 1, -7), -7},
      {"multinomial, a negative probability", dMultinomialProb(Row({1, 2, 1}), Row({0.5, -0.5, 1})), NAN},
      {"multinomial, a probability above 1", dMultinomialProb(Row({1, 1}), Row({1.5, 0.5})), NAN},
      {"multinomial, a negative count", dMultinomialProb(Row({-1, 3}), Row({0.5, 0.5})), NAN},
      {"multinomial likelihood, a negative probability", dMultinomialLike(Table({{1, 2, 1}}), Row({0.5, -0.5, 1}), -7),
       -7},
  };
  for (const Case& c : cases) {
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.name << ": " << c.got;
    } else {
      EXPECT_EQ(c.got, c.expected) << c.name;
    }
  }
}

// The cells of observations and predictions, by the rule of every range of
// numbers: an empty cell is 0, a text (one that reads as a number too), NaN
// or an infinity is no number (ErrVal), a heading of a whole column is skipped.
TEST_F(Likelihood, CellsOfEveryKind) {
  const HostValue mean = HostValue::Double(2.5);
  // -ln P(2; 2.5) - ln P(3; 2.5), and -ln P(0; 2.5) = 2.5 for an empty cell.
  constexpr double kTwoAndThree = 2.903452990417225;
  for (const testing_support::CellKind& k : testing_support::CellKinds()) {
    auto sheet = Worksheet::Create();
    sheet->Fill(1, 1, {{HostValue::Double(2)}, {k.cell}, {HostValue::Double(3)}});
    EXPECT_NEAR(dPoissonLike(sheet->Range(1, 1, 3, 1), mean, -7), k.converts ? kTwoAndThree + 2.5 : -7, 1e-13)
        << k.what;
  }
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 2, {{HostValue::Text("Count")}, {HostValue::Double(2)}, {HostValue::Double(3)}});
  EXPECT_NEAR(dPoissonLike(sheet->WholeColumns(2, 2), mean, -7), kTwoAndThree, 1e-13);
  EXPECT_EQ(dPoissonLike(sheet->Range(1, 2, 3, 2), mean, -7), -7);
}

// A term whose distribution value fails (here the gamma function of a K of
// 2000 passes the extended range) has no likelihood: ErrVal, never -ln of
// the distribution export's handler value 999997, which would lower the
// total by 13.8 for every such term.
TEST_F(Likelihood, TermsThatFailGiveErrVal) {
  EXPECT_EQ(dNegBinomialLike(Column({3, 5}), HostValue::Double(4), 2000, -7), -7);
  EXPECT_EQ(dNegBinomial(3, 4, 2000), 999997);  // the export's own refusal stays
}

}  // namespace
}  // namespace quorbit
