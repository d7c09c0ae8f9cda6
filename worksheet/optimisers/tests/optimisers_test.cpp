#include "quorbit/optimisers_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/ui/recording_ui.h"
#include "quorbit/bad_input_table.h"
#include "quorbit/host_conversions.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/services.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

using testing_support::D;
double Num(const HostValue& v) { return NumericValue(v); }

// A sheet with the parameters in A1:B1 and the objective in D1. The stand-in
// host cannot evaluate formulas, so D1's calculation evaluates the user's
// formula through `value`; it fails the test when the formula it is given is
// not the user's (an optimiser never rewrites it).
class WorksheetFit : public ::testing::Test {
 protected:
  static constexpr const char* kFormula = "=(A1-3)^2+2*(B1+1)^2+5";

  void SetUp() override {
    QuorbitLoad();
    Services().ui = &ui_;
    sheet_ = Worksheet::Create();
    sheet_->Fill(1, 1, {{D(0.5), D(0.5)}});
    value_ = [](const Worksheet& s) {
      const double x = Num(s.Value(1, 1)), y = Num(s.Value(1, 2));
      return D((x - 3) * (x - 3) + 2 * (y + 1) * (y + 1) + 5);
    };
    Objective(kFormula);
  }
  void TearDown() override {
    Services().ui = nullptr;
    QuorbitUnload();
  }

  void Objective(const std::string& formula) {
    sheet_->SetCalculation(1, 4, [this, formula](const Worksheet& s, const std::string& f) {
      ++evaluations_;
      EXPECT_EQ(f, formula);
      return value_(s);
    });
    sheet_->EnterFormula(1, 4, formula);
  }

  HostValue Params() { return sheet_->Range(1, 1, 1, 2); }
  HostValue ObjCell() { return sheet_->Range(1, 4, 1, 4); }

  platform::ui::testing::RecordingUi ui_;
  std::shared_ptr<Worksheet> sheet_;
  std::function<HostValue(const Worksheet&)> value_;
  int evaluations_ = 0;
};

using Runner = std::function<HostValue(const HostValue&, const HostValue&, std::int32_t, double)>;
const Runner kSimplex = [](const HostValue& o, const HostValue& p, std::int32_t it, double tol) {
  WS_Simplex(o, p, it, tol);
  return HostValue();
};
const Runner kBfgs = [](const HostValue& o, const HostValue& p, std::int32_t it, double tol) {
  HostValue r = D(-1);
  WS_BFGS(r, o, p, it, tol);
  return r;
};
const Runner kMarquardt = [](const HostValue& o, const HostValue& p, std::int32_t it, double tol) {
  HostValue r = D(-1);
  WS_Marquardt(r, o, p, it, tol);
  return r;
};

// The bowl's minimum is (3, -1) with value 5; with AutoFitFlag set the fitted
// values stay without a question, the formula is as it was, and the Hessian
// exports give Empty although they converged.
TEST_F(WorksheetFit, EveryMethodFindsTheMinimumAndKeepsTheFormula) {
  EXPECT_EQ(SetAutoFit(1), 1);
  for (const auto& [name, run] :
       {std::pair{"simplex", kSimplex}, std::pair{"BFGS", kBfgs}, std::pair{"Marquardt", kMarquardt}}) {
    SCOPED_TRACE(name);
    sheet_->Fill(1, 1, {{D(0.5), D(0.5)}});
    EXPECT_TRUE(run(ObjCell(), Params(), 1000, 1e-10).IsEmpty());
    EXPECT_NEAR(Num(sheet_->Value(1, 1)), 3, 1e-4);
    EXPECT_NEAR(Num(sheet_->Value(1, 2)), -1, 1e-4);
    EXPECT_NEAR(Num(sheet_->Value(1, 4)), 5, 1e-8);
    EXPECT_EQ(sheet_->Formula(1, 4), kFormula);
  }
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_GT(sheet_->CalculateCount(), 0);
}

