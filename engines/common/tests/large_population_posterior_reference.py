#!/usr/bin/python3
"""Reference values of P(p <= x | k reactors among n) for a population so large
that the n units are tested independently: p ~ Beta(a, b), Se ~ Beta(a_se, b_se),
Sp ~ Beta(a_sp, b_sp), reactors ~ Binomial(n, p Se + (1 - p)(1 - Sp)).

Independent of the engine's sum over the diseased units in the sample: the
binomial likelihood is expanded by true positives j and false negatives l,
  AP^k (1 - AP)^(n - k) = sum_j sum_l C(k, j) C(n - k, l)
      (p Se)^j ((1 - p)(1 - Sp))^(k - j) (p (1 - Se))^l ((1 - p) Sp)^(n - k - l),
and each monomial is integrated exactly against the three Beta priors (the
prevalence over [0, x] by the regularised incomplete beta function), in mpmath
at 40 digits. Prints one line per case for the C++ table.
"""
import mpmath as mp

mp.mp.dps = 40

CASES = [
    # n, k, (a, b), (a_se, b_se), (a_sp, b_sp), x
    (10, 0, (1, 1), (90, 10), (95, 5), 0.1),
    (10, 3, (1, 1), (90, 10), (95, 5), 0.1),
    (40, 2, (1, 1), (90, 10), (98, 2), 0.05),
    (30, 9, (0.5, 0.7), (2, 2), (1, 1), 0.3),
    (25, 20, (2, 30), (20, 5), (30, 3), 0.1),
    (200, 7, (1, 1), (90, 10), (98, 2), 0.05),
]


def beta(a, b):
    return mp.beta(a, b)


def share(n, k, prev, se, sp, x):
    a, b = map(mp.mpf, prev)
    a_se, b_se = map(mp.mpf, se)
    a_sp, b_sp = map(mp.mpf, sp)
    x = mp.mpf(x)
    low = high = mp.mpf(0)
    for j in range(k + 1):
        for l in range(n - k + 1):
            c = mp.binomial(k, j) * mp.binomial(n - k, l)
            # Se^j (1 - Se)^l, Sp^(n - k - l) (1 - Sp)^(k - j)
            tests = beta(a_se + j, b_se + l) / beta(a_se, b_se) * beta(a_sp + n - k - l, b_sp + k - j) / beta(a_sp, b_sp)
            # p^(j + l) (1 - p)^(n - j - l) against Beta(a, b)
            whole = beta(a + j + l, b + n - j - l) / beta(a, b)
            part = mp.betainc(a + j + l, b + n - j - l, 0, x, regularized=True)
            low += c * tests * whole * part
            high += c * tests * whole * (1 - part)
    return low / (low + high)


for n, k, prev, se, sp, x in CASES:
    print("{%d, %d, {%g, %g}, {%g, %g}, {%g, %g}, %g, %s}," % (n, k, *prev, *se, *sp, x, mp.nstr(share(n, k, prev, se, sp, x), 17)))
