// dBootstrapMean of 10,000 values with 10,000 replicates, as a worksheet
// calls it. R's boot + boot.ci (bootstrap_boot.R) and scipy's BCa bootstrap
// (bootstrap_scipy.py) on the same sample are the comparison, and
// bench/peer_ratios.sh prints the ratios (the goal: at most a tenth of R's
// time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

#include "quorbit/bootstrap_exports.h"
#include "quorbit/generators.h"
#include "quorbit/library_state.h"

namespace {

using quorbit::HostArray;
using quorbit::HostValue;

// Arguments: rows, replicates. The sample: ((7919 i) mod 1000) / 10, the one
// the peers' scripts build.
void BM_BootstrapMean(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const auto replicates = static_cast<std::int32_t>(state.range(1));
  quorbit::QuorbitLoad();
  HostArray column = HostArray::Doubles(n, 1);
  for (std::int32_t i = 1; i <= n; ++i) column.SetDouble(i, 1, ((i * 7919) % 1000) / 10.0);
  const HostValue data = HostValue::Array(std::move(column));
  quorbit::dSetSeed(2024);
  HostValue result;
  for (auto _ : state) {
    quorbit::dBootstrapMean(result, data, replicates, 0.05, 0);
    benchmark::DoNotOptimize(result);
  }
  if (!result.IsArray()) state.SkipWithError("dBootstrapMean failed");
  quorbit::QuorbitUnload();
}

BENCHMARK(BM_BootstrapMean)->Args({10000, 10000})->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
