// The progress of long calls: every kind of export whose work can run past a
// second reports through the library's progress service, from the calling
// thread; a short call shows nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quorbit/bootstrap_exports.h"
#include "quorbit/deviates_exports.h"
#include "quorbit/distance_matrices.h"
#include "quorbit/generators.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/lists_exports.h"
#include "quorbit/matrix_exports.h"
#include "quorbit/ode_integration.h"
#include "quorbit/optimisers_exports.h"
#include "quorbit/ordination_exports.h"
#include "quorbit/population_exports.h"
#include "quorbit/procedures_exports.h"
#include "quorbit/regression_exports.h"
#include "quorbit/resampling_exports.h"
#include "quorbit/services.h"
#include "quorbit/shaping_exports.h"
#include "quorbit/statistics_exports.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using namespace testing_support;

// What the progress windows were asked, with the thread that asked.
struct Event {
  std::string what;  // "start <caption>", "position", "close"
  // The maximum for a start, the position for a position, and 0 for a close.
  int value = 0;
  // Compared with the test body's thread, so a report made from any other thread fails the test.
  std::thread::id thread;
};

// A progress window that only appends each call to a log owned by the fixture.
class RecordingWindow : public ProgressWindow {
 public:
  // The log is not owned and must outlive every window made in a test.
  explicit RecordingWindow(std::vector<Event>* log) : log_(log) {}
  void Start(std::string_view caption, int maximum) override {
    log_->push_back({"start " + std::string(caption), maximum, std::this_thread::get_id()});
  }
  void SetPosition(int position) override { log_->push_back({"position", position, std::this_thread::get_id()}); }
  void Close() override { log_->push_back({"close", 0, std::this_thread::get_id()}); }

 private:
  std::vector<Event>* log_;
};

// [1..rows, 1..cols] of doubles from cell(i, j).
HostValue Filled(std::int32_t rows, std::int32_t cols, const std::function<double(std::int32_t, std::int32_t)>& cell) {
  // The bounds are 1-based, so cell(i, j) fills row i and column j as the library indexes them.
  HostArray a = HostArray::Doubles(rows, cols);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) a.SetDouble(i, j, cell(i, j));
  return HostValue::Array(std::move(a));
}
// A well conditioned symmetric n x n matrix: a dominant diagonal over small
// positive terms.
HostValue Square(std::int32_t n) {
  // For example, Square(3) has 4, 5 and 6 on the diagonal, 1/3 at (1,2) and (2,1), 1/4 at (1,3)
  // and 1/5 at (2,3).
  return Filled(n, n, [n](std::int32_t i, std::int32_t j) { return i == j ? n + i : 1.0 / (i + j); });
}
// A column of n values that are not in order.
HostValue Unordered(std::int32_t n) {
  // Row 1 gets 856.5 and row 2 gets 703.5, because each step of 7919 wraps modulo 1009 to a
  // different place.
  return Filled(n, 1, [](std::int32_t i, std::int32_t) { return (i * 7919) % 1009 + 0.5; });
}

class ProgressReports : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library is loaded before anything else and is unloaded last in TearDown.
    QuorbitLoad();
    // A fixed seed makes the random-number kinds draw the same values on every run.
    dSetSeed(11);
    // The factory is called for each window the library opens. A call in several parts therefore
    // logs several starts, and all of them go to log_.
    Services().makeProgress = [this] { return std::make_unique<RecordingWindow>(&log_); };
    sheet_ = Worksheet::Create();
    sheet_->SetAutomaticCalculation(true);
  }
  void TearDown() override {
    // Restores the default services so that no later test reports into this fixture's log after it
    // is freed.
    Services() = LibraryServices{};
    QuorbitUnload();
  }
  // Cleared before each call, so the checks see only the events of that call.
  std::vector<Event> log_;
  std::shared_ptr<Worksheet> sheet_;
};

// One kind of long call: its call at a size with several steps, the caption
// its progress shows, and a small call of the same export.
struct Kind {
  // The expected window title. Several kinds share one caption.
  const char* caption;
  std::function<void()> call;
  std::function<void()> small;
};

