#!/usr/bin/python3
"""Reference points of dBetaInv(a, b, p), the x with I_x(a/2, b/2) = p, for the
statistics tests (tables_test.cpp): Newton steps on mpmath's regularised
incomplete beta at 40 digits, from the start a / (a + b)."""
import mpmath as m

m.mp.dps = 40
for a, b, p in [(10, 2147483647, "0.3")]:
    alpha, beta, p = m.mpf(a) / 2, m.mpf(b) / 2, m.mpf(p)
    x = alpha / (alpha + beta)
    for _ in range(30):
        f = m.betainc(alpha, beta, 0, x, regularized=True) - p
        density = x ** (alpha - 1) * (1 - x) ** (beta - 1) / m.beta(alpha, beta)
        x -= f / density
    print(a, b, p, m.nstr(x, 17))
