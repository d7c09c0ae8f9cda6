// Uniform and normal deviates from the library's Mersenne Twister against
// std::mt19937 in the same run (target: within 1.2 times of it), and the
// multiply-with-carry generator beside them.
#include <benchmark/benchmark.h>

#include <random>

#include "numlib/mersenne_twister.h"
#include "numlib/multiply_with_carry.h"
#include "numlib/random_deviates.h"

namespace {

// Ten million draws per iteration. SetItemsProcessed multiplies by this, so the report gives draws
// per second.
constexpr int kDraws = 10'000'000;

// Wraps the state pointer in a callable, so RatioNormalDeviate takes it the same way it takes the
// lambda over std::mt19937.
struct MtUniformSource {
  numlib::MtState* state;
  long double operator()() const { return numlib::MtUniform(state); }
};

void BM_MtUniform(benchmark::State& st) {
  numlib::MtState* s = nullptr;
  // s starts as null and is given to MtCreate with seed 4357, the same seed the std::mt19937 cases
  // use. MtFree releases it after the loop.
  numlib::MtCreate(s, 4357);
  for (auto _ : st) {
    long double sum = 0.0L;
    // The draws are summed in long double and the sum is passed to DoNotOptimize, so the compiler
    // cannot drop them.
    for (int i = 0; i < kDraws; ++i) sum += numlib::MtUniform(s);
    benchmark::DoNotOptimize(sum);
  }
  numlib::MtFree(s);
  st.SetItemsProcessed(st.iterations() * kDraws);
}

// The same arithmetic on the standard library's engine: word / 2^32 in extended.
void BM_StdMt19937Uniform(benchmark::State& st) {
  std::mt19937 g(4357);
  for (auto _ : st) {
    long double sum = 0.0L;
    // 0x1p-32L is 2^-32, so word 0 maps to 0 and word 2^32 - 1 maps to just below 1.
    for (int i = 0; i < kDraws; ++i) sum += static_cast<long double>(g()) * 0x1p-32L;
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * kDraws);
}

void BM_MtNormalDeviate(benchmark::State& st) {
  numlib::MtState* s = nullptr;
  numlib::MtCreate(s, 4357);
  MtUniformSource u{s};
  for (auto _ : st) {
    long double sum = 0.0L;
    for (int i = 0; i < kDraws; ++i) sum += numlib::RatioNormalDeviate(u);
    benchmark::DoNotOptimize(sum);
  }
  numlib::MtFree(s);
  st.SetItemsProcessed(st.iterations() * kDraws);
}

// Leva's method on std::mt19937 words, for the comparison.
void BM_StdMt19937NormalDeviate(benchmark::State& st) {
  std::mt19937 g(4357);
  // Uses the same word-to-uniform conversion as the uniform case, so the two normal cases differ
  // only in the underlying engine.
  auto u = [&g] { return static_cast<long double>(g()) * 0x1p-32L; };
  for (auto _ : st) {
    long double sum = 0.0L;
    for (int i = 0; i < kDraws; ++i) sum += numlib::RatioNormalDeviate(u);
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * kDraws);
}

void BM_MwcUniform(benchmark::State& st) {
  // No state handle is passed: SeedMwc and MwcUniform work on a generator that the calls share.
  numlib::SeedMwc(1802, 9373);
  for (auto _ : st) {
    long double sum = 0.0L;
    for (int i = 0; i < kDraws; ++i) sum += numlib::MwcUniform();
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * kDraws);
}

}  // namespace

BENCHMARK(BM_MtUniform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMt19937Uniform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MtNormalDeviate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMt19937NormalDeviate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MwcUniform)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
