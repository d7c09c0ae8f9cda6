// dMultReg of 100,000 observations on 10 variables with a constant term,
// the arguments as a host hands a range's values (arrays of host values):
// the fit, its tests and the table. The same fit in R (lm and its summary:
// estimates, standard errors, t values, R2, F) is the comparison; see
// lm_summary.R beside this file, and bench/peer_ratios.sh for the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "quorbit/regression_exports.h"

namespace {

using quorbit::HostArray;
using quorbit::HostValue;

// x[i][j] = ((131 i + 71 j + 17 i j) mod 997) / 8; y[i] = sum of j x[i][j]
// plus ((37 i) mod 101) / 10: the tables lm_summary.R builds.
double Regressor(std::int64_t i, std::int64_t j) {
  return static_cast<double>((131 * i + 71 * j + 17 * i * j) % 997) / 8;
}

void BM_MultReg(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const auto p = static_cast<std::int32_t>(state.range(1));
  HostArray x = HostArray::HostValues(n, p);
  HostArray y = HostArray::HostValues(n, 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    double sum = static_cast<double>((37 * i) % 101) / 10;
    for (std::int32_t j = 1; j <= p; ++j) {
      x.Set(i, j, HostValue::Double(Regressor(i, j)));
      sum += j * Regressor(i, j);
    }
    y.Set(i, 1, HostValue::Double(sum));
  }
  const HostValue xs = HostValue::Array(std::move(x));
  const HostValue ys = HostValue::Array(std::move(y));
  HostValue result;
  for (auto _ : state) {
    quorbit::dMultReg(result, xs, ys, 1, 0, 0, 0, 0);
    benchmark::DoNotOptimize(result);
  }
  if (!result.IsArray()) state.SkipWithError("dMultReg failed");
}

BENCHMARK(BM_MultReg)->Args({100000, 10})->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
