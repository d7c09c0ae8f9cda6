/*
 * Tests dODEIntegrate and dODEIntegrateX by building host values with Column, T and D, calling the
 * function, and reading back the result table. In a successful result, row 0 holds the headings
 * ("T", then the state names) and each later row holds one stored point. A failure comes back as a
 * 1 x 1 text table, and bad input comes back as an integer error value. Message, Cell and LastRow
 * read these shapes, and each call overwrites the r it is given.
 */
#include "quorbit/ode_integration.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quorbit/bad_input_table.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using namespace testing_support;

// Gives the text of a one-cell result (rows 1..1, column upper bound 1); anything else shows as
// "(a table)". A success where a failure was expected then fails the comparison instead of reading
// a heading.
std::string Message(const HostValue& r) {
  const HostArray& a = r.AsArray();
  // A successful result starts at row 0, so its lower row bound alone sends it to "(a table)".
  if (a.Bound(1).lower != 1 || a.Bound(1).upper != 1 || a.Bound(2).upper != 1) return "(a table)";
  return a.Get(1, 1).AsText();
}
// Row 0 holds heading texts, so numeric reads use rows 1 and up.
double Cell(const HostValue& r, int i, int j) { return r.AsArray().Get(i, j).AsDouble(); }
// Row 0 is the heading, so the upper row bound equals the number of stored points.
std::int32_t LastRow(const HostValue& r) { return r.AsArray().Bound(1).upper; }

// x' = y, y' = -w x + T with w = 4, x(0) = 1, y(0) = 0.
struct Oscillator {
  // The equations name the states, the parameter w and the time T. A single parameter name and
  // value each stand as a one-item list.
  HostValue states = Column({T("x"), T("y")});
  HostValue equations = Column({T("y"), T("-w * x + T")});
  HostValue initial = Column({D(1), D(0)});
  HostValue paramNames = T("w");
  HostValue paramValues = D(4);
};

TEST(ODEIntegrate, FixedStepsGiveTheRungeKuttaSolutionAtEveryStep) {
  Oscillator o;
  HostValue r;
  // A single number as the step argument means that many fixed steps: 10 steps over 0..1 gives h =
  // 0.1, and method 0 integrates.
  dODEIntegrate(r, o.states, o.equations, o.initial, o.paramNames, o.paramValues, 0, 1, D(10), 0);
  const HostArray& a = r.AsArray();
  // Rows run 0..11: the heading row plus 11 points, the start and one per step.
  ASSERT_EQ(a.Bound(1), (ArrayBound{0, 11}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 3}));
  EXPECT_EQ(a.Get(0, 1).AsText(), "T");
  EXPECT_EQ(a.Get(0, 2).AsText(), "x");
  EXPECT_EQ(a.Get(0, 3).AsText(), "y");
  // Row i holds time (i - 1) * 0.1, so row 6 is T = 0.5 and row 11 is T = 1.
  for (int i = 1; i <= 11; ++i) EXPECT_NEAR(Cell(r, i, 1), (i - 1) / 10.0, 1e-15);
  // The first point is the initial value itself, compared exactly.
  EXPECT_EQ(Cell(r, 1, 2), 1.0);
  // The classical scheme with h = 0.1 in 40-digit arithmetic (mpmath):
  //   after 5 steps x = 0.56012941803472223, y = -1.5680020882818195
  //   after 10 steps x = -0.27978413683941501, y = -1.4645784155298094
  EXPECT_NEAR(Cell(r, 6, 2), 0.56012941803472223, 1e-14);
  EXPECT_NEAR(Cell(r, 6, 3), -1.5680020882818195, 1e-14);
  EXPECT_NEAR(Cell(r, 11, 2), -0.27978413683941501, 1e-14);
  EXPECT_NEAR(Cell(r, 11, 3), -1.4645784155298094, 1e-14);
}

