// Matrix routines (and the general eigenproblem) in extended precision against
// double-precision references of the machine (LAPACK through LAPACKE, and Eigen). Each numlib benchmark
// reports "x_lapack": its time per iteration over the reference's for the
// same operation and order.
//
// What extended precision costs (order 500, one processor: taskset -c 0,
// Debian 12's reference LAPACK and Eigen 3.4): the inverse (Gauss-Jordan
// with full pivoting, as the library defines it) 7.9 times LAPACK's LU-based
// inverse and 17 times Eigen's; the LU factorisation 2.9 times and Cholesky's
// 1.9 times LAPACK's; the eigenvalues (balancing, Hessenberg reduction, QR
// iteration) 4.6 times LAPACK's and 3.3 times Eigen's. The 80-bit loads and
// stores of the x87 unit bound the inner loops; double precision runs them
// in vector registers.
#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <Eigen/Dense>
#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <vector>

#include "numlib/eigensystems.h"
#include "numlib/matrices.h"

namespace {

using numlib::extended;
using numlib::Matrix;
using numlib::Vector;

// A well-conditioned random matrix (diagonally weighted), the same for every
// library.
std::vector<double> RandomDoubles(int n, bool spd) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (double& x : a) x = u(gen);
  for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i) * n + i] += n;
  if (spd) {  // symmetric positive definite: (a + a^T) / 2 with the heavy diagonal
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < i; ++j) {
        const double m = (a[i * n + j] + a[j * n + i]) / 2;
        a[i * n + j] = a[j * n + i] = m;
      }
  }
  return a;
}

