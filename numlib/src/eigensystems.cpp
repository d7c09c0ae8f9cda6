#include "numlib/eigensystems.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "descending_sort.h"
#include "numlib/vector_statistics.h"
#include "platform/parallel.h"
#include "platform/progress.h"

namespace numlib {

namespace {

void SetIdentity(Matrix& v, int lb, int ub) {
  for (int i = lb; i <= ub; ++i) {
    for (int j = lb; j <= ub; ++j) v[i][j] = 0.0L;
    v[i][i] = 1.0L;
  }
}

void RequireSquare(const char* routine, const Matrix& a, int lb, int ub) { RequireBlock(routine, a, lb, ub, lb, ub); }

// The final cyclic sweeps of the Jacobi method stop after this many (each
// sweep at least squares what is left off the diagonal).
constexpr int kFinalSweeps = 30;

// One Jacobi rotation annihilating a[p][q] (p < q) of the upper triangle,
// applied to the columns p and q of v.
void JacobiRotation(Matrix& a, Matrix& v, int lb, int ub, int p, int q) {
  const extended apq = a[p][q];
  const extended diff = a[p][p] - a[q][q];
  extended c, s;
  if (diff == 0.0L) {
    c = 0.70710678118654752440L;
    s = c * SignOf(apq);
  } else {
    const extended t2 = 2 * apq * SignOf(diff);
    const extended r = Pythag(std::fabs(diff), t2);
    c = std::sqrt((std::fabs(diff) / r + 1) / 2);
    s = t2 / (2 * r * c);
  }
  for (int i = lb; i <= ub; ++i) {
    const extended vip = v[i][p];
    v[i][p] = c * vip + s * v[i][q];
    v[i][q] = c * v[i][q] - s * vip;
  }
  for (int i = lb; i < p; ++i) {
    const extended aip = a[i][p];
    a[i][p] = c * aip + s * a[i][q];
    a[i][q] = c * a[i][q] - s * aip;
  }
  for (int i = p + 1; i < q; ++i) {
    const extended api = a[p][i];
    a[p][i] = c * api + s * a[i][q];
    a[i][q] = c * a[i][q] - s * api;
  }
  for (int i = q + 1; i <= ub; ++i) {
    const extended api = a[p][i];
    a[p][i] = c * api + s * a[q][i];
    a[q][i] = c * a[q][i] - s * api;
  }
  const extended w = 2 * c * s * apq;
  const extended app = a[p][p];
  a[p][p] = c * c * app + s * s * a[q][q] + w;
  a[q][q] = s * s * app + c * c * a[q][q] - w;
  a[p][q] = 0.0L;
}

}  // namespace

// ---------------------------------------------------------------------------
// Jacobi method
// ---------------------------------------------------------------------------

EigenStatus SymmetricJacobiEigen(Matrix& a, int lb, int ub, std::int32_t maxIter, extended tol, Matrix& v,
                                 Vector& lambda) {
  RequireSquare("SymmetricJacobiEigen", a, lb, ub);
  RequireSquare("SymmetricJacobiEigen", v, lb, ub);
  RequireSlice("SymmetricJacobiEigen", lambda, lb, ub);
  if (ub < lb) return EigenStatus::Ok;
  const platform::ProgressLoop progress;

  SetIdentity(v, lb, ub);
  extended d = 0.0L;
  extended off = 0.0L;
  for (int i = lb; i <= ub; ++i) {
    d += a[i][i] * a[i][i];
    for (int j = i + 1; j <= ub; ++j) off += a[i][j] * a[i][j];
  }
  const extended total = d + 2 * off;  // invariant under the rotations

  // The search for the largest elements, then the sweeps, report as two
  // stages of the caller's progress (the search against its limit).
  platform::ProgressStages stages(2);
  std::int32_t rotations = 0;
  for (;;) {
    int p = lb, q = lb;
    extended largest = 0.0L;
    for (int i = lb; i < ub; ++i)
      for (int j = i + 1; j <= ub; ++j)
        if (std::fabs(a[i][j]) > largest) {
          largest = std::fabs(a[i][j]);
          p = i;
          q = j;
        }
    // An upper triangle of zeros is already diagonal: nothing to rotate.
    if (largest == 0.0L) break;

    d += 2 * a[p][q] * a[p][q];
    JacobiRotation(a, v, lb, ub, p, q);
    if (++rotations > maxIter) return EigenStatus::NoConvergence;
    if (std::fabs(1 - total / d) < tol) break;
    progress.Report(rotations, maxIter);
  }
  stages.Next();

  // The test above stops on the squared norm, which leaves off-diagonal
  // elements near sqrt(tol) times the norm: enough to spoil small or close
  // eigenvalues. Cyclic sweeps go on until every off-diagonal element is
  // negligible against its diagonal pair, |a_pq| <= eps sqrt(|a_pp| |a_qq|),
  // which fixes the eigenvalues to about eps relative, graded ones included
  // (convergence is quadratic: one to three sweeps).
  for (int sweep = 0; sweep < kFinalSweeps; ++sweep) {
    bool rotated = false;
    for (int p = lb; p < ub; ++p) {
      for (int q = p + 1; q <= ub; ++q)
        if (std::fabs(a[p][q]) > kMachineEpsilon * std::sqrt(std::fabs(a[p][p])) * std::sqrt(std::fabs(a[q][q]))) {
          JacobiRotation(a, v, lb, ub, p, q);
          rotated = true;
        }
      progress.Report(std::int64_t{sweep} * (ub - lb) + (p - lb + 1), std::int64_t{kFinalSweeps} * (ub - lb));
    }
    if (!rotated) break;
  }

  for (int i = lb; i <= ub; ++i) lambda[i] = a[i][i];
  for (int i = lb; i < ub; ++i) {
    int k = i;
    for (int j = i + 1; j <= ub; ++j)
      if (lambda[j] > lambda[k]) k = j;
    if (k != i) {
      SwapReals(lambda[i], lambda[k]);
      SwapColumns(i, k, v, lb, ub);
    }
  }
  for (int j = lb; j <= ub; ++j)
    if (v[lb][j] < 0)
      for (int i = lb; i <= ub; ++i) v[i][j] = -v[i][j];
  return EigenStatus::Ok;
}

// ---------------------------------------------------------------------------
// Balancing
// ---------------------------------------------------------------------------

void BalanceMatrix(Matrix& a, int lb, int ub, std::int32_t& low, std::int32_t& high, Vector& scale) {
  RequireSquare("BalanceMatrix", a, lb, ub);
  RequireSlice("BalanceMatrix", scale, lb, ub);
  low = lb;
  high = ub;
  if (ub < lb) return;

  // Exchange of row and column j with row and column m.
  const auto exchange = [&](int j, int m) {
    scale[m] = j;
    if (j == m) return;
    for (int i = lb; i <= high; ++i) std::swap(a[i][j], a[i][m]);
    for (int i = low; i <= ub; ++i) std::swap(a[j][i], a[m][i]);
  };

  // Rows isolating an eigenvalue, pushed down.
  for (bool found = true; found;) {
    found = false;
    for (int j = high; j >= lb; --j) {
      bool isolated = true;
      for (int i = lb; i <= high && isolated; ++i)
        if (i != j && a[j][i] != 0.0L) isolated = false;
      if (!isolated) continue;
      exchange(j, high);
      if (high == lb) return;  // every eigenvalue isolated: no scaling
      --high;
      found = true;
      break;
    }
  }
  // Columns isolating an eigenvalue, pushed left.
  for (bool found = true; found;) {
    found = false;
    for (int j = low; j <= high; ++j) {
      bool isolated = true;
      for (int i = low; i <= high && isolated; ++i)
        if (i != j && a[i][j] != 0.0L) isolated = false;
      if (!isolated) continue;
      exchange(j, low);
      ++low;
      found = true;
      break;
    }
  }

  for (int i = low; i <= high; ++i) scale[i] = 1.0L;
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = low; i <= high; ++i) {
      extended c = 0.0L, r = 0.0L;
      for (int j = low; j <= high; ++j) {
        if (j == i) continue;
        c += std::fabs(a[j][i]);
        r += std::fabs(a[i][j]);
      }
      // Zero sums (underflow) and infinite ones (an infinite element would
      // keep the scaling loops below turning) are left alone.
      if (c == 0.0L || r == 0.0L || !std::isfinite(c) || !std::isfinite(r)) continue;
      extended f = 1.0L;
      const extended s = c + r;
      while (c < r / 2) {
        f *= 2;
        c *= 4;
      }
      while (c >= 2 * r) {
        f /= 2;
        c /= 4;
      }
      if ((c + r) / f < 0.95L * s) {
        const extended g = 1 / f;
        scale[i] *= f;
        changed = true;
        for (int j = low; j <= ub; ++j) a[i][j] *= g;
        for (int j = lb; j <= high; ++j) a[j][i] *= f;
      }
    }
  }
}

