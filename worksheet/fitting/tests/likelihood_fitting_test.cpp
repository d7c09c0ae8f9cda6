#include "quorbit/likelihood_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "quorbit/host_scalars.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/services.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using namespace testing_support;

// Lists reach dFit as worksheet ranges: each list goes into its own column
// of a scratch sheet.
std::shared_ptr<Worksheet>& Sheet() {
  static std::shared_ptr<Worksheet> sheet = Worksheet::Create();
  return sheet;
}
HostValue SheetColumn(std::initializer_list<HostValue> cells) {
  static std::int32_t column = 0;
  ++column;
  std::int32_t i = 0;
  for (const HostValue& c : cells) Sheet()->SetValue(++i, column, c);
  return Sheet()->Range(1, column, i, column);
}

// One dFit call; the lists of a single series and its parameters.
struct FitCall {
  HostValue names = T("y"), expressions, initial = D(0), models = T("NOR");
  HostValue paramNames, paramValues, lower, upper, times, data;
  std::int32_t nFit = 0, method = 0, missingCode = -999, maxIter = 5000;
  double tol = 1e-9;
  std::int32_t modelKind = 0;

  HostValue Run(HostValue result = HostValue()) const {
    dFit(result, names, expressions, initial, models, paramNames, paramValues, lower, upper, times, data, nFit, method,
         missingCode, maxIter, tol, modelKind, 0, 0, 0);
    return result;
  }
};

// y = a + b T with normal errors whose standard deviation STAT1 is fitted.
FitCall Line() {
  FitCall c;
  c.expressions = T("a + b * T");
  c.paramNames = SheetColumn({T("a"), T("b"), T("STAT1")});
  c.paramValues = Column({0, 1.5, 0.5});
  c.lower = Column({-1e6, -1e6, 0});
  c.upper = Column({1e6, 1e6, 10});
  c.times = Column({1, 2, 3, 4, 5});
  c.data = Column({2.1, 3.9, 6.2, 7.8, 10.1});
  c.nFit = 3;
  return c;
}

std::string Text(const HostValue& r, int i, int j) { return r.AsArray().Get(i, j).AsText(); }
double Num(const HostValue& r, int i, int j) { return r.AsArray().Get(i, j).AsDouble(); }
std::string Message(const HostValue& r) { return Text(r, 1, 1); }

class Fit : public ::testing::Test {
 protected:
  void SetUp() override { QuorbitLoad(); }
  void TearDown() override {
    Services() = LibraryServices{};
    QuorbitUnload();
  }
};

