// The Beta-prior fit at small and large shapes, and the density table.
#include <benchmark/benchmark.h>

#include "betaprior/beta_prior.h"

namespace {

using engines::betaprior::BetaDensityTable;
using engines::betaprior::FitBetaPrior;
using engines::betaprior::PriorStatement;
using engines::betaprior::SearchSettings;

// Fills the PriorStatement once, before the timed loop, so each iteration times only FitBetaPrior
// with default SearchSettings.
void Fit(benchmark::State& state, float conf, int op, float p1, float mode) {
  PriorStatement s;
  s.conf = conf;
  s.op = op;
  s.p1 = p1;
  s.mode = mode;
  for (auto _ : state) benchmark::DoNotOptimize(FitBetaPrior(s, SearchSettings{}));
}
BENCHMARK_CAPTURE(Fit, small_shapes, .95f, 0, .8f, .9f);
BENCHMARK_CAPTURE(Fit, shapes_near_1e5, .92f, 1, .3011168f, .3f);

void Table(benchmark::State& state, double a, double b) {
  // Both cases pass the same third argument, 200, so only the shapes differ between them.
  for (auto _ : state) benchmark::DoNotOptimize(BetaDensityTable(a, b, 200));
}
// These shapes match, to four decimals, the Se prior 42.5732 and 5.6192 in the engines' readme
// example lines.
BENCHMARK_CAPTURE(Table, fitted, 42.573197408332, 5.619245380163);
BENCHMARK_CAPTURE(Table, large_shapes, 30000.0, 70000.0);

}  // namespace

BENCHMARK_MAIN();
