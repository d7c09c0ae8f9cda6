#!/usr/bin/python3
"""Reference behaviour of wendo1_test.cpp's Rows tests: an independent numpy and
scipy run of the same formulas, 20 runs of 20000 draws each (seeds 1 to 20),
and one run of 2000000 draws for the values the runs scatter around.

Sensitivity Beta(90, 10), specificity Beta(98, 2), prevalence prior Beta(1, 1),
prev0 0.05, p1 0.95, p2 0.9, sample sizes 1 to 2000:
  free herd:     true prevalence 0, rule "declare free" (crit 0)
  infected herd: true prevalence 0.2, rule "declare infected" (crit 1)
Each parameter sample is redrawn whole until its sample variance lies within
0.5 % of the Beta variance (at most 1000 times). theta = asin(sqrt(AP)), AP =
p Se + (1 - p)(1 - Sp); the observation of n units is normal on that scale
with variance 1/(4n).

Run: /usr/bin/python3 normal_approximation.py
"""
import numpy as np
from scipy import stats

SE, SP, PRIOR = (90, 10), (98, 2), (1, 1)
PREV0, P1, P2, TO = 0.05, 0.95, 0.9, 2000


def parameter_sample(rng, a, b, count):
    target = a * b / ((a + b) ** 2 * (a + b + 1))
    best, best_distance = None, np.inf
    for _ in range(1000):
        v = rng.beta(a, b, count)
        distance = abs(v.var(ddof=1) - target) / target
        if distance < 0.005:
            return v
        if distance < best_distance:
            best, best_distance = v, distance
    return best


def moments(p, se, sp):
    theta = np.arcsin(np.sqrt(np.clip(p * se + (1 - p) * (1 - sp), 0, 1)))
    return theta.mean(), 1 / theta.var(ddof=1)


def cut_point(y, n, crit):
    if y < 0:
        largest = -1
    elif y >= np.pi / 2:
        largest = n
    else:
        inside = np.arcsin(np.sqrt(np.arange(n + 1) / n)) <= y
        largest = int(np.nonzero(inside)[0].max()) if inside.any() else -1
    return min(largest if crit == 0 else largest + 1, n)


def rows(rng, true_prevalence, crit, count):
    se = parameter_sample(rng, *SE, count)
    sp = parameter_sample(rng, *SP, count)
    true_mean, true_precision = moments(np.full(count, true_prevalence), se, sp)
    prior_mean, prior_precision = moments(parameter_sample(rng, *PRIOR, count), se, sp)
    theta0 = np.arcsin(np.sqrt(PREV0 * se.mean() + (1 - PREV0) * (1 - sp.mean())))
    z = stats.norm.ppf(P1 if crit == 0 else 1 - P1)
    out = []
    for n in range(1, TO + 1):
        four_n = 4.0 * n
        w = four_n / (four_n + prior_precision)
        c = theta0 - (1 - w) * prior_mean
        spread = np.sqrt(1 / true_precision + 1 / four_n)
        y = (c - z / np.sqrt(four_n + prior_precision)) / w
        below = stats.norm.cdf((y - true_mean) / spread)
        probability = below if crit == 0 else 1 - below
        out.append((n, cut_point(y, n, crit), probability))
        if probability > P2:
            break
    return out


def report(label, true_prevalence, crit, row):
    runs = [rows(np.random.default_rng(seed), true_prevalence, crit, 20000) for seed in range(1, 21)]
    counts = [len(r) for r in runs]
    probabilities = [r[row - 1][2] for r in runs]
    cuts = sorted({r[row - 1][1] for r in runs})
    print(f"{label}: {min(counts)}-{max(counts)} rows, row {row} probability "
          f"{min(probabilities):.4f}-{max(probabilities):.4f}, cut-point {cuts}")
    large = rows(np.random.default_rng(0), true_prevalence, crit, 2000000)
    print(f"  2000000 draws: {len(large)} rows, row {row} probability {large[row - 1][2]:.4f}, "
          f"cut-point {large[row - 1][1]}")


if __name__ == "__main__":
    report("free herd", 0.0, 0, 100)
    report("infected herd", 0.2, 1, 5)