TEST(ODEIntegrate, ListsComeFromWorksheetRanges) {
  auto sheet = Worksheet::Create();
  // Column 1 holds the names N, K and r. Row 1 column 2 holds the equation and column 3 the start
  // 10. Rows 2 and 3 of column 2 hold K = 100 and r = 0.5.
  sheet->Fill(1, 1, {{T("N"), T("r*N*(1-N/K)"), D(10)}, {T("K"), D(100), T("")}, {T("r"), D(0.5), T("")}});
  HostValue r;
  // One state: the single cells as lists; the parameters as a two-row column.
  dODEIntegrate(r, sheet->Range(1, 1, 1, 1), sheet->Range(1, 2, 1, 2), sheet->Range(1, 3, 1, 3),
                sheet->Range(2, 1, 3, 1), sheet->Range(2, 2, 3, 2), 0, 10, D(200), 0);
  // 200 fixed steps over 0..10 give h = 0.05 and 201 stored points.
  ASSERT_EQ(LastRow(r), 201);
  // The logistic curve: N(10) = 100 / (1 + 9 e^-5).
  EXPECT_NEAR(Cell(r, 201, 2), 100 / (1 + 9 * std::exp(-5.0)), 1e-7);
}

TEST(ODEIntegrate, AdaptiveSchemeKeepsItsAccuracyForwardsAndBackwards) {
  HostValue r;
  // A save interval below the first step keeps every point, the start included.
  const HostValue steps = Column({D(1e-9), D(0.01), D(1e-9), D(1000), D(1e-12)});
  // y' = -1.5 y from y(0) = 2, so every stored point is compared with 2 e^(-1.5 T).
  dODEIntegrate(r, T("y"), T("-k*y"), D(2), T("k"), D(1.5), 0, 2, steps, 0);
  const std::int32_t last = LastRow(r);
  ASSERT_GT(last, 3);
  EXPECT_EQ(Cell(r, 1, 1), 0.0);
  // The last stored time lands on T1 = 2 to within a few ulps.
  EXPECT_DOUBLE_EQ(Cell(r, last, 1), 2.0);
  for (int i = 1; i <= last; ++i) EXPECT_NEAR(Cell(r, i, 2), 2 * std::exp(-1.5 * Cell(r, i, 1)), 1e-8) << i;

  // T1 < T0: negative steps from T0 = 2 back to 0.
  dODEIntegrate(r, T("y"), T("-k*y"), D(2 * std::exp(-3.0)), T("k"), D(1.5), 2, 0, steps, 0);
  // Starting from 2 e^-3 at T = 2 and running back to 0 should return y(0) = 2.
  const std::int32_t back = LastRow(r);
  EXPECT_EQ(Cell(r, 1, 1), 2.0);
  EXPECT_LT(Cell(r, 2, 1), 2.0);
  EXPECT_EQ(Cell(r, back, 1), 0.0);
  EXPECT_NEAR(Cell(r, back, 2), 2.0, 1e-7);
}

TEST(ODEIntegrate, AdaptiveStorageFollowsTheSaveIntervalAndThePointLimit) {
  HostValue r;
  // At most 4 points: 3 while running, then the end point.
  dODEIntegrate(r, T("y"), T("1"), D(0), T("k"), D(1), 0, 5, Column({D(1e-6), D(0.1), D(0), D(4), D(1e-9)}), 0);
  ASSERT_EQ(LastRow(r), 4);
  EXPECT_EQ(Cell(r, 4, 1), 5.0);
  EXPECT_NEAR(Cell(r, 4, 2), 5.0, 1e-12);
  // No points at all: the heading row only.
  dODEIntegrate(r, T("y"), T("1"), D(0), T("k"), D(1), 0, 5, Column({D(1e-6), D(0.1), D(0), D(0), D(1e-9)}), 0);
  EXPECT_EQ(LastRow(r), 0);
  EXPECT_EQ(r.AsArray().Get(0, 2).AsText(), "y");
  // A negative limit keeps the end point only.
  dODEIntegrate(r, T("y"), T("1"), D(0), T("k"), D(1), 0, 5, Column({D(1e-6), D(0.1), D(0), D(-3), D(1e-9)}), 0);
  ASSERT_EQ(LastRow(r), 1);
  EXPECT_EQ(Cell(r, 1, 1), 5.0);
  // A save interval of 2 keeps points at least 2 apart.
  dODEIntegrate(r, T("y"), T("1"), D(0), T("k"), D(1), 0, 10, Column({D(1e-6), D(0.1), D(2), D(100), D(1e-9)}), 0);
  // Only gaps before the last row are checked; the end point is stored whatever its distance from
  // the one before.
  for (int i = 2; i < LastRow(r); ++i) EXPECT_GT(Cell(r, i, 1) - Cell(r, i - 1, 1), 2.0);
}