void BalanceBackTransform(Matrix& v, int lb, int ub, std::int32_t low, std::int32_t high, const Vector& scale, int m) {
  if (m < lb) return;
  RequireBlock("BalanceBackTransform", v, lb, ub, lb, m);
  RequireSlice("BalanceBackTransform", scale, lb, ub);
  if (high != low)
    for (int i = low; i <= high; ++i)
      for (int j = lb; j <= m; ++j) v[i][j] *= scale[i];
  const auto restore = [&](int i) {
    const auto k = static_cast<int>(std::lround(scale[i]));
    if (k != i && k >= lb && k <= ub) SwapRows(i, k, v, lb, m);
  };
  for (int i = low - 1; i >= lb; --i) restore(i);
  for (int i = high + 1; i <= ub; ++i) restore(i);
}

// ---------------------------------------------------------------------------
// Hessenberg reduction
// ---------------------------------------------------------------------------

namespace {

// Rows of one step of the reduction that one job of the worker pool takes.
constexpr int kHessenbergRowsPerJob = 16;

}  // namespace

// Each step m subtracts y_i times row m from every row i below it (columns
// m..ub) and adds y_i times column i to column m (rows lb..high), i in
// order, as elmhes does. Both touch a row only through itself, row m and
// column m, so each row is brought through the whole step at once, row by
// row (in the cache) and on the worker pool: a row's column m gains the
// terms y_i a[row][i] of the columns before it as they stood, loses y_row
// times a[m][m] as it stood then (the sequence of a[m][m] is formed first),
// and gains the terms of the columns from its own on as its subtraction left
// them. Every element sees the same operations in the same order as in the
// step taken row after row, whatever the number of threads.
void ReduceToHessenberg(Matrix& a, int lb, int ub, std::int32_t low, std::int32_t high, IntVector& perm) {
  RequireSquare("ReduceToHessenberg", a, lb, ub);
  RequireSlice("ReduceToHessenberg", perm, low + 1, high - 1);
  Vector multipliers(ub), pivotDiagonal(ub);
  const int jobs = (ub - lb + kHessenbergRowsPerJob) / kHessenbergRowsPerJob;
  const platform::ProgressLoop progress;
  for (int m = low + 1; m <= high - 1; ++m) {
    extended x = 0.0L;
    int i = m;
    for (int j = m; j <= high; ++j)
      if (std::fabs(a[j][m - 1]) > std::fabs(x)) {
        x = a[j][m - 1];
        i = j;
      }
    perm[m] = i;
    if (i != m) {
      SwapRows(i, m, a, m - 1, ub);
      SwapColumns(i, m, a, lb, high);
    }
    if (x == 0.0L) continue;
    // The multipliers y_i (0: row i takes no part), kept below the
    // subdiagonal, and a[m][m] after the terms of columns m+1..i.
    const extended* rm = a[m];
    extended amm = rm[m];
    pivotDiagonal[m] = amm;
    for (i = m + 1; i <= high; ++i) {
      extended y = a[i][m - 1];
      if (y != 0.0L) {
        y /= x;
        a[i][m - 1] = y;
        amm += y * rm[i];
      }
      multipliers[i] = y;
      pivotDiagonal[i] = amm;
    }
    const int first = m + 1;
    platform::ParallelFor(jobs, static_cast<double>(ub - lb + 1) * (ub - m + 1), [&](int job) {
      const int r0 = lb + job * kHessenbergRowsPerJob;
      const int r1 = std::min(ub, r0 + kHessenbergRowsPerJob - 1);
      for (int row = r0; row <= r1; ++row) {
        if (row == m) continue;  // its column m is the sequence formed above
        extended* ar = a[row];
        extended sum = ar[m];
        if (row < first || row > high || multipliers[row] == 0) {
          if (row <= high)
            for (int c = first; c <= high; ++c)
              if (multipliers[c] != 0) sum += multipliers[c] * ar[c];
        } else {
          // One pass along the row: each element's term taken before its
          // subtraction left of the row's own column, after it from there.
          const extended y = multipliers[row];
          for (int c = first; c < row; ++c) {
            const extended before = ar[c];
            if (multipliers[c] != 0) sum += multipliers[c] * before;
            ar[c] = before - y * rm[c];
          }
          sum -= y * pivotDiagonal[row - 1];
          for (int c = row; c <= high; ++c) {
            const extended after = ar[c] - y * rm[c];
            ar[c] = after;
            if (multipliers[c] != 0) sum += multipliers[c] * after;
          }
          for (int c = high + 1; c <= ub; ++c) ar[c] -= y * rm[c];
        }
        ar[m] = sum;
      }
    });
    a[m][m] = amm;
    progress.Report(m - low, high - low - 1);
  }
}

