// List tools and random allocation exports.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "numlib/edit_distance.h"
#include "numlib/vector_statistics.h"
#include "platform/user_formats.h"
#include "quorbit/bootstrap_exports.h"
#include "quorbit/deviates_exports.h"
#include "quorbit/generators.h"
#include "quorbit/lists_exports.h"
#include "quorbit/rounding.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

// Upper-cases only the ASCII letters a to z and leaves every other byte as it is, so the
// case-insensitive comparisons in dUnique and dFuzzy fold only those letters.
std::string UpperAscii(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

// Used by dUnique to tell whether a sorted text repeats the last one it kept.
bool SameText(const std::string& a, const std::string& b, bool caseSensitive) {
  return caseSensitive ? a == b : UpperAscii(a) == UpperAscii(b);
}

// The one-cell text result that dOccurrences and dLocations give when an argument does not
// convert.
HostValue DimensionErrorCell() { return SingleCell(HostValue::Text("Dimension error")); }

}  // namespace

// ---- routines -------------------------------------------------------------------------

extended TakeUpTo(extended& a, extended b) {
  // Example: a = 3, b = 5 gives 3 and leaves a at 0; a = 7, b = 5 gives 5 and leaves a at 2.
  const extended taken = std::min(a, b);
  a -= taken;
  return taken;
}

// Example: v = {1, 0, 3, 4}, k = 2, x = 5. v[2] gives 0. At i = 1, v[3] gives 3 and v[1] gives 1
// (got 4). At i = 2, v[4] gives the last 1. The result is 5 and v becomes {0, 0, 0, 3}.
extended DrawFromNeighbourhood(Vector& v, std::int32_t k, extended x) {
  // Throws std::out_of_range when k is not a position of v.
  numlib::RequireSlice("DrawFromNeighbourhood", v, k, k);
  if (v[k] >= x) {
    v[k] -= x;
    return x;
  }
  extended got = v[k];
  v[k] = 0;
  // The loop ends when k + i passes the top of v, so with k at the top nothing below is searched:
  // {5, 0} with k = 2 and x = 3 gives 0.
  for (std::int32_t i = 1; k + i <= v.Ub() && got < x; ++i) {
    got += TakeUpTo(v[k + i], x - got);
    // k - i > 0 keeps the search off index 0.
    if (got < x && k - i > 0) got += TakeUpTo(v[k - i], x - got);
  }
  return got;
}

// Fisher-Yates steps from the top. Each step h swaps v[h] with a draw from lo..h and then fixes
// v[h]. There are at most hi - lo steps, and no more than k.
void PartialShuffle(Vector& v, std::int32_t lo, std::int32_t hi, std::int32_t k) {
  if (lo < 0 || hi > v.Ub()) return;
  std::int32_t swaps = 0;
  IntegerDraws draws;  // dRandInt's draws, without its frame
  // Fixed-mode example: v = {1, 2, 3}, lo = 1, hi = 3, k = 2. At h = 3 the draw is 1, giving {3,
  // 2, 1}. At h = 2 the draw 0 is taken as 1, giving {2, 3, 1}.
  for (std::int32_t h = hi; h >= lo + 1 && swaps < k; --h, ++swaps) {
    std::int32_t r = static_cast<std::int32_t>(draws.Next(lo, h));
    if (r < lo || r > h) r = lo;
    std::swap(v[h], v[r]);
  }
}

// ---- exports -------------------------------------------------------------------------