// Converged and asked: the inverse Hessian of the bowl, diag(1/2, 1/4)
// (exact), is the result whatever the answer; Yes keeps the fit.
TEST_F(WorksheetFit, ConvergedRunAsksAndReturnsTheInverseHessian) {
  for (const auto& [name, run] : {std::pair{"BFGS", kBfgs}, std::pair{"Marquardt", kMarquardt}}) {
    SCOPED_TRACE(name);
    ui_.Clear();
    sheet_->Fill(1, 1, {{D(0.5), D(0.5)}});
    ui_.AnswerNextMessage(Answer::Yes);
    const HostValue h = run(ObjCell(), Params(), 1000, 1e-3);
    ASSERT_TRUE(h.IsArray());
    const HostArray& a = h.AsArray();
    EXPECT_EQ(a.ElementType(), kVarDouble);
    EXPECT_EQ(a.Bound(1), (ArrayBound{1, 2}));
    EXPECT_EQ(a.Bound(2), (ArrayBound{1, 2}));
    EXPECT_NEAR(Num(a.Get(1, 1)), 0.5, 1e-3);
    EXPECT_NEAR(Num(a.Get(2, 2)), 0.25, 1e-3);
    EXPECT_NEAR(Num(a.Get(1, 2)), 0, 1e-3);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              std::string(name) + " procedure has converged. Do you want to keep the fitted \r\nparameters ?");
    EXPECT_EQ(ui_.messages[0].icon, Icon::Question);
    EXPECT_EQ(ui_.messages[0].buttons, Buttons::YesNoCancel);
    EXPECT_NEAR(Num(sheet_->Value(1, 1)), 3, 1e-4);
    EXPECT_EQ(sheet_->Formula(1, 4), kFormula);
  }
}

// No and Cancel put the parameters back; a run that stops at its iteration
// limit warns, and the Hessian exports then give Empty.
TEST_F(WorksheetFit, NoAndCancelRestoreTheSavedValues) {
  for (const auto& [answer, run, converges, text] :
       {std::tuple{Answer::No, kSimplex, true, "Simplex procedure has converged."},
        std::tuple{Answer::Cancel, kSimplex, false, "Simplex procedure did not converge."},
        std::tuple{Answer::Cancel, kBfgs, false, "BFGS procedure did not converge."},
        std::tuple{Answer::No, kMarquardt, true, "Marquardt procedure has converged."},
        std::tuple{Answer::No, kMarquardt, false, "Marquardt procedure did not converge."}}) {
    SCOPED_TRACE(text);
    ui_.Clear();
    sheet_->Fill(1, 1, {{D(0.5), HostValue::Integer(2)}});
    ui_.AnswerNextMessage(answer);
    const HostValue r = run(ObjCell(), Params(), converges ? 1000 : 1, 1e-3);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, std::string(text) + " Do you want to keep the fitted \r\nparameters ?");
    EXPECT_EQ(ui_.messages[0].icon, converges ? Icon::Question : Icon::Warning);
    EXPECT_EQ(sheet_->Value(1, 1), D(0.5));
    EXPECT_EQ(sheet_->Value(1, 2), HostValue::Integer(2));
    if (!converges) {
      EXPECT_TRUE(r.IsEmpty());
    }
    EXPECT_EQ(sheet_->Formula(1, 4), kFormula);
  }
}