TEST(ODEIntegrate, DifferenceEquationsStepThroughTheRoundedTimes) {
  HostValue r;
  // Logistic map x_t = x_{t-1} + 1.5 x_{t-1} (1 - x_{t-1}) from 0.1 (exact decimals, mpmath):
  // 0.235, 0.5046625, 0.879629891640625, 1.038451609700016. The second state
  // adds the time of the value being computed: 1 + 2 + 3 + 4.
  dODEIntegrate(r, Column({T("x"), T("s")}), Column({T("r*x*(1-x)"), T("T")}), Column({D(0.1), D(0)}), T("r"), D(1.5),
                0.4, 3.6, D(10), 1);
  ASSERT_EQ(LastRow(r), 5);
  const double x[] = {0.1, 0.235, 0.5046625, 0.879629891640625, 1.038451609700016};
  const double s[] = {0, 1, 3, 6, 10};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Cell(r, i, 1), i - 1);
    EXPECT_NEAR(Cell(r, i, 2), x[i - 1], 1e-15);
    EXPECT_EQ(Cell(r, i, 3), s[i - 1]);
  }
  // The adaptive scheme takes precedence over the method.
  dODEIntegrate(r, T("y"), T("1"), D(0), T("k"), D(1), 0, 5, Column({D(1e-6), D(0.1), D(0), D(4), D(1e-9)}), 1);
  EXPECT_EQ(LastRow(r), 4);
}

TEST(ODEIntegrate, StepShapesOtherThanOneNumberOrAColumnOfFiveGiveAHundredSteps) {
  // A 1 x 5 row is not a column of five, so it falls back to 100 fixed steps: 101 points.
  HostArray row = HostArray::Doubles(1, 5);
  for (int j = 1; j <= 5; ++j) row.SetDouble(1, j, 1e-6);
  HostValue r;
  dODEIntegrate(r, T("y"), T("1"), D(0), T("k"), D(1), 0, 1, HostValue::Array(row), 0);
  EXPECT_EQ(LastRow(r), 101);
  // A two-entry column also falls back to 100 steps.
  dODEIntegrate(r, T("y"), T("1"), D(0), T("k"), D(1), 0, 1, Column({D(3), D(4)}), 0);
  EXPECT_EQ(LastRow(r), 101);
  // 2.5 fixed steps round to 2.
  dODEIntegrate(r, T("y"), T("1"), D(0), T("k"), D(1), 0, 1, D(2.5), 0);
  EXPECT_EQ(LastRow(r), 3);
}

