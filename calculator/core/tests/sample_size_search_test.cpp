// Reference: /usr/bin/python3 calculator/core/tests/reference/search.py
// (the search re-implemented over 40-digit probabilities from their textbook
// forms; a brute-force scan over every n confirms n = 191 for N = 500).
#include "calc/sample_size_search.h"

#include <gtest/gtest.h>

#include "failed_field.h"

#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"

namespace calc {
namespace {

// Collects every callback of the search so a test can count them: the interactive mode fills
// lines, results and failures, the table mode only table, as InteractiveAndTableModes checks.
struct Recorder : SearchSink {
  std::vector<std::string> lines, table;
  std::vector<SampleSizeResult> results;
  int failures = 0;
  void IterationLine(const std::string& line) override { lines.push_back(line); }
  void TableLine(const std::string& line) override { table.push_back(line); }
  void Result(const SampleSizeResult& r) override { results.push_back(r); }
  void Failure() override { ++failures; }
};

// Builds a search input from the model alone; the formula and maximum sample size default to the
// exact formula and 3200, the same maximum ReadSampleSizeFields gives (see Validation).
SearchInput Input(int n, int d, double p, double se, double sp, Formula f = Formula::HypergeometricExact,
                  int maxSampleSize = 3200) {
  SearchInput in;
  in.model.populationSize = n;
  in.model.diseasedCount = d;
  in.model.prevalence = p;
  in.model.sensitivity = se;
  in.model.specificity = sp;
  in.model.formula = f;
  in.maxSampleSize = maxSampleSize;
  return in;
}

// One expected search outcome; typeI and freeProb are compared within a tolerance, tableLine
// exactly.
struct SearchCase {
  const char* name;
  SearchInput input;
  bool success;
  int sampleSize, cutpoint;
  double typeI, freeProb;
  std::vector<std::string> lines;  // interactive list; empty: not checked
  std::string tableLine;
};

std::vector<SearchCase> Cases() {
  return {
      {"N500 D25 exact",
       Input(500, 25, 0.05, 0.9, 0.98),
       true,
       191,
       7,
       0.048892090143526516,
       0.9605187851791497,
       {"  1     50      3    0.600279", "  2    100      5    0.363466", "  3    200      7    0.032821",
        "  4    150      6    0.122760", "  5    175      7    0.093774", "  6    188      7    0.055553",
        "  7    194      7    0.042920", "  8    191      7    0.048892", "  9    190      7    0.051033"},
       "       500        25          191         7  0.0489   0.0395"},
      // Both descents: the cut-point falls to 9 at 544, then the sample size to 522.
      {"N1000 D20 exact",
       Input(1000, 20, 0.02, 0.9, 0.99),
       true,
       522,
       9,
       0.04954540751951835,
       0.9602862113313361,
       {},
       "      1000        20          522         9  0.0495   0.0397"},
      {"N1000 D20 simple binomial",
       Input(1000, 20, 0.02, 0.9, 0.99, Formula::SimpleBinomial),
       true,
       607,
       10,
       0.04977052412841265,
       0.9552718208234414,
       {},
       "      1000        20          607        10  0.0498   0.0447"},
      // 0.050035 lies within 1E-4 above alpha*: the bisection ends there, a success.
      {"N159 D8 within tolerance",
       Input(159, 8, 0.05, 0.9, 0.98),
       true,
       148,
       6,
       0.05003466616173475,
       0.9699439527857597,
       {"  1     50      3    0.596321", "  2    100      5    0.322212", "  3    159      6    0.015625",
        "  4    130      5    0.065038", "  5    144      6    0.069333", "  6    152      6    0.034550",
        "  7    148      6    0.050035"},
       "       159         8          148         6  0.0500   0.0301"},
      // The start bound 50 is never evaluated by the bisection: the search goes on
      // from it up to N, where the target cannot be met.
      {"N52 D3 unreachable",
       Input(52, 3, 3.0 / 52, 0.9, 0.95),
       false,
       52,
       5,
       0.616434,
       0.9555,
       {"  1     49      5    0.681739", "  2     50      5    0.660408", "  3     52      5    0.616434",
        "  4     40      4    0.660496"},
       "*       52         3           52         5  0.6164   0.0445  Unable to achieve required accuracy"},
      // Round(0.95 * 40) = 38 leaves two units: the search starts at 40.
      {"N40 p5 starts at N",
       Input(40, 2, 0.05, 0.9, 0.98),
       false,
       40,
       2,
       0.533817,
       0.9543,
       {"  1     40      2    0.533817", "  2     18      1    0.681542"},
       "*       40         2           40         2  0.5338   0.0457  Unable to achieve required accuracy"},
      // A perfect specificity: cut-point 0, no descent.
      {"N100 Sp1",
       Input(100, 10, 0.1, 0.8, 1.0),
       true,
       32,
       0,
       0.046116362356899074,
       1.0,
       {"  1     50      0    0.004902", "  2     25      0    0.098223", "  3     38      0    0.023013",
        "  4     32      0    0.046116", "  5     28      0    0.071519", "  6     30      0    0.057563",
        "  7     31      0    0.051554"},
       "       100        10           32         0  0.0461   0.0000"},
      // The maximum sample size stops the doubling: failure at once, shown as N.
      {"N2000 max 200",
       Input(2000, 10, 0.005, 0.9, 0.99, Formula::HypergeometricExact, 200),
       false,
       2000,
       5,
       0.9309601218232181,
       0.9839770930908225,
       {"  1     50      2    0.964803", "  2    100      3    0.943700", "  3    200      5    0.930960"},
       "*     2000        10         2000         5  0.9310   0.0160  Unable to achieve required accuracy"},
      {"N120 D4 unreachable",
       Input(120, 4, 4.0 / 120, 0.8, 0.9),
       false,
       120,
       18,
       0.865864,
       0.9703,
       {"  1     50      9    0.924434", "  2    100     15    0.848265", "  3    120     18    0.865864",
        "  4    119     17    0.805922"},
       "*      120         4          120        18  0.8659   0.0297  Unable to achieve required accuracy"},
  };
}

// Each case runs twice on fresh recorders, first interactively and then in table mode, so the two
// modes' callbacks are checked apart.
TEST(SearchSampleSize, InteractiveAndTableModes) {
  for (const SearchCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Recorder interactive;
    const SearchOutcome out = SearchSampleSize(c.input, false, interactive);
    EXPECT_EQ(c.success, out.success);
    EXPECT_EQ(c.sampleSize, out.sampleSize);
    EXPECT_EQ(c.cutpoint, out.cutpoint);
    EXPECT_NEAR(c.typeI, out.typeI, 1e-6);
    EXPECT_NEAR(c.freeProb, out.freeProb, 1e-4);
    if (!c.lines.empty()) {
      EXPECT_EQ(c.lines, interactive.lines);
    }
    EXPECT_TRUE(interactive.table.empty());
    // A success gives exactly one Result and no Failure; a failure gives one Failure and no
    // Result.
    if (c.success) {
      ASSERT_EQ(1u, interactive.results.size());
      EXPECT_EQ(0, interactive.failures);
      const SampleSizeResult& r = interactive.results[0];
      EXPECT_EQ(c.sampleSize, r.sampleSize);
      EXPECT_EQ(c.cutpoint, r.cutpoint);
      EXPECT_EQ(c.input.model.populationSize, r.populationSize);
      // The result and the outcome carry the same computed values, so these are compared exactly.
      EXPECT_EQ(out.typeI, r.typeI);
      EXPECT_EQ(out.freeProb, r.freeProb);
      EXPECT_EQ(c.input.model.prevalence, r.prevalence);
    } else {
      EXPECT_TRUE(interactive.results.empty());
      EXPECT_EQ(1, interactive.failures);
    }

    Recorder table;
    // Table mode writes one line per case, with a leading '*' and the message on failure, and
    // calls nothing else.
    SearchSampleSize(c.input, true, table);
    EXPECT_TRUE(table.lines.empty());
    EXPECT_TRUE(table.results.empty());
    EXPECT_EQ(0, table.failures);
    EXPECT_EQ(std::vector<std::string>{c.tableLine}, table.table);
  }
}

// At a million units, N is far above the population sizes at which
// LongCalculationNeedsConfirmation says the simple binomial runs; the doubling stops at the
// maximum and the search fails with N as its sample size.
TEST(SearchSampleSize, MaximumSampleSizeAnswersAtOnce) {
  // A million units at p = 0.1 %: the simple binomial, stopped by the maximum
  // sample size of 3200 without walking down from N.
  Recorder sink;
  const SearchOutcome out =
      SearchSampleSize(Input(1000000, 1000, 0.001, 0.9, 0.999, Formula::HypergeometricExact, 3200), false, sink);
  EXPECT_FALSE(out.success);
  EXPECT_EQ(1000000, out.sampleSize);
  EXPECT_EQ(1, sink.failures);
  // The doubling 50, 100, 200, 400, 800, 1600, 3200 gives seven lines.
  EXPECT_EQ(7u, sink.lines.size());  // 50, 100, ..., 3200
  // The first ten characters are the iteration number in three columns and the sample size in
  // seven.
  EXPECT_EQ("  7   3200", sink.lines.back().substr(0, 10));
}

// Reference: /usr/bin/python3 calculator/core/tests/reference/large_populations.py
TEST(SearchSampleSize, ExactFormulaInLargePopulations) {
  // 100000 units at 2 % with the threshold raised above N: 954 animals and a
  // cut-point of 26 reactors; alpha(953, 26) = 0.0505546 misses the target.
  SearchInput in = Input(100000, 2000, 0.02, 0.9, 0.98);
  // A threshold above N keeps the exact formula in use for these 100000 units.
  in.model.infinitePopulationThreshold = 1000000;
  Recorder sink;
  const SearchOutcome out = SearchSampleSize(in, false, sink);
  EXPECT_TRUE(out.success);
  EXPECT_EQ(954, out.sampleSize);
  EXPECT_EQ(26, out.cutpoint);
  EXPECT_NEAR(0.049922574235324695, out.typeI, 1e-12);
  EXPECT_NEAR(0.95120537671200693, out.freeProb, 1e-12);
  EXPECT_EQ(19u, sink.lines.size());

  // A million units at 1 %: at 3200 sampled a term of the exact formula is below
  // the extended range, and the search ends with the underflow after its lines.
  in = Input(1000000, 10000, 0.01, 0.9, 0.98);
  in.model.infinitePopulationThreshold = 2000000;
  Recorder million;
  // BadField stands for "nothing thrown" here and makes the check fail.
  EXPECT_EQ(InvalidInput::Kind::Underflow, [&] {
    try {
      SearchSampleSize(in, false, million);
    } catch (const InvalidInput& e) {
      return e.ErrorKind();
    }
    return InvalidInput::Kind::BadField;
  }());
  // The evaluation at 3200 throws before its line is written, so only the six earlier sizes
  // appear.
  ASSERT_EQ(6u, million.lines.size());  // 50, 100, ..., 1600
  EXPECT_EQ("  6   1600", million.lines.back().substr(0, 10));
}

// A progress that records its reports and asks to stop after `cancelAfter` of them.
struct StoppingProgress : platform::Progress {
  explicit StoppingProgress(int cancelAfter) : cancelAfter(cancelAfter) {}
  void Report(long long done, long long total, std::string_view note) override {
    reports.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + std::string(note));
  }
  // Cancellation is asked for once the number of reports reaches cancelAfter, so with 3 the search
  // is stopped after its third report.
  bool CancelRequested() const override { return static_cast<int>(reports.size()) >= cancelAfter; }
  int cancelAfter;
  std::vector<std::string> reports;
};

TEST(SearchSampleSize, ReportsEachEvaluationAndStopsWhenCancelled) {
  StoppingProgress progress(3);
  Recorder sink;
  // The search ends in platform::Cancelled, which propagates out of SearchSampleSize rather than
  // being reported through the sink.
  EXPECT_THROW(SearchSampleSize(Input(500, 25, 0.05, 0.9, 0.98), false, sink, &progress), platform::Cancelled);
  EXPECT_EQ(progress.reports,
            (std::vector<std::string>{"0/0 Sample size 50", "1/0 Sample size 100", "2/0 Sample size 200"}));
  // Reports are made before each evaluation, so the third report (200) has no line: its evaluation
  // is the one that sees the cancel request.
  EXPECT_EQ(2u, sink.lines.size());  // the third evaluation stops inside the formula
  EXPECT_TRUE(sink.results.empty());

  // Table mode: no report of its own (the table reports its rows), still cancelled.
  StoppingProgress atOnce(0);
  Recorder table;
  EXPECT_THROW(SearchSampleSize(Input(500, 25, 0.05, 0.9, 0.98), true, table, &atOnce), platform::Cancelled);
  EXPECT_TRUE(atOnce.reports.empty());
  EXPECT_TRUE(table.table.empty());
}

// The exception propagates instead of being turned into a Failure call, so failures stays 0 while
// the lines written before it remain.
TEST(SearchSampleSize, FormulaFailuresPropagateAfterTheirLines) {
  // Specificity 10 %: the free probability of no reactor, 0.1^6400, underflows
  // once the doubling reaches 6400.
  Recorder sink;
  // With specificity 0.1 the logarithm of 0.1^6400 is 6400 * ln 0.1, about -14736, below the
  // extended range; the maximum is raised so that the doubling gets past 3200 to 6400.
  SearchInput in = Input(100000, 50000, 0.5, 0.5, 0.1);
  in.maxSampleSize = 100000;
  try {
    SearchSampleSize(in, false, sink);
    FAIL() << "no underflow";
  } catch (const InvalidInput& e) {
    EXPECT_EQ(InvalidInput::Kind::Underflow, e.ErrorKind());
  }
  EXPECT_FALSE(sink.lines.empty());
  EXPECT_TRUE(sink.results.empty());
  EXPECT_EQ(0, sink.failures);
}

// The percentage texts are divided by 100 ("90" gives 0.9), and the default options give alphaStar
// 0.05 and the maximum 3200.
TEST(ReadSampleSizeFields, Validation) {
  SampleSizeFields f{"90", "98", "5", 500, 25};
  const SearchInput in = ReadSampleSizeFields(f, Options{});
  EXPECT_EQ(0.9, in.model.sensitivity);
  EXPECT_EQ(0.98, in.model.specificity);
  EXPECT_EQ(0.05, in.model.prevalence);
  EXPECT_EQ(500, in.model.populationSize);
  EXPECT_EQ(25, in.model.diseasedCount);
  EXPECT_EQ(0.05, in.alphaStar);
  EXPECT_EQ(3200, in.maxSampleSize);

  // Each entry makes one field bad and names the field the error must point at: zero or unreadable
  // rates, a prevalence of 0 or above 100, a population of 0, and a diseased count above N or
  // below 0.
  const std::pair<SampleSizeFields, Field> bad[] = {
      {{"x", "98", "5", 500, 25}, Field::Sensitivity},     {{"90", "98", "0", 500, 25}, Field::Prevalence},
      {{"90", "98", "101", 500, 25}, Field::Prevalence},   {{"0", "98", "5", 500, 25}, Field::Sensitivity},
      {{"90", "100.1", "5", 500, 25}, Field::Specificity}, {{"90", "98", "5", 0, 0}, Field::Population},
      {{"90", "98", "5", 500, 501}, Field::Diseased},      {{"90", "98", "5", 500, -1}, Field::Diseased}};
  auto failedField = [](const SampleSizeFields& fields, const Options& options) {
    return FailedField([&] { ReadSampleSizeFields(fields, options); });
  };
  for (const auto& [b, field] : bad) EXPECT_EQ(failedField(b, Options{}), field);
  for (const char* target : {"0", "1", "-0.1", "abc", ""}) {
    Options o;
    o.typeIText = target;
    EXPECT_EQ(failedField(f, o), Field::TypeI) << target;
    // The options are reset so that only the type II text is bad in the second check.
    o = Options{};
    o.typeIIText = target;
    EXPECT_EQ(failedField(f, o), Field::TypeII) << target;
  }
}

// The base input asks for confirmation; each check below changes one field and shows a condition
// it depends on.
TEST(LongCalculationNeedsConfirmation, AllConditions) {
  const SearchInput slow = Input(5000, 50, 0.01, 0.9, 0.85);
  EXPECT_TRUE(LongCalculationNeedsConfirmation(slow));
  // Copies the slow input, applies one change and asks again, so each check differs from the base
  // case in one field only.
  auto with = [&](auto change) {
    SearchInput in = slow;
    change(in);
    return LongCalculationNeedsConfirmation(in);
  };
  // 30 units need no confirmation while 31 do.
  EXPECT_FALSE(with([](SearchInput& in) { in.model.populationSize = 30; }));
  EXPECT_TRUE(with([](SearchInput& in) { in.model.populationSize = 31; }));
  // A specificity of 0.9 or a prevalence of 5 % removes the question, as does the binomial
  // approximation in place of the exact formula.
  EXPECT_FALSE(with([](SearchInput& in) { in.model.specificity = 0.9; }));
  EXPECT_FALSE(with([](SearchInput& in) { in.model.prevalence = 0.05; }));
  EXPECT_FALSE(with([](SearchInput& in) { in.model.formula = Formula::BinomialApprox; }));
  // At or above the threshold the simple binomial runs: no question.
  EXPECT_FALSE(with([](SearchInput& in) { in.model.populationSize = 10000; }));
  // 9999 units still ask, 10000 do not: there the simple binomial runs.
  EXPECT_TRUE(with([](SearchInput& in) { in.model.populationSize = 9999; }));
}

}  // namespace
}  // namespace calc