void AccumulateHessenberg(const Matrix& a, int lb, int ub, std::int32_t low, std::int32_t high, const IntVector& perm,
                          Matrix& v) {
  RequireSquare("AccumulateHessenberg", a, lb, ub);
  RequireSquare("AccumulateHessenberg", v, lb, ub);
  RequireSlice("AccumulateHessenberg", perm, low + 1, high - 1);
  SetIdentity(v, lb, ub);
  for (int mp = high - 1; mp >= low + 1; --mp) {
    for (int i = mp + 1; i <= high; ++i) v[i][mp] = a[i][mp - 1];
    const int i = perm[mp];
    if (i == mp) continue;
    for (int j = mp; j <= high; ++j) {
      v[mp][j] = v[i][j];
      v[i][j] = 0.0L;
    }
    v[i][mp] = 1.0L;
  }
}

// ---------------------------------------------------------------------------
// QR iteration
// ---------------------------------------------------------------------------

void ComplexDivide(extended ar, extended ai, extended br, extended bi, extended& cr, extended& ci) {
  const extended s = std::fabs(br) + std::fabs(bi);
  const extended ars = ar / s, ais = ai / s, brs = br / s, bis = bi / s;
  const extended d = brs * brs + bis * bis;
  cr = (ars * brs + ais * bis) / d;
  ci = (ais * brs - ars * bis) / d;
}

