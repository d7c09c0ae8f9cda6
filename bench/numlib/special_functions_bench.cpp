// The incomplete beta function over a grid of shapes and arguments that
// reaches both power series and both continued fractions.
#include <benchmark/benchmark.h>

#include "numlib/special_functions.h"

namespace {

void BM_IncompleteBetaGrid(benchmark::State& st) {
  static constexpr long double kShapes[] = {0.1L, 0.5L, 1.0L, 2.5L, 10.0L, 50.0L, 300.0L};
  int evaluations = 0;
  for (auto _ : st) {
    long double sum = 0.0L;
    evaluations = 0;
    for (long double a : kShapes)
      for (long double b : kShapes)
        for (int k = 1; k < 100; ++k) {
          sum += numlib::IncompleteBeta(a, b, k / 100.0L);
          ++evaluations;
        }
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * evaluations);
}

void BM_InverseNormal(benchmark::State& st) {
  for (auto _ : st) {
    long double sum = 0.0L;
    for (int k = 1; k < 1000; ++k) sum += numlib::InverseNormal(k / 1000.0L);
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * 999);
}

}  // namespace

BENCHMARK(BM_IncompleteBetaGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InverseNormal)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
