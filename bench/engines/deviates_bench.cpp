// The deviates of the Gibbs chains and one chain round at the sample-size
// defaults (Se Beta(90, 10), Sp Beta(98, 2), a free-herd prevalence prior
// Beta(1, 1)) with 10 reactors among 500 tested.
#include <benchmark/benchmark.h>

#include "engines/herd_gibbs.h"
#include "engines/random_source.h"

namespace {

void GibbsRound(benchmark::State& state) {
  const engines::HerdPriors priors{{1, 1}, {90, 10}, {98, 2}};
  engines::RandomSource random(7);
  engines::HerdGibbsChain chain(priors, 500, 10);
  for (auto _ : state) benchmark::DoNotOptimize(chain.Round(random));
}
BENCHMARK(GibbsRound);

void BetaDeviate(benchmark::State& state) {
  engines::RandomSource random(7);
  for (auto _ : state) benchmark::DoNotOptimize(random.Beta(488, 3));
}
BENCHMARK(BetaDeviate);

void NormalDeviate(benchmark::State& state) {
  engines::RandomSource random(7);
  for (auto _ : state) benchmark::DoNotOptimize(random.Normal());
}
BENCHMARK(NormalDeviate);

// Binomials of the chain: a few reactors split at a moderate share, and many
// non-reactors split at a share near 1.
void BinomialDeviate(benchmark::State& state) {
  engines::RandomSource random(7);
  const int trials = static_cast<int>(state.range(0));
  const double p = state.range(1) / 1000.0;
  for (auto _ : state) benchmark::DoNotOptimize(random.Binomial(trials, p));
}
BENCHMARK(BinomialDeviate)->Args({10, 300})->Args({490, 999})->Args({2000, 999});

}  // namespace