// Reference (numpy least squares; the normal MLE has sd^2 = RSS / n):
//   a = 0.05, b = 1.99, sd = 0.1462873883832781, NLL = -2.516218226362459
//   SE a = 0.15342750731208554, SE b = 0.04626013402488157, SE sd =
//   0.046260134024881557, cov(a, b) = -0.00642; AIC = 0.9675635472750823, AICc
//   = 24.967563547275084
TEST_F(Fit, NormalLineByEachLocalMinimiserGivesTheMaximumLikelihoodTable) {
  for (std::int32_t method : {0, 3, 7}) {
    FitCall c = Line();
    c.method = method;
    const HostValue r = c.Run();
    ASSERT_TRUE(r.IsArray()) << method;
    const HostArray& a = r.AsArray();
    ASSERT_EQ(a.Bound(1), (ArrayBound{0, 8})) << method << " " << a.Get(1, 1);  // NParams + NFit + 2
    ASSERT_EQ(a.Bound(2), (ArrayBound{1, 5}));
    EXPECT_NEAR(Num(r, 0, 1), -2.516218226362459, 1e-8) << method;
    EXPECT_EQ(Text(r, 0, 2), "Estimate");
    EXPECT_EQ(Text(r, 0, 3), "Est. SE (based on VC matrix)");
    EXPECT_EQ(Text(r, 0, 4), "95% LCL");
    EXPECT_EQ(Text(r, 0, 5), "95% UCL");
    EXPECT_EQ(Text(r, 1, 1), "a");
    EXPECT_EQ(Text(r, 3, 1), "STAT1 (StDev)");
    EXPECT_NEAR(Num(r, 1, 2), 0.05, 1e-5) << method;
    EXPECT_NEAR(Num(r, 2, 2), 1.99, 1e-5) << method;
    EXPECT_NEAR(Num(r, 3, 2), 0.1462873883832781, 1e-5) << method;
    // The second differences of a likelihood evaluated in double precision
    // (double-precision formulas and densities) hold the standard errors to
    // about a per cent and the covariances to a few.
    EXPECT_NEAR(Num(r, 1, 3), 0.15342750731208554, 0.02 * 0.1534) << method;
    EXPECT_NEAR(Num(r, 2, 3), 0.04626013402488157, 0.02 * 0.0463) << method;
    EXPECT_NEAR(Num(r, 3, 3), 0.046260134024881557, 0.02 * 0.0463) << method;
    EXPECT_NEAR(Num(r, 2, 4), Num(r, 2, 2) - 1.96 * Num(r, 2, 3), 1e-12);
    EXPECT_NEAR(Num(r, 2, 5), Num(r, 2, 2) + 1.96 * Num(r, 2, 3), 1e-12);
    EXPECT_EQ(Text(r, 4, 1), "Est. VC matrix (EXPERIMENTAL IN THIS VERSION)");
    EXPECT_EQ(Text(r, 4, 2), "");
    EXPECT_NEAR(Num(r, 5, 2), -0.00642, 0.05 * 0.00642);
    EXPECT_EQ(Num(r, 5, 2), Num(r, 6, 1));
    EXPECT_EQ(Text(r, 5, 4), "");  // beyond the matrix
    EXPECT_EQ(Text(r, 8, 1), "AIC");
    EXPECT_NEAR(Num(r, 8, 2), 0.9675635472750823, 1e-7);
    EXPECT_EQ(Text(r, 8, 3), "AICc");
    EXPECT_NEAR(Num(r, 8, 4), 24.967563547275084, 1e-7);
    EXPECT_EQ(Text(r, 8, 5).rfind("Evals = ", 0), 0u);
  }
}

// Counts y declining as N0 exp(-r T), Poisson observations. Reference
// (scipy.optimize Nelder-Mead on -sum poisson.logpmf): N0 = 19.787651073002124,
// r = 0.31665211576920305, NLL = 12.219875169762584.
TEST_F(Fit, PoissonDeclineWithAFixedParameterAndAMissingCount) {
  FitCall c;
  c.expressions = T("N0 * exp(-r * T) + zero");
  c.models = T("poisson counts");
  c.paramNames = SheetColumn({T("N0"), T("r"), T("zero"), T("stat1")});
  c.paramValues = Column({15, 0.5, 0, 0});
  c.lower = Column({0, 0, 0, 0});
  c.upper = Column({1000, 5, 0, 0});
  c.times = Column({0, 1, 2, 3, 4, 5, 6});
  c.data = Column({20, 14, 11, 7, 6, 4, -999});
  c.nFit = 2;
  for (std::int32_t method : {0, 1}) {
    c.method = method;
    const HostValue r = c.Run();
    ASSERT_EQ(r.AsArray().Bound(1), (ArrayBound{0, 8}));
    EXPECT_NEAR(Num(r, 0, 1), 12.219875169762584, 1e-8);
    EXPECT_NEAR(Num(r, 1, 2), 19.787651073002124, 1e-4);
    EXPECT_NEAR(Num(r, 2, 2), 0.31665211576920305, 1e-6);
    EXPECT_EQ(Text(r, 3, 2), "Not estimated");
    EXPECT_EQ(Text(r, 3, 5), "");
    // A dispersion parameter of a model without one keeps its own label.
    EXPECT_EQ(Text(r, 4, 1), "stat1 (no extra params)");
    // Six observations count (the missing one does not): AICc = AIC +
    // 2*2*3/(6-2-1).
    EXPECT_NEAR(Num(r, 8, 4), Num(r, 8, 2) + 4.0, 1e-9);
  }
}

