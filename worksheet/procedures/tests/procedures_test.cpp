#include "quorbit/procedures_exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/recording_ui.h"
#include "quorbit/bad_input_table.h"
#include "quorbit/generators.h"
#include "quorbit/host_conversions.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/services.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using testing_support::D;
double Num(const HostValue& v) { return NumericValue(v); }

class Procedures : public ::testing::Test {
 protected:
  void SetUp() override {
    QuorbitLoad();
    dSetSeed(7);
    Services().ui = &ui_;
    sheet_ = Worksheet::Create();
    sheet_->SetAutomaticCalculation(true);
  }
  void TearDown() override {
    Services().ui = nullptr;
    QuorbitUnload();
  }
  // A formula cell at (row, col) computed by `f` from the sheet.
  void Formula(std::int32_t row, std::int32_t col, std::function<double(const Worksheet&)> f) {
    sheet_->SetCalculation(row, col, [f](const Worksheet& s, const std::string&) { return D(f(s)); });
    sheet_->EnterFormula(row, col, "=f()");
  }

  platform::ui::testing::RecordingUi ui_;
  std::shared_ptr<Worksheet> sheet_;
};

// Data A1:B3; metric D1 = 100 A1 + B1 (the first row as one number) and
// E1 = A1 + A2 + A3 (a column total, which only cell and column methods move
// away from 9). Every method records, row by row, what the host computed
// after each randomisation, and gives the data back.
TEST_F(Procedures, MatrixMetricRecordsTheMetricAfterEachRandomisation) {
  const std::vector<std::vector<double>> data{{1, 2}, {3, 4}, {5, 6}};
  for (std::int32_t method : {0, 1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(method);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) sheet_->SetValue(i + 1, j + 1, D(data[i][j]));
    std::vector<std::vector<double>> seen;
    Formula(1, 4, [&seen](const Worksheet& s) {
      const double a = Num(s.Value(1, 1)), b = Num(s.Value(1, 2));
      seen.push_back({100 * a + b, Num(s.Value(1, 1)) + Num(s.Value(2, 1)) + Num(s.Value(3, 1))});
      return 100 * a + b;
    });
    Formula(1, 5, [](const Worksheet& s) { return Num(s.Value(1, 1)) + Num(s.Value(2, 1)) + Num(s.Value(3, 1)); });
    seen.clear();

    HostValue r;
    pMatrixMetric(sheet_->Range(1, 1, 3, 2), sheet_->Range(1, 4, 1, 5), method, 6, r);
    ASSERT_TRUE(r.IsArray());
    const HostArray& a = r.AsArray();
    ASSERT_EQ(a.Bound(1), (ArrayBound{1, 6}));
    ASSERT_EQ(a.Bound(2), (ArrayBound{1, 2}));
    ASSERT_GE(seen.size(), 6u);
    for (std::int32_t i = 1; i <= 6; ++i) {
      EXPECT_EQ(Num(a.Get(i, 1)), seen[i - 1][0]);
      EXPECT_EQ(Num(a.Get(i, 2)), seen[i - 1][1]);
      const double first = Num(a.Get(i, 1));
      if (method == 2 || method == 5) {  // rows move whole
        EXPECT_TRUE(first == 102 || first == 304 || first == 506) << first;
      }
      if (method == 2) {
        EXPECT_EQ(Num(a.Get(i, 2)), 9);
      }
      if (method == 3) {
        EXPECT_TRUE(first == 102 || first == 201) << first;
      }
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) EXPECT_EQ(sheet_->Value(i + 1, j + 1), D(data[i][j]));
    EXPECT_TRUE(ui_.messages.empty());
  }
  // The last run's table is on the clipboard, one line per iteration.
  const std::string text = LibraryClipboard().Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
}

// A single-cell metric fills column 1; a tall metric block is read row by row.
TEST_F(Procedures, MatrixMetricShapes) {
  sheet_->Fill(1, 1, {{D(1), D(2)}, {D(3), D(4)}});
  Formula(1, 4, [](const Worksheet& s) { return Num(s.Value(1, 1)); });
  Formula(2, 4, [](const Worksheet& s) { return Num(s.Value(2, 2)); });
  HostValue r;
  pMatrixMetric(sheet_->Range(1, 1, 2, 2), sheet_->Range(1, 4, 1, 4), 1, 3, r);
  ASSERT_EQ(r.AsArray().Bound(2), (ArrayBound{1, 1}));
  pMatrixMetric(sheet_->Range(1, 1, 2, 2), sheet_->Range(1, 4, 2, 4), 3, 4, r);
  ASSERT_EQ(r.AsArray().Bound(1), (ArrayBound{1, 4}));
  ASSERT_EQ(r.AsArray().Bound(2), (ArrayBound{1, 2}));
  for (std::int32_t i = 1; i <= 4; ++i) {  // columns swapped or not: (1, 4) or (2, 3)
    const double top = Num(r.AsArray().Get(i, 1)), bottom = Num(r.AsArray().Get(i, 2));
    EXPECT_TRUE((top == 1 && bottom == 4) || (top == 2 && bottom == 3)) << top << " " << bottom;
  }
}