namespace {

// The iteration of hqr (Vectors false) and hqr2 (Vectors true: the whole of
// h is transformed and the transformations are accumulated in z). Returns Ok
// or NoConvergence with the index of the eigenvalue being sought; norm receives
// the norm of the Hessenberg matrix.
template <bool Vectors>
EigenResult QrIterate(Matrix& h, int lb, int ub, int low, int high, Vector& wr, Vector& wi, Matrix* z, extended& norm) {
  const platform::ProgressLoop progress;
  norm = 0.0L;
  for (int i = lb, k = lb; i <= ub; k = i, ++i) {
    for (int j = k; j <= ub; ++j) norm += std::fabs(h[i][j]);
    if (i < low || i > high) {
      wr[i] = h[i][i];
      wi[i] = 0.0L;
    }
  }

  int en = high;
  extended t = 0.0L;
  std::int32_t budget = 30 * (ub - lb + 1);
  while (en >= low) {
    progress.Report(high - en, high - low + 1);
    int its = 0;
    const int na = en - 1;
    const int enm2 = na - 1;
    for (;;) {
      // A single negligible subdiagonal element.
      int l = en;
      for (; l > low; --l) {
        extended s = std::fabs(h[l - 1][l - 1]) + std::fabs(h[l][l]);
        if (s == 0.0L) s = norm;
        if (s + std::fabs(h[l][l - 1]) == s) break;
      }
      extended x = h[en][en];
      if (l == en) {  // one root
        if constexpr (Vectors) h[en][en] = x + t;
        wr[en] = x + t;
        wi[en] = 0.0L;
        en = na;
        break;
      }
      extended y = h[na][na];
      extended w = h[en][na] * h[na][en];
      if (l == na) {  // two roots
        const extended p = (y - x) / 2;
        const extended q = p * p + w;
        extended zz = std::sqrt(std::fabs(q));
        x += t;
        if constexpr (Vectors) {
          h[en][en] = x;
          h[na][na] = y + t;
        }
        if (q >= 0.0L) {
          zz = p + TransferSign(zz, p);
          wr[na] = x + zz;
          wr[en] = wr[na];
          if (zz != 0.0L) wr[en] = x - w / zz;
          wi[na] = 0.0L;
          wi[en] = 0.0L;
          if constexpr (Vectors) {
            const extended hx = h[en][na];
            const extended s = std::fabs(hx) + std::fabs(zz);
            extended rp = hx / s, rq = zz / s;
            const extended r = std::sqrt(rp * rp + rq * rq);
            rp /= r;
            rq /= r;
            for (int j = na; j <= ub; ++j) {
              const extended v = h[na][j];
              h[na][j] = rq * v + rp * h[en][j];
              h[en][j] = rq * h[en][j] - rp * v;
            }
            for (int i = lb; i <= en; ++i) {
              const extended v = h[i][na];
              h[i][na] = rq * v + rp * h[i][en];
              h[i][en] = rq * h[i][en] - rp * v;
            }
            Matrix& zm = *z;
            for (int i = low; i <= high; ++i) {
              const extended v = zm[i][na];
              zm[i][na] = rq * v + rp * zm[i][en];
              zm[i][en] = rq * zm[i][en] - rp * v;
            }
          }
        } else {
          wr[na] = x + p;
          wr[en] = x + p;
          wi[na] = zz;
          wi[en] = -zz;
        }
        en = enm2;
        break;
      }
      if (budget == 0) return {EigenStatus::NoConvergence, en};
      if (its == 10 || its == 20) {  // exceptional shift
        t += x;
        for (int i = low; i <= en; ++i) h[i][i] -= x;
        const extended s = std::fabs(h[en][na]) + std::fabs(h[na][enm2]);
        x = 0.75L * s;
        y = x;
        w = -0.4375L * s * s;
      }
      ++its;
      --budget;

      // Two consecutive small subdiagonal elements.
      int m = enm2;
      extended p = 0.0L, q = 0.0L, r = 0.0L;
      for (;; --m) {
        const extended zz = h[m][m];
        r = x - zz;
        const extended s0 = y - zz;
        p = (r * s0 - w) / h[m + 1][m] + h[m][m + 1];
        q = h[m + 1][m + 1] - zz - r - s0;
        r = h[m + 2][m + 1];
        const extended s = std::fabs(p) + std::fabs(q) + std::fabs(r);
        p /= s;
        q /= s;
        r /= s;
        if (m == l) break;
        const extended tst1 = std::fabs(p) * (std::fabs(h[m - 1][m - 1]) + std::fabs(zz) + std::fabs(h[m + 1][m + 1]));
        if (tst1 + std::fabs(h[m][m - 1]) * (std::fabs(q) + std::fabs(r)) == tst1) break;
      }
      for (int i = m + 2; i <= en; ++i) {
        h[i][i - 2] = 0.0L;
        if (i != m + 2) h[i][i - 3] = 0.0L;
      }

      // Double QR step on rows l..en and columns m..en.
      const int jEnd = Vectors ? ub : en;
      const int iStart = Vectors ? lb : l;
      for (int k = m; k <= na; ++k) {
        const bool notLast = k != na;
        if (k != m) {
          p = h[k][k - 1];
          q = h[k + 1][k - 1];
          r = notLast ? h[k + 2][k - 1] : 0.0L;
          x = std::fabs(p) + std::fabs(q) + std::fabs(r);
          if (x == 0.0L) continue;
          p /= x;
          q /= x;
          r /= x;
        }
        const extended s = TransferSign(std::sqrt(p * p + q * q + r * r), p);
        if (k != m) {
          h[k][k - 1] = -s * x;
        } else if (l != m) {
          h[k][k - 1] = -h[k][k - 1];
        }
        p += s;
        x = p / s;
        y = q / s;
        const extended zz = r / s;
        q /= p;
        r /= p;
        const int iEnd = std::min(en, k + 3);
        if (!notLast) {
          for (int j = k; j <= jEnd; ++j) {
            const extended v = h[k][j] + q * h[k + 1][j];
            h[k][j] -= v * x;
            h[k + 1][j] -= v * y;
          }
          for (int i = iStart; i <= iEnd; ++i) {
            const extended v = x * h[i][k] + y * h[i][k + 1];
            h[i][k] -= v;
            h[i][k + 1] -= v * q;
          }
          if constexpr (Vectors) {
            Matrix& zm = *z;
            for (int i = low; i <= high; ++i) {
              const extended v = x * zm[i][k] + y * zm[i][k + 1];
              zm[i][k] -= v;
              zm[i][k + 1] -= v * q;
            }
          }
        } else {
          for (int j = k; j <= jEnd; ++j) {
            const extended v = h[k][j] + q * h[k + 1][j] + r * h[k + 2][j];
            h[k][j] -= v * x;
            h[k + 1][j] -= v * y;
            h[k + 2][j] -= v * zz;
          }
          for (int i = iStart; i <= iEnd; ++i) {
            const extended v = x * h[i][k] + y * h[i][k + 1] + zz * h[i][k + 2];
            h[i][k] -= v;
            h[i][k + 1] -= v * q;
            h[i][k + 2] -= v * r;
          }
          if constexpr (Vectors) {
            Matrix& zm = *z;
            for (int i = low; i <= high; ++i) {
              const extended v = x * zm[i][k] + y * zm[i][k + 1] + zz * zm[i][k + 2];
              zm[i][k] -= v;
              zm[i][k + 1] -= v * q;
              zm[i][k + 2] -= v * r;
            }
          }
        }
      }
    }
  }
  return {};
}

// reference * 0.01^k for the smallest k >= 1 with reference + that == reference:
// the stand-in for a divisor that is exactly zero.
extended NegligibleDivisor(extended reference) {
  extended t = reference;
  do {
    t *= 0.01L;
  } while (reference + t > reference);
  return t;
}

// Divides column(s) i..en by the largest magnitude t when t + 1/t rounds to t.
void GuardOverflow(Matrix& h, int i, int en, int col1, int col2) {
  extended t = std::fabs(h[i][col1]);
  if (col2 >= 0) t = std::max(t, std::fabs(h[i][col2]));
  if (t == 0.0L || t + 1 / t > t) return;
  for (int j = i; j <= en; ++j) {
    h[j][col1] /= t;
    if (col2 >= 0) h[j][col2] /= t;
  }
}

// Back substitution of hqr2 on the triangular form, then multiplication by
// the accumulated transformations.
void BackSubstitute(Matrix& h, int lb, int ub, int low, int high, const Vector& wr, const Vector& wi, Matrix& z,
                    extended norm) {
  const platform::ProgressLoop progress;
  for (int en = ub; en >= lb; --en) {
    progress.Report(ub - en, ub - lb + 1);
    const extended p = wr[en];
    const extended q = wi[en];
    const int na = en - 1;
    if (q == 0.0L) {  // real vector
      int m = en;
      h[en][en] = 1.0L;
      extended zz = 0.0L, s = 0.0L;
      for (int i = en - 1; i >= lb; --i) {
        const extended w = h[i][i] - p;
        extended r = 0.0L;
        for (int j = m; j <= en; ++j) r += h[i][j] * h[j][en];
        if (wi[i] < 0.0L) {
          zz = w;
          s = r;
          continue;
        }
        m = i;
        if (wi[i] == 0.0L) {
          const extended t = w != 0.0L ? w : NegligibleDivisor(norm);
          h[i][en] = -r / t;
        } else {
          const extended x = h[i][i + 1];
          const extended y = h[i + 1][i];
          const extended qq = (wr[i] - p) * (wr[i] - p) + wi[i] * wi[i];
          const extended t = (x * s - zz * r) / qq;
          h[i][en] = t;
          h[i + 1][en] = std::fabs(x) > std::fabs(zz) ? (-r - w * t) / x : (-s - y * t) / zz;
        }
        GuardOverflow(h, i, en, en, -1);
      }
    } else if (q < 0.0L) {  // complex vector: columns na (real) and en (imaginary)
      int m = na;
      if (std::fabs(h[en][na]) > std::fabs(h[na][en])) {
        h[na][na] = q / h[en][na];
        h[na][en] = -(h[en][en] - p) / h[en][na];
      } else {
        ComplexDivide(0.0L, -h[na][en], h[na][na] - p, q, h[na][na], h[na][en]);
      }
      h[en][na] = 0.0L;
      h[en][en] = 1.0L;
      extended zz = 0.0L, r = 0.0L, s = 0.0L;
      for (int i = na - 1; i >= lb; --i) {
        const extended w = h[i][i] - p;
        extended ra = 0.0L, sa = 0.0L;
        for (int j = m; j <= en; ++j) {
          ra += h[i][j] * h[j][na];
          sa += h[i][j] * h[j][en];
        }
        if (wi[i] < 0.0L) {
          zz = w;
          r = ra;
          s = sa;
          continue;
        }
        m = i;
        if (wi[i] == 0.0L) {
          ComplexDivide(-ra, -sa, w, q, h[i][na], h[i][en]);
        } else {
          const extended x = h[i][i + 1];
          const extended y = h[i + 1][i];
          extended vr = (wr[i] - p) * (wr[i] - p) + wi[i] * wi[i] - q * q;
          const extended vi = (wr[i] - p) * 2 * q;
          if (vr == 0.0L && vi == 0.0L)
            vr = NegligibleDivisor(norm * (std::fabs(w) + std::fabs(q) + std::fabs(x) + std::fabs(y) + std::fabs(zz)));
          ComplexDivide(x * r - zz * ra + q * sa, x * s - zz * sa - q * ra, vr, vi, h[i][na], h[i][en]);
          if (std::fabs(x) > std::fabs(zz) + std::fabs(q)) {
            h[i + 1][na] = (-ra - w * h[i][na] + q * h[i][en]) / x;
            h[i + 1][en] = (-sa - w * h[i][en] - q * h[i][na]) / x;
          } else {
            ComplexDivide(-r - y * h[i][na], -s - y * h[i][en], zz, q, h[i + 1][na], h[i + 1][en]);
          }
        }
        GuardOverflow(h, i, en, na, en);
      }
    }
  }

  // Vectors of the roots isolated by balancing.
  for (int i = lb; i <= ub; ++i)
    if (i < low || i > high)
      for (int j = i; j <= ub; ++j) z[i][j] = h[i][j];
  // Back to the vectors of the full matrix.
  for (int j = ub; j >= low; --j) {
    const int m = std::min(j, high);
    for (int i = low; i <= high; ++i) {
      extended zz = 0.0L;
      for (int k = low; k <= m; ++k) zz += z[i][k] * h[k][j];
      z[i][j] = zz;
    }
  }
}

void RequireQrArguments(const char* routine, const Matrix& h, int lb, int ub, const Vector& wr, const Vector& wi) {
  RequireSquare(routine, h, lb, ub);
  RequireSlice(routine, wr, lb, ub);
  RequireSlice(routine, wi, lb, ub);
}

}  // namespace

