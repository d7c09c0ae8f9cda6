// The exact formula summed over the reactor counts of one evaluation.
#include <benchmark/benchmark.h>

#include <vector>

#include "calc/probabilities.h"

namespace {

void BM_ExactSumOneCountAtATime(benchmark::State& state) {
  // Built before the timed loop, so the timing covers only the formula and not the table setup.
  calc::BuildLogFactorialTable();
  for (auto _ : state) {
    calc::extended sum = 0.0L;
    // Eleven separate calls, one for each count from 0 to 10, to set against the single range call
    // below.
    for (int k = 0; k <= 10; ++k) sum += calc::ModifiedHypergeometricExact(9999, 100, k, 600, 0.95, 0.99);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ExactSumOneCountAtATime)->Unit(benchmark::kMicrosecond);

void BM_ExactSumRange(benchmark::State& state) {
  calc::BuildLogFactorialTable();
  // Eleven slots, one for each count 0 through 10, because the range call is given 10 as its last
  // count.
  std::vector<calc::extended> out(11);
  for (auto _ : state) {
    calc::ModifiedHypergeometricExactRange(9999, 100, 600, 10, 0.95, 0.99, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ExactSumRange)->Unit(benchmark::kMicrosecond);

}  // namespace