// A number below a text refuses the cell methods (1 and 4) before anything
// is written; the row and column methods take texts along.
TEST_F(Procedures, MatrixMetricRefusesRaggedColumnsForCellMethods) {
  sheet_->Fill(1, 1, {{D(1), HostValue::Text("n/a")}, {D(3), D(4)}});
  Formula(1, 4, [](const Worksheet& s) { return Num(s.Value(1, 1)); });
  const int before = sheet_->CalculateCount();
  for (std::int32_t method : {1, 4}) {
    ui_.Clear();
    HostValue r;
    pMatrixMetric(sheet_->Range(1, 1, 2, 2), sheet_->Range(1, 4, 1, 4), method, 3, r);
    ASSERT_TRUE(r.IsArray());
    EXPECT_EQ(r.AsArray().Get(1, 1), HostValue::Text("Error in randomisation"));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "Non - numeric values must be at bottom of matrices for the SHUFFLE \r\nand RESAMPLE functions and "
              "will be treated as missing values.The \r\nother functions(SHUFFLECOLS, RESAMPLEROWS etc) will "
              "randomise \r\nboth text and numbers (see the \"Resampling\" demo for details).");
    EXPECT_EQ(ui_.messages[0].icon, platform::ui::Icon::Error);
  }
  EXPECT_EQ(sheet_->CalculateCount(), before);
  HostValue r;
  pMatrixMetric(sheet_->Range(1, 1, 2, 2), sheet_->Range(1, 4, 1, 4), 2, 3, r);
  EXPECT_EQ(r.AsArray().Bound(1), (ArrayBound{1, 3}));
  EXPECT_EQ(sheet_->Value(1, 2), HostValue::Text("n/a"));
}

// A clipboard that cannot be opened.
class BrokenClipboard : public platform::ui::Clipboard {
 public:
  void SetText(std::string_view) override { throw platform::ui::ClipboardError("no clipboard"); }
  std::string Text() override { throw platform::ui::ClipboardError("no clipboard"); }
};

// A failure after the randomisations began gives the message cell and still
// gives the data block its values back.
TEST_F(Procedures, MatrixMetricFailureRestoresTheData) {
  BrokenClipboard broken;
  Services().clipboard = &broken;
  sheet_->Fill(1, 1, {{D(1), D(2), D(3), D(4), D(5), D(6), D(7), D(8)}});
  Formula(1, 10, [](const Worksheet& s) { return Num(s.Value(1, 1)); });
  HostValue r;
  pMatrixMetric(sheet_->Range(1, 1, 1, 8), sheet_->Range(1, 10, 1, 10), 3, 5, r);
  Services().clipboard = nullptr;
  EXPECT_EQ(r, HostValue::Array([] {
              HostArray a = HostArray::HostValues(1, 1);
              a.Set(1, 1, HostValue::Text("Error in randomisation"));
              return a;
            }()));
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(sheet_->Value(1, j), D(j));
  EXPECT_EQ(sheet_->Value(1, 10), D(1));
}

