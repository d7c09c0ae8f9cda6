#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "numlib/elementary_functions.h"
#include "numlib/minimisers.h"
#include "quorbit/host_conversions.h"
#include "quorbit/library_state.h"
#include "quorbit/optimisers_exports.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

constexpr long double kPi = 3.14159265358979323846L;
constexpr long double kHalfPi = 1.57079632679489661923L;

// HasFormula of a range: true only when the host says true.
bool HasFormula(const HostValue& range) {
  const HostValue v = GetMemberById(range, dispid::kHasFormula);
  return v.Type() == kVarBoolean && v.AsBoolean();
}

// The objective's value as the minimiser sees it. A formula's value that is
// not a number (an error value at a trial point) reads as 999999999999, as
// Protect(formula, 999999999999) would give, without the user's formula
// being rewritten; a constant must be a number.
extended ObjectiveValue(const HostValue& cell, bool isFormula) {
  const HostValue value = GetMemberById(cell, dispid::kValue);
  if (!isFormula) return HostValueToExtended(value);
  try {
    return HostValueToExtended(value);
  } catch (...) {
    return kProtectedObjectiveFallback;
  }
}

// The first cell of the block (row, column from 1) that holds a formula, or
// nothing; no cell is read when the host says none holds one.
std::optional<std::pair<std::int32_t, std::int32_t>> FirstFormulaCell(const HostValue& range) {
  const HostValue any = GetMemberById(range, dispid::kHasFormula);
  if (any.Type() == kVarBoolean && !any.AsBoolean()) return std::nullopt;
  const std::int32_t rows = CollectionCount(range, dispid::kRows);
  const std::int32_t columns = CollectionCount(range, dispid::kColumns);
  if (std::int64_t{rows} * columns > HostArray::kMaxCells) throw HostError("The parameter range is too large");
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= columns; ++j) {
      const HostValue cell = GetMemberById(range, dispid::kItem, {HostValue::Integer(i), HostValue::Integer(j)});
      const HostValue formula = GetMember(cell, member::kFormula);
      if (formula.Type() == kVarText && !formula.AsText().empty() && formula.AsText().front() == '=')
        return std::pair{i, j};
    }
  return std::nullopt;
}

