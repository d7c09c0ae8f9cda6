// Distance matrices and large-result output.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "numlib/vector_statistics.h"
#include "quorbit/distance_matrices.h"
#include "quorbit/parser_setup.h"

namespace quorbit {

// ---- output of large results ---------------------------------------------------------

void FileDistanceMatrix(HostValue& v, std::string_view name) {
  std::string path;
  WriteMatrixTempFile(v, name, path);
  HostArray filed = HostArray::HostValues(2, 1);
  filed.Set(1, 1, HostValue::Text("Distance matrix filed as " + path));
  filed.Set(2, 1, HostValue::Text(path));
  v = HostValue::Array(std::move(filed));
}

void EmitMatrixResult(HostValue& v, std::int32_t toFile, HostValue& result) {
  if (toFile != 0) {
    FileDistanceMatrix(v, {});
  } else if (CellCount(v) > MaxResultCells()) {
    CopyMatrixToClipboard(v);
  }
  result = std::move(v);
}

// ---- shared pieces ------------------------------------------------------------------------

void CountBinaryMatches(const extended* x, const extended* y, std::int32_t& a, std::int32_t& b, std::int32_t& c,
                        std::int32_t& d, std::int32_t n) {
  a = b = c = d = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    const extended xk = x[k];
    const extended yk = y[k];
    if (xk > 0) {
      if (yk > 0)
        ++a;
      else if (yk == 0)
        ++c;
    } else if (xk == 0) {
      if (yk > 0)
        ++b;
      else if (yk == 0)
        ++d;
    }
  }
}

namespace {

bool CellIsNumber(const HostValue& cell) {
  try {
    double value = 0;
    return TextToDouble(HostValueToText(cell), value);
  } catch (const HostError&) {
    return false;
  }
}

}  // namespace

bool CheckRaggedColumns(const HostValue& v, std::int32_t method) {
  if (!v.IsArray() || v.AsArray().Dimensions() != 2) return false;
  if (method != 1 && method != 4) return true;
  const HostArray& a = v.AsArray();
  const ArrayBound rows = a.Bound(1);
  const ArrayBound cols = a.Bound(2);
  for (std::int32_t c = cols.lower; c <= cols.upper; ++c)
    for (std::int32_t r = rows.lower; r < rows.upper; ++r)
      if (!CellIsNumber(a.Get(r, c)) && CellIsNumber(a.Get(r + 1, c))) return false;
  return true;
}

namespace {

// The shape every quantitative export shares: the table converted, the
// lower triangle of the n x n array filled by cell(row j, row i, p) for
// i = 1..n, j = 1..i, and the array emitted; a table of more rows than the
// work limit allows as an n x n array gives 999996 at once.
template <class Cell>
void LowerTriangleExport(HostValue& result, const HostValue& data, std::int32_t toFile, Cell cell) {
  ExportHandler(result, HandlerValue(), [&] {
    Matrix m;
    std::int32_t n = 0;
    std::int32_t p = 0;
    if (!RangeToMatrix(data, m, n, p)) return;
    if (!WithinWorkLimit(n, n)) {
      result = TooLargeResult();
      return;
    }
    HostArray a = HostArray::Doubles(n, n);
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= i; ++j) a.SetDouble(i, j, static_cast<double>(cell(m[j], m[i], p)));
    HostValue v = HostValue::Array(std::move(a));
    EmitMatrixResult(v, toFile, result);
  });
}

// A measure on the presence/absence counts of the pair.
template <class Measure>
void BinaryExport(HostValue& result, const HostValue& data, std::int32_t toFile, Measure measure) {
  LowerTriangleExport(result, data, toFile, [&](const extended* x, const extended* y, std::int32_t p) {
    std::int32_t a, b, c, d;
    CountBinaryMatches(x, y, a, b, c, d, p);
    return measure(extended(a), extended(b), extended(c), extended(d));
  });
}

}  // namespace

// ---- exports ---------------------------------------------------------------------------------

QUORBIT_EXPORT void dEuclidean(HostValue& result, const HostValue& data, std::int32_t toFile) {
  LowerTriangleExport(result, data, toFile, [](const extended* x, const extended* y, std::int32_t p) {
    extended s = 0;
    for (std::int32_t k = 1; k <= p; ++k) s += (x[k] - y[k]) * (x[k] - y[k]);
    return std::sqrt(s);
  });
}

