// tovrel4's search for a free herd: Monte Carlo size 30000, Se Beta(90, 10),
// Sp Beta(98, 2), prev0 0.05, p1 = p2 = 0.95, sizes 1..N, on the machine's
// cores. compare_builds.sh beside this file times the program against an
// earlier build's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "tovrel4/tovrel4.h"

namespace {

engines::tovrel4::Input FreeHerd(int herdSize) {
  engines::tovrel4::Input input;
  input.crit = 0;
  input.mcx = 30000;
  input.herdSize = herdSize;
  input.tp1 = 0;
  input.tp2 = 0;
  input.tdens = 1;
  input.prevalence = {1, 1};
  input.sensitivity = {90, 10};
  input.specificity = {98, 2};
  input.prev0 = 0.05;
  input.p1 = 0.95;
  input.p2 = 0.95;
  input.from = 1;
  input.to = herdSize;
  input.step = 1;
  return input;
}

void BM_Tovrel4FreeHerd(benchmark::State& state) {
  const engines::tovrel4::Input input = FreeHerd(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engines::RandomSource random(20261214);
    const auto rows = engines::tovrel4::SearchSampleSize(input, random);
    benchmark::DoNotOptimize(rows.data());
    state.counters["rows"] = static_cast<double>(rows.size());
  }
}
BENCHMARK(BM_Tovrel4FreeHerd)->Arg(1000)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1);

// The run time over many seeds, as a user waits for it: the herd of 2,000
// with seeds 1 to 48, each search timed on its own. Counters: the median and
// the worst run in seconds, the worst over the median, and the passes of the
// reactor simulation (summed over the sizes of a run), median and most.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

void BM_Tovrel4FreeHerdOverSeeds(benchmark::State& state) {
  const engines::tovrel4::Input input = FreeHerd(2000);
  const int seeds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<double> seconds, passes;
    for (int seed = 1; seed <= seeds; ++seed) {
      engines::RandomSource random(static_cast<std::uint64_t>(seed));
      long long runPasses = 0;
      const auto start = std::chrono::steady_clock::now();
      const auto rows = engines::tovrel4::SearchSampleSize(input, random, &runPasses);
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      passes.push_back(static_cast<double>(runPasses));
      benchmark::DoNotOptimize(rows.data());
    }
    const double median = Median(seconds), worst = *std::max_element(seconds.begin(), seconds.end());
    state.counters["median_s"] = median;
    state.counters["worst_s"] = worst;
    state.counters["worst_over_median"] = worst / median;
    state.counters["passes_median"] = Median(passes);
    state.counters["passes_most"] = *std::max_element(passes.begin(), passes.end());
  }
}
BENCHMARK(BM_Tovrel4FreeHerdOverSeeds)->Arg(48)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