TEST_F(Fit, EquationSystemsRecoverTheRateOfTheirData) {
  // y' = -r y from 10 with r = 0.3: classical Runge-Kutta in unit steps
  // (Python, the same steps): 10, 7.4083749999999995, 5.488402014062499,
  // 4.0660140270930265, 3.0122556667965297.
  FitCall ode;
  ode.initial = D(10);
  ode.expressions = T("-r * y");
  ode.paramNames = SheetColumn({T("r"), T("STAT1")});
  ode.paramValues = Column({0.5, 0.01});
  ode.lower = Column({0, 0});
  ode.upper = Column({2, 1});
  ode.times = Column({0, 1, 2, 3, 4});
  ode.data = Column({10, 7.4083749999999995, 5.488402014062499, 4.0660140270930265, 3.0122556667965297});
  ode.nFit = 1;
  ode.modelKind = 1;
  HostValue r = ode.Run();
  EXPECT_NEAR(Num(r, 1, 2), 0.3, 1e-6);

  // x_t = x + r x (1 - x/100) from 5 with r = 0.8 (Python): 5, 8.8,
  // 15.220480000000002, 25.5435599085568, 40.758620212986, 60.075395410043356.
  FitCall diff;
  diff.names = T("x");
  diff.initial = D(5);
  diff.expressions = T("r * x * (1 - x / K)");
  diff.models = T("LOGNORMAL");
  diff.paramNames = SheetColumn({T("r"), T("STAT1"), T("K")});
  diff.paramValues = Column({0.5, 0.01, 100});
  diff.lower = Column({0, 0, 0});
  diff.upper = Column({2, 1, 1000});
  diff.times = Column({10, 11, 12, 13, 14, 15});
  diff.data = Column({5, 8.8, 15.220480000000002, 25.5435599085568, 40.758620212986, 60.075395410043356});
  diff.nFit = 1;
  diff.modelKind = 2;
  diff.method = 3;
  r = diff.Run();
  EXPECT_NEAR(Num(r, 1, 2), 0.8, 1e-6);
  EXPECT_EQ(Text(r, 2, 1), "STAT1 [StDev of ln(variable)]");
}

TEST_F(Fit, BoundsHoldOnlyWhenTheyBracketTheStart) {
  // The line's slope is 1.99: bounds [0, 1.5] around a start of 1 hold it
  // below 1.5.
  FitCall c = Line();
  c.paramValues = Column({0, 1, 0.5});
  c.upper = Column({1e6, 1.5, 10});
  HostValue r = c.Run();
  EXPECT_LE(Num(r, 2, 2), 1.5 + 1e-6);
  EXPECT_GT(Num(r, 2, 2), 1.4);
  // Bounds [1.2, 1.5] do not bracket the start: the slope is free.
  c.lower = Column({-1e6, 1.2, 0});
  r = c.Run();
  EXPECT_NEAR(Num(r, 2, 2), 1.99, 1e-5);
}

TEST_F(Fit, AnnealingGivesEstimatesWithoutCovarianceRows) {
  FitCall c = Line();
  c.method = 2;
  c.lower = Column({-5, 0, 0.01});
  c.upper = Column({5, 5, 2});
  const HostValue r = c.Run();
  ASSERT_EQ(r.AsArray().Bound(1), (ArrayBound{0, 4}));  // NParams + 1
  EXPECT_EQ(Text(r, 0, 2), "Estimate");
  EXPECT_TRUE(r.AsArray().Get(0, 3).IsEmpty());
  EXPECT_TRUE(r.AsArray().Get(4, 1).IsEmpty());
  EXPECT_GT(Num(r, 2, 2), 0.0);
  EXPECT_LT(Num(r, 2, 2), 5.0);
}

TEST_F(Fit, ProgressWindowFollowsTheEvaluations) {
  struct Recorder : ProgressWindow {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void Start(std::string_view caption, int maximum) override {
      log->push_back(std::string(caption) + " " + std::to_string(maximum));
    }
    void SetPosition(int position) override { log->push_back(std::to_string(position)); }
    void Close() override { log->push_back("close"); }
  };
  std::vector<std::string> log;
  Services().makeProgress = [&] { return std::make_unique<Recorder>(&log); };
  FitCall c = Line();
  c.maxIter = 300;
  c.Run();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "Ravellon: Fitting expressions 300");
  EXPECT_EQ(log[1], "20");
  EXPECT_EQ(log[2], "40");
  EXPECT_EQ(log.back(), "close");

  log.clear();
  Library.showProgress = false;
  c.Run();
  EXPECT_TRUE(log.empty());
}

