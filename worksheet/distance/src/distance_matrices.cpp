// Distance matrices and large-result output.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "numlib/vector_statistics.h"
#include "platform/parallel.h"
#include "quorbit/distance_matrices.h"
#include "quorbit/parser_setup.h"
#include "quorbit/services.h"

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

namespace {

// The presence/absence counts of x[0..n-1] against y[0..n-1].
template <class T>
void CountMatches(const T* x, const T* y, std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d,
                  std::int32_t n) {
  a = b = c = d = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    const T xk = x[k];
    const T yk = y[k];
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

}  // namespace

void CountBinaryMatches(const extended* x, const extended* y, std::int32_t& a, std::int32_t& b, std::int32_t& c,
                        std::int32_t& d, std::int32_t n) {
  a = b = c = d = 0;
  if (n >= 1) CountMatches(x + 1, y + 1, a, b, c, d, n);
}

// A cell holds a number when it holds one (IsNumericValue): a text never
// does, one that reads as a number neither, and empty cells, texts, NaN and
// infinities below a column's numbers are its missing values, as the
// randomisations pool them.
bool CheckRaggedColumns(const HostValue& v, std::int32_t method) {
  if (!v.IsArray() || v.AsArray().Dimensions() != 2) return false;
  if (method != 1 && method != 4) return true;
  const HostArray& a = v.AsArray();
  const ArrayBound rows = a.Bound(1);
  const ArrayBound cols = a.Bound(2);
  for (std::int32_t c = cols.lower; c <= cols.upper; ++c)
    for (std::int32_t r = rows.lower; r < rows.upper; ++r)
      if (!IsNumericValue(a.Get(r, c)) && IsNumericValue(a.Get(r + 1, c))) return false;
  return true;
}

namespace {

// A table's rows one after another, row i (from 1) at Row(i), its p
// attributes from index 0. The cells are the host's doubles (RangeToMatrix
// widens them to extended reals), so they are held as doubles without loss;
// the measures compute in extended precision.
class SiteRows {
 public:
  SiteRows(const Matrix& m, std::int32_t n, std::int32_t p) : p_(p), cells_(static_cast<std::size_t>(n) * p) {
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t k = 1; k <= p; ++k)
        cells_[static_cast<std::size_t>(i - 1) * p + (k - 1)] = static_cast<double>(m[i][k]);
  }
  [[nodiscard]] const double* Row(std::int32_t i) const { return cells_.data() + static_cast<std::size_t>(i - 1) * p_; }

 private:
  std::int32_t p_;
  std::vector<double> cells_;
};

// Cell [i, j] := pairCell(j, i) for i = 1..n, j = 1..i, the other cells 0.
// The rows are shared among the processors in small groups, the longest
// first; each cell is computed by one thread, in the order of its terms, so
// the array does not depend on the number of threads. The calling thread
// reports the progress as it takes its groups.
template <class PairCell>
HostValue LowerTriangle(std::int32_t n, double stepsPerCell, PairCell pairCell) {
  HostArray a = HostArray::Doubles(n, n);
  constexpr std::int32_t kRowsPerJob = 8;
  const std::int32_t jobs = (n + kRowsPerJob - 1) / kRowsPerJob;
  const CallProgress progress("Ravellon: Computing distance matrix");
  platform::ParallelForReporting(jobs, stepsPerCell * n * (n + 1) / 2, [&](int job) {
    const std::int32_t last = n - job * kRowsPerJob;
    const std::int32_t first = std::max(1, last - kRowsPerJob + 1);
    for (std::int32_t i = last; i >= first; --i)
      for (std::int32_t j = 1; j <= i; ++j) a.SetDouble(i, j, static_cast<double>(pairCell(j, i)));
  });
  return HostValue::Array(std::move(a));
}

// The shape every quantitative export shares: the table converted and held
// as rows, the lower triangle of the n x n array filled and emitted.
// prepare(rows, n, p) gives the function of (j, i) whose value is cell
// [i, j]. A table of more rows than the work limit allows as an n x n array
// gives 999996 at once.
template <class Prepare>
void LowerTriangleExport(HostValue& result, const HostValue& data, std::int32_t toFile, Prepare prepare) {
  ExportHandler(result, HandlerValue(), [&] {
    Matrix m;
    std::int32_t n = 0;
    std::int32_t p = 0;
    if (!RangeToMatrix(data, m, n, p)) return;
    if (!WithinWorkLimit(n, n)) {
      result = TooLargeResult();
      return;
    }
    const SiteRows rows(m, n, p);
    m = Matrix();
    HostValue v = LowerTriangle(n, p, prepare(rows, n, p));
    EmitMatrixResult(v, toFile, result);
  });
}

// A measure of the pair of rows x and y (p attributes each, from 0).
template <class Measure>
void PairExport(HostValue& result, const HostValue& data, std::int32_t toFile, Measure measure) {
  LowerTriangleExport(result, data, toFile, [&](const SiteRows& rows, std::int32_t, std::int32_t p) {
    return [&rows, p, &measure](std::int32_t j, std::int32_t i) { return measure(rows.Row(j), rows.Row(i), p); };
  });
}

// A measure on the presence/absence counts of the pair.
template <class Measure>
void BinaryExport(HostValue& result, const HostValue& data, std::int32_t toFile, Measure measure) {
  PairExport(result, data, toFile, [&](const double* x, const double* y, std::int32_t p) {
    std::int32_t a, b, c, d;
    CountMatches(x, y, a, b, c, d, p);
    return measure(extended(a), extended(b), extended(c), extended(d));
  });
}

}  // namespace