// Model: B1 = A1 / 2 + 1 is the next state of A1; outputs C1 = A1 and
// D1 = A1^2. From A1 = 0 the states are 1, 1.5, 1.75, 1.875. References
// (/usr/bin/python3, numpy): np.mean(a), np.var(a) and of a**2:
// 1.53125 0.1123046875 2.45703125 0.9132537841796875
TEST_F(Procedures, TimeIterationSummarisesTheOutputBlock) {
  sheet_->SetValue(1, 1, D(0));
  Formula(1, 2, [](const Worksheet& s) { return Num(s.Value(1, 1)) / 2 + 1; });
  Formula(1, 3, [](const Worksheet& s) { return Num(s.Value(1, 1)); });
  Formula(1, 4, [](const Worksheet& s) { return Num(s.Value(1, 1)) * Num(s.Value(1, 1)); });
  HostValue m, v, t, f;
  pTimeIteration(sheet_->Range(1, 1, 1, 1), sheet_->Range(1, 2, 1, 2), sheet_->Range(1, 3, 1, 4), 4, m, v, t, f);
  ASSERT_TRUE(m.IsArray());
  EXPECT_EQ(m.AsArray().Bound(2), (ArrayBound{1, 2}));
  EXPECT_DOUBLE_EQ(Num(m.AsArray().Get(1, 1)), 1.53125);
  EXPECT_DOUBLE_EQ(Num(v.AsArray().Get(1, 1)), 0.1123046875);
  EXPECT_DOUBLE_EQ(Num(m.AsArray().Get(1, 2)), 2.45703125);
  EXPECT_DOUBLE_EQ(Num(v.AsArray().Get(1, 2)), 0.9132537841796875);
  EXPECT_EQ(t, HostValue::Array(HostArray::Doubles(1, 2)));
  EXPECT_EQ(f, HostValue::Array(HostArray::Doubles(1, 2)));
  EXPECT_EQ(sheet_->Value(1, 1), D(1.875));

  pTimeIteration(sheet_->Range(1, 1, 1, 1), sheet_->Range(1, 2, 1, 2), sheet_->Range(1, 3, 1, 3), 1, m, v, t, f);
  EXPECT_EQ(Num(m.AsArray().Get(1, 1)), 1.9375);  // one iteration: that state, no variance
  EXPECT_EQ(Num(v.AsArray().Get(1, 1)), 0);
}

// A non-numeric output cell ends silently: the outputs keep what was passed.
TEST_F(Procedures, TimeIterationFailureLeavesTheOutputs) {
  sheet_->SetValue(1, 1, D(0));
  Formula(1, 2, [](const Worksheet& s) { return Num(s.Value(1, 1)) + 1; });
  sheet_->SetValue(1, 3, HostValue::Text("x"));
  HostValue m = D(-1), v = D(-1), t = D(-1), f = D(-1);
  pTimeIteration(sheet_->Range(1, 1, 1, 1), sheet_->Range(1, 2, 1, 2), sheet_->Range(1, 3, 1, 3), 3, m, v, t, f);
  EXPECT_EQ(m, D(-1));
  EXPECT_EQ(f, D(-1));
  EXPECT_EQ(sheet_->Value(1, 1), D(1));  // the first copy was made
}

// Bad input of the family, each with its error value: iteration counts past
// the work limit give 999996 at once, before the host is touched; an
// infinite output value is not a number.
TEST_F(Procedures, BadInputGivesTheErrorValue) {
  sheet_->Fill(1, 1, {{D(1), D(2)}, {D(3), D(4)}});
  Formula(1, 4, [](const Worksheet& s) { return Num(s.Value(1, 1)); });
  sheet_->SetValue(1, 5, D(testing_support::kInf));
  HostValue r, m, v, t, f;
  auto metric = [&](std::int32_t iterations) {
    return [&, iterations] {
      r = HostValue::Text("before");
      pMatrixMetric(sheet_->Range(1, 1, 2, 2), sheet_->Range(1, 4, 1, 4), 0, iterations, r);
      return r;
    };
  };
  auto timeIteration = [&](std::int32_t outputColumn, std::int32_t iterations) {
    return [&, outputColumn, iterations] {
      m = HostValue::Text("before");
      pTimeIteration(sheet_->Range(1, 1, 1, 1), sheet_->Range(1, 2, 1, 2),
                     sheet_->Range(1, outputColumn, 1, outputColumn), iterations, m, v, t, f);
      return m;
    };
  };
  const std::vector<testing_support::BadInput> table = {
      {"pMatrixMetric iterations past the limit", metric((1 << 24) + 1), HostValue::Integer(999996)},
      {"pTimeIteration iterations past the limit", timeIteration(4, 2147483647), HostValue::Integer(999996)},
      // Each iteration counts its cells and 64 steps for the host's recalculation: 2^18 of them pass 2^24.
      {"pMatrixMetric 2^18 iterations", metric(1 << 18), HostValue::Integer(999996)},
      {"pTimeIteration 2^18 iterations", timeIteration(4, 1 << 18), HostValue::Integer(999996)},
      {"pTimeIteration infinite output", timeIteration(5, 3), HostValue::Text("before")},
  };
  testing_support::ExpectErrorValues(table);
}

}  // namespace
}  // namespace quorbit