TEST_F(Fit, InconsistentInputsGiveAnEmptyResultOrAMessage) {
  auto with = [](auto change) {
    FitCall c = Line();
    change(c);
    return c.Run(D(42));
  };
  // The first list unreadable: the result is left as passed.
  EXPECT_EQ(with([](FitCall& c) { c.initial = T("ten"); }), D(42));
  const std::vector<std::pair<const char*, HostValue>> empties = {
      {"NFit beyond the parameters", with([](FitCall& c) { c.nFit = 4; })},
      {"data rows", with([](FitCall& c) {
         c.data = Column({1, 2, 3});
       })},
      {"times unreadable", with([](FitCall& c) { c.times = T("x"); })},
      {"bounds of another length", with([](FitCall& c) {
         c.lower = Column({0, 0});
       })},
      {"names of another length", with([](FitCall& c) {
         c.names = SheetColumn({T("y"), T("z")});
       })},
      {"equations with times not increasing", with([](FitCall& c) {
         c.modelKind = 1;
         c.times = Column({1, 2, 2, 4, 5});
       })},
      {"more data rows than unit steps", with([](FitCall& c) {
         c.modelKind = 2;
         c.times = Column({1, 1.2, 1.4, 1.6, 2});
       })},
  };
  // The failure value, never a blank cell.
  for (const auto& [what, r] : empties) EXPECT_FALSE(r.IsEmpty()) << what;

  EXPECT_EQ(Message(with([](FitCall& c) { c.expressions = T("a + b * "); })), "Error in creation of expression 1");
  EXPECT_EQ(Message(with([](FitCall& c) { c.expressions = T("a + q"); })), "Error in creation of expression 1");
  EXPECT_EQ(Message(with([](FitCall& c) {
              c.paramNames = SheetColumn({T("a"), T("b b"), T("STAT1")});
            })),
            "Error in creation of expression 1");
  // Nothing to fit: the minimisers refuse an empty parameter range.
  EXPECT_EQ(with([](FitCall& c) { c.nFit = 0; }), HostValue::Integer(999996));
  // Marquardt's damping limit.
  EXPECT_EQ(Message(with([](FitCall& c) { c.method = 1; })), "Non-convergence of iterative procedure");
  // The iteration limit: the simplex's code -3 reads as unspecified.
  EXPECT_EQ(Message(with([](FitCall& c) { c.maxIter = 2; })), "Unspecified error");
  EXPECT_EQ(Message(with([](FitCall& c) {
              c.maxIter = 2;
              c.method = 9;
            })),
            "Unspecified error");
}

TEST_F(Fit, RangesOfAWorksheetAndAnUnknownModelCode) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{T("y"), T("a+b*T"), D(0), T("xyz")}});
  sheet->Fill(3, 1,
              {{T("a"), D(0), D(-100), D(100)}, {T("b"), D(1.5), D(-100), D(100)}, {T("Stat1"), D(0), D(0), D(10)}});
  sheet->Fill(7, 1, {{D(1), D(2.1)}, {D(2), D(3.9)}, {D(3), D(6.2)}, {D(4), D(7.8)}, {D(5), D(10.1)}});
  HostValue r;
  dFit(r, sheet->Range(1, 1, 1, 1), sheet->Range(1, 2, 1, 2), sheet->Range(1, 3, 1, 3), sheet->Range(1, 4, 1, 4),
       sheet->Range(3, 1, 5, 1), sheet->Range(3, 2, 5, 2), sheet->Range(3, 3, 5, 3), sheet->Range(3, 4, 5, 4),
       sheet->Range(7, 1, 11, 1), sheet->Range(7, 2, 11, 2), 3, 0, -999, 5000, 1e-12, 0, 0, 0, 0);
  ASSERT_TRUE(r.IsArray());
  // An unknown code: the normal model, no label. The dispersion start of 0
  // becomes 1E-10.
  EXPECT_EQ(Text(r, 3, 1), "Stat1");
  EXPECT_NEAR(Num(r, 2, 2), 1.99, 1e-5);
  EXPECT_NEAR(Num(r, 3, 2), 0.1462873883832781, 1e-5);
}