// One parameter cell and an objective that gives #VALUE! beyond 4: the
// minimiser reads 999999999999 there, as Protect would give, and moves away;
// the cell keeps its formula and shows the error. No puts the start back.
TEST_F(WorksheetFit, ErrorValuesAtTrialPointsReadAsAVeryBadPoint) {
  sheet_->SetValue(1, 1, D(4.5));
  int errors = 0;
  value_ = [&errors](const Worksheet& s) {
    const double x = Num(s.Value(1, 1));
    if (x > 4) {
      ++errors;
      return HostValue::Error(kHostErrorValue);
    }
    return D((x - 2) * (x - 2));
  };
  Objective("=IF(A1>4,#VALUE!,(A1-2)^2)");
  HostValue saved;
  long double f = 0;
  numlib::Vector x;
  PrepareWorksheetFit(sheet_->Range(1, 1, 1, 1), ObjCell(), saved, f, x);
  EXPECT_EQ(f, 999999999999.0L);
  x[1] = 2.5;
  EXPECT_EQ(WorksheetObjective(x), 0.25L);
  x[1] = 5;
  EXPECT_EQ(WorksheetObjective(x), 999999999999.0L);
  EXPECT_EQ(sheet_->Value(1, 4), HostValue::Error(kHostErrorValue));

  sheet_->SetValue(1, 1, D(3.5));
  SetAutoFit(1);
  WS_Simplex(ObjCell(), sheet_->Range(1, 1, 1, 1), 1000, 1e-10);
  EXPECT_GT(errors, 0);
  EXPECT_NEAR(Num(sheet_->Value(1, 1)), 2, 1e-4);

  SetAutoFit(0);
  sheet_->SetValue(1, 1, D(3.5));
  ui_.AnswerNextMessage(Answer::No);
  WS_Simplex(ObjCell(), sheet_->Range(1, 1, 1, 1), 1000, 1e-10);
  EXPECT_EQ(sheet_->Value(1, 1), D(3.5));
  EXPECT_EQ(sheet_->Formula(1, 4), "=IF(A1>4,#VALUE!,(A1-2)^2)");
}

// A host whose closing question fails, as a host's dialog may fail after
// the fit is written into the cells.
class FailingQuestionUi : public platform::ui::testing::RecordingUi {
 public:
  Answer MessageBox(std::string_view, std::string_view, Icon, Buttons) override {
    throw HostError("the host could not show the question");
  }
};

