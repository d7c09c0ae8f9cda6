/*
 * Runs two procedures that let the host's own recalculation do the computing. pMatrixMetric reads
 * the data block once. It then repeatedly writes a randomised copy into the block, reads back the
 * recalculated metric block and stores it as one row per iteration. At the end it writes the saved
 * values back. pTimeIteration copies NextRange's value into InputRange each iteration, records the
 * output block, and then reduces each output cell to a mean and population variance. Both check
 * the work limit before writing anything to the host.
 */
#include <algorithm>
#include <string>

#include "numlib/vector_statistics.h"
#include "quorbit/distance_matrices.h"
#include "quorbit/host_conversions.h"
#include "quorbit/procedures_exports.h"
#include "quorbit/resampling_exports.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

using platform::ui::Buttons;
using platform::ui::Icon;

constexpr const char* kRandomisationError = "Error in randomisation";
constexpr const char* kRaggedMessage =
    "Non - numeric values must be at bottom of matrices for the SHUFFLE \r\nand RESAMPLE functions and will be "
    "treated as missing values.The \r\nother functions(SHUFFLECOLS, RESAMPLEROWS etc) will randomise \r\nboth "
    "text and numbers (see the \"Resampling\" demo for details).";

HostValue Randomise(const HostValue& data, std::int32_t method, std::int32_t cells) {
  // A failed randomisation becomes an exception, so it leaves the loop through RunHandled's
  // handler instead of being written into the data block.
  HostValue w = RandomisedData(data, method, cells);
  // The randomisations report a failure as a handler value, not an array.
  if (!w.IsArray()) throw HostError("The data could not be randomised");
  return w;
}

// The steps of the work limit one iteration of a procedure counts besides
// the cells it reads and writes: each write makes the host recalculate.
constexpr std::int64_t kRecalculationSteps = 64;

// The cells of a block of rows x cols (none when a count is below 1).
std::int64_t BlockCells(std::int32_t rows, std::int32_t cols) {
  // Widening before multiplying keeps 65536 x 65536 from overflowing 32 bits. Negative counts
  // count as zero cells.
  return std::int64_t{std::max(rows, 0)} * std::max(cols, 0);
}

void PutCells(const HostValue& range, const HostValue& values) {
  PutMemberById(GetMemberById(range, dispid::kCells), dispid::kValue, values);
}

}  // namespace

QUORBIT_EXPORT void pMatrixMetric(const HostValue& dataRange, const HostValue& metricRange, std::int32_t method,
                                  std::int32_t iterations, HostValue& result) {
  Unhandled([&] {
    // This first check uses the iteration count alone, before any host value is read or any
    // message is shown.
    if (!WithinWorkLimit(iterations)) {
      result = TooLargeResult();
      return;
    }
    const HostValue v = BlockValue(dataRange);
    if (!CheckRaggedColumns(v, method)) {
      result = SingleCell(HostValue::Text(kRandomisationError));
      Ui().MessageBox(kRaggedMessage, "Error", Icon::Error, Buttons::Ok);
      return;
    }
    RunHandled(
        [&] {
          const std::int32_t rows = CollectionCount(dataRange, dispid::kRows);
          const std::int32_t cols = CollectionCount(dataRange, dispid::kColumns);
          const std::int32_t mrows = CollectionCount(metricRange, dispid::kRows);
          const std::int32_t mcols = CollectionCount(metricRange, dispid::kColumns);
          // Only used when the metric comes back one-dimensional: a tall block is read with Get(j,
          // 1), a wide one with Get(1, j).
          const bool tall = mrows > mcols;
          const HostValue first = BlockValue(metricRange);
          // Zero means a single value from a one-cell metric. Two means a 2-D array read row by
          // row. Anything else goes through the tall/wide branch.
          const int dims = first.IsArray() ? first.AsArray().Dimensions() : 0;
          // Each randomisation writes the data, reads the metric and recalculates.
          if (!WithinWorkLimit(iterations, BlockCells(rows, cols) + BlockCells(mrows, mcols) + kRecalculationSteps)) {
            result = TooLargeResult();
            return;
          }
          const std::int32_t k = mrows * mcols;
          HostArray out = HostArray::HostValues(iterations, k);
          // The randomisations' own loops are quiet inside this one.
          const CallProgress progress("Ravellon: Randomising the matrix");
          const platform::ProgressLoop randomisations;
          for (std::int32_t i = 1; i <= iterations; ++i) {
            randomisations.Report(i - 1, iterations);
            // Each iteration randomises the saved original v, not the previous iteration's
            // shuffle.
            PutCells(dataRange, Randomise(v, method, rows * cols));
            const HostValue m = BlockValue(metricRange);
            if (dims == 0) {
              out.Set(i, 1, m);
            } else if (dims == 2) {
              for (std::int32_t r = 1; r <= mrows; ++r)
                for (std::int32_t c = 1; c <= mcols; ++c) out.Set(i, (r - 1) * mcols + c, m.AsArray().Get(r, c));
            } else {
              for (std::int32_t j = 1; j <= k; ++j) out.Set(i, j, tall ? m.AsArray().Get(j, 1) : m.AsArray().Get(1, j));
            }
          }
          result = HostValue::Array(std::move(out));
          // result is already set when the copy runs. If the clipboard throws, the handler
          // overwrites result with the error cell.
          CopyMatrixToClipboard(result);
        },
        [&](const std::string&) { result = SingleCell(HostValue::Text(kRandomisationError)); });
    // This runs whether the body finished, returned early or went through the handler, so the data
    // block always gets v back.
    PutCells(dataRange, v);
  });
}

