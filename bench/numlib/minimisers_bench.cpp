// Minimisers on Rosenbrock's valley, the annealing on a box, and the
// regression engine: a multiple linear fit by singular values and a nonlinear
// fit through the model catalogue.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "numlib/minimisers.h"
#include "numlib/model_catalogue.h"
#include "numlib/multiply_with_carry.h"
#include "numlib/regression.h"
#include "numlib/simulated_annealing.h"

namespace {

using numlib::extended;
using numlib::Matrix;
using numlib::Vector;

// Vector is indexed from 1 here. At (1, 1), a = 0 and b = 1 - 1 = 0, so the minimum value is 0.
extended Rosenbrock(const Vector& x) {
  const extended a = 1 - x[1], b = x[2] - x[1] * x[1];
  return a * a + 100 * b * b;
}

// At (-1.2, 1), f = 2.2^2 + 100 * (1 - 1.44)^2 = 4.84 + 19.36 = 24.2.
Vector Start() {
  Vector x(2);
  x[1] = -1.2L;
  x[2] = 1;
  return x;
}

void BM_Simplex(benchmark::State& state) {
  for (auto _ : state) {
    // Rebuilt on each iteration, so every run starts from the same point whatever the minimiser
    // leaves in x.
    Vector x = Start();
    extended f;
    benchmark::DoNotOptimize(numlib::SimplexMinimise(Rosenbrock, x, 1, 2, 5000, 1e-10L, f));
  }
}
BENCHMARK(BM_Simplex);

void BM_Marquardt(benchmark::State& state) {
  // h is allocated once, outside the timing, and each call reuses it.
  Matrix h(2, 2);
  for (auto _ : state) {
    Vector x = Start();
    extended f;
    benchmark::DoNotOptimize(
        numlib::MarquardtMinimise(Rosenbrock, numlib::FiniteDifferenceHessian, x, 1, 2, 1000, 1e-10L, f, h));
  }
}
BENCHMARK(BM_Marquardt);

void BM_Bfgs(benchmark::State& state) {
  Matrix h(2, 2);
  for (auto _ : state) {
    Vector x = Start();
    extended f;
    benchmark::DoNotOptimize(
        numlib::BfgsMinimise(Rosenbrock, numlib::GradientByDifferences, x, 1, 2, 1000, 1e-10L, f, h));
  }
}
BENCHMARK(BM_Bfgs);

void BM_Annealing(benchmark::State& state) {
  Vector lo(2), hi(2);
  // The box [-5, 5] x [-5, 5] contains the minimum at (1, 1).
  lo[1] = lo[2] = -5;
  hi[1] = hi[2] = 5;
  for (auto _ : state) {
    Vector x(2);
    extended f;
    // Reseeded on each iteration, so every annealing run draws the same stream from MwcUniform.
    numlib::SeedMwc(4711, 815);
    benchmark::DoNotOptimize(
        numlib::SimulatedAnnealing(Rosenbrock, x, lo, hi, 1, 2, 500, 1e-8L, f, numlib::MwcUniform));
  }
}
BENCHMARK(BM_Annealing)->Unit(benchmark::kMillisecond);

void BM_MultipleLinearFit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), nvar = 5;
  std::mt19937 gen(3);
  std::normal_distribution<double> z;
  // u is laid out as variable by observation: u[j][i] is variable j at observation i.
  Matrix u(nvar, n);
  Vector y(n), b(nvar);
  Matrix v(nvar, nvar);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= nvar; ++j) u[j][i] = z(gen);
    // The data follow 1 + u1 - 2 u3 with noise of standard deviation 0.1, so variables 2, 4 and 5
    // carry no signal.
    y[i] = 1 + u[1][i] - 2 * u[3][i] + 0.1L * z(gen);
  }
  for (auto _ : state) benchmark::DoNotOptimize(numlib::MultipleLinearFit(u, y, n, nvar, true, b, v));
}
BENCHMARK(BM_MultipleLinearFit)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Two exponentials over 200 points from the catalogue's start.
void BM_SumOfExponentialsFit(benchmark::State& state) {
  const int n = 200;
  Vector s(4);
  s[0] = 2;
  numlib::SelectModel(4, 0, s);
  Vector x0(n), y0(n), theta(1), bmin(4), bmax(4), ycalc(n), sd(n);
  for (int i = 1; i <= n; ++i) {
    // x runs from 0 to 0.05 * 199 = 9.95.
    x0[i] = 0.05L * (i - 1);
    // The data have no noise. At x = 0, y = 5 + 2 = 7.
    y0[i] = 5 * std::exp(-1.2L * x0[i]) + 2 * std::exp(-0.15L * x0[i]);
  }
  // Bounds of plus or minus 1e100 on entries 0 to 4 leave the fit effectively unconstrained.
  for (int j = 0; j <= 4; ++j) bmin[j] = -1e100L, bmax[j] = 1e100L;
  Matrix u(1, n);
  for (auto _ : state) {
    // x, y, b and v are reset on each iteration, so no run starts from an earlier fit.
    Vector x = x0, y = y0, b(4);
    Matrix v(4, 4);
    numlib::RegressionTestResults t{};
    benchmark::DoNotOptimize(numlib::RunModelFit(x, u, y, n, true, 100, 1e-14L, theta, b, bmin, bmax, v, ycalc, sd, t));
  }
}
BENCHMARK(BM_SumOfExponentialsFit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