QUORBIT_EXPORT void dMeanCensoredEuclidean(HostValue& result, const HostValue& data, std::int32_t toFile) {
  LowerTriangleExport(result, data, toFile, [](const extended* x, const extended* y, std::int32_t p) {
    extended s = 0;
    std::int32_t m = 0;
    for (std::int32_t k = 1; k <= p; ++k) {
      s += (x[k] - y[k]) * (x[k] - y[k]);
      if (x[k] > 0 || y[k] > 0) ++m;
    }
    return std::sqrt(s / extended(m));
  });
}

QUORBIT_EXPORT void dBrayCurtis(HostValue& result, const HostValue& data, std::int32_t toFile) {
  LowerTriangleExport(result, data, toFile, [](const extended* x, const extended* y, std::int32_t p) {
    extended difference = 0;
    extended total = 0;
    for (std::int32_t k = 1; k <= p; ++k) {
      difference += std::fabs(x[k] - y[k]);
      total += x[k] + y[k];
    }
    return difference / total;
  });
}

QUORBIT_EXPORT void dCanberra(HostValue& result, const HostValue& data, std::int32_t toFile) {
  LowerTriangleExport(result, data, toFile, [](const extended* x, const extended* y, std::int32_t p) {
    extended s = 0;
    for (std::int32_t k = 1; k <= p; ++k) s += SafeDivide(std::fabs(x[k] - y[k]), x[k] + y[k]);
    return s / extended(p);  // the mean over the attributes: other rows do not change it
  });
}

QUORBIT_EXPORT void dCYD(HostValue& result, const HostValue& data, std::int32_t toFile) {
  LowerTriangleExport(result, data, toFile, [](const extended* x, const extended* y, std::int32_t p) {
    // As Cao et al. (1997) recommend (and R's vegan does), an absence (a
    // zero abundance) is taken as 0.1 in every term of the pair; an attribute
    // absent from both rows adds nothing but still counts in the divisor.
    constexpr extended kAbsence = 0.1L;
    extended t = 0;
    for (std::int32_t k = 1; k <= p; ++k) {
      if (x[k] == 0 && y[k] == 0) continue;
      const extended a = x[k] == 0 ? kAbsence : x[k];
      const extended b = y[k] == 0 ? kAbsence : y[k];
      const extended s = a + b;
      t += (s * std::log10(s / 2) - a * std::log10(b) - b * std::log10(a)) / s;
    }
    return t / extended(p);  // the mean over all the attributes
  });
}

QUORBIT_EXPORT void dJaccard(HostValue& result, const HostValue& data, std::int32_t toFile) {
  BinaryExport(result, data, toFile,
               [](extended a, extended b, extended c, extended) { return 1 - SafeDivide(a, a + b + c); });
}

QUORBIT_EXPORT void dSorenson(HostValue& result, const HostValue& data, std::int32_t toFile) {
  BinaryExport(result, data, toFile,
               [](extended a, extended b, extended c, extended) { return 1 - 2 * a / (2 * a + b + c); });
}

QUORBIT_EXPORT void dSimpleMatching(HostValue& result, const HostValue& data, std::int32_t toFile) {
  BinaryExport(result, data, toFile,
               [](extended a, extended b, extended c, extended d) { return 1 - (a + d) / (a + b + c + d); });
}

// The product a d is formed in extended precision, so that tables of many
// columns (a d beyond 2^31) keep their proper value.
QUORBIT_EXPORT void dBUB(HostValue& result, const HostValue& data, std::int32_t toFile) {
  BinaryExport(result, data, toFile, [](extended a, extended b, extended c, extended d) {
    const extended root = std::sqrt(a * d);
    return 1 - (root + a) / (root + a + b + c);
  });
}

