#!/usr/bin/env python3
"""The work estimates of the refused runs in engine_programs_test.cpp, computed
independently from the formulas the engines document (tovrel4.h, mastik1.h,
work_budget.h):
the estimate of each input and the estimates with each field cut to its usual
size (MCx 30000, MC 20000, burn-in 5000, N 2000, 2000 sizes of the range).
The field with the smallest cut estimate is the one the message names."""


import math


# Each parameter sample is drawn at most 1000 times, each histogram at most
# 200 times; the engines that repeat their histograms (tovrel4, tovrel4a,
# mastik1a) draw their three parameter samples again, as a whole, at most 20
# times until they match the priors' means.
DRAWS, PASSES, MATCHED = 1000, 200, 20


def hypergeometric(mcx, herd, first, last, step, one_count, free_herd=False):
    steps = MATCHED * 3.0 * DRAWS * mcx + herd + 1
    for n in range(first, last + 1, step):
        size = n + 1.0
        steps += size if free_herd else PASSES * mcx
        steps += (herd + 1.0) * size
        steps += size * (1.0 if one_count else min(size, mcx))
    return steps


def binomial(mcx, kept, burn_in, first, last, step, search, free_herd=False):
    steps = (1 if search else MATCHED) * 3.0 * DRAWS * mcx
    chain = kept + burn_in
    for n in range(first, last + 1, step):
        if search:
            counts = min(n + 1.0, mcx)
            steps += mcx + (n + 1.0) * counts + 2 * counts * chain
        else:
            steps += (n + 1.0 if free_herd else PASSES * mcx) + chain
    return steps


def cut_range(first, last, step):
    return min(last, first + 1999 * step)


def report(name, estimate, cuts):
    print(f"{name}: {estimate:.2g}; " + ", ".join(f"{field} {value:.2g}" for field, value in cuts.items()))


# tovrel4 and tovrel4a: MCx 2000, N 1000000, sizes 1..99999 (1..99998); the
# herd is disease-free (tp1 = 0, crit 0, tdens 1), which tovrel4a's one count
# per size simulates without herds.
for name, last, one in (("tovrel4", 99999, False), ("tovrel4a", 99998, True)):
    report(name, hypergeometric(2000, 10**6, 1, last, 1, one, one), {
        "MCx": hypergeometric(2000, 10**6, 1, last, 1, one, one),
        "N": hypergeometric(2000, 2000, 1, min(last, 2000), 1, one, one),
        "range": hypergeometric(2000, 10**6, 1, cut_range(1, last, 1), 1, one, one)})

# mastik1 (search) and mastik1a, MCx 500; the test's herd is disease-free
# (tp1 = 0, crit 0, tdens 1), so mastik1a's candidates need no histogram.
for name, kept, burn_in, last, search in (("mastik1 MC", 10**7, 0, 20000, True),
                                          ("mastik1 burn-in", 100, 10**7, 20000, True),
                                          ("mastik1a", 10**7, 10**7, 60000, False)):
    free = not search
    report(name, binomial(500, kept, burn_in, 1, last, 1, search, free), {
        "MCx": binomial(min(500, 30000), kept, burn_in, 1, last, 1, search, free),
        "MC": binomial(500, min(kept, 20000), burn_in, 1, last, 1, search, free),
        "burn-in": binomial(500, kept, min(burn_in, 5000), 1, last, 1, search, free),
        "range": binomial(500, kept, burn_in, 1, cut_range(1, last, 1), 1, search, free)})

# At the edge: MCx 30000, MC 300000 without burn-in, sizes 1..2000. Without a
# burn-in the chains' error model is refuted and every distinct count runs its
# chain; with vague priors the counts of a size spread over all 0..n, some
# 6e11 Gibbs rounds in all: hours of computing, refused.
report("mastik1 at the edge", binomial(30000, 300000, 0, 1, 2000, 1, True), {
    "MC": binomial(30000, 20000, 0, 1, 2000, 1, True)})

# The front-ends' largest runs, for scale: far below the budget of 1e12.
report("mastik1 at the front-end's defaults", binomial(30000, 20000, 5000, 1, 2000, 1, True), {})
report("tovrel4 with N 2000 over its whole range", hypergeometric(30000, 2000, 1, 2000, 1, False), {})