EigenResult HessenbergQrEigenvalues(Matrix& h, int lb, int ub, std::int32_t low, std::int32_t high, Vector& wr,
                                    Vector& wi) {
  RequireQrArguments("HessenbergQrEigenvalues", h, lb, ub, wr, wi);
  extended norm = 0.0L;
  return QrIterate<false>(h, lb, ub, low, high, wr, wi, nullptr, norm);
}

EigenResult HessenbergQrEigenvectors(Matrix& h, int lb, int ub, std::int32_t low, std::int32_t high, Vector& wr,
                                     Vector& wi, Matrix& v) {
  RequireQrArguments("HessenbergQrEigenvectors", h, lb, ub, wr, wi);
  RequireSquare("HessenbergQrEigenvectors", v, lb, ub);
  extended norm = 0.0L;
  platform::ProgressStages stages(2);
  const EigenResult result = QrIterate<true>(h, lb, ub, low, high, wr, wi, &v, norm);
  stages.Next();
  if (result.status == EigenStatus::Ok && norm != 0.0L) BackSubstitute(h, lb, ub, low, high, wr, wi, v, norm);
  return result;
}

// ---------------------------------------------------------------------------
// Composites
// ---------------------------------------------------------------------------

namespace {

// Balancing and Hessenberg reduction of a, with the scale vector and the
// permutation record that the composites own.
struct Reduced {
  Vector scale;
  IntVector perm;
  std::int32_t low = 0;
  std::int32_t high = 0;
};

Reduced BalanceAndReduce(Matrix& a, int lb, int ub) {
  Reduced r{Vector(ub), IntVector(ub), lb, ub};
  BalanceMatrix(a, lb, ub, r.low, r.high, r.scale);
  ReduceToHessenberg(a, lb, ub, r.low, r.high, r.perm);
  return r;
}

}  // namespace