Matrix ToMatrix(const std::vector<double>& a, int n) {
  Matrix m(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m[i + 1][j + 1] = a[static_cast<std::size_t>(i) * n + j];
  return m;
}

enum class Op { Inverse, LU, Cholesky, SVD, QR, Eigenvalues, Eigenvectors };

// Seconds per call of the LAPACK routine for op at order n (best of a few runs).
double LapackSeconds(Op op, int n) {
  static std::map<std::pair<int, int>, double> cache;
  const auto key = std::make_pair(static_cast<int>(op), n);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const std::vector<double> a0 = RandomDoubles(n, op == Op::Cholesky);
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    std::vector<double> a = a0;
    std::vector<lapack_int> ipiv(n);
    std::vector<double> s(n), tau(n), u, vt, superb(n), wi(n);
    if (op == Op::SVD || op == Op::Eigenvectors) {
      u.resize(static_cast<std::size_t>(n) * n);
      vt.resize(static_cast<std::size_t>(n) * n);
    }
    const auto t0 = std::chrono::steady_clock::now();
    switch (op) {
      case Op::Inverse:
        LAPACKE_dgetrf(LAPACK_ROW_MAJOR, n, n, a.data(), n, ipiv.data());
        LAPACKE_dgetri(LAPACK_ROW_MAJOR, n, a.data(), n, ipiv.data());
        break;
      case Op::LU: LAPACKE_dgetrf(LAPACK_ROW_MAJOR, n, n, a.data(), n, ipiv.data()); break;
      case Op::Cholesky: LAPACKE_dpotrf(LAPACK_ROW_MAJOR, 'L', n, a.data(), n); break;
      case Op::SVD:
        LAPACKE_dgesvd(LAPACK_ROW_MAJOR, 'A', 'A', n, n, a.data(), n, s.data(), u.data(), n, vt.data(), n,
                       superb.data());
        break;
      case Op::QR: LAPACKE_dgeqrf(LAPACK_ROW_MAJOR, n, n, a.data(), n, tau.data()); break;
      case Op::Eigenvalues:
        LAPACKE_dgeev(LAPACK_ROW_MAJOR, 'N', 'N', n, a.data(), n, s.data(), wi.data(), nullptr, n, nullptr, n);
        break;
      case Op::Eigenvectors:
        LAPACKE_dgeev(LAPACK_ROW_MAJOR, 'N', 'V', n, a.data(), n, s.data(), wi.data(), nullptr, n, u.data(), n);
        break;
    }
    benchmark::DoNotOptimize(a.data());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return cache[key] = best;
}

template <class Body>
void RunAgainstLapack(benchmark::State& state, Op op, Body body) {
  const int n = static_cast<int>(state.range(0));
  const Matrix a = ToMatrix(RandomDoubles(n, op == Op::Cholesky), n);
  const double reference = LapackSeconds(op, n);
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Matrix work = a;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    body(work, n);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["x_lapack"] = total / static_cast<double>(state.iterations()) / reference;
}

void BM_InvertMatrix(benchmark::State& state) {
  Matrix inv;
  RunAgainstLapack(state, Op::Inverse, [&inv](Matrix& a, int n) {
    if (inv.RowUb() != n) inv.Alloc(n, n);
    benchmark::DoNotOptimize(numlib::InvertMatrix(a, 1, n, inv));
  });
}
void BM_LUFactor(benchmark::State& state) {
  RunAgainstLapack(state, Op::LU, [](Matrix& a, int n) { benchmark::DoNotOptimize(numlib::LUFactor(a, 1, n)); });
}
void BM_CholeskyFactor(benchmark::State& state) {
  RunAgainstLapack(state, Op::Cholesky,
                   [](Matrix& a, int n) { benchmark::DoNotOptimize(numlib::CholeskyFactor(a, 1, n, a)); });
}
void BM_SingularValueDecompose(benchmark::State& state) {
  RunAgainstLapack(state, Op::SVD, [](Matrix& a, int n) {
    Vector s(n);
    Matrix v(n, n);
    benchmark::DoNotOptimize(numlib::SingularValueDecompose(a, 1, n, n, s, v));
  });
}
void BM_QRFactor(benchmark::State& state) {
  RunAgainstLapack(state, Op::QR, [](Matrix& a, int n) {
    Matrix r(n, n);
    benchmark::DoNotOptimize(numlib::QRFactor(a, 1, n, n, r));
  });
}

void BM_GeneralEigenvalues(benchmark::State& state) {
  RunAgainstLapack(state, Op::Eigenvalues, [](Matrix& a, int n) {
    Vector wr(n), wi(n);
    benchmark::DoNotOptimize(numlib::GeneralEigenvalues(a, 1, n, wr, wi));
  });
}
void BM_GeneralEigenvectors(benchmark::State& state) {
  RunAgainstLapack(state, Op::Eigenvectors, [](Matrix& a, int n) {
    Vector wr(n), wi(n);
    Matrix v(n, n);
    benchmark::DoNotOptimize(numlib::GeneralEigenvectors(a, 1, n, wr, wi, v));
  });
}

// The references on their own, for the absolute times.
void BM_LapackInverse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(LapackSeconds(Op::Inverse, n));
  state.counters["seconds"] = LapackSeconds(Op::Inverse, n);
}
Eigen::MatrixXd EigenMatrix(int n) {
  const std::vector<double> a = RandomDoubles(n, false);
  return Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(a.data(), n, n);
}
void BM_EigenEigenvalues(benchmark::State& state) {
  const Eigen::MatrixXd a = EigenMatrix(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Eigen::EigenSolver<Eigen::MatrixXd> solver(a, false);
    benchmark::DoNotOptimize(solver.eigenvalues().data());
  }
}
void BM_EigenInverse(benchmark::State& state) {
  const Eigen::MatrixXd a = EigenMatrix(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Eigen::MatrixXd inv = a.partialPivLu().inverse();
    benchmark::DoNotOptimize(inv.data());
  }
}

BENCHMARK(BM_InvertMatrix)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LapackInverse)->Arg(100)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenInverse)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LUFactor)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CholeskyFactor)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QRFactor)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingularValueDecompose)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneralEigenvalues)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenEigenvalues)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneralEigenvectors)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
