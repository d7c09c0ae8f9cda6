#!/usr/bin/python3
"""Reference values for the exact formula in large populations.

The probability of k reactors is the mixture over the number i of diseased
units in the sample of the hypergeometric H(i) (exact integers) times the
convolution of the binomials of the true positives Bin(j; i, Se) and of the
false positives Bin(k - j; n - i, 1 - Sp), in 50-digit mpmath. The logarithm of
the smallest term of the single-count formula decides whether it underflows in
extended precision (exp of it is 0 below about -11399.5).

Run: /usr/bin/python3 calculator/core/tests/reference/large_populations.py
"""
from math import comb

import mpmath

mpmath.mp.dps = 50
mpf = mpmath.mpf


def hyper(N, D, n):
    """H(i) for every possible i, as mpf from exact integers."""
    total = comb(N, n)
    return {i: mpf(comb(D, i) * comb(N - D, n - i)) / total
            for i in range(max(0, n - (N - D)), min(n, D) + 1)}


def exact(N, D, n, Se, Sp, kmax):
    Se, Sp = mpf(str(Se)), mpf(str(Sp))
    out = [mpf(0)] * (kmax + 1)
    for i, h in hyper(N, D, n).items():
        r = n - i
        b1 = [comb(i, j) * Se**j * (1 - Se)**(i - j) for j in range(min(i, kmax) + 1)]
        b2 = [comb(r, m) * (1 - Sp)**m * Sp**(r - m) for m in range(min(r, kmax) + 1)]
        for k in range(kmax + 1):
            s = mpf(0)
            for j in range(max(0, k - r), min(i, k) + 1):
                s += b1[j] * b2[k - j]
            out[k] += h * s
    return out


def free_cumulative(n, c, Se, Sp):
    """P(c or fewer reactors | free): the binomial at the false-positive rate."""
    q = 1 - mpf(str(Sp))
    return sum(comb(n, k) * q**k * (1 - q)**(n - k) for k in range(c + 1))


def ln_smallest_term(N, D, n, Se, Sp, k):
    """ln of the smallest term H(i) b1(j; i) b2(k - j; n - i) / C(n, k) of count k."""
    Se, Sp = mpf(str(Se)), mpf(str(Sp))
    lowest = None
    for i in range(max(0, n - (N - D)), min(n, D) + 1):
        r = n - i
        for j in range(max(0, k - r), min(i, k) + 1):
            t = (mpmath.log(comb(D, i)) + mpmath.log(comb(N - D, n - i)) - mpmath.log(comb(N, n))
                 + mpmath.log(comb(i, j)) + j * mpmath.log(Se) + (i - j) * mpmath.log(1 - Se)
                 + mpmath.log(comb(r, k - j)) + (k - j) * mpmath.log(1 - Sp) + (r - k + j) * mpmath.log(Sp)
                 - mpmath.log(comb(n, k)))
            lowest = t if lowest is None else min(lowest, t)
    return lowest


def main():
    print('// ModifiedHypergeometricExact: N, D, k, n, Se, Sp, probability')
    for N, D, n, kmax, step, Se, Sp in [(20000, 200, 300, 8, 2, 0.9, 0.98),
                                        (100000, 2000, 200, 10, 2, 0.9, 0.98),
                                        (30000, 15000, 150, 6, 3, 0.8, 0.99),
                                        (60000, 600, 400, 14, 7, 1.0, 0.98),
                                        (60000, 600, 400, 6, 3, 0.85, 1.0),
                                        (1000000, 10000, 800, 12, 4, 0.9, 0.98)]:
        p = exact(N, D, n, Se, Sp, kmax)
        for k in range(0, kmax + 1, step):
            print('{%d, %d, %d, %d, %s, %s, %sL},' % (N, D, k, n, Se, Sp, mpmath.nstr(p[k], 21)))

    # The search of a herd of 100000 at a design prevalence of 2 % (D = 2000),
    # Se 90 %, Sp 98 %: its answer n = 954, c = 26, and one animal fewer misses
    # the type I target by more than the tolerance.
    N, D, Se, Sp = 100000, 2000, 0.9, 0.98
    for n in (954, 953):
        alpha = sum(exact(N, D, n, Se, Sp, 26))
        print('// alpha(%d, 26) = %s' % (n, mpmath.nstr(alpha, 17)))
    print('// free(954, 26) = %s' % mpmath.nstr(free_cumulative(954, 26, Se, Sp), 17))

    # A population of 1000000 at 1 % (D = 10000): at n = 3200 a term of the
    # count 0 is below the extended range, so the exact search raises the
    # underflow error there.
    print('// ln smallest term N=1e6 D=1e4 n=3200 k=0: %s' %
          mpmath.nstr(ln_smallest_term(1000000, 10000, 3200, 0.9, 0.98, 0), 10))


if __name__ == '__main__':
    main()