// ---- exports ---------------------------------------------------------------------------------

QUORBIT_EXPORT void dEuclidean(HostValue& result, const HostValue& data, std::int32_t toFile) {
  PairExport(result, data, toFile, [](const double* x, const double* y, std::int32_t p) {
    extended s = 0;
    for (std::int32_t k = 0; k < p; ++k) {
      const extended d = extended(x[k]) - y[k];
      s += d * d;
    }
    return std::sqrt(s);
  });
}

QUORBIT_EXPORT void dMeanCensoredEuclidean(HostValue& result, const HostValue& data, std::int32_t toFile) {
  PairExport(result, data, toFile, [](const double* x, const double* y, std::int32_t p) {
    extended s = 0;
    std::int32_t m = 0;
    for (std::int32_t k = 0; k < p; ++k) {
      const extended d = extended(x[k]) - y[k];
      s += d * d;
      if (x[k] > 0 || y[k] > 0) ++m;
    }
    return std::sqrt(s / extended(m));
  });
}

QUORBIT_EXPORT void dBrayCurtis(HostValue& result, const HostValue& data, std::int32_t toFile) {
  PairExport(result, data, toFile, [](const double* x, const double* y, std::int32_t p) {
    extended difference = 0;
    extended total = 0;
    for (std::int32_t k = 0; k < p; ++k) {
      difference += std::fabs(extended(x[k]) - y[k]);
      total += extended(x[k]) + y[k];
    }
    return difference / total;
  });
}

QUORBIT_EXPORT void dCanberra(HostValue& result, const HostValue& data, std::int32_t toFile) {
  PairExport(result, data, toFile, [](const double* x, const double* y, std::int32_t p) {
    extended s = 0;
    for (std::int32_t k = 0; k < p; ++k) s += SafeDivide(std::fabs(extended(x[k]) - y[k]), extended(x[k]) + y[k]);
    return s / extended(p);  // the mean over the attributes: other rows do not change it
  });
}

namespace {

// The terms of Cao's index of a table, as Cao et al. (1997) recommend (and
// R's vegan does): an absence (a zero abundance) is taken as 0.1 in every
// term of a pair; an attribute absent from both rows adds nothing but still
// counts in the divisor. Each cell's logarithm is taken once; a pair's term
// needs only the logarithm of the pair's mean. When every abundance is a
// whole number of units 2^-e (counts; eighths) and the units are few, those
// logarithms are taken once for each sum of units too: the same values, as
// the sums are formed exactly.
class CaoIndex {
 public:
  CaoIndex(const SiteRows& rows, std::int32_t n, std::int32_t p) : rows_(rows), p_(p) {
    const std::size_t cells = static_cast<std::size_t>(n) * p;
    logs_.resize(cells);
    platform::ParallelFor(n, 10.0 * n * p, [&](int row) {
      const double* x = rows_.Row(row + 1);
      extended* out = logs_.data() + static_cast<std::size_t>(row) * p;
      for (std::int32_t k = 0; k < p; ++k) out[k] = std::log10(Abundance(x[k]));
    });
    // Tables of the means' logarithms pay when they hold far fewer entries
    // than the pairs' terms.
    const double terms = 0.5 * n * (n + 1.0) * p;
    for (int e = 0; e <= kMostUnitBits && units_.empty() && cells > 0; ++e) TryUnits(rows.Row(1), cells, e, terms);
  }