EigenResult GeneralEigenvalues(Matrix& a, int lb, int ub, Vector& wr, Vector& wi) {
  RequireQrArguments("GeneralEigenvalues", a, lb, ub, wr, wi);
  if (ub < lb) return {};
  // The reduction and the iteration report as two stages.
  platform::ProgressStages stages(2);
  const Reduced r = BalanceAndReduce(a, lb, ub);
  stages.Next();
  return HessenbergQrEigenvalues(a, lb, ub, r.low, r.high, wr, wi);
}

EigenResult GeneralEigenvectors(Matrix& a, int lb, int ub, Vector& wr, Vector& wi, Matrix& v) {
  RequireQrArguments("GeneralEigenvectors", a, lb, ub, wr, wi);
  RequireSquare("GeneralEigenvectors", v, lb, ub);
  if (ub < lb) return {};
  // The reduction, then the iteration with the back substitution, report as
  // two stages.
  platform::ProgressStages stages(2);
  const Reduced r = BalanceAndReduce(a, lb, ub);
  AccumulateHessenberg(a, lb, ub, r.low, r.high, r.perm, v);
  stages.Next();
  const EigenResult result = HessenbergQrEigenvectors(a, lb, ub, r.low, r.high, wr, wi, v);
  if (result.status == EigenStatus::Ok) BalanceBackTransform(v, lb, ub, r.low, r.high, r.scale, ub);
  return result;
}

