#include "engines/herd_posterior.h"

#include <math.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engines/engine_error.h"
#include "engines/numerics.h"
#include "engines/parallel.h"

namespace engines {
namespace {

// Units per block of the sums over d (and over i): 32, or more in large herds
// so that there are at most kMaxBlocks blocks, each holding its own partial
// sums for every count. Fixed by the sizes alone, so that the order of the
// additions does not depend on the number of threads.
constexpr int kUnitsPerBlock = 32;
constexpr int kMaxBlocks = 64;

int UnitsPerBlock(int units) { return std::max(kUnitsPerBlock, (units + kMaxBlocks - 1) / kMaxBlocks); }
// The probability of a reactor count below which its posterior is formed
// again in extended precision (the fast sums use doubles).
constexpr long double kSmallestDoubleMass = 1e-200L;
// The sums leave out the hypergeometric terms below kLeftOutTerm of their
// mode and the products of the two beta-binomial rows below kLeftOutTerm
// (the masses of the diseased units in the sample sum to 1), and keep a bound
// of all they left out. A count whose mass is not at least 1 / kLeftOutShare
// times that bound is formed again with every term: the probabilities
// differ from the full sums by less than kLeftOutShare, relative.
constexpr double kLeftOutTerm = 1e-30;
constexpr long double kLeftOutShare = 1e-17L;

// out[q] += t * in[q], q < count: the inner loop of the correlation, four
// doubles an operation where the processor has AVX2 (a separate multiply and
// add, so each element is rounded as in the plain loop on every machine).
__attribute__((target_clones("avx2", "default"))) void Accumulate(double* __restrict out, const double* __restrict in,
                                                                  double t, std::size_t count) {
  using Quad = double __attribute__((vector_size(32)));
  const Quad factor = {t, t, t, t};
  std::size_t q = 0;
  for (; q + 4 <= count; q += 4) {
    Quad from, to;
    std::memcpy(&from, in + q, sizeof(Quad));
    std::memcpy(&to, out + q, sizeof(Quad));
    to += factor * from;
    std::memcpy(out + q, &to, sizeof(Quad));
  }
  for (; q < count; ++q) out[q] += t * in[q];
}

std::vector<long double> LogGammaTable(int size, double shift) {
  std::vector<long double> table(static_cast<std::size_t>(size) + 1);
  for (int x = 0; x <= size; ++x) table[x] = LogGamma(static_cast<long double>(x) + shift);
  return table;
}

void RequireShapes(const char* what, BetaShapes s) {
  if (!(s.a > 0 && s.b > 0 && std::isfinite(s.a) && std::isfinite(s.b))) {
    throw EngineError(std::string("the Beta prior of the ") + what + " needs positive shapes");
  }
}

// The posterior's normalising sum must be a positive number to divide by.
void RequireMass(long double total, int n, int k) {
  if (!(total > 0) || !std::isfinite(total)) {
    throw EngineError("the posterior for " + std::to_string(k) + " reactors among " + std::to_string(n) +
                      " cannot be computed: every term underflows");
  }
}

void RequireHerd(int herdSize) {
  if (herdSize < 1) throw EngineError("the herd size must be at least 1");
}

}  // namespace

std::vector<double> DiseasedCountPrior(int herdSize, BetaShapes prevalence) {
  RequireHerd(herdSize);
  RequireShapes("prevalence", prevalence);
  const int n = herdSize;
  std::vector<double> prior(static_cast<std::size_t>(n) + 1);
  if (std::fabs(prevalence.a - 1) < 1e-8 && std::fabs(prevalence.b - 1) < 1e-8) {
    std::fill(prior.begin(), prior.end(), 1.0 / (n + 1));
    return prior;
  }
  // Probability of the unit of prevalence around d/N. Below the mean the
  // lower tail is differenced, above it the upper tail, so that small masses
  // keep their digits.
  const double a = prevalence.a, b = prevalence.b;
  const double mean = a / (a + b);
  auto lower = [&](double units) { return BetaProbabilityAtMost(units / n, a, b); };
  auto upper = [&](double units) { return BetaProbabilityAtMost((n - units) / n, b, a); };
  for (int d = 0; d <= n; ++d) {
    const double from = d - 0.5, to = d + 0.5;  // in units of 1/N
    if (d == 0) {
      prior[d] = lower(to);
    } else if (d == n) {
      prior[d] = upper(from);
    } else if (static_cast<double>(d) / n < mean) {
      prior[d] = lower(to) - lower(from);
    } else {
      prior[d] = upper(from) - upper(to);
    }
    prior[d] = std::max(prior[d], 0.0);
  }
  long double sum = 0;
  for (double p : prior) sum += p;
  if (!(sum > 0)) throw EngineError("the prior of the number of diseased units is zero everywhere");
  for (double& p : prior) p = static_cast<double>(p / sum);
  return prior;
}

int DesignCountLimit(int herdSize, double designPrevalence) {
  const double x = herdSize * designPrevalence;
  if (!(x >= 0)) return -1;
  const double limit = std::floor(x * (1 + 1e-9));
  return limit >= herdSize ? herdSize : static_cast<int>(limit);
}

void HerdPosterior::BetaBinomialRow(Units units, int m, int last, long double* row) const {
  const bool diseased = units == Units::Diseased;
  // A false positive is a success of probability 1 - Sp ~ Beta(b_sp, a_sp).
  const long double alpha = diseased ? sensitivity_.a : specificity_.b;
  const long double beta = diseased ? sensitivity_.b : specificity_.a;
  const std::vector<long double>& lgA = diseased ? lgSeA_ : lgFpA_;
  const std::vector<long double>& lgB = diseased ? lgSeB_ : lgFpB_;
  const std::vector<long double>& lgAb = diseased ? lgSeAb_ : lgFpAb_;
  auto logTerm = [&](int x) { return LogChoose(m, x) + lgA[x] + lgB[m - x] - lgAb[m] - (lgA[0] + lgB[0] - lgAb[0]); };
  row[0] = std::exp(logTerm(0));
  if (row[0] > 0) {
    for (int x = 0; x < last; ++x) {
      row[x + 1] = row[x] * (static_cast<long double>(m - x) * (x + alpha)) /
                   (static_cast<long double>(x + 1) * (m - x - 1 + beta));
    }
  } else {
    // The first term lies beyond the extended range: form each from its logarithm.
    for (int x = 1; x <= last; ++x) row[x] = std::exp(logTerm(x));
  }
}

HerdPosterior::HerdPosterior(int herdSize, BetaShapes prevalence, BetaShapes sensitivity, BetaShapes specificity)
    : herdSize_(herdSize), sensitivity_(sensitivity), specificity_(specificity) {
  RequireHerd(herdSize);
  RequireShapes("sensitivity", sensitivity);
  RequireShapes("specificity", specificity);
  prior_ = DiseasedCountPrior(herdSize, prevalence);
  logFactorial_ = LogGammaTable(herdSize, 1.0);
  reciprocal_.resize(static_cast<std::size_t>(herdSize) + 1);
  for (int x = 1; x <= herdSize; ++x) reciprocal_[x] = 1.0 / x;
  lgSeA_ = LogGammaTable(herdSize, sensitivity.a);
  lgSeB_ = LogGammaTable(herdSize, sensitivity.b);
  lgSeAb_ = LogGammaTable(herdSize, sensitivity.a + sensitivity.b);
  // A false positive is a success of probability 1 - Sp ~ Beta(b_sp, a_sp).
  lgFpA_ = LogGammaTable(herdSize, specificity.b);
  lgFpB_ = LogGammaTable(herdSize, specificity.a);
  lgFpAb_ = LogGammaTable(herdSize, specificity.a + specificity.b);
}

void HerdPosterior::CheckCounts(int n, int k) const {
  if (n < 0 || n > herdSize_ || k < 0 || k > n) {
    throw EngineError("the posterior needs 0 <= reactors <= sample size <= herd size (n = " + std::to_string(n) +
                      ", k = " + std::to_string(k) + ", N = " + std::to_string(herdSize_) + ")");
  }
}

template <typename F>
double HerdPosterior::ForEachSampleCount(int n, int d, double floor, int last, F&& f) const {
  const int herdSize = herdSize_;
  const int lo = std::max(0, n - herdSize + d), hi = std::min({d, n, last});
  if (hi < lo) return 0;
  // Start at the mode (or the last i asked for, below it), where the
  // probability is at least 1/(n + 1), and walk outwards with the ratio
  // recurrences, each way until the terms fall below the floor: the terms fall
  // from the mode on, so each left is below the last.
  const long long modeEstimate = (static_cast<long long>(n) + 1) * (d + 1) / (herdSize + 2);
  const int mode = static_cast<int>(std::clamp<long long>(modeEstimate, lo, std::min(d, n)));
  const int start = std::min(mode, hi);
  const long double logDenominator = LogChoose(herdSize, n);
  const double atMode =
      static_cast<double>(std::exp(LogChoose(d, mode) + LogChoose(herdSize - d, n - mode) - logDenominator));
  const double atStart =
      start == mode
          ? atMode
          : static_cast<double>(std::exp(LogChoose(d, start) + LogChoose(herdSize - d, n - start) - logDenominator));
  const double least = std::max(floor * atMode, std::numeric_limits<double>::min());
  if (atStart < least) return atStart * (start - lo + 1);
  const double* r = reciprocal_.data();
  f(start, atStart);
  double leftOut = 0;
  double h = atStart;
  int i = start;
  for (; i < hi && h >= least; ++i) {
    h *= static_cast<double>(d - i) * (n - i) * r[i + 1] * r[herdSize - d - n + i + 1];
    f(i + 1, h);
  }
  leftOut += h * (hi - i);
  h = atStart;
  for (i = start; i > lo && h >= least; --i) {
    h *= static_cast<double>(i) * (herdSize - d - n + i) * r[d - i + 1] * r[n - i + 1];
    f(i - 1, h);
  }
  return leftOut + h * (i - lo);
}

std::vector<long double> HerdPosterior::ReactorLikelihood(int n, int k) const {
  CheckCounts(n, k);
  std::vector<long double> s(static_cast<std::size_t>(n) + 1);
  std::vector<long double> tp(static_cast<std::size_t>(k) + 1), fp(static_cast<std::size_t>(k) + 1);
  for (int i = 0; i <= n; ++i) {
    const int jLo = std::max(0, k - (n - i)), jHi = std::min(k, i);
    BetaBinomialRow(Units::Diseased, i, jHi, tp.data());
    BetaBinomialRow(Units::Healthy, n - i, k - jLo, fp.data());
    long double sum = 0;
    for (int j = jLo; j <= jHi; ++j) sum += tp[j] * fp[k - j];
    s[i] = sum;
  }
  return s;
}

std::vector<long double> HerdPosterior::FalsePositiveDistribution(int n) const {
  CheckCounts(n, 0);
  std::vector<long double> f(static_cast<std::size_t>(n) + 1);
  BetaBinomialRow(Units::Healthy, n, n, f.data());
  return f;
}

std::vector<double> HerdPosterior::Posterior(int n, int k) const {
  const std::vector<long double> s = ReactorLikelihood(n, k);
  std::vector<long double> weight(prior_.size(), 0.0L);
  long double total = 0;
  for (int d = 0; d <= herdSize_; ++d) {
    if (prior_[d] == 0) continue;
    long double likelihood = 0;
    ForEachSampleCount(n, d, 0.0, n, [&](int i, double h) { likelihood += h * s[i]; });
    weight[d] = prior_[d] * likelihood;
    total += weight[d];
  }
  RequireMass(total, n, k);
  std::vector<double> post(weight.size());
  for (std::size_t d = 0; d < weight.size(); ++d) post[d] = static_cast<double>(weight[d] / total);
  return post;
}

void DesignProbability::SumHerds(int limit, double floor, int last) {
  const HerdPosterior& posterior = posterior_;
  const int n = n_;
  const std::vector<double>& prior = posterior.Prior();
  const int units = posterior.HerdSize() + 1;
  const int perBlock = UnitsPerBlock(units);
  const int blocks = (units + perBlock - 1) / perBlock;
  // Per block: the sums over its d <= limit, then over its d > limit, of the
  // i = 0..last the walks reach (the sums of the larger i stay 0).
  const std::size_t width = static_cast<std::size_t>(last) + 1;
  std::vector<double> partial(static_cast<std::size_t>(blocks) * 2 * width, 0.0);
  std::vector<double> blockLeftOut(static_cast<std::size_t>(blocks), 0.0);
  ParallelFor(blocks, static_cast<double>(units) * width, [&](int block) {
    double* low = partial.data() + static_cast<std::size_t>(block) * 2 * width;
    double* high = low + width;
    const int end = std::min(units, (block + 1) * perBlock);
    for (int d = block * perBlock; d < end; ++d) {
      const double w = prior[d];
      if (w == 0) continue;
      double* side = d <= limit ? low : high;
      blockLeftOut[block] +=
          w * posterior.ForEachSampleCount(n, d, floor, last, [&](int i, double h) { side[i] += w * h; });
    }
  });
  low_.assign(static_cast<std::size_t>(n) + 1, 0.0);
  high_.assign(low_.size(), 0.0);
  for (int block = 0; block < blocks; ++block) {
    const double* low = partial.data() + static_cast<std::size_t>(block) * 2 * width;
    const double* high = low + width;
    for (std::size_t i = 0; i < width; ++i) {
      low_[i] += low[i];
      high_[i] += high[i];
    }
    leftOut_ += blockLeftOut[block];
  }
}

DesignProbability::DesignProbability(const HerdPosterior& posterior, int n, int limit, BetaBinomialRows* rows,
                                     int largestCount)
    : posterior_(posterior), n_(n), limit_(limit) {
  posterior.CheckCounts(n, 0);
  int last = n;
  if (rows != nullptr && largestCount >= 0 && largestCount <= n && rows->Cover(n, largestCount)) {
    // Sample counts i whose true-positive row holds nothing of at least
    // kLeftOutTerm up to the largest reactor count add less than kLeftOutTerm
    // (times probabilities of at most 1) to any count's mass: only the sums of
    // the others are formed.
    auto largestTerm = [&](int i) {
      const double* tp = rows->Diseased(i);
      const int jLast = std::min(i, largestCount);
      if (rows->DiseasedUnimodal()) return tp[std::min(rows->DiseasedPeak(i), jLast)];
      return *std::max_element(tp, tp + jLast + 1);
    };
    for (double t; last > 0 && (t = largestTerm(last)) < kLeftOutTerm; --last) leftOut_ += t;
  }
  SumHerds(limit, kLeftOutTerm, last);
}

DesignProbability DesignProbability::LargePopulation(const HerdPosterior& posterior, BetaShapes prevalence, int n,
                                                     double designPrevalence) {
  posterior.CheckCounts(n, 0);
  RequireShapes("prevalence", prevalence);
  DesignProbability design(posterior, n);
  const std::size_t width = static_cast<std::size_t>(n) + 1;
  design.low_.assign(width, 0.0);
  design.high_.assign(width, 0.0);
  const double x = designPrevalence;
  const long double a = prevalence.a, b = prevalence.b;
  // w(i) = C(n, i) B(a + i, b + n - i) / B(a, b), the probability of i
  // diseased units among n, is split by I(i) = I_x(a + i, b + n - i), the
  // posterior probability of p <= x given i: low(i) = w(i) I(i),
  // high(i) = w(i) (1 - I(i)).
  const long double logFactorialN = LogGamma(n + 1.0L);
  const long double logBetaPrior = LogGamma(a) + LogGamma(b) - LogGamma(a + b);
  const long double logGammaTotal = LogGamma(a + b + n);
  std::vector<long double> logBeta(width);  // ln B(a + i, b + n - i)
  for (int i = 0; i <= n; ++i) logBeta[i] = LogGamma(a + i) + LogGamma(b + n - i) - logGammaTotal;
  auto weight = [&](int i) {
    return std::exp(logFactorialN - LogGamma(i + 1.0L) - LogGamma(n - i + 1.0L) + logBeta[i] - logBetaPrior);
  };
  if (!(x > 0)) {
    for (int i = 0; i <= n; ++i) design.high_[i] = static_cast<double>(weight(i));
    return design;
  }
  if (!(x < 1)) {
    for (int i = 0; i <= n; ++i) design.low_[i] = static_cast<double>(weight(i));
    return design;
  }
  // I(i) - I(i + 1) = T(i) = x^(a + i) (1 - x)^(b + n - i - 1) / ((a + i) B(a + i, b + n - i)),
  // so I(i) = I(n) + T(i) + ... + T(n - 1) and 1 - I(i) = 1 - I(0) + T(0) + ... + T(i - 1):
  // sums of positive terms, each tail without cancellation.
  const long double logX = std::log(static_cast<long double>(x));
  const long double logRest = std::log1p(-static_cast<long double>(x));
  std::vector<long double> term(width, 0.0L);
  for (int i = 0; i < n; ++i) {
    term[i] = std::exp((a + i) * logX + (b + n - i - 1) * logRest - std::log(a + i) - logBeta[i]);
  }
  std::vector<long double> lower(width);  // I(i)
  lower[n] = BetaProbabilityAtMost(x, static_cast<double>(a) + n, static_cast<double>(b));
  for (int i = n - 1; i >= 0; --i) lower[i] = lower[i + 1] + term[i];
  long double upper = BetaProbabilityAbove(x, static_cast<double>(a), static_cast<double>(b) + n);  // 1 - I(0)
  for (int i = 0; i <= n; ++i) {
    const long double w = weight(i);
    design.low_[i] = static_cast<double>(w * std::min(lower[i], 1.0L));
    design.high_[i] = static_cast<double>(w * std::min(upper, 1.0L));
    upper += term[i];
  }
  return design;
}

bool BetaBinomialRows::Cover(int units, int last) {
  last = std::max(last, 0);
  if (units <= units_ && static_cast<std::size_t>(last) < stride_) return true;
  const std::size_t stride = std::max<std::size_t>(static_cast<std::size_t>(last) + 1, stride_);
  const int newUnits = std::max(units, units_);
  if ((static_cast<std::size_t>(newUnits) + 1) * stride > kMaxValues) return false;
  if (stride != stride_) {
    // Longer rows: every row again, half as long again as needed, so that a
    // slowly growing count forms them a few times only.
    stride_ = std::min<std::size_t>(stride + stride / 2, kMaxValues / (static_cast<std::size_t>(newUnits) + 1));
    stride_ = std::max(stride_, stride);
    units_ = -1;
  }
  diseased_.resize((static_cast<std::size_t>(newUnits) + 1) * stride_);
  healthy_.resize(diseased_.size());
  healthyLargest_.resize(static_cast<std::size_t>(newUnits) + 1);
  diseasedPeak_.resize(healthyLargest_.size());
  Form(units_ + 1, newUnits);
  units_ = newUnits;
  return true;
}

void BetaBinomialRows::Form(int fromM, int toM) {
  const int blocks = std::max(0, (toM - fromM + kUnitsPerBlock) / kUnitsPerBlock);
  ParallelFor(blocks, static_cast<double>(toM - fromM + 1) * stride_ * 8, [&](int block) {
    std::vector<long double> row(stride_);
    const int lastM = std::min(toM, fromM + (block + 1) * kUnitsPerBlock - 1);
    for (int m = fromM + block * kUnitsPerBlock; m <= lastM; ++m) {
      const int last = std::min<int>(m, static_cast<int>(stride_) - 1);
      posterior_.BetaBinomialRow(HerdPosterior::Units::Diseased, m, last, row.data());
      std::copy(row.begin(), row.begin() + last + 1, diseased_.begin() + static_cast<std::ptrdiff_t>(m * stride_));
      diseasedPeak_[m] = static_cast<int>(std::max_element(row.begin(), row.begin() + last + 1) - row.begin());
      posterior_.BetaBinomialRow(HerdPosterior::Units::Healthy, m, last, row.data());
      std::copy(row.begin(), row.begin() + last + 1, healthy_.begin() + static_cast<std::ptrdiff_t>(m * stride_));
      healthyLargest_[m] = static_cast<double>(*std::max_element(row.begin(), row.begin() + last + 1));
    }
  });
}

std::vector<double> DesignProbability::Probabilities(std::span<const int> counts, bool above,
                                                     BetaBinomialRows* rows) const {
  const int n = n_;
  for (std::size_t c = 0; c < counts.size(); ++c) {
    posterior_.CheckCounts(n, counts[c]);
    if (c > 0 && counts[c] <= counts[c - 1]) throw EngineError("reactor counts must be given in increasing order");
  }
  if (counts.empty()) return {};
  const int first = counts.front(), largest = counts.back();
  // The sums are formed for every count from the first to the largest, side
  // by side: S(i) of all of them is one correlation of the two rows.
  const std::size_t width = static_cast<std::size_t>(largest - first) + 1;
  // Per block of i: the masses below and above the limit of each count.
  const int perBlock = UnitsPerBlock(n + 1);
  const int blocks = (n + 1 + perBlock - 1) / perBlock;
  std::vector<double> partial(static_cast<std::size_t>(blocks) * 2 * width, 0.0);
  std::vector<double> blockLeftOut(static_cast<std::size_t>(blocks), 0.0);
  const bool keptRows = rows != nullptr && rows->Cover(n, largest);
  ParallelFor(blocks, static_cast<double>(n + 1) * width * (largest + 1), [&](int block) {
    double* low = partial.data() + static_cast<std::size_t>(block) * 2 * width;
    double* high = low + width;
    std::vector<long double> row(keptRows ? 0 : static_cast<std::size_t>(largest) + 1);
    std::vector<double> tpRow(row.size()), fpRow(row.size()), s(width);
    const int last = std::min(n + 1, (block + 1) * perBlock);
    for (int i = block * perBlock; i < last; ++i) {
      const double w = low_[i] + high_[i];
      if (w == 0) continue;
      const int healthy = n - i;
      const int jFirst = std::max(0, first - healthy), jLast = std::min(i, largest);
      if (jFirst > jLast) continue;
      const int fLast = std::min(healthy, largest);
      const double* tp = tpRow.data();
      const double* fp = fpRow.data();
      double fpLargest = 0;
      if (keptRows) {
        tp = rows->Diseased(i);
        fp = rows->Healthy(healthy);
        fpLargest = rows->HealthyLargest(healthy);
      } else {
        posterior_.BetaBinomialRow(HerdPosterior::Units::Diseased, i, jLast, row.data());
        std::copy(row.begin(), row.begin() + jLast + 1, tpRow.begin());
        posterior_.BetaBinomialRow(HerdPosterior::Units::Healthy, healthy, fLast, row.data());
        std::copy(row.begin(), row.begin() + fLast + 1, fpRow.begin());
        fpLargest = *std::max_element(fpRow.begin(), fpRow.begin() + fLast + 1);
      }
      // A true-positive term t adds at most t * w * max(fp) to any count's
      // mass: below kLeftOutTerm it is left out, and its bound kept.
      const double scale = w * fpLargest;
      std::size_t touchedFrom = width, touchedTo = 0;
      double rowLeftOut = 0;
      int jFrom = jFirst, jTo = jLast;
      if (keptRows && rows->DiseasedUnimodal()) {
        // The terms left out form the ends of the range: find them by bisection.
        const double least = kLeftOutTerm / scale;
        const int peak = std::clamp(rows->DiseasedPeak(i), jFirst, jLast);
        jFrom =
            static_cast<int>(std::partition_point(tp + jFirst, tp + peak, [&](double t) { return t < least; }) - tp);
        jTo = static_cast<int>(std::partition_point(tp + peak, tp + jLast + 1, [&](double t) { return t >= least; }) -
                               tp) -
              1;
        if (jFrom > jFirst) rowLeftOut += (jFrom - jFirst) * tp[jFrom - 1] * scale;
        if (jTo < jLast) rowLeftOut += (jLast - jTo) * tp[jTo + 1] * scale;
      }
      for (int j = jFrom; j <= jTo; ++j) {
        const double t = tp[j];
        if (t * scale < kLeftOutTerm) {
          rowLeftOut += t * scale;
          continue;
        }
        // The counts k with 0 <= k - j <= healthy.
        const int kFrom = std::max(first, j), kTo = std::min(largest, j + healthy);
        if (kFrom > kTo) continue;
        const std::size_t from = static_cast<std::size_t>(kFrom - first), to = static_cast<std::size_t>(kTo - first);
        if (touchedFrom > touchedTo) std::fill(s.begin(), s.end(), 0.0);
        touchedFrom = std::min(touchedFrom, from);
        touchedTo = std::max(touchedTo, to);
        Accumulate(s.data() + from, fp + (kFrom - j), t, to - from + 1);
      }
      blockLeftOut[block] += rowLeftOut;
      for (std::size_t q = touchedFrom; q <= touchedTo && touchedFrom <= touchedTo; ++q) {
        low[q] += s[q] * low_[i];
        high[q] += s[q] * high_[i];
      }
    }
  });
  long double allLeftOut = leftOut_;
  for (double l : blockLeftOut) allLeftOut += l;
  std::vector<double> result(counts.size());
  std::vector<double> wholeLow, wholeHigh;  // the sums over d without a floor, when needed
  for (std::size_t c = 0; c < counts.size(); ++c) {
    const std::size_t q = static_cast<std::size_t>(counts[c] - first);
    long double low = 0, high = 0;
    for (int block = 0; block < blocks; ++block) {
      low += partial[static_cast<std::size_t>(block) * 2 * width + q];
      high += partial[static_cast<std::size_t>(block) * 2 * width + width + q];
    }
    if (!(low + high >= kSmallestDoubleMass) || allLeftOut > kLeftOutShare * (low + high)) {
      // A count this improbable may have lost terms below the double range or
      // below the floors: form it again in extended precision, every term kept.
      if (wholeLow.empty()) {
        DesignProbability whole(posterior_, n);
        if (leftOut_ > 0) {
          whole.SumHerds(limit_, 0.0, n);
        } else {
          whole.low_ = low_;
          whole.high_ = high_;
        }
        wholeLow = std::move(whole.low_);
        wholeHigh = std::move(whole.high_);
      }
      const std::vector<long double> likelihood = posterior_.ReactorLikelihood(n, counts[c]);
      low = high = 0;
      for (int i = 0; i <= n; ++i) {
        low += likelihood[i] * wholeLow[i];
        high += likelihood[i] * wholeHigh[i];
      }
    }
    RequireMass(low + high, n, counts[c]);
    result[c] = static_cast<double>((above ? high : low) / (low + high));
  }
  return result;
}

double DesignProbability::AtMost(int k) const { return Probabilities(std::span<const int>(&k, 1), false)[0]; }

double DesignProbability::Above(int k) const { return Probabilities(std::span<const int>(&k, 1), true)[0]; }

}  // namespace engines
