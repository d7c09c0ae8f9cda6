// The statistics exports on series of worksheet sizes: autocorrelations,
// spline interpolation, the inverse incomplete beta and the transforms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "quorbit/statistics_exports.h"

namespace {

using quorbit::HostArray;
using quorbit::HostValue;

HostValue Series(std::int32_t n) {
  HostArray a = HostArray::Doubles(n, 1);
  // An oscillation plus a slow linear drift, one column of n rows.
  for (std::int32_t i = 1; i <= n; ++i) a.SetDouble(i, 1, std::sin(0.37 * i) + 0.001 * i);
  return HostValue::Array(std::move(a));
}

HostValue Abscissae(std::int32_t n, double step) {
  HostArray a = HostArray::Doubles(n, 1);
  // Evenly spaced, from step to n times step.
  for (std::int32_t i = 1; i <= n; ++i) a.SetDouble(i, 1, i * step);
  return HostValue::Array(std::move(a));
}

void BM_dACFPartial(benchmark::State& state) {
  const HostValue series = Series(static_cast<std::int32_t>(state.range(0)));
  HostValue result;
  for (auto _ : state) {
    quorbit::dACF(result, series, 1);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_dACFPartial)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Spline(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const HostValue x = Abscissae(n, 1.0);
  const HostValue y = Series(n);
  // Four points per unit over the same span: for n = 100, x runs from 1 to 100 and t from 0.25 to
  // 100, so three points of t fall below the first x.
  const HostValue t = Abscissae(4 * n, 0.25);
  HostValue result;
  for (auto _ : state) {
    quorbit::Spline(result, t, x, y);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Spline)->Arg(100)->Arg(10000);

void BM_dBetaInv(benchmark::State& state) {
  const auto a = static_cast<std::int32_t>(state.range(0));
  int i = 0;
  for (auto _ : state) {
    // The probability cycles through 0.001 to 0.999 in thousandths as i grows, so successive calls
    // differ; i % 999 + 1 stays in 1 to 999.
    benchmark::DoNotOptimize(quorbit::dBetaInv(a, 2 * a + 1, (1 + i % 999) / 1000.0));
    ++i;
  }
}
BENCHMARK(BM_dBetaInv)->Arg(3)->Arg(40)->Arg(1000);

void BM_dFFT(benchmark::State& state) {
  const HostValue series = Series(static_cast<std::int32_t>(state.range(0)));
  HostValue result;
  for (auto _ : state) {
    quorbit::dFFT(result, series, 0);
    benchmark::DoNotOptimize(result);
  }
}
// One length that is not a power of two and one that is, 2 to the 16th.
BENCHMARK(BM_dFFT)->Arg(1000)->Arg(65536);

}  // namespace

BENCHMARK_MAIN();
