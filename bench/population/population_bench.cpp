// Reciprocal averaging, correspondence analysis and the life-history report
// on tables of the sizes a worksheet holds.
#include <benchmark/benchmark.h>

#include "quorbit/library_state.h"
#include "quorbit/ordination_exports.h"
#include "quorbit/population_exports.h"

namespace {

using quorbit::HostArray;
using quorbit::HostValue;

// Positive counts without a simple structure.
HostValue Counts(std::int32_t r, std::int32_t c) {
  // Each entry lies in 1 to 97, so no cell is zero; for i = 1, j = 1 the sum 219 leaves 25, giving
  // 26.
  HostArray a = HostArray::Doubles(r, c);
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) a.SetDouble(i, j, (131 * i + 71 * j + 17 * i * j) % 97 + 1);
  return HostValue::Array(std::move(a));
}

// A Leslie matrix of n age classes.
HostValue Leslie(std::int32_t n) {
  HostArray a = HostArray::Doubles(n, n);
  // Row 1 holds 1 in every column and the subdiagonal holds 0.5, each class passing half its
  // number to the next.
  for (std::int32_t j = 1; j <= n; ++j) a.SetDouble(1, j, 1);
  for (std::int32_t i = 2; i <= n; ++i) a.SetDouble(i, i - 1, 0.5);
  return HostValue::Array(std::move(a));
}

void BM_ReciprocalAveraging(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const HostValue data = Counts(n, n);
  // One result is reused by every call; DoNotOptimize keeps the call from being dropped.
  HostValue result;
  for (auto _ : state) {
    quorbit::dRA(result, data, 0);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ReciprocalAveraging)->Arg(10)->Arg(40)->Arg(100);

void BM_CorrespondenceFull(benchmark::State& state) {
  // Library is global, so this version stays set for every benchmark that runs after this one in
  // the process.
  quorbit::Library.hostMajorVersion = 16;
  const auto n = static_cast<std::int32_t>(state.range(0));
  const HostValue data = Counts(n, n);
  HostValue result;
  for (auto _ : state) {
    quorbit::dCA(result, data, 1);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_CorrespondenceFull)->Arg(10)->Arg(40);

void BM_LifeHistory(benchmark::State& state) {
  quorbit::Library.hostMajorVersion = 16;
  // The matrix is built once, outside the timed loop.
  const HostValue matrix = Leslie(static_cast<std::int32_t>(state.range(0)));
  HostValue result;
  for (auto _ : state) {
    quorbit::dGeneration(result, matrix, 0);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LifeHistory)->Arg(10)->Arg(35);

}  // namespace

BENCHMARK_MAIN();
