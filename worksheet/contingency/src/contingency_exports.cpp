#include "quorbit/contingency_exports.h"

#include <cmath>
#include <string>
#include <utility>

#include "numlib/special_functions.h"
#include "numlib/vector_statistics.h"

namespace quorbit {

namespace {

constexpr const char* kNoErrors = "No errors encountered";
constexpr const char* kZeroCells = "!!Some cells have zero value";
constexpr const char* kDimensionsIncorrect = "Error: Dimensions incorrect";

// The 4 x 2 result: the statistic's name and value, the degrees of freedom,
// the upper-tail probability and the report.
HostValue TestTable(const char* name, extended statistic, std::int32_t df, const char* report) {
  const double x = static_cast<double>(statistic);
  HostArray a = HostArray::HostValues(4, 2);
  a.Set(1, 1, HostValue::Text(name));
  a.Set(1, 2, HostValue::Double(x));
  a.Set(2, 1, HostValue::Text("df"));
  a.Set(2, 2, HostValue::Integer(df));
  a.Set(3, 1, HostValue::Text("P value"));
  a.Set(3, 2, HostValue::Double(ChiSquareUpperTail(df, x)));
  a.Set(4, 1, HostValue::Text("Error report"));
  a.Set(4, 2, HostValue::Text(report));
  return HostValue::Array(std::move(a));
}

// (r - 1)(c - 1), the degrees of freedom of an r x c table.
std::int32_t IndependenceDf(std::int32_t r, std::int32_t c) {
  return static_cast<std::int32_t>((std::int64_t{r} - 1) * (std::int64_t{c} - 1));
}

// A single row or column of counts is one classification: a goodness-of-fit
// layout.
bool OneWay(std::int32_t r, std::int32_t c) { return r == 1 || c == 1; }

// The degrees of freedom of the chi-square tests: (r - 1)(c - 1) for a table
// of two or more rows and columns; cells - 1 for a single row or column,
// whose (r - 1)(c - 1) of 0 would leave no P value to speak of.
std::int32_t ChiSquareDf(std::int32_t r, std::int32_t c) {
  return OneWay(r, c) ? static_cast<std::int32_t>(std::int64_t{r} * c - 1) : IndependenceDf(r, c);
}

// Equal expected counts, the total spread evenly over the cells: the null
// hypothesis of a single row or column (its own margins would only give the
// observed counts back).
void EqualExpected(const Matrix& o, std::int32_t rows, std::int32_t cols, Matrix& e) {
  numlib::AllocMatrix(e, rows, cols);
  extended n = 0;
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) n += o[i][j];
  if (n <= 0) return;
  const extended each = n / (static_cast<extended>(rows) * cols);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) e[i][j] = each;
}

// A negative count is no count: a table holding one gives the export's
// failure value rather than a statistic (its margins could still look
// plausible) or a report of zero cells.
bool HasNegativeCount(const Matrix& m, std::int32_t rows, std::int32_t cols) {
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j)
      if (m[i][j] < 0) return true;
  return false;
}

struct ChiSquareSum {
  extended x = 0;
  bool zero = false;       // some cell has E <= 0 (and was skipped)
  bool belowFive = false;  // some counted cell has E < 5
};

// Sum of (O - E)^2 / E, or with Yates' correction (|O - E| - 0.5)^2 / E,
// over the cells with E > 0, in row order.
ChiSquareSum PearsonSum(const Matrix& observed, const Matrix& expected, std::int32_t r, std::int32_t c, bool yates) {
  ChiSquareSum sum;
  for (std::int32_t i = 1; i <= r; ++i) {
    for (std::int32_t j = 1; j <= c; ++j) {
      const extended e = expected[i][j];
      if (e <= 0) {
        sum.zero = true;
        continue;
      }
      const extended d = observed[i][j] - e;
      const extended dev = yates ? std::fabs(d) - 0.5L : d;
      sum.x += dev * dev / e;
      if (e < 5) sum.belowFive = true;
    }
  }
  return sum;
}

}  // namespace

void ExpectedFrequencies(const Matrix& o, std::int32_t rows, std::int32_t cols, Matrix& e) {
  numlib::AllocMatrix(e, rows, cols);
  Vector r(rows);
  Vector c(cols);
  Vector row(cols);
  for (std::int32_t i = 1; i <= rows; ++i) {
    for (std::int32_t j = 1; j <= cols; ++j) {
      row[j] = o[i][j];
      c[j] += o[i][j];
    }
    r[i] = numlib::VectorSum(row, 1, cols);
  }
  const extended n = numlib::VectorSum(r, 1, rows);
  if (n <= 0) return;
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) e[i][j] = r[i] * c[j] / n;
}

double ChiSquareUpperTail(std::int32_t df, double x) {
  // The upper tail itself rather than 1 - P: small probabilities keep their
  // digits instead of vanishing in the subtraction.
  return static_cast<double>(numlib::UpperIncompleteGamma(static_cast<extended>(df) / 2, static_cast<extended>(x) / 2));
}

bool GoodnessOfFitG(const Matrix& observed, const Matrix& expected, std::int32_t rows, extended& q, extended& g,
                    std::int32_t cols) {
  bool ok = true;
  extended n = 0;
  std::int64_t k = 0;
  for (std::int32_t i = 1; i <= rows; ++i) {
    for (std::int32_t j = 1; j <= cols; ++j) {
      const extended o = observed[i][j];
      const extended e = expected[i][j];
      n += o;
      ++k;
      if (e > 0 && o > 0) {
        g += o * std::log(o / e);
      } else {
        ok = false;
      }
    }
  }
  g = 2 * g;
  q = static_cast<extended>(k + 1) / (6 * n) + 1;
  return ok;
}

