#include "quorbit/bootstrap_exports.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "numlib/elementary_functions.h"
#include "numlib/mersenne_twister.h"
#include "numlib/special_functions.h"
#include "numlib/vector_statistics.h"
#include "quorbit/block_work.h"
#include "quorbit/generators.h"
#include "quorbit/library_state.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

constexpr extended kNoLimit = kDllNumError;

// Replicates in blocks of this many, each block from its own generator.
constexpr std::int32_t kReplicatesPerBlock = 64;

// Leave-one-out values in blocks of this many indices.
constexpr std::int32_t kJackknifePerBlock = 64;

// B replicates of the statistic over resamples of x[0..n-1]: each element
// drawn at Round(dRandInt(0, n - 1)), block by block from the block's own
// generator (seeded from one StreamSeed of the call) on every processor; in
// fixed mode every element is x[Round((n - 1) / 2)], as dRandInt gives it.
template <class Statistic>
void Replicates(const Vector& x, std::int32_t n, std::int32_t b, Vector& r, Statistic statistic) {
  r.Alloc(b - 1);
  const bool fixed = Library.fixedMode;
  const auto fixedIndex = static_cast<std::int32_t>(numlib::Round(static_cast<extended>(n - 1) / 2));
  const std::uint64_t seed = fixed ? 0 : StreamSeed();
  const std::int32_t blocks = (b + kReplicatesPerBlock - 1) / kReplicatesPerBlock;
  ProgressReport progress("Ravellon: Computing bootstrap", blocks);
  ForEachBlock(blocks, static_cast<double>(kReplicatesPerBlock) * n, &progress, [&](int block) {
    numlib::BlockGenerator generator(seed, static_cast<std::uint64_t>(block));
    Vector s(n - 1);
    const std::int32_t first = block * kReplicatesPerBlock;
    const std::int32_t last = std::min(b, first + kReplicatesPerBlock);
    for (std::int32_t t = first; t < last; ++t) {
      for (std::int32_t k = 0; k < n; ++k) s[k] = x[fixed ? fixedIndex : static_cast<std::int32_t>(generator.Below(n))];
      r[t] = statistic(s, n);
    }
  });
  progress.Close();
}

MeanAndSD MeanAndSd(const Vector& x, std::int32_t n, std::int32_t divisor) {
  if (n == 1) return {x[0], x[0]};
  const extended mean = numlib::VectorMean(x, 0, n - 1);
  const extended ss = numlib::SumSquaredDeviations(x, 0, n - 1, mean);
  return {mean, ss <= 0 ? 0 : std::sqrt(ss / divisor)};
}

// The replicate at a direct index, 999997 outside 0..B-1.
extended ReplicateAt(const Vector& r, std::int32_t b, extended index) {
  return index >= 0 && index <= b - 1 ? r[static_cast<int>(index)] : kNoLimit;
}

enum class Statistic { SD, Mean };

void Bootstrap(HostValue& result, const HostValue& data, std::int32_t b, double alpha, std::int32_t returnAll,
               Statistic statistic) {
  if (!WithinWorkLimit(b)) {
    result = TooLargeResult();
    return;
  }
  ExportHandler(result, HandlerValue(), [&] {
    if (b < 1) throw std::domain_error("No replicates");
    // Alpha is the share outside the limits: a level outside (0, 1) has none
    // (an Alpha of 1.5 would give the limits of 0.25 swapped).
    if (!(std::isfinite(alpha) && alpha > 0 && alpha < 1)) throw std::domain_error("Alpha outside (0, 1)");
    Vector x;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToVector0(data, x, rows, cols)) return;
    const std::int32_t n = std::max(rows, cols);
    numlib::RequireSlice("Bootstrap", x, 0, n - 1);
    // Each replicate draws and sums n values; the jackknife of the SD takes
    // n more passes over the n values (that of the mean one).
    const std::int64_t passes = std::int64_t{b} + (statistic == Statistic::SD ? n : 1);
    if (!WithinWorkBudget(passes, n)) {
      result = TooMuchWorkResult();
      return;
    }

    Vector r;
    if (statistic == Statistic::SD) {
      BootstrapSDReplicates(x, n, b, r);
    } else {
      BootstrapMeanReplicates(x, n, b, r);
    }
    const MeanAndSD whole = MeanAndPopulationSD(x, n);
    const extended estimate = statistic == Statistic::SD ? whole.sd : whole.mean;

    std::int32_t width = 6;
    if (returnAll != 0) width += std::max(0, b);
    HostArray row = HostArray::Doubles(1, width);
    CallProgress sorting("Ravellon: Computing bootstrap");
    SortWholeVector(r);
    sorting.Close();

    // The bias correction z0 is signed: negative when most replicates lie
    // above the estimate. When the estimate lies below or above every
    // replicate, z0 is infinite and no bias-corrected limit exists.
    // InverseNormal refuses exactly those shares (0 and 1), giving 0.
    numlib::MathStatus z0Status = numlib::MathStatus::Ok;
    const extended z0 = numlib::InverseNormal(ShareBelow(r, b, estimate), &z0Status);
    const bool corrected = z0Status == numlib::MathStatus::Ok;
    const extended za = std::fabs(numlib::InverseNormal(static_cast<extended>(alpha) / 2));

    // Jackknife values and the acceleration.
    // Each leave-one-out value stands alone: those of the SD (a pass over
    // the sample each) share the processors.
    Vector j(n - 1);
    const std::int32_t jackknifeBlocks = (n + kJackknifePerBlock - 1) / kJackknifePerBlock;
    const double stepsPerValue = statistic == Statistic::SD ? n : 1;
    ProgressReport progress("Ravellon: Computing bootstrap", jackknifeBlocks);
    ForEachBlock(jackknifeBlocks, stepsPerValue * kJackknifePerBlock, &progress, [&](int block) {
      const std::int32_t last = std::min(n, (block + 1) * kJackknifePerBlock);
      for (std::int32_t i = block * kJackknifePerBlock; i < last; ++i)
        j[i] = statistic == Statistic::SD ? LeaveOneOutSD(x, n, i, whole.mean) : (n * whole.mean - x[i]) / (n - 1);
    });
    progress.Close();
    const extended jm = numlib::VectorMean(j, 0, n - 1);
    const extended a =
        SumCubedDeviations(j, n, jm) / (6 * std::pow(numlib::SumSquaredDeviations(j, 0, n - 1, jm), 1.5L));

    const extended cells[6] = {
        ReplicateAt(r, b, numlib::Round(b * static_cast<extended>(alpha) / 2)),
        ReplicateAt(r, b, numlib::Round((1 - static_cast<extended>(alpha) / 2) * b)),
        corrected ? PercentileAt(r, b, 2 * z0 - za) : kNoLimit,
        corrected ? PercentileAt(r, b, 2 * z0 + za) : kNoLimit,
        corrected ? PercentileAt(r, b, z0 + (z0 - za) / (1 - a * (z0 - za))) : kNoLimit,
        corrected ? PercentileAt(r, b, z0 + (z0 + za) / (1 - a * (z0 + za))) : kNoLimit,
    };
    for (int c = 0; c < 6; ++c) row.SetDouble(1, c + 1, static_cast<double>(cells[c]));
    for (std::int32_t k = 7; k <= width; ++k) row.SetDouble(1, k, static_cast<double>(r[k - 7]));
    result = HostValue::Array(std::move(row));
  });
}

}  // namespace