// Whatever the closing answer, and when the run fails part way, the user's
// formulas all stay: the objective's, and those in or beside the parameter
// block. A block that holds a formula or the objective itself is
// refused with a warning before any cell is touched; a run that fails
// leaves the start values, as No does.
TEST_F(WorksheetFit, EveryRoadLeavesTheUsersFormulas) {
  sheet_->EnterFormula(3, 3, "=7");
  struct Case {
    const char* name;
    Runner run;
    Answer answer;
    const char* parameterFormula;  // put into B1, or none
    bool objectiveInBlock;
    bool failing;                  // the closing question fails
    std::optional<double> keptA1;  // A1 after the run, when it is not the start value
  };
  const Case cases[] = {
      {"Yes", kSimplex, Answer::Yes, nullptr, false, false, 3.0},
      {"No", kBfgs, Answer::No, nullptr, false, false, std::nullopt},
      {"Cancel", kMarquardt, Answer::Cancel, nullptr, false, false, std::nullopt},
      {"failing run", kBfgs, Answer::Yes, nullptr, false, true, std::nullopt},
      {"failing simplex", kSimplex, Answer::Yes, nullptr, false, true, std::nullopt},
      {"formula in block, Yes", kSimplex, Answer::Yes, "=C3*1", false, false, std::nullopt},
      {"formula in block, No", kMarquardt, Answer::No, "=C3*1", false, false, std::nullopt},
      {"objective in block", kBfgs, Answer::Yes, nullptr, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.Clear();
    SetAutoFit(0);
    sheet_->Fill(1, 1, {{D(0.5), D(0.5)}});
    if (c.parameterFormula) {
      sheet_->SetCalculation(1, 2, [](const Worksheet& s, const std::string&) { return s.Value(3, 3); });
      sheet_->SetValue(3, 3, D(0.5));
      sheet_->EnterFormula(1, 2, c.parameterFormula);
    }
    const int calculations = sheet_->CalculateCount();
    ui_.AnswerNextMessage(c.answer);
    const HostValue block = c.objectiveInBlock ? sheet_->Range(1, 1, 1, 4) : Params();
    FailingQuestionUi failingUi;
    if (c.failing) Services().ui = &failingUi;
    const HostValue r = c.run(ObjCell(), block, 1000, 1e-8);
    Services().ui = &ui_;
    EXPECT_EQ(sheet_->Formula(1, 4), kFormula);
    EXPECT_EQ(sheet_->Formula(3, 3), "=7");
    const bool refused = c.parameterFormula || c.objectiveInBlock;
    if (refused) {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_EQ(ui_.messages[0].text,
                c.objectiveInBlock ? std::string(kObjectiveInParameters) : FormulaInParametersMessage(1, 2));
      EXPECT_EQ(ui_.messages[0].buttons, Buttons::Ok);
      EXPECT_EQ(sheet_->CalculateCount(), calculations);
      EXPECT_TRUE(r.IsEmpty());
    }
    if (c.parameterFormula) {
      EXPECT_EQ(sheet_->Formula(1, 2), c.parameterFormula);
    }
    if (c.failing) {
      EXPECT_TRUE(ui_.messages.empty());
      if (c.run.target_type() == kBfgs.target_type()) {
        EXPECT_EQ(r, HostValue::Integer(999997));
      }
    }
    if (c.keptA1) {
      EXPECT_NEAR(Num(sheet_->Value(1, 1)), *c.keptA1, 1e-3);
    } else {
      EXPECT_EQ(sheet_->Value(1, 1), D(0.5));
    }
    if (!c.parameterFormula) {
      EXPECT_TRUE(sheet_->Formula(1, 2).empty());
    }
    sheet_->SetFormula(1, 2, "");
  }
}

// An empty objective cell is refused, by its name, before any cell is
// touched; empty parameter cells start at 0 and come back empty when the fit
// is not kept.
TEST_F(WorksheetFit, EmptyCells) {
  sheet_->SetFormula(1, 4, "");
  sheet_->SetValue(1, 4, HostValue());
  SetAutoFit(1);
  for (const auto& [name, run] :
       {std::pair{"simplex", kSimplex}, std::pair{"BFGS", kBfgs}, std::pair{"Marquardt", kMarquardt}}) {
    SCOPED_TRACE(name);
    ui_.Clear();
    EXPECT_TRUE(run(ObjCell(), Params(), 100, 1e-8).IsEmpty());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "The objective cell D1 is empty: enter the formula to minimise there, one that refers to the parameter "
              "cells.");
    EXPECT_EQ(ui_.messages[0].icon, Icon::Warning);
    EXPECT_EQ(sheet_->CalculateCount(), 0);
    EXPECT_EQ(sheet_->Value(1, 1), D(0.5));
  }
  EXPECT_EQ(EmptyObjectiveMessage(""),
            "The objective cell is empty: enter the formula to minimise there, one that refers to the parameter "
            "cells.");

  SetAutoFit(0);
  Objective(kFormula);
  for (const Answer answer : {Answer::No, Answer::Cancel}) {
    sheet_->Fill(1, 1, {{HostValue(), HostValue()}});
    ui_.AnswerNextMessage(answer);
    WS_Simplex(ObjCell(), Params(), 1000, 1e-8);
    EXPECT_TRUE(sheet_->Value(1, 1).IsEmpty());
    EXPECT_TRUE(sheet_->Value(1, 2).IsEmpty());
  }
}

// An objective that holds a constant is left alone.
TEST_F(WorksheetFit, ConstantObjectiveIsLeftAlone) {
  sheet_->SetFormula(1, 4, "");
  sheet_->SetValue(1, 4, D(7));
  SetAutoFit(1);
  WS_Simplex(ObjCell(), Params(), 50, 1e-6);
  EXPECT_EQ(sheet_->Formula(1, 4), "");
  EXPECT_EQ(sheet_->Value(1, 4), D(7));
}

