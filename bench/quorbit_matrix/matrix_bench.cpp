// dMatInv and dEigVal of a 500 x 500 matrix through the exports, the matrix
// as a host hands a range's values (an array of host values). R's solve and
// eigen (values only) on the same matrix are the comparison: solve_eigen.R
// beside this file, and bench/peer_ratios.sh for the ratios. What extended
// precision costs against double-precision libraries on the same routines
// is in bench/numlib/matrices_bench.cpp (x_lapack).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "quorbit/matrix_exports.h"

namespace {

using quorbit::HostArray;
using quorbit::HostValue;

// a[i][j] = ((131 i + 71 j + 17 i j) mod 997) / 997 - 1/2, plus 10 on the
// diagonal: the matrix solve_eigen.R builds.
HostValue TestMatrix(std::int32_t n) {
  HostArray a = HostArray::HostValues(n, n);
  for (std::int64_t i = 1; i <= n; ++i)
    for (std::int64_t j = 1; j <= n; ++j) {
      const double x = static_cast<double>((131 * i + 71 * j + 17 * i * j) % 997) / 997 - 0.5 + (i == j ? 10 : 0);
      a.Set(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j), HostValue::Double(x));
    }
  return HostValue::Array(std::move(a));
}

template <void (*Export)(HostValue&, const HostValue&)>
void RunExport(benchmark::State& state) {
  const HostValue matrix = TestMatrix(static_cast<std::int32_t>(state.range(0)));
  HostValue result;
  for (auto _ : state) {
    Export(result, matrix);
    benchmark::DoNotOptimize(result);
  }
  if (!result.IsArray() || result.AsArray().Bound(1).upper != state.range(0)) state.SkipWithError("export failed");
}

void BM_MatInv(benchmark::State& state) { RunExport<quorbit::dMatInv>(state); }
void BM_EigVal(benchmark::State& state) { RunExport<quorbit::dEigVal>(state); }

BENCHMARK(BM_MatInv)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EigVal)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