  extended operator()(std::int32_t j, std::int32_t i) const {
    const double* x = rows_.Row(j);
    const double* y = rows_.Row(i);
    const std::size_t jk = static_cast<std::size_t>(j - 1) * p_;
    const std::size_t ik = static_cast<std::size_t>(i - 1) * p_;
    const extended* logX = logs_.data() + jk;
    const extended* logY = logs_.data() + ik;
    extended t = 0;
    for (std::int32_t k = 0; k < p_; ++k) {
      if (x[k] == 0 && y[k] == 0) continue;
      const extended a = Abundance(x[k]);
      const extended b = Abundance(y[k]);
      const extended s = a + b;
      extended meanLog;
      if (units_.empty()) {
        meanLog = std::log10(s / 2);
      } else {
        const std::int32_t ua = units_[jk + k];
        const std::int32_t ub = units_[ik + k];
        meanLog = ua == 0 ? absentAndLogs_[ub] : ub == 0 ? absentAndLogs_[ua] : sumLogs_[ua + ub];
      }
      t += (s * meanLog - a * logY[k] - b * logX[k]) / s;
    }
    return t / extended(p_);  // the mean over all the attributes
  }

 private:
  static constexpr extended kAbsence = 0.1L;
  static constexpr int kMostUnitBits = 10;             // units down to 2^-10
  static constexpr std::int32_t kMostUnits = 1 << 16;  // abundances of at most 2^16 units

  static extended Abundance(double x) { return x == 0 ? kAbsence : extended(x); }

  // Uses units of 2^-e when every cell is 0 or a whole number of them from 1
  // to kMostUnits, and the tables are worth making.
  void TryUnits(const double* cells, std::size_t count, int e, double terms) {
    std::vector<std::int32_t> units(count);
    std::int32_t most = 0;
    for (std::size_t c = 0; c < count; ++c) {
      const double scaled = std::ldexp(cells[c], e);
      if (scaled == 0) continue;
      if (!(scaled >= 1 && scaled <= kMostUnits) || scaled != std::floor(scaled)) return;
      units[c] = static_cast<std::int32_t>(scaled);
      most = std::max(most, units[c]);
    }
    if (3.0 * most > terms / 16) return;
    const extended unit = std::ldexp(1.0L, -e);
    sumLogs_.resize(2 * static_cast<std::size_t>(most) + 1);
    absentAndLogs_.resize(static_cast<std::size_t>(most) + 1);
    for (std::int32_t m = 1; m <= 2 * most; ++m) sumLogs_[m] = std::log10(m * unit / 2);
    for (std::int32_t m = 1; m <= most; ++m) absentAndLogs_[m] = std::log10((kAbsence + m * unit) / 2);
    units_ = std::move(units);
  }

  const SiteRows& rows_;
  std::int32_t p_;
  std::vector<extended> logs_;           // each cell's logarithm (of 0.1 for an absence)
  std::vector<std::int32_t> units_;      // each cell in units (0 an absence); empty: no tables
  std::vector<extended> sumLogs_;        // [m]: log10 of the mean of two abundances of m units in all
  std::vector<extended> absentAndLogs_;  // [m]: log10 of the mean of an absence and m units
};

}  // namespace

QUORBIT_EXPORT void dCYD(HostValue& result, const HostValue& data, std::int32_t toFile) {
  LowerTriangleExport(result, data, toFile,
                      [](const SiteRows& rows, std::int32_t n, std::int32_t p) { return CaoIndex(rows, n, p); });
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
    // Each target is measured against every reference item on every attribute.
    if (!WithinWorkBudget(q, std::int64_t{u} * std::max(r, 1))) {
      result = TooMuchWorkResult();
      return;
    }
    Vector variance(r);
    Vector row(u);
    for (std::int32_t h = 1; h <= r; ++h) {
      for (std::int32_t k = 1; k <= u; ++k) row[k] = ref[h][k];
      variance[h] = numlib::PopulationVariance(row, 1, u, numlib::VectorMean(row, 1, u));
    }
    HostArray scores = HostArray::HostValues(1, q);
    ProgressReport progress("Ravellon: Computing climate match", q);
    for (std::int32_t t = 1; t <= q; ++t) {
      progress.Step(t - 1);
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
  ProgressReport progress("Ravellon: Computing distance matrix", n);
  for (std::int32_t i = 1; i <= n; ++i) {
    progress.Step(static_cast<std::int64_t>(i) * i / n);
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

// The table is a range of numbers, read by the rule of every one: an empty
// cell is 0, a text or NaN does not convert (the frame answers 999996).
QUORBIT_EXPORT void dDistanceMetric(HostValue& result, const HostValue& data, const char* formula, std::int32_t) {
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
    if (FormulaDistances(v, m, n, p, ArgText(formula)) && CellCount(v) > MaxResultCells()) FileDistanceMatrix(v, {});
    result = v;
  });
}

}  // namespace quorbit
