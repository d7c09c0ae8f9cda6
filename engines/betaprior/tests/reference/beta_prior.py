#!/usr/bin/python3
"""Reference values of beta_prior_test.cpp (and the row of beta_prior_engine_test.cpp
that cites it), computed independently with scipy's Cephes betainc and
betaincinv and with mpmath.

A statement (conf, op, p1, mode) is read in single precision. With
0 < mode < 1 the first shape A is the root of I_x(A, B(A)) = T, the second
shape tied to the mode, B(A) = (A - 1)/m + 2 - A; above mode 0.5 the search runs
on the mirrored variable (x = 1 - p1, m = 1 - mode) and swaps the shapes.
  - exact roots: brentq on the bracket the scan finds (xtol 1e-14, rtol 1e-15);
  - bisection end points: the same scan (steps of 30, 500 and 10000) and
    bisection (tolerance 1e-9, at most 101 steps) over scipy's betainc;
  - closed forms at mode 0 and 1: logarithms of the single-precision inputs.
Density table rows, x = float32(i) / float32(200): the density by mpmath at
40 digits rounded to single; the quantile by betaincinv with the shapes rounded
to single when both are at most 200, rounded to single.
For the largest shapes the residual is flat about the root: the roots printed
agree with those in the tests to about 3e-10 (relative), well inside the 1e-8
the tests allow.

Run: /usr/bin/python3 beta_prior.py
"""
import mpmath
import numpy as np
from scipy import optimize, special


def f32(v):
    return float(np.float32(v))


def problem(conf, op, p1, mode):
    conf, p1, mode = f32(conf), f32(p1), f32(mode)
    mirrored = mode > 0.5
    if mirrored:
        x, m, target = 1.0 - p1, 1.0 - mode, conf if op == 0 else 1.0 - conf
    else:
        x, m, target = p1, mode, 1.0 - conf if op == 0 else conf
    return x, m, target, mirrored


def scan(x, m, target, max_a=100001.0):
    def residual(a):
        return special.betainc(a, (a - 1.0) / m + 2.0 - a, x) - target

    a, f_prev = 1.0, residual(1.0)
    while f32(a) < max_a:
        step = 30.0 if a < 1001.0 else (500.0 if a <= 10000.0 else 10000.0)
        a += step
        f = residual(a)
        if f * f_prev <= 0.0:
            return a - step, a, f_prev, residual
        f_prev = f
    raise ValueError("no sign change")


def shapes(a, m, mirrored):
    b = (a - 1.0) / m + 2.0 - a
    return (b, a) if mirrored else (a, b)


def exact_root(conf, op, p1, mode):
    x, m, target, mirrored = problem(conf, op, p1, mode)
    lo, hi, _, residual = scan(x, m, target)
    return shapes(optimize.brentq(residual, lo, hi, xtol=1e-14, rtol=1e-15), m, mirrored)


def bisection(conf, op, p1, mode, tol=1e-9, max_iter=101):
    x, m, target, mirrored = problem(conf, op, p1, mode)
    lo, hi, f_prev, residual = scan(x, m, target)
    count = 1
    while True:
        mid = lo + (hi - lo) / 2.0
        fm = residual(mid)
        if abs(fm) < tol or (mid - lo) / 2.0 < tol or count >= max_iter:
            return shapes(mid, m, mirrored)
        if f_prev * fm <= 0.0:
            hi = mid
        else:
            lo, f_prev = mid, fm
        count += 1


def table_row(a, b, i, points=200):
    x = float(np.float32(i) / np.float32(points))
    mpmath.mp.dps = 40
    xa, aa, ba = mpmath.mpf(x), mpmath.mpf(a), mpmath.mpf(b)
    density = mpmath.exp((aa - 1) * mpmath.log(xa) + (ba - 1) * mpmath.log(1 - xa) -
                         (mpmath.loggamma(aa) + mpmath.loggamma(ba) - mpmath.loggamma(aa + ba)))
    if a > 200 or b > 200:
        quantile = special.betaincinv(a, b, x)
    else:
        quantile = special.betaincinv(f32(a), f32(b), x)
    return x, f32(float(density)), f32(quantile)


if __name__ == "__main__":
    print("exact roots (a, b):")
    for s in [(.95, 0, .8, .9), (.95, 1, .1, .02), (.95, 0, .7, .9), (.6, 0, .45, .5), (.95, 1, .375, .25),
              (.95, 0, .625, .75), (.9, 1, .305, .3), (.92, 1, .302, .3), (.92, 1, .301118, .3),
              (.92, 1, .3011168, .3)]:
        print(" ", s, "%.12f %.12f" % exact_root(*s))
    print("closed form at mode 0, op 1 (a = 1):", "%.12f" % (np.log(1 - f32(.95)) / np.log(1 - f32(.05))))
    print("bisection end points (a, b):")
    for s in [(.95, 0, .8, .9), (.95, 1, .1, .02), (.95, 0, .7, .9)]:
        print(" ", s, "%.12f %.12f" % bisection(*s))
    print("closed forms at mode 1:", "%.12f" % (np.log(1 - f32(.95)) / np.log(f32(.7))),
          "%.12f" % (np.log(f32(.95)) / np.log(f32(.3))))
    print("density table rows (i, x, density, quantile):")
    for a, b, rows in [(42.573197408332, 5.619245380163, (1, 100, 150, 180, 199)), (0.5, 0.5, (1, 100, 199)),
                       (2.5, 700.0, (1, 2, 10)), (30000.0, 70000.0, (1, 59, 60, 61, 199))]:
        print(f"  a {a} b {b}")
        for i in rows:
            x, density, quantile = table_row(a, b, i)
            print(f"    {i} {x!r} {density:.9g} {quantile:.9g}")