TEST(ODEIntegrate, FailuresGiveTheirMessages) {
  const char* dimension = "Dimension Error: State variables, ODE's, InitConds must be same size vectors";
  const char* params = "Dimension Error: Parameter names and values must be same size vectors";
  const char* unknown = "Unknown integration error";
  const char* minStep = "Min step size too large";
  // Its fifth entry, 0.05, is the smallest allowed step. The stiff case below needs steps far
  // smaller than that.
  const HostValue five = Column({D(1e-10), D(0.1), D(0), D(100), D(0.05)});
  // Each case lists the expected message. Some depend on which check comes first: a text start
  // value gives the dimension message, not an evaluation error.
  struct Case {
    HostValue states, equations, initial, names, values, steps;
    double t0, t1;
    std::int32_t method;
    std::string message;
  } cases[] = {
      {T("y"), T("1"), D(0), T("k"), D(1), T("ten"), 0, 1, 0, "Error in step specifications"},
      {Column({T("x"), T("y")}), T("1"), Column({D(0), D(0)}), T("k"), D(1), D(10), 0, 1, 0, dimension},
      {T("y"), T("1"), Column({D(0), D(0)}), T("k"), D(1), D(10), 0, 1, 0, dimension},
      {T("y"), T("1"), T("zero"), T("k"), D(1), D(10), 0, 1, 0, dimension},
      {T("y"), T("1"), D(0), Column({T("a"), T("b")}), D(1), D(10), 0, 1, 0, params},
      {T("y"), T("1"), D(0), T("k"), T("one"), D(10), 0, 1, 0, params},
      {Column({T("x"), T("y")}), Column({T("y"), T("-x+")}), Column({D(0), D(0)}), T("k"), D(1), D(10), 0, 1, 0,
       "Equation 2 can't be evaluated"},
      {T("y"), T("q*y"), D(0), T("k"), D(1), D(10), 0, 1, 0, "Equation 1 can't be evaluated"},
      {T("y"), T("1"), D(0), T("bad name"), D(1), D(10), 0, 1, 0, "Equation 1 can't be evaluated"},
      {T("y"), T("1"), D(0), T(""), D(1), D(10), 0, 1, 0, "Equation 1 can't be evaluated"},
      // The needed step falls below the smallest allowed one.
      {T("y"), T("-1000*k*y"), D(1), T("k"), D(1), five, 0, 1, 0, minStep},
      // A step too small to advance the time.
      {T("y"), T("1"), D(0), T("k"), D(1), D(10), 1e20, 1e20 + 1, 0, minStep},
      // Arithmetic faults and impossible step counts.
      {T("y"), T("1/(y-1)"), D(1), T("k"), D(1), D(10), 0, 1, 0, unknown},
      {T("y"), T("ln(y)"), D(0), T("k"), D(1), D(10), 0, 1, 0, unknown},
      {T("y"), T("1"), D(0), T("k"), D(1), D(0), 0, 1, 0, unknown},
      {T("y"), T("1"), D(0), T("k"), D(1), D(-5), 0, 1, 0, unknown},
      {T("y"), T("1"), D(0), T("k"), D(1), D(1e12), 0, 1, 0, unknown},
      {T("y"), T("1"), D(0), T("k"), D(1), D(4e9), 0, 1, 0, unknown},
      {T("y"), T("1"), D(0), T("k"), D(1), D(10), 0, 1e15, 1, unknown},
      {T("y"), T("1"), D(0), T("k"), D(1), D(10), 5, 0, 1, unknown},
  };
  // r is preset to -1 for every case, so what Message reads comes only from that case's call.
  for (const Case& c : cases) {
    HostValue r = D(-1);
    dODEIntegrate(r, c.states, c.equations, c.initial, c.names, c.values, c.t0, c.t1, c.steps, c.method);
    EXPECT_EQ(Message(r), c.message) << c.message;
  }
}