QUORBIT_EXPORT void pTimeIteration(const HostValue& inputRange, const HostValue& nextRange,
                                   const HostValue& outputRange, std::int32_t iterations, HostValue& means,
                                   HostValue& variances, HostValue& third, HostValue& fourth) {
  RunHandled(
      [&] {
        const std::int32_t r = CollectionCount(outputRange, dispid::kRows);
        const std::int32_t c = CollectionCount(outputRange, dispid::kColumns);
        // Only the output block's cells are counted; InputRange and NextRange are not.
        if (!WithinWorkLimit(iterations, BlockCells(r, c) + kRecalculationSteps)) {
          means = variances = third = fourth = TooLargeResult();
          return;
        }
        const std::int32_t k = r * c;
        // A count below 1 leaves through the empty handler with all four outputs unchanged.
        if (iterations < 1) throw HostError("No iterations");
        Matrix x(iterations, k);  // x[i][cell]: iteration i, output cell row by row
        ProgressReport progress("Ravellon: Iterating the model", iterations);
        for (std::int32_t i = 1; i <= iterations; ++i) {
          progress.Step(i - 1);
          // The whole value is copied in one write, and the host recalculates the output block
          // before it is read.
          PutMemberById(inputRange, dispid::kValue, GetMemberById(nextRange, dispid::kValue));
          const HostValue o = BlockValue(outputRange);
          for (std::int32_t row = 1; row <= r; ++row)
            for (std::int32_t col = 1; col <= c; ++col)
              x[i][(row - 1) * c + col] = HostValueToExtended(o.IsArray() ? o.AsArray().Get(row, col) : o);
        }
        HostArray m = HostArray::Doubles(r, c), s2 = HostArray::Doubles(r, c);
        Vector cell(iterations);
        for (std::int32_t row = 1; row <= r; ++row)
          for (std::int32_t col = 1; col <= c; ++col) {
            numlib::GetMatrixColumn(cell, x, 1, iterations, (row - 1) * c + col);
            m.SetDouble(row, col, static_cast<double>(numlib::VectorMean(cell, 1, iterations)));
            // The mean is read back from the stored double, so the variance uses exactly the mean
            // that is reported.
            const double mean = NumericValue(m.Get(row, col));
            s2.SetDouble(row, col, static_cast<double>(numlib::PopulationVariance(cell, 1, iterations, mean)));
          }
        means = HostValue::Array(std::move(m));
        variances = HostValue::Array(std::move(s2));
        third = HostValue::Array(HostArray::Doubles(r, c));
        fourth = HostValue::Array(HostArray::Doubles(r, c));
      },
      [](const std::string&) {});
}

}  // namespace quorbit
