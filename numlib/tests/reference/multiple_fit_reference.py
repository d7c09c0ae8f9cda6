# Reference values of RegressMultiple.ManyObservationsInBlocks (regression_test.cpp):
# a fit of 20000 observations on two variables with a constant term, solved
# exactly from the normal equations in rational arithmetic (the data are
# rational), with the standard errors sqrt(s2 diag(inv(X^T X))) in mpmath
# at 30 digits.
# /usr/bin/python3 numlib/tests/reference/multiple_fit_reference.py
from fractions import Fraction as F

from mpmath import mp, mpf, sqrt

mp.dps = 30
rows = []
for i in range(1, 20001):
    x1 = F(i * 37 % 101, 10)
    x2 = F(i * i % 97, 7)
    y = F(3, 2) + 2 * x1 - F(1, 2) * x2 + F((i * 13) % 11 - 5, 100)
    rows.append(([F(1), x1, x2], y))
p = 3
xtx = [[sum(r[0][a] * r[0][b] for r in rows) for b in range(p)] for a in range(p)]
xty = [sum(r[0][a] * r[1] for r in rows) for a in range(p)]


def inverse(m):
    n = len(m)
    a = [row[:] + [F(int(i == j)) for j in range(n)] for i, row in enumerate(m)]
    for k in range(n):
        piv = next(i for i in range(k, n) if a[i][k] != 0)
        a[k], a[piv] = a[piv], a[k]
        a[k] = [v / a[k][k] for v in a[k]]
        for i in range(n):
            if i != k:
                a[i] = [v - a[i][k] * w for v, w in zip(a[i], a[k])]
    return [row[n:] for row in a]


inv = inverse(xtx)
b = [sum(inv[a][c] * xty[c] for c in range(p)) for a in range(p)]
sse = sum((r[1] - sum(b[a] * r[0][a] for a in range(p))) ** 2 for r in rows)
s2 = sse / (len(rows) - p)
print('b', [float(v) for v in b])
print('se', [float(sqrt(mpf(s2.numerator) / s2.denominator * mpf(inv[a][a].numerator) / inv[a][a].denominator))
             for a in range(p)])