QUORBIT_EXPORT void dUnique(HostValue& result, const HostValue& range, std::int32_t caseSensitivity) {
  // Unhandled lets a failure pass on to the caller.
  Unhandled([&] {
    // Preset so that a failed conversion returns kDllMemError.
    result = ErrorResult(kDllMemError);
    HostValue data;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(range, data, rows, cols)) return;
    const bool caseSensitive = caseSensitivity > 0;
    // Only the first column is read, over its own bounds.
    const std::int32_t first = LowerBoundOf(data, 1), last = UpperBoundOf(data, 1);
    std::vector<std::string> texts;
    for (std::int32_t i = first; i <= last; ++i) texts.push_back(HostValueToText(data.AsArray().Get(i, 1)));

    ProgressReport progress("Ravellon: Sorting", 1000);
    // Equal texts come out next to each other in the sorted order, so comparing each text with the
    // last one kept removes every repeat. When case is ignored, the first of a group in the order
    // is the one kept.
    const std::vector<std::size_t> order = platform::UserFormatsInUse().SortedOrder(texts, caseSensitive, &progress);
    progress.Close();
    std::vector<std::string> distinct;
    for (std::size_t i : order)
      if (distinct.empty() || !SameText(texts[i], distinct.back(), caseSensitive)) distinct.push_back(texts[i]);
    HostArray out = HostArray::HostValues(static_cast<std::int32_t>(distinct.size()), 1);
    for (std::size_t i = 0; i < distinct.size(); ++i)
      out.Set(static_cast<std::int32_t>(i) + 1, 1, HostValue::Text(distinct[i]));
    result = HostValue::Array(std::move(out));
  });
}

QUORBIT_EXPORT void dFuzzy(HostValue& result, const HostValue& candidates, const HostValue& text) {
  // A failure inside is reported as this export's result, through ExportHandler.
  ExportHandler(result, HandlerValue(), [&] {
    result = ErrorResult(kDllMemError);
    StringVector keys;
    std::int32_t keyRows = 0, keyCols = 0;
    // The key is the upper-cased first entry of the text argument. When that does not convert or
    // has no entry, the key is empty, and the shortest candidate text wins.
    const std::string key =
        RangeToStrings(text, keys, keyRows, keyCols) && keys.size() > 1 ? UpperAscii(keys[1]) : std::string();
    HostValue data;
    std::int32_t rows = 0, cols = 0;
    // A failed conversion or an empty range leaves the preset kDllMemError.
    if (!RangeToHostValueArray(candidates, data, rows, cols) || rows < 1 || cols < 1) return;
    const HostArray& cells = data.AsArray();
    // The huge start makes the first cell always the first best. The strict < keeps the first of
    // equal distances in row-major order, so bestRow and bestCol always name a cell.
    extended best = 1E100L;
    std::int32_t bestRow = 0, bestCol = 0;
    ProgressReport progress("Ravellon: Comparing texts", rows);
    for (std::int32_t i = 1; i <= rows; ++i) {
      progress.Step(i - 1);
      for (std::int32_t j = 1; j <= cols; ++j) {
        const extended d = numlib::Tdistance::EditDistance(UpperAscii(HostValueToText(cells.Get(i, j))), key);
        if (d < best) {
          best = d;
          bestRow = i;
          bestCol = j;
        }
      }
    }
    progress.Close();
    result = SingleCell(cells.Get(bestRow, bestCol));
  });
}

QUORBIT_EXPORT void dCombinations(HostValue& result, const HostValue& range) {
  // A failure ends the export: the result keeps what was written.
  RunHandled(
      [&] {
        HostValue data;
        std::int32_t rows = 0, cols = 0;
        if (!RangeToHostValueArray(range, data, rows, cols)) return;
        // Indexed from 1. items[j] counts the cells of column j whose text is not empty.
        std::vector<std::int64_t> items(static_cast<std::size_t>(std::max(cols, 0)) + 1, 0);
        std::int64_t combinations = 1;
        bool emptyColumn = false;
        for (std::int32_t j = 1; j <= cols; ++j) {
          for (std::int32_t i = 1; i <= rows; ++i)
            if (!HostValueToText(data.AsArray().Get(i, j)).empty()) ++items[j];
          if (items[j] < 1) emptyColumn = true;
          // Held just past the work limit, so that the product cannot overflow.
          combinations = std::min(combinations * std::max<std::int64_t>(items[j], 1), HostArray::kMaxCells + 1);
        }
        if (emptyColumn) {
          result = SingleCell(HostValue::Text("There must be at least one element in each column"));
          return;
        }
        if (!WithinWorkLimit(combinations, cols)) {
          result = TooLargeResult();
          return;
        }
        // Each column is filled in turn. Its first items[j] cells are written, each repeated
        // `later` times, and that run of items[j] * `later` rows is repeated `blocks` times.
        result = HostValue::Array(HostArray::HostValues(static_cast<std::int32_t>(combinations), cols));
        HostArray& out = result.AsArray();
        std::int64_t repeat = combinations;  // ProductOfLaterCounts of column j times N[j]
        for (std::int32_t j = 1; j <= cols; ++j) {
          // Example: counts 2, 3 and 1 give 6 rows. Column 1 has later = 3 and blocks = 1 (a a a b
          // b b). Column 2 has later = 1 and blocks = 2 (1 2 3 1 2 3). Column 3 has later = 1 and
          // blocks = 6.
          const std::int64_t later = repeat / items[j];
          const std::int64_t blocks = combinations / later / items[j];
          std::int32_t row = 0;
          for (std::int64_t b = 0; b < blocks; ++b)
            for (std::int32_t r = 1; r <= items[j]; ++r) {
              const HostValue item = data.AsArray().Get(r, j);
              for (std::int64_t k = 0; k < later; ++k) out.Set(++row, j, item);
            }
          repeat = later;
        }
      },
      [](const std::string&) {});
}