PolynomialRootsResult PolynomialRoots(const Vector& coef, int deg, Vector& re, Vector& im) {
  if (deg < 1) return {};
  RequireSlice("PolynomialRoots", coef, 0, deg);
  RequireSlice("PolynomialRoots", re, 0, deg);
  RequireSlice("PolynomialRoots", im, 0, deg);
  // A zero leading coefficient or a coefficient that is not finite puts
  // infinities or NaNs into the companion matrix, whose "roots" would then
  // come back as if found.
  if (coef[deg] == 0.0L) throw std::invalid_argument("PolynomialRoots: the leading coefficient is zero");
  for (int k = 0; k <= deg; ++k)
    if (!std::isfinite(coef[k])) throw std::invalid_argument("PolynomialRoots: a coefficient is not finite");
  const int ub = deg - 1;
  Matrix a(ub, ub);
  for (int j = 0; j <= ub; ++j) a[0][j] = -coef[deg - 1 - j] / coef[deg];
  for (int i = 0; i < ub; ++i) a[i + 1][i] = 1.0L;

  Vector scale(ub);
  std::int32_t low = 0, high = ub;
  BalanceMatrix(a, 0, ub, low, high, scale);
  const EigenResult qr = HessenbergQrEigenvalues(a, 0, ub, low, high, re, im);
  if (qr.status != EigenStatus::Ok) return {qr.status, qr.unconverged, 0};

  std::int32_t realRoots = 0;
  for (int i = deg; i >= 1; --i) {
    re[i] = re[i - 1];
    im[i] = im[i - 1];
    if (im[i] == 0.0L) ++realRoots;
  }
  re[0] = 0.0L;
  im[0] = 0.0L;
  return {EigenStatus::Ok, 0, realRoots};
}