TEST_F(ProgressReports, LongCallsOfEveryKindReportAndShortOnesShowNothing) {
  // A shared result value that every export call below overwrites.
  HostValue r;
  // Procedures: data A1:B40 and a metric in D1; a model whose next state
  // (F1) follows its state (E1), its output in G1.
  for (std::int32_t i = 1; i <= 40; ++i) {
    // Column A holds 1..40 and column B holds 40..1.
    sheet_->SetValue(i, 1, D(i));
    sheet_->SetValue(i, 2, D(41 - i));
  }
  // The lambda computes the cell and the formula text goes beside it, so D1 = A1 + 2*B2 = 1 + 2*39
  // = 79.
  sheet_->SetCalculation(1, 4, [](const Worksheet& s, const std::string&) {
    return D(NumericValue(s.Value(1, 1)) + 2 * NumericValue(s.Value(2, 2)));
  });
  sheet_->EnterFormula(1, 4, "=A1+2*B2");
  sheet_->SetValue(1, 5, D(1));
  // F1 is E1 times 1.01, so with E1 = 1 it is 1.01.
  sheet_->SetCalculation(1, 6,
                         [](const Worksheet& s, const std::string&) { return D(NumericValue(s.Value(1, 5)) * 1.01); });
  sheet_->EnterFormula(1, 6, "=E1*1.01");
  sheet_->SetCalculation(1, 7, [](const Worksheet& s, const std::string&) { return s.Value(1, 5); });
  sheet_->EnterFormula(1, 7, "=E1");
  // A worksheet fit: parameters I1:J1, objective K1.
  sheet_->Fill(1, 9, {{D(0.5), D(0.5)}});
  // The objective is 0 at x = 3, y = -1. At the start (0.5, 0.5) it is 6.25 + 2*2.25 = 10.75.
  sheet_->SetCalculation(1, 11, [](const Worksheet& s, const std::string&) {
    const double x = NumericValue(s.Value(1, 9)), y = NumericValue(s.Value(1, 10));
    return D((x - 3) * (x - 3) + 2 * (y + 1) * (y + 1));
  });
  sheet_->EnterFormula(1, 11, "=(I1-3)^2+2*(J1+1)^2");
  SetAutoFit(1);  // no closing question

  HostValue m, x, y, means, variances, third, fourth;
  // 3000 texts with only 977 distinct values, so dUnique has many duplicates to sort.
  const HostValue texts = [] {
    HostArray a = HostArray::HostValues(3000, 1);
    for (std::int32_t i = 1; i <= 3000; ++i) a.Set(i, 1, HostValue::Text("item " + std::to_string(i % 977)));
    return HostValue::Array(std::move(a));
  }();
  // Cells from 0 to 8, because (i*j)%7 is at most 6 and (i+j)%3 is at most 2.
  const HostValue species = Filled(60, 8, [](std::int32_t i, std::int32_t j) { return (i * j) % 7 + (i + j) % 3; });
  // A projection matrix: rates of 0.5 + 0.01j in the first row and 0.8 just below the diagonal.
  const HostValue leslie =
      Filled(30, 30, [](std::int32_t i, std::int32_t j) { return i == 1 ? 0.5 + 0.01 * j : (i == j + 1 ? 0.8 : 0.0); });
  // Each kind pairs a size large enough to need several progress steps with a tiny size. The
  // lambdas capture r and the outputs by reference.
  const std::vector<Kind> kinds = {
      {"Ravellon: Inverting matrix", [&] { dMatInv(r, Square(80)); }, [&] { dMatInv(r, Square(3)); }},
      {"Ravellon: Computing determinant", [&] { (void)Determ(Square(80)); }, [&] { (void)Determ(Square(3)); }},
      {"Ravellon: Computing Cholesky factor", [&] { dCholesky(r, Square(80)); }, [&] { dCholesky(r, Square(3)); }},
      {"Ravellon: Computing LU decomposition", [&] { dLUDecomp(r, Square(80)); }, [&] { dLUDecomp(r, Square(3)); }},
      {"Ravellon: Computing eigenvalues", [&] { dEigVal(r, Square(40)); }, [&] { dEigVal(r, Square(3)); }},
      {"Ravellon: Computing eigenvectors", [&] { dEigVect(r, Square(40), 1); }, [&] { dEigVect(r, Square(3), 1); }},
      {"Ravellon: Computing singular value decomposition", [&] { dSVD(r, Square(40)); }, [&] { dSVD(r, Square(3)); }},
      {"Ravellon: Computing QR decomposition", [&] { dQR(r, Square(60)); }, [&] { dQR(r, Square(3)); }},
      {"Ravellon: Computing polynomial roots", [&] { Roots(r, Filled(1, 40, [](auto, auto j) { return j; })); },
       [&] { Roots(r, Filled(1, 3, [](auto, auto j) { return j; })); }},
      {"Ravellon: Computing matrix power", [&] { MatPow(r, Square(600), 2); }, [&] { MatPow(r, Square(3), 2); }},
      {"Ravellon: Projecting population", [&] { dProject(r, Square(5), Unordered(5), 2000); },
       [&] { dProject(r, Square(5), Unordered(5), 2); }},
      {"Ravellon: Sorting", [&] { dQuickSort(r, Unordered(5000), 0, 1); }, [&] { dQuickSort(r, Unordered(5), 0, 1); }},
      {"Ravellon: Sorting",
       [&] { dQuickSort(r, Filled(5000, 2, [](auto i, auto j) { return (i * 7919 + j) % 1009; }), 1, 1); },
       [&] { dQuickSort(r, Square(3), 1, 1); }},
      {"Ravellon: Sorting", [&] { dUnique(r, texts, 0); }, [&] { dUnique(r, T("x"), 0); }},
      {"Ravellon: Computing covariance matrix",
       [&] { dVC(r, Filled(600, 600, [](auto i, auto j) { return (i * j) % 11; })); }, [&] { dVC(r, Square(3)); }},
      {"Ravellon: Computing autocorrelations", [&] { dACF(r, Unordered(4000), 0); }, [&] { dACF(r, Unordered(8), 0); }},
      {"Ravellon: Computing distance matrix", [&] { dEuclidean(r, species, 0); }, [&] { dEuclidean(r, Square(3), 0); }},
      {"Ravellon: Computing distance matrix", [&] { dCYD(r, species, 0); }, [&] { dCYD(r, Square(3), 0); }},
      {"Ravellon: Computing distance matrix", [&] { dBinaryDistance(r, species, "a+b", 0); },
       [&] { dBinaryDistance(r, Square(3), "a+b", 0); }},
      {"Ravellon: Computing climate match", [&] { dPheloung(r, species, species); },
       [&] { dPheloung(r, Square(3), Square(3)); }},
      {"Ravellon: Analysing projection matrix", [&] { dLife(r, leslie); }, [&] { dLife(r, Square(3)); }},
      {"Ravellon: Analysing projection matrix", [&] { dGeneration(r, leslie, 0); },
       [&] { dGeneration(r, Square(3), 0); }},
      {"Ravellon: Computing ordination", [&] { dCA(r, species, 1); }, [&] { dCA(r, Square(3), 1); }},
      {"Ravellon: Computing ordination", [&] { dRA(r, species, 1e-12); }, [&] { dRA(r, Square(3), 1e-3); }},
      {"Ravellon: Fitting regression",
       [&] { dMultReg(r, Filled(3000, 2, [](auto i, auto j) { return i * j % 17; }), Unordered(3000), 1, 0, 0, 0, 0); },
       [&] { dMultReg(r, Unordered(5), Unordered(5), 1, 0, 0, 0, 0); }},
      {"Ravellon: Integrating equations",
       [&] { dODEIntegrate(r, T("y"), T("-k*y"), D(2), T("k"), D(1.5), 0, 2, D(3000), 0); },
       [&] { dODEIntegrate(r, T("y"), T("-k*y"), D(2), T("k"), D(1.5), 0, 2, D(3), 0); }},
      {"Ravellon: Drawing random numbers", [&] { dNormalDevArray(r, 0, 1, 20000); },
       [&] { dNormalDevArray(r, 0, 1, 3); }},
      {"Ravellon: Drawing random numbers", [&] { dLHS(r, 0, 1, 20000); }, [&] { dLHS(r, 0, 1, 3); }},
      {"Ravellon: Drawing random numbers", [&] { dCorrelatedNormalArray(r, Square(40), 3000); },
       [&] { dCorrelatedNormalArray(r, Square(2), 3); }},
      {"Ravellon: Randomising data", [&] { dShuffle(r, Unordered(20000)); }, [&] { dShuffle(r, Unordered(3)); }},
      {"Ravellon: Randomising data", [&] { dResample(r, Unordered(20000), 20000); },
       [&] { dResample(r, Unordered(3), 3); }},
      {"Ravellon: Computing bootstrap", [&] { dBootstrapSD(r, Unordered(3000), 200, 0.05, 0); },
       [&] { dBootstrapSD(r, Unordered(5), 3, 0.05, 0); }},
      {"Ravellon: Randomising the matrix",
       [&] { pMatrixMetric(sheet_->Range(1, 1, 40, 2), sheet_->Range(1, 4, 1, 4), 1, 300, m); },
       [&] { pMatrixMetric(sheet_->Range(1, 1, 40, 2), sheet_->Range(1, 4, 1, 4), 1, 1, m); }},
      {"Ravellon: Iterating the model",
       [&] {
         // 300 iterations for the long call, against 1 for the small one.
         pTimeIteration(sheet_->Range(1, 5, 1, 5), sheet_->Range(1, 6, 1, 6), sheet_->Range(1, 7, 1, 7), 300, means,
                        variances, third, fourth);
       },
       [&] {
         pTimeIteration(sheet_->Range(1, 5, 1, 5), sheet_->Range(1, 6, 1, 6), sheet_->Range(1, 7, 1, 7), 1, means,
                        variances, third, fourth);
       }},
      {"Ravellon: Fitting parameters",
       [&] { WS_Simplex(sheet_->Range(1, 11, 1, 11), sheet_->Range(1, 9, 1, 10), 500, 1e-12); },
       [&] { WS_Simplex(sheet_->Range(1, 11, 1, 11), sheet_->Range(1, 9, 1, 10), 1, 1e-12); }},
  };
  const std::thread::id caller = std::this_thread::get_id();
  for (const Kind& k : kinds) {
    // The caption is added to every failure message raised inside this iteration.
    SCOPED_TRACE(k.caption);
    // Shown at once: the first report opens the window.
    log_.clear();
    // With no delay, the first report opens the window, so every long call must show one.
    Services().progressAfter = std::chrono::milliseconds(0);
    k.call();
    // A start, at least one position and a close. ASSERT stops the whole test, not just this kind.
    ASSERT_GE(log_.size(), 3u) << "no progress reported";
    EXPECT_EQ(log_.front().what, std::string("start ") + k.caption);
    EXPECT_EQ(log_.back().what, "close");
    // Both are reset on every start, because each window has its own range.
    int maximum = 0, last = 0;
    for (const Event& e : log_) {
      EXPECT_EQ(e.thread, caller) << "a report from another thread";
      // This is a prefix test; rfind from position 0 matches only at the front.
      if (e.what.rfind("start ", 0) == 0) {  // a window of its own for a later part
        maximum = e.value;
        last = 0;
      } else if (e.what == "position") {
        // Positions never decrease within one window.
        EXPECT_GE(e.value, last) << "the progress ran back";
        EXPECT_LE(e.value, maximum);
        last = e.value;
      }
    }
    // After the usual second: a short call shows nothing.
    log_.clear();
    // With one second's delay, the small call must finish before any window opens.
    Services().progressAfter = std::chrono::milliseconds(1000);
    k.small();
    // The message is built only on failure, when log_ has a first event to name.
    EXPECT_TRUE(log_.empty()) << log_.front().what;
  }
}

}  // namespace
}  // namespace quorbit
