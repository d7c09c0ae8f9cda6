#!/usr/bin/python3
"""Measured error of the coefficient tables of the special functions.

Each table is read from its source file, its approximation evaluated in
exact (40-digit) arithmetic over the range where the routines use it, and
compared with mpmath's function there: what the comment above each table
states is the largest relative error found (the error of the fit itself,
before any rounding of the extended-precision evaluation). The tails of the
inverse normal are measured from the side of x: y = Phi(x) is formed for a
grid of x, and the approximation applied to it.

Run: /usr/bin/python3 numlib/tests/reference/coefficient_errors.py
"""
import os
import re

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "..", "..", "src")


def tables(name):
    text = open(os.path.join(SRC, name)).read()
    out = {}
    for m in re.finditer(r"constexpr extended (k\w+)\[\d+\] = \{(.*?)\};", text, re.S):
        out[m.group(1)] = [mp.mpf(v.strip().rstrip("L")) for v in m.group(2).split(",") if v.strip()]
    return out


def desc(c, x):  # c[0] x^N + ... + c[N]
    s = mp.mpf(0)
    for v in c:
        s = s * x + v
    return s


def monic(c, x):  # x^N + c[0] x^(N-1) + ... + c[N-1]
    return desc([mp.mpf(1)] + c, x)


def grid(lo, hi, n=400):
    return [lo + (hi - lo) * mp.mpf(i) / n for i in range(n + 1)]


def worst(pairs):
    return max(abs(a / b - 1) for a, b in pairs if b != 0)


def report(name, err):
    print("%-28s %s" % (name, mp.nstr(err, 2)))


def main():
    g = tables("gamma_function.cpp")
    report("kGammaP/kGammaQ", worst((desc(g["kGammaP"], x) / desc(g["kGammaQ"], x), mp.gamma(2 + x))
                                    for x in grid(0, 1)))
    stirling = lambda x: mp.gamma(x) / (mp.sqrt(2 * mp.pi) * x ** (x - mp.mpf(0.5)) * mp.exp(-x))
    report("kStirling", worst((1 + desc(g["kStirling"], 1 / x) / x, stirling(x)) for x in grid(13, 1024)))
    report("kStirlingLarge", worst((desc(g["kStirlingLarge"], 1 / x), stirling(x)) for x in grid(1024, 1755.455)))
    small = grid(mp.mpf(1) / 3200, mp.mpf(1) / 32)
    report("kSmallS", worst((x * desc(g["kSmallS"], x), 1 / mp.gamma(x)) for x in small))
    report("kSmallSN", worst((t * desc(g["kSmallSN"], t), 1 / mp.gamma(-t)) for t in small))
    corr = lambda x: mp.loggamma(x) - ((x - mp.mpf(0.5)) * mp.log(x) - x + mp.log(mp.sqrt(2 * mp.pi)))
    report("kLogGammaA", worst((desc(g["kLogGammaA"], 1 / (x * x)) / x, corr(x))
                               for x in grid(13, 1e10, 2000) + grid(13, 100)))
    report("kLogGammaA (of ln Gamma)", worst((mp.loggamma(x) - corr(x) + desc(g["kLogGammaA"], 1 / (x * x)) / x,
                                              mp.loggamma(x)) for x in grid(13, 1e10, 2000) + grid(13, 100)))
    report("kLogGammaB/kLogGammaC", worst((x * desc(g["kLogGammaB"], x) / monic(g["kLogGammaC"], x),
                                           mp.loggamma(2 + x)) for x in grid(mp.mpf(1) / 4000, 1)))
    report("kLogGammaOnePlus", worst((e * desc(g["kLogGammaOnePlus"], e), mp.loggamma(1 + e))
                                     for e in grid(-0.1, 0.1) if e != 0))

    b = tables("incomplete_beta.cpp")
    c = b["kLogSinhRatio"]
    report("kLogSinhRatio", max(abs(c[k - 1] / (mp.bernoulli(2 * k) / (2 * k * mp.factorial(2 * k))) - 1)
                                for k in range(1, len(c) + 1)))

    n = tables("normal_distribution.cpp")
    s2p = mp.sqrt(2 * mp.pi)
    e2 = mp.exp(-2)

    def central(y):
        w = y - mp.mpf(0.5)
        w2 = w * w
        return s2p * (w + w * (w2 * desc(n["kInvP0"], w2) / monic(n["kInvQ0"], w2)))

    def tail(y, p, q):
        t = mp.sqrt(-2 * mp.log(y))
        z = 1 / t
        return -(t - mp.log(t) / t - z * desc(p, z) / monic(q, z))

    xc = -mp.sqrt(2) * mp.erfinv(1 - 2 * e2)
    report("kInvP0/kInvQ0", worst((central(mp.ncdf(x)), x) for x in grid(xc, -xc) if x != 0))
    for lo, hi, p, q in [(2, 8, "kInvP1", "kInvQ1"), (8, 32, "kInvP2", "kInvQ2"), (32, 150.7, "kInvP3", "kInvQ3")]:
        # t = sqrt(-2 ln y) runs from lo to hi: x from where Phi(x) = exp(-lo^2/2) on.
        xs = [-mp.findroot(lambda v: mp.sqrt(-2 * mp.log(mp.ncdf(-v))) - tt, tt) for tt in grid(lo, hi, 200)]
        report(p + "/" + q, worst((tail(mp.ncdf(x), n[p], n[q]), x) for x in xs if mp.ncdf(x) < e2))


if __name__ == "__main__":
    main()