QUORBIT_EXPORT void dChiTest(HostValue& result, const HostValue& table) {
  Unhandled([&] {
    Matrix o;
    std::int32_t r = 0, c = 0;
    if (!RangeToMatrix(table, o, r, c)) return;
    if (HasNegativeCount(o, r, c)) {
      result = HandlerValue();
      return;
    }
    Matrix e;
    if (OneWay(r, c)) {
      EqualExpected(o, r, c, e);
    } else {
      ExpectedFrequencies(o, r, c, e);
    }
    const std::int32_t df = ChiSquareDf(r, c);
    const bool yates = r == 2 && c == 2;  // df 1 of a 2 x 2 table, not of two classes
    const ChiSquareSum sum = PearsonSum(o, e, r, c, yates);
    HostValue out = TestTable(yates ? "Chi2 (with Yates continuity correction)" : "Chi2 (Pearson's)", sum.x, df,
                              sum.zero ? kZeroCells : kNoErrors);
    CheckFloatingPoint();  // a fault leaves the result as it was
    result = std::move(out);
  });
}

QUORBIT_EXPORT void dChiTestP(HostValue& result, const HostValue& observed, const HostValue& expected) {
  ExportHandler(result, HandlerValue(kDllMemError), [&] {
    Matrix o, e;
    std::int32_t r = 0, c = 0, re = 0, ce = 0;
    if (!RangeToMatrix(observed, o, r, c) || !RangeToMatrix(expected, e, re, ce)) return;
    // Tables of two shapes cannot be compared: say so rather than report a
    // statistic of 0 with "No errors encountered".
    if (!SameShape(r, c, re, ce)) {
      result = HostValue::Text(kDimensionsIncorrect);
      return;
    }
    if (HasNegativeCount(o, r, c) || HasNegativeCount(e, re, ce)) {
      result = HandlerValue(kDllMemError);
      return;
    }
    const ChiSquareSum sum = PearsonSum(o, e, r, c, false);
    const char* report = sum.zero ? kZeroCells : sum.belowFive ? "Some expected < 5" : kNoErrors;
    result = TestTable("Chi2", sum.x, ChiSquareDf(r, c), report);
  });
}

QUORBIT_EXPORT void dGTest(HostValue& result, const HostValue& table) {
  Unhandled([&] {
    Matrix observed;
    std::int32_t r = 0, c = 0;
    if (!RangeToMatrix(table, observed, r, c)) return;
    if (HasNegativeCount(observed, r, c)) {
      result = HandlerValue();
      return;
    }
    Vector rowTotals(r), columnTotals(c);
    extended s = 0, n = 0;
    bool zero = false;
    for (std::int32_t i = 1; i <= r; ++i) {
      for (std::int32_t j = 1; j <= c; ++j) {
        const extended o = observed[i][j];
        if (o <= 0) {
          zero = true;
          continue;
        }
        s += o * std::log(o);
        rowTotals[i] += o;
        columnTotals[j] += o;
        n += o;
      }
    }
    // An empty row or column (or table) is a logarithm of 0 or a division by
    // 0 below: a fault that passes to the caller.
    const extended t = n * std::log(n);
    extended sr = 0, ir = 0, sc = 0, ic = 0;
    for (std::int32_t i = 1; i <= r; ++i) {
      sr += rowTotals[i] * std::log(rowTotals[i]);
      ir += 1 / rowTotals[i];
    }
    for (std::int32_t j = 1; j <= c; ++j) {
      sc += columnTotals[j] * std::log(columnTotals[j]);
      ic += 1 / columnTotals[j];
    }
    const std::int32_t df = IndependenceDf(r, c);
    const extended q = 1 + (n * ir - 1) * (n * ic - 1) / (6 * static_cast<extended>(df) * n);
    const extended g = 2 * (s - sr - sc + t) / q;
    HostValue out =
        TestTable("G (adj)", g, df, zero ? "!!Some cells have zero value - results not meaningful" : kNoErrors);
    CheckFloatingPoint();  // a fault leaves the result as it was
    result = std::move(out);
  });
}

QUORBIT_EXPORT void dGTestP(HostValue& result, const HostValue& observed, const HostValue& expected) {
  ExportHandler(result, HandlerValue(kDllMemError), [&] {
    Matrix o, e;
    std::int32_t r = 0, c = 0, re = 0, ce = 0;
    if (!RangeToMatrix(observed, o, r, c) || !RangeToMatrix(expected, e, re, ce)) return;
    // Adequacy of the expected counts; the number of classes is the number of
    // Expected's columns, and the last cell that matches decides.
    const char* report = kNoErrors;
    for (std::int32_t i = 1; i <= re; ++i) {
      for (std::int32_t j = 1; j <= ce; ++j) {
        if (ce < 5 && e[i][j] < 5) report = "Classes < 5 and some expected < 5";
        if (ce >= 5 && e[i][j] < 3) report = "Classes >= 5 but some expected < 3";
      }
    }
    if (!SameShape(r, c, re, ce)) {
      result = HostValue::Text(kDimensionsIncorrect);
      return;
    }
    extended q = 0, g = 0;
    if (!GoodnessOfFitG(o, e, r, q, g, c)) {
      result = HostValue::Text("Error: Can't take log of non-positive number");
      return;
    }
    if (q == 0) {
      result = HostValue::Text("Error: Check expected frequencies");
      return;
    }
    result = TestTable("G (adj)", g / q, static_cast<std::int32_t>(std::int64_t{r} * c - 1), report);
  });
}

}  // namespace quorbit
