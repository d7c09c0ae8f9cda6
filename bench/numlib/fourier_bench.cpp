// The radix-2 transform in extended precision against FFTW's double-precision
// transform of the same series (a benchmark-only dependency). "x_fftw" is the
// time per transform over FFTW's.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <vector>

#include "numlib/fourier.h"

namespace {

using numlib::Vector;

std::vector<double> RandomSeries(int n) {
  std::mt19937 gen(2026);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(2 * static_cast<std::size_t>(n));
  for (double& x : v) x = u(gen);
  return v;
}

// Seconds per FFTW transform of order n (measured planning, best of a few runs).
double FftwSeconds(int n) {
  static std::map<int, double> cache;
  if (auto it = cache.find(n); it != cache.end()) return it->second;
  const std::vector<double> series = RandomSeries(n);
  auto* in = fftw_alloc_complex(static_cast<std::size_t>(n));
  auto* out = fftw_alloc_complex(static_cast<std::size_t>(n));
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_BACKWARD, FFTW_MEASURE);  // e^(+2 pi i k n / N)
  for (int i = 0; i < n; ++i) {
    in[i][0] = series[2 * static_cast<std::size_t>(i)];
    in[i][1] = series[2 * static_cast<std::size_t>(i) + 1];
  }
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    fftw_execute(plan);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(out[0][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  return cache[n] = best;
}

void BM_ForwardFFT(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // 2^20 lies beyond the library's accepted lengths at its start setting.
  const std::int32_t savedPower = numlib::MaxFftPower;
  numlib::MaxFftPower = 21;
  const std::vector<double> series = RandomSeries(n);
  Vector re(n - 1), im(n - 1), outRe(n - 1), outIm(n - 1);
  for (int i = 0; i < n; ++i) {
    re[i] = series[2 * static_cast<std::size_t>(i)];
    im[i] = series[2 * static_cast<std::size_t>(i) + 1];
  }
  const double reference = FftwSeconds(n);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    numlib::ForwardFFT(n, re, im, outRe, outIm);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(outRe.data());
  }
  state.counters["x_fftw"] = total / static_cast<double>(state.iterations()) / reference;
  numlib::MaxFftPower = savedPower;
}

void BM_Fftw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(FftwSeconds(n));
  state.counters["seconds"] = FftwSeconds(n);
}

BENCHMARK(BM_ForwardFFT)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fftw)->Arg(1 << 16)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