QUORBIT_EXPORT void dPresent(HostValue& result, const HostValue& data, const HostValue& coordinates,
                             std::int32_t column, std::int32_t /*unused*/) {
  ExportHandler(result, HandlerValue(), [&] {
    HostValue values, places;
    std::int32_t rows = 0, cols = 0, placeRows = 0, placeCols = 0;
    // A conversion failure is thrown, and ExportHandler turns it into the result.
    if (!RangeToHostValueArray(data, values, rows, cols) ||
        !RangeToHostValueArray(coordinates, places, placeRows, placeCols))
      throw HostError("dPresent: arguments not convertible");
    // The coordinates must be one (x, y) pair per data row.
    if (rows != placeRows || placeCols != 2) {
      result = HostValue::Text("Rows of data matrix not equal to #sites, or cols not equal to #species");
      return;
    }
    if (!IndexInRange(column, 1, cols)) {
      result = HostValue::Text("Index out of bounds");
      return;
    }
    HostArray out = HostArray::HostValues(rows, 4);
    const HostValue blank = HostValue::Text("");
    std::int32_t present = 0, absent = 0;
    for (std::int32_t i = 1; i <= rows; ++i) {
      const HostValue v = values.AsArray().Get(i, column);
      const HostValue x = places.AsArray().Get(i, 1), y = places.AsArray().Get(i, 2);
      // The species' column is read as numbers (an empty cell 0); a cell that
      // is none did not convert.
      const std::optional<extended> abundance = CellNumber(v);
      if (!abundance) {
        // The first number that does not convert replaces the whole result. Rows already written
        // are dropped.
        result = HostValue::Integer(kDllMemError);
        return;
      }
      // Only a positive abundance is a presence. Zero, a negative value and an empty cell count as
      // absence, and the original cell is copied to column 4.
      if (*abundance > 0) {
        ++present;
        out.Set(present, 1, x);
        out.Set(present, 2, y);
        out.Set(present, 3, blank);
        out.Set(present, 4, v);
      } else {
        ++absent;
        // The first absence goes to the last row, the next one above it. Presences and absences
        // together number `rows`, so the two runs meet without overlap.
        const std::int32_t line = rows - absent + 1;
        out.Set(line, 1, x);
        out.Set(line, 2, blank);
        out.Set(line, 3, y);
        out.Set(line, 4, v);
      }
    }
    result = HostValue::Array(std::move(out));
  });
}

