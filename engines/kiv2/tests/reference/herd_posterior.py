#!/usr/bin/python3
"""Reference values of kiv2_test.cpp, computed independently with scipy.

Priors: prevalence Beta(1, 1), sensitivity Beta(90, 10), specificity
Beta(99, 1); prev0 0.05, credible level 0.95.

Hypergeometric method (herd of N = 100, n = 30 tested, x reactors): the exact
posterior of the number d of diseased units in the herd,
  post(d) ∝ prior(d) sum_i hypergeom(N, d, n).pmf(i) P(x | i),
  P(x | i) = sum_j betabinom(i, a_se, b_se).pmf(j) betabinom(n - i, b_sp, a_sp).pmf(x - j),
prior(d) = 1 / (N + 1) for Beta(1, 1); P the posterior mass of d <= N prev0 and
each level interpolated linearly within the unit of prevalence [d/N, (d + 1)/N]
of d < N, while d = N (every unit diseased) is the prevalence 1. The herd
tested in full (N = n = 20) gives the boundary cases d = 0 and d = N.

Binomial method (n = 30 tested, x reactors): the posterior of the prevalence p
is the Beta mixture over the number y of diseased units in the sample,
  w(y) ∝ betabinom(n, a_prev, b_prev).pmf(y) P(x | y),  p | y ~ Beta(a_prev + y, b_prev + n - y);
P = P(p <= prev0) and the levels are the quantiles of the mixture.

Run: /usr/bin/python3 herd_posterior.py
"""
from scipy import optimize, stats

PREV = (1.0, 1.0)
SE = (90.0, 10.0)
SP = (99.0, 1.0)
PREV0, CI = 0.05, 0.95
LEVELS = ((1 - CI) / 2, 0.5, 1 - (1 - CI) / 2)


def reactors_given_diseased(n, x, i):
    """P(x reactors among n tested units of which i are diseased)."""
    return sum(stats.betabinom(i, SE[0], SE[1]).pmf(j) * stats.betabinom(n - i, SP[1], SP[0]).pmf(x - j)
               for j in range(max(0, x - (n - i)), min(i, x) + 1))


def exact(N, n, x):
    lik_i = [reactors_given_diseased(n, x, i) for i in range(n + 1)]
    post = [sum(stats.hypergeom(N, d, n).pmf(i) * lik_i[i] for i in range(n + 1)) for d in range(N + 1)]
    total = sum(post)
    post = [v / total for v in post]
    cum = [0.0]
    for v in post:
        cum.append(cum[-1] + v)
    p = cum[int(round(N * PREV0)) + 1]
    out = [p]
    for q in LEVELS:
        d = next(d for d in range(N + 1) if cum[d] < q <= cum[d + 1])
        out.append(1.0 if d == N else d / N + (q - cum[d]) / (post[d] * N))
    return out


def binomial(n, x):
    w = [stats.betabinom(n, PREV[0], PREV[1]).pmf(y) * reactors_given_diseased(n, x, y) for y in range(n + 1)]
    total = sum(w)
    w = [v / total for v in w]
    parts = [stats.beta(PREV[0] + y, PREV[1] + n - y) for y in range(n + 1)]

    def cdf(p):
        return sum(wy * part.cdf(p) for wy, part in zip(w, parts))

    out = [cdf(PREV0)]
    for q in LEVELS:
        out.append(optimize.brentq(lambda p: cdf(p) - q, 0.0, 1.0, xtol=1e-14))
    return out


if __name__ == "__main__":
    for x in (0, 2):
        print(f"exact N=100 n=30 x={x}:", " ".join(f"{v:.9f}" for v in exact(100, 30, x)))
    for x in (0, 20):
        print(f"exact N=20 n=20 x={x}:", " ".join(f"{v:.9f}" for v in exact(20, 20, x)))
    for n, x in ((30, 0), (30, 3), (30, 30), (20, 0), (20, 20)):
        print(f"binomial n={n} x={x}:", " ".join(f"{v:.6f}" for v in binomial(n, x)))