// A term whose law does not exist at a trial point (a negative mean, a K or
// a coefficient of variation outside the law, an observation the law cannot
// give) makes the point bad: the penalty, never a likelihood. A fit that
// took a failed term as a likelihood would walk there, since a fallback
// code read as a probability or density makes -ln of it a reward. A
// probability is at most 1, so every count model's minimum is at least 0;
// a gamma model of data holding a 0 pays the penalty wherever it goes.
TEST_F(Fit, TermsWithoutALawAreThePenaltyNeverAReward) {
  struct Case {
    const char* name;
    const char* model;
    const char* expression;
    std::vector<double> start;  // a, b (or a alone), then STAT1
    std::vector<double> data;   // at T = 1, 2, ...
    std::int32_t nFit;
    double leastNll;
    bool line;  // a - b T: its mean at the last time must not be negative
  } cases[] = {
      {"negative binomial, a declining mean", "NEG", "a - b * T", {9, 1.5, 2}, {8, 5, 2, 0, 0, 0}, 2, 0, true},
      {"negative binomial, K fitted on underdispersed counts", "NEG", "a", {4, 1}, {5, 5, 5, 5, 5, 5}, 2, 0, false},
      {"Poisson, a declining mean", "POI", "a - b * T", {9, 1.5, 1}, {8, 5, 2, 0, 0, 0}, 2, 0, true},
      {"gamma, an observation of 0", "GAM", "a", {1, 1.2}, {0.5, 2, 0, 1.5, 1, 0.8}, 2, 99999999, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const bool twoMeanParams = k.start.size() == 3;
    FitCall c;
    c.expressions = T(k.expression);
    c.models = T(k.model);
    c.paramNames = twoMeanParams ? SheetColumn({T("a"), T("b"), T("STAT1")}) : SheetColumn({T("a"), T("STAT1")});
    HostArray start = HostArray::Doubles(static_cast<std::int32_t>(k.start.size()), 1);
    HostArray unbounded = HostArray::Doubles(static_cast<std::int32_t>(k.start.size()), 1);
    HostArray times = HostArray::Doubles(static_cast<std::int32_t>(k.data.size()), 1);
    HostArray data = HostArray::Doubles(static_cast<std::int32_t>(k.data.size()), 1);
    for (std::size_t i = 0; i < k.start.size(); ++i) start.SetDouble(static_cast<std::int32_t>(i) + 1, 1, k.start[i]);
    for (std::size_t t = 0; t < k.data.size(); ++t) {
      times.SetDouble(static_cast<std::int32_t>(t) + 1, 1, static_cast<double>(t) + 1);
      data.SetDouble(static_cast<std::int32_t>(t) + 1, 1, k.data[t]);
    }
    c.paramValues = HostValue::Array(std::move(start));
    c.lower = HostValue::Array(unbounded);  // bounds of 0 bracket no start: every parameter is free
    c.upper = HostValue::Array(std::move(unbounded));
    c.times = HostValue::Array(std::move(times));
    c.data = HostValue::Array(std::move(data));
    c.nFit = k.nFit;
    for (std::int32_t method : {0, 3}) {
      c.method = method;
      const HostValue r = c.Run();
      ASSERT_TRUE(r.IsArray()) << method;
      ASSERT_TRUE(IsNumericValue(r.AsArray().Get(0, 1))) << method << " " << r.AsArray().Get(1, 1);
      EXPECT_GE(Num(r, 0, 1), k.leastNll) << method;
      if (k.line) {
        EXPECT_GE(Num(r, 1, 2) - static_cast<double>(k.data.size()) * Num(r, 2, 2), -1e-9) << method;
      }
    }
  }
}

}  // namespace
}  // namespace quorbit