// The block a range covers, from the host's Area member.
struct CellArea {
  std::string sheet;
  std::int32_t firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

std::optional<CellArea> AreaOf(const HostValue& range) {
  HostValue area;
  try {
    area = GetMember(range, member::kArea);
  } catch (const HostError&) {
    return std::nullopt;  // a host that does not tell
  }
  if (!area.IsArray() || area.AsArray().Dimensions() != 2 || area.AsArray().Bound(2).upper < 5) return std::nullopt;
  const HostArray& a = area.AsArray();
  auto index = [&a](std::int32_t j) { return static_cast<std::int32_t>(NumericValue(a.Get(1, j))); };
  return CellArea{a.Get(1, 1).Type() == kVarText ? a.Get(1, 1).AsText() : std::string(), index(2), index(3), index(4),
                  index(5)};
}

// "F5": the column's letters and the row of the cell at (row, column) from 1.
std::string CellName(std::int32_t row, std::int32_t column) {
  std::string letters;
  for (std::int64_t c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

// True when the objective cell holds nothing at all: neither a formula nor a
// value.
bool EmptyObjective(const HostValue& objCell) {
  return !HasFormula(objCell) && GetMemberById(objCell, dispid::kValue).IsEmpty();
}

// True when the host says the two ranges share a cell.
bool Overlap(const HostValue& a, const HostValue& b) {
  const std::optional<CellArea> x = AreaOf(a), y = AreaOf(b);
  if (!x || !y || x->sheet != y->sheet) return false;
  return x->firstRow <= y->lastRow && y->firstRow <= x->lastRow && x->firstColumn <= y->lastColumn &&
         y->firstColumn <= x->lastColumn;
}

// Writes the trial point into the parameter cells and has the whole host
// application recalculate.
void WriteTrialPoint(const Vector& x) {
  WorksheetFitState& run = Library.wsFit;
  VectorToHostValueGrid(x, run.values, run.rows, run.columns);
  PutMemberById(run.paramRange, dispid::kValue, run.values);
  const HostValue worksheet = GetMemberById(run.paramRange, dispid::kParent);
  const HostValue workbook = GetMember(worksheet, member::kParent);
  const HostValue application = GetMember(workbook, member::kParent);
  (void)GetMember(application, member::kCalculate, {HostValue::Integer(0)});
}

enum class Method { Simplex, Bfgs, Marquardt };

const char* MethodName(Method m) {
  switch (m) {
    case Method::Simplex: return "Simplex";
    case Method::Bfgs: return "BFGS";
    case Method::Marquardt: return "Marquardt";
  }
  return "";
}

// One run: the refusals, preparation, the minimiser, the best point written
// back and the closing question. `result` is null for the simplex, which has
// none.
void RunWorksheetFit(Method method, HostValue* result, const HostValue& objCell, const HostValue& paramRange,
                     std::int32_t maxIter, double tol) {
  if (result) *result = HostValue();
  if (!WithinWorkLimit(maxIter)) {
    if (result) *result = TooLargeResult();
    return;
  }
  Unhandled([&] {
    // Trial points are written as numbers over the whole block: a block
    // that holds the objective, or a formula of its own, would lose those
    // formulas. Such a block is refused before anything is touched.
    if (Overlap(paramRange, objCell)) {
      (void)Ui().MessageBox(kObjectiveInParameters, "Warning", Icon::Warning, Buttons::Ok);
      return;
    }
    if (const auto cell = FirstFormulaCell(paramRange)) {
      (void)Ui().MessageBox(FormulaInParametersMessage(cell->first, cell->second), "Warning", Icon::Warning,
                            Buttons::Ok);
      return;
    }
    // An empty objective is a constant 0 that "converges" at once.
    if (EmptyObjective(objCell)) {
      const std::optional<CellArea> area = AreaOf(objCell);
      (void)Ui().MessageBox(EmptyObjectiveMessage(area ? CellName(area->firstRow, area->firstColumn) : ""), "Warning",
                            Icon::Warning, Buttons::Ok);
      return;
    }
    HostValue saved;
    extended f = 0;
    Vector x;
    PrepareWorksheetFit(paramRange, objCell, saved, f, x);
    try {
      const int n = Library.wsFit.rows * Library.wsFit.columns;
      const numlib::ObjectiveFunc objective = WorksheetObjective;
      numlib::OptimStatus status = numlib::OptimStatus::Ok;
      Matrix h;
      // The minimiser's iterations report; the progress ends before the question.
      CallProgress progress("Ravellon: Fitting parameters");
      if (method == Method::Simplex) {
        status = numlib::SimplexMinimise(objective, x, 1, n, maxIter, tol, f);
      } else {
        numlib::AllocMatrix(h, n, n);
        status =
            method == Method::Bfgs
                ? numlib::BfgsMinimise(objective, numlib::GradientByDifferences, x, 1, n, maxIter, tol, f, h)
                : numlib::MarquardtMinimise(objective, numlib::FiniteDifferenceHessian, x, 1, n, maxIter, tol, f, h);
      }
      progress.Close();
      WriteTrialPoint(x);
      if (Library.autoFitFlag == 0) {
        const bool converged = status == numlib::OptimStatus::Ok;
        if (result && converged) *result = MatrixToHostValue(h, n, n);
        const std::string text = std::string(MethodName(method)) + " procedure " +
                                 (converged ? "has converged" : "did not converge") +
                                 ". Do you want to keep the fitted \r\nparameters ?";
        const Answer answer = Ui().MessageBox(text, converged ? "Confirm" : "Warning",
                                              converged ? Icon::Question : Icon::Warning, Buttons::YesNoCancel);
        if (answer != Answer::Yes) PutMemberById(paramRange, dispid::kValue, saved);
      }
    } catch (...) {
      // A run that fails part way has nothing the user chose to keep.
      try {
        PutMemberById(paramRange, dispid::kValue, saved);
      } catch (...) {}
      throw;
    }
  });
}

}  // namespace

void PrepareWorksheetFit(const HostValue& paramRange, const HostValue& objCell, HostValue& savedValues, long double& f,
                         numlib::Vector& x) {
  WorksheetFitState& run = Library.wsFit;
  const HostValue values = BlockValue(paramRange);
  if (values.IsArray()) {
    run.values = values;
  } else {
    run.values = SingleCell(values);
  }
  savedValues = run.values;
  run.rows = CollectionCount(paramRange, dispid::kRows);
  run.columns = CollectionCount(paramRange, dispid::kColumns);
  run.paramRange = paramRange;
  run.objectiveCell = objCell;
  const std::int64_t n = std::int64_t{run.rows} * run.columns;
  if (run.rows < 1 || run.columns < 1 || n > INT32_MAX) throw HostError("The parameter range is not a block of cells");
  run.objectiveIsFormula = HasFormula(objCell);
  numlib::AllocVector(x, static_cast<int>(n));
  HostValueGridToVector(run.values, x, run.rows, run.columns);
  f = ObjectiveValue(objCell, run.objectiveIsFormula);
}

long double WorksheetObjective(const numlib::Vector& x) {
  const FloatingPointScope scope;
  try {
    WriteTrialPoint(x);
    const extended f = ObjectiveValue(Library.wsFit.objectiveCell, Library.wsFit.objectiveIsFormula);
    CheckFloatingPoint();
    return f;
  } catch (...) {
    ResetFloatingPoint();
    return numlib::kLargestReal;
  }
}

std::string EmptyObjectiveMessage(const std::string& cellName) {
  return "The objective cell " + (cellName.empty() ? std::string() : cellName + " ") +
         "is empty: enter the formula to minimise there, one that refers to the parameter cells.";
}

std::string FormulaInParametersMessage(std::int32_t row, std::int32_t column) {
  return "The parameter range holds a formula (row " + std::to_string(row) + ", column " + std::to_string(column) +
         " of the range): the fit would replace it with a number. Enter the start values as numbers.";
}

QUORBIT_EXPORT std::int16_t SetAutoFit(std::int16_t flag) {
  Library.autoFitFlag = flag;
  return flag;
}

QUORBIT_EXPORT void Protect(HostValue& result, const HostValue& x, HostValue fallback) {
  RunHandled([&] { result = HostValue::Double(static_cast<double>(HostValueToExtended(x))); },
             [&](const std::string&) { result = std::move(fallback); });
}

QUORBIT_EXPORT double TanForm(double x, double lo, double hi) {
  return Unhandled([&] {
    const extended range = static_cast<extended>(hi) - lo;
    return static_cast<double>(std::tan((x - static_cast<extended>(lo)) * kPi / range - kHalfPi));
  });
}

QUORBIT_EXPORT double ArcTanForm(double y, double lo, double hi) {
  return Unhandled([&] {
    return static_cast<double>(
        (std::atan(static_cast<extended>(y)) + kHalfPi) * (static_cast<extended>(hi) - lo) / kPi + lo);
  });
}

QUORBIT_EXPORT void WS_Simplex(const HostValue& objCell, const HostValue& paramRange, std::int32_t maxIter,
                               double tol) {
  RunWorksheetFit(Method::Simplex, nullptr, objCell, paramRange, maxIter, tol);
}

QUORBIT_EXPORT void WS_BFGS(HostValue& result, const HostValue& objCell, const HostValue& paramRange,
                            std::int32_t maxIter, double tol) {
  RunWorksheetFit(Method::Bfgs, &result, objCell, paramRange, maxIter, tol);
}

QUORBIT_EXPORT void WS_Marquardt(HostValue& result, const HostValue& objCell, const HostValue& paramRange,
                                 std::int32_t maxIter, double tol) {
  RunWorksheetFit(Method::Marquardt, &result, objCell, paramRange, maxIter, tol);
}

}  // namespace quorbit