// ---------------------------------------------------------------------------
// Scaling and ordering of eigenvectors and eigenvalues
// ---------------------------------------------------------------------------

void ScaleEigenvector(Vector& v, int lb, int ub, int mode) {
  if (ub < lb) return;
  extended divisor = 0;
  if (mode == 0) {
    divisor = VectorSum(v, lb, ub);
    if (divisor == 1) return;
  } else if (mode == 2) {
    RequireSlice("ScaleEigenvector", v, lb, ub);
    extended largest = -1e100L;
    for (int i = lb; i <= ub; ++i) {
      if (std::fabs(v[i]) > largest) {
        largest = std::fabs(v[i]);
        divisor = v[i];
      }
    }
  } else {
    return;
  }
  if (divisor == 0) return;
  for (int i = lb; i <= ub; ++i) v[i] /= divisor;
}

void SortEigenvalues(Vector& re, Vector& im, int n) {
  RequireSlice("SortEigenvalues", im, 1, n);
  detail::SelectDescending(re, n, [&](int i, int k) { std::swap(im[i], im[k]); });
}

void SortEigenvectors(Vector& re, Vector& im, Matrix& w, int width, int n) {
  const int last = width == 0 ? n : width;
  RequireSlice("SortEigenvectors", im, 1, n);
  RequireBlock("SortEigenvectors", w, 1, n, 0, last);
  detail::SelectDescending(re, n, [&](int i, int k) {
    std::swap(im[i], im[k]);
    SwapRows(i, k, w, 0, last);
  });
}

}  // namespace numlib