MeanAndSD MeanAndPopulationSD(const Vector& x, std::int32_t n) { return MeanAndSd(x, n, n); }
MeanAndSD MeanAndSampleSD(const Vector& x, std::int32_t n) { return MeanAndSd(x, n, n - 1); }

extended LeaveOneOutSD(const Vector& x, std::int32_t n, std::int32_t i, extended mean) {
  if (n < 2) return 0;
  const extended m = (n * mean - x[i]) / (n - 1);
  extended ss = 0;
  for (std::int32_t k = 0; k < n; ++k)
    if (k != i) ss += (x[k] - m) * (x[k] - m);
  return std::sqrt(ss / (n - 1));
}

extended SumCubedDeviations(const Vector& v, std::int32_t n, extended c) {
  extended s = 0;
  for (std::int32_t i = 0; i < n; ++i) s += (c - v[i]) * (c - v[i]) * (c - v[i]);
  return s;
}

extended ShareBelow(const Vector& v, std::int32_t n, extended c) {
  std::int64_t twiceBelow = 0;  // an element equal to c counts one half
  for (std::int32_t i = 0; i < n; ++i) twiceBelow += v[i] < c ? 2 : v[i] == c ? 1 : 0;
  return static_cast<extended>(twiceBelow) / (2 * static_cast<extended>(n));
}

extended PercentileAt(const Vector& r, std::int32_t b, extended z) {
  return ReplicateAt(r, b, numlib::Round(numlib::NormalCdf(z) * b));
}

void BootstrapSDReplicates(const Vector& x, std::int32_t n, std::int32_t b, Vector& r) {
  Replicates(x, n, b, r, [](const Vector& s, std::int32_t m) { return MeanAndSampleSD(s, m).sd; });
}

void BootstrapMeanReplicates(const Vector& x, std::int32_t n, std::int32_t b, Vector& r) {
  Replicates(x, n, b, r, [](const Vector& s, std::int32_t m) { return numlib::VectorMean(s, 0, m - 1); });
}

void CumulativeWeights(const Vector& w, std::int32_t n, bool normalise, Vector& c) {
  const std::int32_t m = std::min(n, w.Ub());
  c.Alloc(std::max(0, m));
  extended total = 0;
  for (std::int32_t i = 1; i <= m; ++i) {
    c[i] = c[i - 1] + w[i];
    total += w[i];
  }
  if (normalise && total > 0)
    for (std::int32_t i = 1; i <= m; ++i) c[i] /= total;
}

QUORBIT_EXPORT void dBootstrapSD(HostValue& result, const HostValue& data, std::int32_t b, double alpha,
                                 std::int32_t returnAll) {
  Bootstrap(result, data, b, alpha, returnAll, Statistic::SD);
}

QUORBIT_EXPORT void dBootstrapMean(HostValue& result, const HostValue& data, std::int32_t b, double alpha,
                                   std::int32_t returnAll) {
  Bootstrap(result, data, b, alpha, returnAll, Statistic::Mean);
}

}  // namespace quorbit