QUORBIT_EXPORT void dPheloung(HostValue& result, const HostValue& reference, const HostValue& targets) {
  ExportHandler(result, HandlerValue(), [&] {
    Matrix ref;
    Matrix tar;
    std::int32_t r = 0, u = 0, rt = 0, q = 0;
    if (!RangeToMatrix(reference, ref, r, u) || !RangeToMatrix(targets, tar, rt, q)) return;
    if (rt != r) return;
    Vector variance(r);
    Vector row(u);
    for (std::int32_t h = 1; h <= r; ++h) {
      for (std::int32_t k = 1; k <= u; ++k) row[k] = ref[h][k];
      variance[h] = numlib::PopulationVariance(row, 1, u, numlib::VectorMean(row, 1, u));
    }
    HostArray scores = HostArray::HostValues(1, q);
    for (std::int32_t t = 1; t <= q; ++t) {
      extended dMin = std::numeric_limits<extended>::max();
      for (std::int32_t k = 1; k <= u; ++k) {
        extended dist = 0;
        for (std::int32_t h = 1; h <= r; ++h) {
          const extended diff = tar[h][t] - ref[h][k];
          dist += diff * diff / variance[h];
        }
        if (dist < dMin) dMin = dist;
      }
      const extended score = std::trunc(10 * (1 - std::sqrt(dMin / extended(r))));
      // A score beyond the 32-bit range (a target far off every reference
      // item on an attribute of tiny variance) is an error, not a wrapped one.
      if (!(score >= std::numeric_limits<std::int32_t>::min() && score <= std::numeric_limits<std::int32_t>::max()))
        throw MathError("Climate-match score out of range");
      scores.Set(1, t, HostValue::Integer(static_cast<std::int32_t>(score)));
    }
    result = HostValue::Array(std::move(scores));
  });
}

// ---- user formulas on presence/absence counts ------------------------------------------------

namespace {

// The variables of a distance formula: the pair's counts a, b, c, d.
const StringVector kCountNames = {"", "a", "b", "c", "d"};

// Cell [i, j], j <= i, := the formula's value with the counts of rows j and
// i; the text "Error in expression" when the formula does not compile.
// Returns false in that case.
bool FormulaDistances(HostValue& out, const Matrix& m, std::int32_t n, std::int32_t p, std::string formula) {
  std::unique_ptr<Parser> parser;
  if (CreateParserWithVariables(parser, kCountNames) != 0) throw platform::ParserError("Cannot define a, b, c, d");
  if (!ValidateFormula(formula, kCountNames)) {
    out = HostValue::Text("Error in expression");
    return false;
  }
  AssignExpression(*parser, formula);
  HostArray a = HostArray::Doubles(n, n);
  std::vector<double> values(kCountNames.size());
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= i; ++j) {
      std::int32_t ca, cb, cc, cd;
      CountBinaryMatches(m[j], m[i], ca, cb, cc, cd, p);
      values[1] = ca;
      values[2] = cb;
      values[3] = cc;
      values[4] = cd;
      if (SetParserVariables(*parser, kCountNames, values) != 0) throw platform::ParserError("Cannot set a, b, c, d");
      a.SetDouble(i, j, static_cast<double>(parser->Value()));
    }
  }
  out = HostValue::Array(std::move(a));
  return true;
}

}  // namespace

QUORBIT_EXPORT void dBinaryDistance(HostValue& result, const HostValue& data, const char* formula,
                                    std::int32_t toFile) {
  ExportHandler(result, HandlerValue(), [&] {
    Matrix m;
    std::int32_t n = 0;
    std::int32_t p = 0;
    if (!RangeToMatrix(data, m, n, p)) return;
    if (!WithinWorkLimit(n, n)) {
      result = TooLargeResult();
      return;
    }
    HostValue v;
    if (FormulaDistances(v, m, n, p, ArgText(formula))) {
      EmitMatrixResult(v, toFile, result);
    } else {
      result = v;
    }
  });
}

QUORBIT_EXPORT void dDistanceMetric(HostValue& result, const HostValue& data, const char* formula, std::int32_t) {
  ExportHandler(result, HandlerValue(), [&] {
    HostValue cells;
    std::int32_t n = 0;
    std::int32_t p = 0;
    if (!RangeToHostValueArray(data, cells, n, p) || !cells.IsArray()) return;
    if (!WithinWorkLimit(n, n)) {
      result = TooLargeResult();
      return;
    }
    // Numbers as they are; any other cell as -1, which counts in none of a,
    // b, c, d.
    Matrix m(n, p);
    const HostArray& a = cells.AsArray();
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t k = 1; k <= p; ++k) {
        const HostValue cell = a.Get(i, k);
        m[i][k] = IsNumericValue(cell) ? NumericValue(cell) : -1;
      }
    HostValue v;
    if (FormulaDistances(v, m, n, p, ArgText(formula)) && CellCount(v) > MaxResultCells()) FileDistanceMatrix(v, {});
    result = v;
  });
}

}  // namespace quorbit
