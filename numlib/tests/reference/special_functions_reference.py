#!/usr/bin/python3
"""Reference values for the hard-argument table of special_functions_test.cpp
and the rows near the branch point in elementary_functions_test.cpp.

Each argument is the exact extended (80-bit) value of its decimal text, as the
C++ literal with the suffix L is (the decimal rounded to 64 bits here);
mpmath evaluates at 40 digits and the value is checked again at 60. The
comment on each row gives scipy's relative error (double precision) at the
double nearest the same text, against mpmath at that double, for comparison.
The incomplete beta function comes from the positive-term form
x^a (1-x)^b / (a B(a, b)) 2F1(a + b, 1; a + 1; x), which mpmath sums for any
shapes; an argument near 1 is carried as the exact 1 - x.

Run: /usr/bin/python3 numlib/tests/reference/special_functions_reference.py
"""
from fractions import Fraction
import math
import warnings

import mpmath as mp
import scipy.special as sc
import scipy.stats as st

warnings.filterwarnings("ignore")


def ext(text):
    """The exact value of the extended literal `text`L: the decimal rounded to
    a 64-bit significand, ties to even (normal numbers only)."""
    q = Fraction(text)
    if q == 0:
        return mp.mpf(0)
    sign, q = (-1 if q < 0 else 1), abs(q)
    e = q.numerator.bit_length() - q.denominator.bit_length() - 63
    while q / Fraction(2) ** e >= 2**64:
        e += 1
    while q / Fraction(2) ** e < 2**63:
        e -= 1
    m = round(q / Fraction(2) ** e)  # Python rounds halves to even
    with mp.workdps(40):
        return sign * mp.ldexp(mp.mpf(m), e)


def ibeta(a, b, x, xc=None):
    """I_x(a, b); xc = 1 - x exactly when given."""
    xc = 1 - x if xc is None else xc
    if x > a / (a + b):
        return 1 - ibeta(b, a, xc, x)
    with mp.extraprec(80):  # the logarithms below are of size 1e6 for shapes of 1e5
        lp = a * mp.log(x) + b * mp.log(xc) - mp.log(a) - log_beta(a, b)
        return +(mp.exp(lp) * mp.hyp2f1(a + b, 1, a + 1, x, maxterms=10**7))


def student(nu, t):
    return ibeta(nu / 2, mp.mpf(1) / 2, nu / (nu + t * t), t * t / (nu + t * t))


def fupper(n1, n2, f):
    return ibeta(n2 / 2, n1 / 2, n2 / (n2 + n1 * f), n1 * f / (n2 + n1 * f))


def with_extra(f):
    """f evaluated with 80 more bits, then rounded to the working precision."""
    def g():
        with mp.extraprec(80):
            v = f()
        return +v
    return g


def log_beta(a, b):
    return mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)


# name: (C++ enumerator, mpmath reference, scipy counterpart)
FUNCTIONS = {
    "LogGamma": (mp.loggamma, sc.gammaln),
    "LowerGamma": (lambda a, x: mp.gammainc(a, 0, x, regularized=True), sc.gammainc),
    "UpperGamma": (lambda a, x: mp.gammainc(a, x, mp.inf, regularized=True), sc.gammaincc),
    "Beta": (ibeta, sc.betainc),
    "Erf": (mp.erf, sc.erf),
    "Binomial": (lambda n, k, p: ibeta(n - k, k + 1, 1 - p, p), lambda n, k, p: sc.bdtr(k, n, p)),
    "NormalCdf": (mp.ncdf, sc.ndtr),
    "Student": (student, lambda nu, t: 2 * sc.stdtr(nu, -abs(t))),
    "FUpper": (fupper, sc.fdtrc),
    "BetaDensity": (lambda a, b, x: with_extra(lambda: mp.exp((a - 1) * mp.log(x) + (b - 1) * mp.log1p(-x) -
                                                              log_beta(a, b)))(),
                    lambda a, b, x: st.beta.pdf(x, a, b)),
    "GammaDensity": (lambda a, b, x: with_extra(lambda: mp.exp((a - 1) * mp.log(x) + a * mp.log(b) -
                                                               mp.loggamma(a) - b * x))(),
                     lambda a, b, x: st.gamma.pdf(x, a, scale=1 / b)),
}