// Bad input of the family, each with its error value: a table past the work
// limit gives 999996 at once; NaN and infinite cells are not numbers.
TEST(ODEIntegrate, BadInputGivesTheErrorValue) {
  HostValue r;
  // Returns a thunk that captures r by reference and the three inputs by value, so the table can
  // hold each case and run it later. Each run resets r to -1 first.
  auto integrate = [&r](HostValue initial, HostValue values, HostValue steps) {
    return [&r, initial, values, steps] {
      r = D(-1);
      dODEIntegrate(r, T("y"), T("k*y"), initial, T("k"), values, 0, 1, steps, 0);
      return r;
    };
  };
  // Builds the one-cell text table that a failure returns, so expected messages compare as whole
  // values.
  auto message = [](const char* text) {
    HostArray a = HostArray::HostValues(1, 1);
    a.Set(1, 1, T(text));
    return HostValue::Array(std::move(a));
  };
  // 1 << 24 = 16777216 fixed steps gives 999996 at once. A NaN start or an infinite parameter is
  // reported with the dimension messages, and a negative infinite step count with the step
  // message.
  const std::vector<testing_support::BadInput> table = {
      {"2^24 fixed steps: the table past the limit", integrate(D(1), D(1), D(1 << 24)), HostValue::Integer(999996)},
      {"a NaN start", integrate(D(testing_support::kNaN), D(1), D(10)),
       message("Dimension Error: State variables, ODE's, InitConds must be same size vectors")},
      {"an infinite parameter", integrate(D(1), D(testing_support::kInf), D(10)),
       message("Dimension Error: Parameter names and values must be same size vectors")},
      {"an infinite step count", integrate(D(1), D(1), D(-testing_support::kInf)),
       message("Error in step specifications")},
      {"dODEIntegrateX past the limit",
       [&r] {
         // Two requested times, but 1 << 24 steps puts the table past the limit.
         dODEIntegrateX(r, T("y"), T("1"), D(0), T("k"), D(1), Column({D(0), D(1)}), D(1 << 24));
         return r;
       },
       HostValue::Integer(999996)},
      {"dODEIntegrateX times that are not numbers",
       [&r] {
         // r is cleared first, so 999996 can come only from this call.
         r = HostValue();
         dODEIntegrateX(r, T("y"), T("1"), D(0), T("k"), D(1), Column({D(0), T("1")}), D(10));
         return r;
       },
       HostValue::Integer(999996)},
      // Times whose columns or rows end below 1: there is no first column to read.
      {"dODEIntegrateX times without a column 1",
       [&r] {
         // Columns -2..0 leave no column 1 to read the times from, giving 999997 rather than
         // 999996.
         dODEIntegrateX(r, T("y"), T("1"), D(0), T("k"), D(1),
                        HostValue::Array(HostArray(kVarDouble, {ArrayBound{1, 3}, ArrayBound{-2, 0}})), D(10));
         return r;
       },
       HostValue::Integer(999997)},
      {"dODEIntegrateX times without a row 1",
       [&r] {
         dODEIntegrateX(r, T("y"), T("1"), D(0), T("k"), D(1),
                        HostValue::Array(HostArray(kVarDouble, {ArrayBound{-2, 0}, ArrayBound{1, 1}})), D(10));
         return r;
       },
       HostValue::Integer(999997)},
  };
  testing_support::ExpectErrorValues(table);
}

TEST(ODEIntegrateX, GivesTheStatesAtTheRequestedTimesSorted) {
  // The times are given unsorted as 0.7, 0.2, 0.5, 0.45 and come back ascending. The initial
  // values hold at the smallest time: y = 3 + T - 0.2 is 3 at T = 0.2.
  HostValue r;
  // y' = 1 from 3: the spline through a straight line reproduces it.
  dODEIntegrateX(r, Column({T("y"), T("z")}), Column({T("1"), T("2*T")}), Column({D(3), D(0)}), T("k"), D(1),
                 Column({D(0.7), D(0.2), D(0.5), D(0.45)}), D(20));
  const HostArray& a = r.AsArray();
  // Row 0 holds the headings and rows 1..4 hold the four requested times. The columns are T, y and
  // z.
  ASSERT_EQ(a.Bound(1), (ArrayBound{0, 4}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 3}));
  EXPECT_EQ(a.Get(0, 1).AsText(), "T");
  EXPECT_EQ(a.Get(0, 3).AsText(), "z");
  const double times[] = {0.2, 0.45, 0.5, 0.7};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Cell(r, i, 1), times[i - 1]);
    EXPECT_NEAR(Cell(r, i, 2), 3 + times[i - 1] - 0.2, 1e-12);
    // z = T^2 - 0.04: the spline through 21 points of a parabola.
    EXPECT_NEAR(Cell(r, i, 3), times[i - 1] * times[i - 1] - 0.04, 1e-4);
  }
}

TEST(ODEIntegrateX, AFailedIntegrationGivesAnEmptyTable) {
  HostValue r;
  // The equation names q, which is neither a state nor a parameter, so integration fails. The
  // result is still a table shaped by the three times (rows 0..3), but with one empty column
  // instead of a message.
  dODEIntegrateX(r, T("y"), T("q"), D(0), T("k"), D(1), Column({D(1), D(2), D(3)}), D(10));
  const HostArray& a = r.AsArray();
  ASSERT_EQ(a.Bound(1), (ArrayBound{0, 3}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 1}));
  for (int i = 0; i <= 3; ++i) EXPECT_TRUE(a.Get(i, 1).IsEmpty());
}

}  // namespace
}  // namespace quorbit
