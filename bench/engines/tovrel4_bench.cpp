// tovrel4's search for a free herd: Monte Carlo size 30000, Se Beta(90, 10),
// Sp Beta(98, 2), prev0 0.05, p1 = p2 = 0.95, sizes 1..N, on the machine's
// cores. compare_builds.sh beside this file times the program against an
// earlier build's.
#include <benchmark/benchmark.h>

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

}  // namespace