# (function, argument texts, tolerance, note)
CASES = [
    ("LogGamma", ("1.0000000001",), "1e-17", "zero of ln Gamma at 1"),
    ("LogGamma", ("0.9999999999",), "1e-17", ""),
    ("LogGamma", ("1.9999999999",), "1e-17", "zero of ln Gamma at 2, from below"),
    ("LogGamma", ("1.05",), "1e-17", ""),
    ("LogGamma", ("0.92",), "1e-17", ""),
    ("LowerGamma", ("3", "1e-100"), "1e-17", "prefactor of size e^-690"),
    ("UpperGamma", ("1e-10", "0.5"), "1e-17", "Q of a tiny shape: 1 - P loses P's digits"),
    ("UpperGamma", ("1e-10", "1e-10"), "1e-17", ""),
    ("UpperGamma", ("1e-5", "0.9"), "1e-17", ""),
    ("UpperGamma", ("0.5", "700"), "1e-17", ""),
    ("Erf", ("1e-280",), "1e-17", ""),
    ("NormalCdf", ("-37",), "1e-17", ""),
    ("Beta", ("1e5", "1e5", "0.5"), "3e-17", "log-gamma values of 1e6 cancelled before"),
    ("Beta", ("1e5", "1e5", "0.49"), "1e-16", ""),
    ("Beta", ("1e5", "1e5", "0.501"), "1e-16", ""),
    ("Beta", ("5e4", "2e4", "0.7"), "1e-16", ""),
    ("Beta", ("1e5", "3e5", "0.25"), "1e-16", ""),
    ("Beta", ("1e5", "0.5", "0.99999"), "1e-17", "large and small shape near 1: fractions lost 1e-14"),
    ("Beta", ("0.5", "1e5", "1e-5"), "1e-17", ""),
    ("Beta", ("1e5", "10", "0.9999"), "1e-17", ""),
    ("Beta", ("10", "1e5", "5e-5"), "1e-17", ""),
    ("Beta", ("1e5", "3", "0.99985"), "1e-17", ""),
    ("Beta", ("1e5", "0.5", "0.9998"), "1e-17", ""),
    ("Beta", ("1e5", "100", "0.999"), "1e-17", ""),
    ("Beta", ("1e6", "0.5", "0.999998"), "1e-17", "the fraction stopped unconverged before"),
    ("Beta", ("3.8", "1e-4", "0.9997"), "1e-17", "tiny shape: the fraction stopped unconverged"),
    ("Beta", ("737.7697035762083", "0.005142585771909043", "0.9999930296000215"), "1e-17",
     "Gamma(a + b) of a rounded a + b"),
    ("Binomial", ("1073741824", "0", "1e-9"), "1e-17", "(1 - p)^n of a rounded 1 - p"),
    ("Binomial", ("1000000", "0", "1e-7"), "1e-17", ""),
    ("Binomial", ("1000000", "10", "1e-5"), "3e-17", "1 - p rounded"),
    ("Binomial", ("100000", "50000", "0.5"), "3e-17", ""),
    ("Binomial", ("10000", "9990", "0.999"), "1e-17", ""),
    ("Student", ("100000", "1e-8"), "1e-17", "nu / (nu + t^2) rounds to 1"),
    ("Student", ("1", "1e-8"), "1e-17", ""),
    ("Student", ("2000000", "1e-3"), "1e-17", ""),
    ("Student", ("1000000", "3"), "1e-17", ""),
    ("Student", ("100000", "10"), "1e-17", ""),
    ("FUpper", ("200000", "200000", "1"), "3e-17", ""),
    ("FUpper", ("200000", "200000", "1.02"), "3e-17", ""),
    ("FUpper", ("1", "1", "1e-12"), "1e-17", "n2 / (n2 + n1 F) rounds near 1"),
    ("FUpper", ("2", "100000", "0.5"), "1e-17", ""),
    ("BetaDensity", ("1e5", "1e5", "0.5"), "1e-17", ""),
    ("BetaDensity", ("1e5", "10", "0.9999"), "1e-17", ""),
    ("BetaDensity", ("1e4", "3e4", "0.25"), "1e-17", ""),
    ("GammaDensity", ("1e5", "1", "1e5"), "1e-17", ""),
    ("GammaDensity", ("1e5", "1", "1.01e5"), "1e-17", ""),
    ("GammaDensity", ("1e4", "0.5", "2e4"), "1e-17", ""),
]

# Lambert W without the offset form near -1/e: (x, upper branch)
LAMBERT = [("-0.3678794411714423", True), ("-0.3678794411714423", False), ("-0.367879441171442", True),
           ("-0.367879441171442", False), ("-0.3678794411714", True), ("-0.3678794411714", False),
           ("-0.36787944", True), ("-0.36787944", False)]


def relative(v, r):
    return abs((v - r) / r) if r != 0 else abs(v)


def scipy_error(fn, texts):
    ref, sci = FUNCTIONS[fn]
    xs = [float(t) for t in texts]
    mp.mp.dps = 40
    r = ref(*[mp.mpf(x) for x in xs])
    try:
        s = float(sci(*xs))
    except Exception:
        return "n/a"
    return f"{float(relative(mp.mpf(s), r)):.1e}" if math.isfinite(s) else "inf"


def literal(v):
    text = mp.nstr(v, 22, min_fixed=1, max_fixed=0)
    return text.replace("e", "E") + "L"


def main():
    print("// special_functions_test.cpp: HardArguments")
    for fn, texts, tol, note in CASES:
        args = [ext(t) for t in texts]
        mp.mp.dps = 40
        r40 = FUNCTIONS[fn][0](*args)
        mp.mp.dps = 60
        r60 = FUNCTIONS[fn][0](*args)
        assert relative(r40, r60) < mp.mpf(10) ** -35, (fn, texts)
        mp.mp.dps = 40
        cells = [t if fn in ("Binomial", "Student", "FUpper") and i < (2 if fn != "Student" else 1) else t + "L"
                 for i, t in enumerate(texts)]
        cells += ["0"] * (3 - len(cells))
        comment = f"scipy {scipy_error(fn, texts)}" + (f"; {note}" if note else "")
        print(f"      {{Fn::{fn}, {', '.join(cells)}, {literal(r60)}, {tol}L}},  // {comment}")
    print("// elementary_functions_test.cpp: LambertW near the branch point")
    for text, upper in LAMBERT:
        mp.mp.dps = 60
        w = mp.lambertw(ext(text), 0 if upper else -1)
        print(f"      {{{text}L, {'true' if upper else 'false'}, false, {literal(w.real)}}},")


if __name__ == "__main__":
    main()
