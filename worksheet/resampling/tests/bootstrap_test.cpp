#include "quorbit/bootstrap_exports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorbit/bad_input_table.h"
#include "quorbit/host_value_builders.h"
#include "seeded_library.h"
#include "single_thread_run.h"

namespace quorbit {
namespace {

using Bootstrap = SeededLibrary;

std::int32_t Width(const HostValue& r) { return r.AsArray().Bound(2).upper; }
double Num(const HostValue& r, std::int32_t j) { return NumericValue(r.AsArray().Get(1, j)); }

// The bootstrap computed on its own in Python, the same replicates from the
// same generators (the stream seed from the library's Mersenne Twister, then
// a generator for each block of 64 replicates): `/usr/bin/python3 tests/bootstrap_reference.py` (mpmath at
// 40 digits; z0 = ndtri(share below the estimate, ties one half), signed).
TEST_F(Bootstrap, LimitsMatchTheReferenceRun) {
  struct Case {
    const char* name;
    bool sd;
    std::vector<double> x;
    std::int32_t b;
    double alpha;
    double cells[6];
  } cases[] = {
      // 9 of 20 replicates below the estimate: z0 is negative and moves the limits down.
      {"SD",
       true,
       {2.1, 3.5, 1.2, 4.8, 2.9, 3.3},
       20,
       0.1,
       {0.5019960159204453, 1.6613247725836149, 0.5019960159204453, 1.4320148975016518, 0.5019960159204453,
        1.6613247725836149}},
      {"mean",
       false,
       {2.1, 3.5, 1.2, 4.8, 2.9, 3.3, 9.5},
       30,
       0.2,
       {2.814285714285714, 5.757142857142857, 3.242857142857143, 7.885714285714286, 3.314285714285714,
        7.885714285714286}},
      // 18 below and 11 equal to the mean of 50: the ties count one half each.
      {"ties",
       false,
       {1, 2, 6},
       50,
       0.2,
       {1.3333333333333333, 4.666666666666667, 1.3333333333333333, 4.666666666666667, 1.3333333333333333,
        4.666666666666667}},
      // Four blocks of replicates, each from its own generator; the upper BCa
      // index passes the last replicate.
      {"four blocks",
       true,
       {0.3, 7.1, 2.2, 5.0, 1.9, 4.4, 3.8, 6.6},
       200,
       0.05,
       {1.350595106927736, 2.960091697421358, 1.5619927748140925, 3.3221120648509994, 1.5824370896996642, 999997}},
  };
  for (const Case& c : cases) {
    dSetSeed(123);
    const std::int32_t n = static_cast<std::int32_t>(c.x.size());
    HostValue r;
    if (c.sd) {
      dBootstrapSD(r, testing_support::Row(c.x), c.b, c.alpha, 0);
    } else {
      for (std::int32_t i = 1; i <= n; ++i) sheet_->SetValue(i, 1, HostValue::Double(c.x[i - 1]));
      dBootstrapMean(r, sheet_->Range(1, 1, n, 1), c.b, c.alpha, 0);  // a column range
    }
    ASSERT_EQ(r.Type(), kVarArray + kVarDouble) << c.name;
    ASSERT_EQ(Width(r), 6) << c.name;
    for (int k = 1; k <= 6; ++k) EXPECT_NEAR(Num(r, k), c.cells[k - 1], 1e-13) << c.name << " cell " << k;
  }
}

// In fixed mode every resample repeats the middle value x[1], so the estimate
// lies below (above) every replicate: the bias correction is infinite and the
// four bias-corrected limits give the error value; the percentile limits are
// that value. With the mean equal to it, the ties put z0 at 0.
TEST_F(Bootstrap, EstimateOutsideTheReplicatesHasNoBiasCorrectedLimits) {
  dRandFix(1);
  struct Case {
    const char* name;
    std::vector<double> x;
    double percentile;
    double corrected;
  } cases[] = {
      {"all above", {1, 5, 2}, 5, 999997},
      {"all below", {7, 1, 2}, 1, 999997},
      {"all equal", {1, 2, 3}, 2, 2},
  };
  for (const Case& c : cases) {
    HostValue r;
    dBootstrapMean(r, testing_support::Row(c.x), 40, 0.1, 0);
    ASSERT_EQ(r.Type(), kVarArray + kVarDouble) << c.name;
    EXPECT_EQ(Num(r, 1), c.percentile) << c.name;
    EXPECT_EQ(Num(r, 2), c.percentile) << c.name;
    for (int k = 3; k <= 6; ++k) EXPECT_EQ(Num(r, k), c.corrected) << c.name << " cell " << k;
  }
}

TEST_F(Bootstrap, ReturnAllAppendsTheSortedReplicates) {
  HostArray data = HostArray::Doubles(12, 1);
  for (int i = 1; i <= 12; ++i) data.SetDouble(i, 1, i * i % 7 + 0.5 * i);
  HostValue r;
  dBootstrapMean(r, HostValue::Array(std::move(data)), 1000, 0.05, 1);
  ASSERT_EQ(Width(r), 1006);
  for (int k = 8; k <= 1006; ++k) ASSERT_LE(Num(r, k - 1), Num(r, k)) << k;
  EXPECT_EQ(Num(r, 1), Num(r, 7 + 25));  // replicates 25 and 975, 0-based
  EXPECT_EQ(Num(r, 2), Num(r, 7 + 975));
  EXPECT_LT(Num(r, 1), Num(r, 2));
}

// Bad input of the family, each with its error value.
TEST_F(Bootstrap, BadInputGivesTheErrorValue) {
  HostValue r;
  const HostValue four = testing_support::BlockWith(1, 4, 2, 1, 1, 2);
  const HostValue rows8192 = HostValue::Array(HostArray::Doubles(8192, 1));
  const HostValue code = HostValue::Integer(999997);
  const std::vector<testing_support::BadInput> table = {
      {"not convertible: left as passed",
       testing_support::Into(r, HostValue::Integer(5),
                             [&] { dBootstrapMean(r, HostValue::Error(2042), 100, 0.05, 0); }),
       HostValue::Integer(5)},
      {"a NaN value is not a number",
       testing_support::Into(
           r, HostValue::Integer(5),
           [&] { dBootstrapMean(r, testing_support::BlockWith(1, 4, 2, 1, 3, testing_support::kNaN), 100, 0.05, 0); }),
       HostValue::Integer(5)},
      {"one value: no jackknife",
       testing_support::Into(r, HostValue::Integer(5), [&] { dBootstrapMean(r, HostValue::Double(3), 100, 0.05, 0); }),
       code},
      {"no replicates", testing_support::Into(r, HostValue::Integer(5), [&] { dBootstrapSD(r, four, 0, 0.05, 0); }),
       code},
      {"replicates below 0",
       testing_support::Into(r, HostValue::Integer(5), [&] { dBootstrapSD(r, four, -5, 0.05, 1); }), code},
      {"replicates past the work limit",
       testing_support::Into(r, HostValue::Integer(5), [&] { dBootstrapMean(r, four, (1 << 24) + 1, 0.05, 1); }),
       HostValue::Integer(999996)},
      // 2^24 replicates of 2^13 rows: 2^37 draws, past the budget of 2^36 steps.
      {"replicates past the step budget",
       testing_support::Into(r, HostValue::Integer(5), [&] { dBootstrapMean(r, rows8192, 1 << 24, 0.05, 0); }),
       HostValue::Integer(999998)},
  };
  testing_support::ExpectErrorValues(table);
}

// Alpha is the share of the law outside the limits: a level outside (0, 1)
// has no limits (1.5 gave those of 0.25 swapped, 1 the median twice), and
// neither has a number of replicates below 1.
TEST_F(Bootstrap, ParametersOutsideTheirMeaning) {
  HostValue r;
  const HostValue ten = testing_support::BlockWith(10, 1, 2, 3, 1, 7);
  const HostValue code = HostValue::Integer(999997);
  std::vector<testing_support::BadInput> table;
  for (const double alpha : {0.0, 1.0, -0.05, 1.5, testing_support::kNaN, testing_support::kInf}) {
    for (const auto& named : {std::pair{"dBootstrapMean", &dBootstrapMean}, {"dBootstrapSD", &dBootstrapSD}}) {
      const auto bootstrap = named.second;
      table.push_back(
          {std::string(named.first) + " Alpha " + std::to_string(alpha),
           testing_support::Into(r, HostValue(), [&r, &ten, bootstrap, alpha] { bootstrap(r, ten, 100, alpha, 0); }),
           code});
    }
  }
  table.push_back(
      {"dBootstrapMean B 0", testing_support::Into(r, HostValue(), [&] { dBootstrapMean(r, ten, 0, 0.05, 0); }), code});
  testing_support::ExpectErrorValues(table);
}

// A bootstrap of 10,000 replicates of 10,000 rows is ordinary work: it runs.
TEST_F(Bootstrap, RealSizesRun) {
  std::vector<double> values(10000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>((i * 7919) % 1000) / 10;
  HostValue r;
  dBootstrapSD(r, testing_support::Column(values), 10000, 0.05, 0);
  ASSERT_TRUE(r.IsArray());
  EXPECT_EQ(Width(r), 6);
  EXPECT_LT(Num(r, 1), Num(r, 2));  // the percentile limits in order
}

// The replicates share the processors: a seed gives the same limits and
// replicates on one thread as on all, and moves the library's stream on by
// two words (the call's stream seed) whatever the number of threads.
TEST_F(Bootstrap, SameSeedSameResultsOnOneThreadAndOnAll) {
  const bool oneThread = testing_support::SingleThreadRun();
  HostArray column = HostArray::Doubles(300, 1);
  for (std::int32_t i = 1; i <= 300; ++i) column.SetDouble(i, 1, ((i * 37) % 101) / 7.0);
  const HostValue data = HostValue::Array(std::move(column));
  std::string text;
  for (const bool sd : {false, true}) {
    dSetSeed(2024);
    HostValue r;
    (sd ? dBootstrapSD : dBootstrapMean)(r, data, 2000, 0.05, 1);
    ASSERT_EQ(Width(r), 2006);
    for (std::int32_t j = 1; j <= 2006; ++j) text += testing_support::Exact(Num(r, j)) + " ";
    text += "\n" + testing_support::Exact(static_cast<double>(RandUniform())) + "\n";
  }
  if (oneThread) return testing_support::HandOver(text);
  EXPECT_TRUE(testing_support::ResultsOnOneThread() == text);
  dSetSeed(2024);
  RandUniform();
  RandUniform();
  const extended third = RandUniform();
  dSetSeed(2024);
  HostValue r;
  dBootstrapMean(r, data, 2000, 0.05, 0);
  EXPECT_EQ(RandUniform(), third);
}

TEST(CumulativeWeightsTest, RunningSumsNormalisedOnRequest) {
  Vector w(4);
  w[1] = 1, w[2] = 3, w[3] = 0, w[4] = 4;
  Vector c;
  CumulativeWeights(w, 3, false, c);  // up to min(n, 4)
  ASSERT_EQ(c.Ub(), 3);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[3], 4);
  CumulativeWeights(w, 9, true, c);
  ASSERT_EQ(c.Ub(), 4);
  EXPECT_EQ(c[2], 0.5L);
  EXPECT_EQ(c[4], 1);
  w[1] = w[2] = w[4] = 0;
  CumulativeWeights(w, 4, true, c);  // a zero total is left as it is
  EXPECT_EQ(c[4], 0);
}

}  // namespace
}  // namespace quorbit
