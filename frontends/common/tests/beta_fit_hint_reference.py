#!/usr/bin/python3
# Reference values of beta_fit_hint_test.cpp, computed independently with
# scipy: the lowest and highest probability of a statement over the Beta
# priors with its mode that the fitting engines scan (first shape 1, 31, ...,
# 1021, 1521, ..., 10021, 20021, ... up to the first at or above 100001, the
# second shape from the mode), and the values of the statement's bound for
# which that range holds the percent sure.
#   /usr/bin/python3 frontends/common/tests/beta_fit_hint_reference.py
import numpy as np
from scipy.stats import beta

def shapes():
    a, out = 1.0, [1.0]
    while np.float32(a) < np.float32(100001):
        a += 30 if a < 1001 else (500 if a <= 10000 else 10000)
        out.append(a)
    return out

def reach(greater, p1, mode):
    probs = []
    for a in shapes():
        b = (a - 1) / mode + 2 - a if mode <= 0.5 else None
        if mode <= 0.5:
            p = beta.sf(p1, a, b) if greater else beta.cdf(p1, a, b)
        else:  # the engines scan the mirrored variable's first shape
            m = 1 - mode
            b = (a - 1) / m + 2 - a
            p = beta.sf(p1, b, a) if greater else beta.cdf(p1, b, a)
        probs.append(p)
    return min(probs), max(probs)

# 99.99 % sure that x > 0.899, mode 0.9: the highest probability reached.
lo, hi = reach(True, 0.899, 0.9)
print("highest, in percent: %.6f" % (100 * hi))
# The bound from v* = 0.0001 towards the mode: the last value still reached.
v, m, conf = 0.0001, 0.9, 0.9999
a, b = 0.5, 0.999  # fractions of the way from v* to the mode: fits, does not
for _ in range(40):
    t = (a + b) / 2
    l, h = reach(True, v + t * (m - v), m)
    if l < conf < h: a = t
    else: b = t
print("last value reached: %.6f" % (v + a * (m - v)))