// A parameter that is not a number ends the run before any minimisation with
// the failure value, and the user's formula stays.
TEST_F(WorksheetFit, NonNumericParameterFailsAndKeepsTheFormula) {
  sheet_->SetValue(1, 2, HostValue::Text("abc"));
  HostValue r = D(-1);
  WS_BFGS(r, ObjCell(), Params(), 100, 1e-8);
  EXPECT_EQ(r, HostValue::Integer(999997));
  EXPECT_EQ(sheet_->Formula(1, 4), kFormula);
  EXPECT_EQ(sheet_->CalculateCount(), 0);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(sheet_->Value(1, 2), HostValue::Text("abc"));
}

// Bad input of the family, each with its error value: an iteration count
// past the work limit gives 999996 at once, before the host is touched; a NaN
// or an infinity is not a number for Protect.
TEST_F(WorksheetFit, BadInputGivesTheErrorValue) {
  const HostValue fallback = HostValue::Text("bad");
  auto protect = [&fallback](double x) {
    return [&fallback, x] {
      HostValue r;
      Protect(r, D(x), fallback);
      return r;
    };
  };
  const std::vector<testing_support::BadInput> table = {
      {"WS_BFGS iterations past the limit", [&] { return kBfgs(ObjCell(), Params(), (1 << 24) + 1, 1e-8); },
       HostValue::Integer(999996)},
      {"WS_Marquardt iterations past the limit", [&] { return kMarquardt(ObjCell(), Params(), 2147483647, 1e-8); },
       HostValue::Integer(999996)},
      {"Protect NaN", protect(testing_support::kNaN), fallback},
      {"Protect infinity", protect(-testing_support::kInf), fallback},
  };
  testing_support::ExpectErrorValues(table);
  kSimplex(ObjCell(), Params(), 2147483647, 1e-8);
  EXPECT_EQ(sheet_->CalculateCount(), 0);
  EXPECT_EQ(sheet_->Formula(1, 4), kFormula);
}

TEST(Protect, NumberOrFallback) {
  const HostValue fallback = HostValue::Text("bad");
  for (const auto& [x, expected] :
       {std::pair{HostValue::Double(3), D(3)}, std::pair{HostValue::Integer(-4), D(-4)},
        std::pair{HostValue::Text("2.5"), fallback}, std::pair{HostValue::Error(kHostErrorValue), fallback},
        std::pair{HostValue::Text("x1"), fallback}}) {
    SCOPED_TRACE(::testing::PrintToString(x));
    HostValue r;
    Protect(r, x, fallback);
    EXPECT_EQ(r, expected);
  }
  HostValue r;
  Protect(r, HostValue::Error(kHostErrorNA), HostValue::Error(kHostErrorValue));
  EXPECT_EQ(r, HostValue::Error(kHostErrorValue));
}

// /usr/bin/python3, mpmath at 30 digits:
//   tan((x-lo)*pi/(hi-lo)-pi/2) and (atan(y)+pi/2)*(hi-lo)/pi+lo
TEST(TanForm, MapsABoundedParameterAndBack) {
  EXPECT_NEAR(TanForm(0.3, -1, 2), -0.212556561670022137411096376866, 1e-15);
  EXPECT_NEAR(TanForm(9.5, 0, 10), 6.31375151467504309897946424477, 1e-14);
  EXPECT_NEAR(ArcTanForm(-2.5, 1, 3), 1.24223788318168679744716517874, 1e-15);
  EXPECT_NEAR(ArcTanForm(1e6, 0, 1), 0.999999681690113816315431757627, 1e-15);
  EXPECT_NEAR(TanForm(2.5, 1, 4), 0, 1e-18);
  EXPECT_DOUBLE_EQ(ArcTanForm(0, 1, 4), 2.5);
  for (double x : {-0.99, -0.2, 0.7, 1.95}) EXPECT_NEAR(ArcTanForm(TanForm(x, -1, 2), -1, 2), x, 1e-14);
  EXPECT_TRUE(std::isnan(TanForm(1, 2, 2)));  // Hi = Lo divides by zero: the failure value
}

}  // namespace
}  // namespace quorbit
