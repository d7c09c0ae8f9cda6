#!/usr/bin/python3
"""Independent reference values for the calculator's probability tests.

Exact rational arithmetic (fractions) over the textbook forms of the formulas:
the exact formula as a mixture over the diseased count i of the hypergeometric
P(i) times the convolution Bin(j; i, Se) * Bin(k - j; n - i, 1 - Sp); the
sequential-draw approximation re-implemented from its description; mpmath for
logarithms. Run: /usr/bin/python3 calculator/core/tests/reference/probabilities.py
"""
from fractions import Fraction as F
from math import comb
import sys

import mpmath

mpmath.mp.dps = 40


def rate(x):
    return F(x) if isinstance(x, (int, F)) else F(str(x))


def hyper(N, D, i, n):
    if i < 0 or i > D or n - i < 0 or n - i > N - D:
        return F(0)
    return F(comb(D, i) * comb(N - D, n - i), comb(N, n))


def exact(N, D, n, Se, Sp, k):
    Se, Sp = rate(Se), rate(Sp)
    total = F(0)
    for i in range(0, min(n, D) + 1):
        h = hyper(N, D, i, n)
        if h == 0:
            continue
        s = F(0)
        for j in range(0, min(i, k) + 1):
            if k - j > n - i:
                continue
            s += comb(i, j) * Se**j * (1 - Se)**(i - j) * comb(n - i, k - j) * (1 - Sp)**(k - j) * Sp**(n - i - k + j)
        total += h * s
    return total


def binom(n, p, Se, Sp, k):
    p, Se, Sp = rate(p), rate(Se), rate(Sp)
    ap = (1 - Sp) * (1 - p) + p * Se
    return comb(n, k) * ap**k * (1 - ap)**(n - k)


def approx(N, D, k, n, Se, Sp, order=False):
    """Sequential draws with expected counts, in 40-digit arithmetic."""
    Se, Sp = mpmath.mpf(str(Se)), mpmath.mpf(str(Sp))
    P, Q = k, n - k
    if k == 0:
        pb, nb = 0, n
    elif k == n:
        pb, nb = n, 0
    elif Q < P:
        nb, pb = 1, max(1, P // Q)
    else:
        pb, nb = 1, max(1, Q // P)
    seq = []
    r = F(n % (pb + nb), 2)
    t = round(r)  # Python rounds halves to even
    seq += ['+' if Q < P else '-'] * t
    if Q < P:
        P -= t
    else:
        Q -= t
    while True:
        d = min(pb, P); seq += ['+'] * d; P -= d
        d = min(nb, Q); seq += ['-'] * d; Q -= d
        if P == 0 or Q == 0:
            break
    seq += ['-'] * Q + ['+'] * P
    if order:
        return ''.join(seq)
    Ed = Eh = mpmath.mpf(0)
    prod = mpmath.mpf(1)
    for i, s in enumerate(seq, start=1):
        R = N - i + 1
        if s == '+':
            a, b = (D - Ed) * Se / R, (N - D - Eh) * (1 - Sp) / R
        else:
            a, b = (D - Ed) * (1 - Se) / R, (N - D - Eh) * Sp / R
        if a + b == 0:
            return mpmath.mpf(0)
        eh = Eh + b / (a + b)
        if eh > N - D:
            Eh = mpmath.mpf(N - D); Ed += eh - (N - D)
        else:
            Eh = eh
        ed = Ed + a / (a + b)
        if ed > D:
            Ed = mpmath.mpf(D); Eh += ed - D
        else:
            Ed = ed
        prod *= a + b
    return comb(n, k) * prod



def large_survey_cdf(N, D, n, Se, Sp, x):
    """P(x or fewer reactors) of the exact formula in double precision with scipy:
    the hypergeometric mixture of Bin(i, Se) convolved with Bin(n - i, 1 - Sp),
    for surveys too large for the rational reference."""
    import numpy as np
    from scipy.stats import binom, hypergeom
    ks = np.arange(x + 1)
    total = 0.0
    for i in range(max(0, n - (N - D)), min(n, D) + 1):
        h = hypergeom.pmf(i, N, D, n)
        if h == 0:
            continue
        total += h * np.convolve(binom.pmf(ks, i, Se), binom.pmf(ks, n - i, 1 - Sp))[:x + 1].sum()
    return total


def show(label, value):
    print(f"{label} = {mpmath.nstr(mpmath.mpf(value.numerator) / value.denominator if isinstance(value, F) else value, 20)}")


if __name__ == '__main__':
    print('# exact formula')
    for k in range(4):
        show(f'exact(100,5,30,.9,.95,{k})', exact(100, 5, 30, '0.9', '0.95', k))
    for k in (0, 2, 5):
        show(f'exact(50,10,20,1,.9,{k})', exact(50, 10, 20, 1, '0.9', k))
        show(f'exact(50,10,20,.8,1,{k})', exact(50, 10, 20, '0.8', 1, k))
    for k in (0, 3, 10):
        show(f'exact(9999,100,600,.95,.99,{k})', exact(9999, 100, 600, '0.95', '0.99', k))
    print('# simple binomial')
    for k in (0, 1):
        show(f'binom(60,.05,.9,.99,{k})', binom(60, '0.05', '0.9', '0.99', k))
    show('binom(100,.2,.7,.85,17)', binom(100, '0.2', '0.7', '0.85', 17))
    print('# hypergeometric, no diseased drawn')
    show('hyper(100,5,1,30)', hyper(100, 5, 1, 30))
    show('hyper(1000,50,3,40)', hyper(1000, 50, 3, 40))
    show('hyper(100,5,0,30)', hyper(100, 5, 0, 30))
    print('# approximation')
    print('order(7,9)', approx(100, 10, 7, 9, '0.9', '0.9', order=True))
    for args in [(100, 5, 2, 30, '0.9', '0.95'), (500, 25, 0, 60, '0.9', '0.98'), (500, 25, 3, 60, '0.9', '0.98'),
                 (1000, 50, 7, 9, '0.8', '0.9'), (5, 5, 3, 3, 1, '0.9'), (5, 3, 0, 3, 1, 1)]:
        show(f'approx{args}', approx(*args))
    print('# log-factorial and binomial coefficients')
    for k in (2, 10, 170, 10000):
        print(f'lnfact({k}) =', mpmath.nstr(mpmath.loggamma(k + 1), 25))
    for a, b in ((52, 5), (10000, 5000), (20000, 3), (12345, 6789)):
        print(f'lnchoose({a},{b}) =', mpmath.nstr(mpmath.log(comb(a, b)), 25))
    print('# analysis N=500 D=25 n=60 Se .9 Sp .98')
    for x in (0, 1, 2, 4):
        ds = sum(exact(500, 25, 60, '0.9', '0.98', k) for k in range(x + 1))
        fs = sum(binom(60, 0, '0.9', '0.98', k) for k in range(x))
        show(f'  x={x} DiseasedSum', ds)
        show(f'  x={x} 1-FreeSum', 1 - fs)
        show(f'  x={x} FreeSum', fs)
    print('# large survey N=2500 D=650 n=1350 Se .97 Sp .80 (scipy, double precision)')
    for x in (520, 540, 560):
        print(f'  x={x} DiseasedSum = {large_survey_cdf(2500, 650, 1350, 0.97, 0.80, x)!r}')