QUORBIT_EXPORT void dOccurrences(HostValue& result, const HostValue& available, const HostValue& reach) {
  // Preset so that the handler has an array to write its message into.
  result = SingleCell(HostValue());
  RunHandled(
      [&] {
        Vector capacity, reaches;
        std::int32_t rows = 0, cols = 0, n = 0, reachCols = 0;
        // n, the length of the reach list, is the number of items.
        if (!RangeToVector(available, capacity, rows, cols) || !RangeToVector(reach, reaches, n, reachCols)) {
          result = DimensionErrorCell();
          return;
        }
        // Each item weighs the capacities within its reach.
        if (!WithinWorkBudget(n, capacity.Ub())) {
          result = TooMuchWorkResult();
          return;
        }
        // Cells of items that are not placed stay empty.
        result = HostValue::Array(HostArray::HostValues(n, 1));
        // Positions beyond the list of capacities hold nothing.
        const extended total = numlib::VectorSum(capacity, 1, std::min(n, capacity.Ub()));
        extended placed = 0;
        std::int32_t position = 0;  // an item that no position takes goes where the one before went
        Vector running;
        ProgressReport progress("Ravellon: Allocating", n);
        // Stops once `total` units have been placed.
        for (std::int32_t k = 1; k <= n && total > placed; ++k) {
          progress.Step(k - 1);
          CumulativeWeights(capacity, RoundToInt32Clamped(reaches[k]), false, running);
          // u is scaled by the number of items still to place. Capacities 1 and 3 with four items
          // give u in [0, 4), and position 1 is taken when u < 1, a chance of 1/4.
          const extended u = RandUniform() * (n - k + 1);
          // Takes the first position whose running weight exceeds u. When u is at or past the last
          // one, `position` keeps the previous item's value.
          for (std::int32_t j = 1; j <= running.Ub(); ++j)
            if (running[j] > u) {
              position = j;
              break;
            }
          // Position 0 is possible only before any item has been placed. Such an item stays empty.
          if (position <= 0) continue;
          result.AsArray().Set(k, 1, HostValue::Integer(position));
          // One unit is taken from the position or its neighbours. Getting less than 1 means
          // capacity up to the top is used up, and allocation ends.
          if (DrawFromNeighbourhood(capacity, position, 1) < 1) break;
          placed += 1;
        }
      },
      [&](const std::string& message) {
        if (!result.IsArray()) result = SingleCell(HostValue());
        // The message goes into cell (1, 1). When the array of positions already exists, it
        // overwrites the first item's position.
        result.AsArray().Set(1, 1, HostValue::Text("Exception: " + message));
      });
}

QUORBIT_EXPORT void dLocations(HostValue& result, const HostValue& counts, const HostValue& allowed) {
  // Unhandled lets a failure pass on to the caller.
  Unhandled([&] {
    result = SingleCell(HostValue());
    Matrix cells;
    Vector wanted;
    std::int32_t rows = 0, cols = 0, countRows = 0, countCols = 0;
    if (!RangeToMatrix(allowed, cells, rows, cols) || !RangeToVector(counts, wanted, countRows, countCols)) {
      result = DimensionErrorCell();
      return;
    }
    HostArray out = HostArray::HostValues(rows, cols);
    for (std::int32_t i = 1; i <= rows; ++i)
      for (std::int32_t j = 1; j <= cols; ++j) out.Set(i, j, HostValue::Integer(0));
    Vector columns;
    for (std::int32_t i = 1; i <= rows; ++i) {
      std::int32_t m = 0;
      // Reallocated for each row. columns[1..m] then lists the allowed column indices of row i.
      numlib::AllocVector(columns, cols);
      for (std::int32_t j = 1; j <= cols; ++j)
        if (cells[i][j] > 0) columns[++m] = j;
      // A row without a count marks nothing; a count above the allowed cells marks them all.
      const std::int32_t k = std::clamp(i <= wanted.Ub() ? RoundToInt32Clamped(wanted[i]) : 0, 0, m);
      // After the shuffle, the last k entries columns[m - k + 1..m] are the chosen columns. When m
      // is 0, k is 0 and nothing is drawn.
      PartialShuffle(columns, 1, m, k);
      for (std::int32_t d = 0; d < k; ++d) out.Set(i, static_cast<std::int32_t>(columns[m - d]), HostValue::Integer(1));
    }
    result = HostValue::Array(std::move(out));
  });
}

}  // namespace quorbit
