"""The single-row and single-column chi-square cases: goodness of fit.

/usr/bin/python3 contingency_reference.py   (needs python3-scipy, python3-mpmath)

scipy.stats.chisquare gives the statistic and P value of counts against
expected counts (equal counts when none are given) with cells - 1 degrees of
freedom; the P value is checked at 40 digits with mpmath's regularised upper
incomplete gamma function, whose value is printed.
"""
from mpmath import gammainc, mp, mpf
from scipy.stats import chisquare

mp.dps = 40

CASES = [
    # name, observed, expected (None: equal counts, as dChiTest takes them)
    ('row against given counts', [8, 12, 10], [10, 10, 10]),
    ('column against given counts', [30, 14, 6], [25, 15, 10]),
    ('row against equal counts', [8, 12, 10], None),
    ('two classes, no continuity correction', [18, 7], None),
    ('column against equal counts', [3, 9, 14, 2, 7], None),
]
for name, observed, expected in CASES:
    stat, p = chisquare(observed, expected)
    df = len(observed) - 1
    exact = gammainc(mpf(df) / 2, mpf(float(stat)) / 2, mp.inf, regularized=True)
    assert abs(float(exact) - p) <= 1e-14 * p, (name, p, exact)
    print(f'{name}: statistic {float(stat)!r}, df {df}, P {mp.nstr(exact, 20)}')
