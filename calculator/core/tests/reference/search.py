#!/usr/bin/python3
"""Independent reference for the sample-size search and the table writer.

The probabilities are recomputed here in 40-digit mpmath from their textbook
forms (hypergeometric mixture of two binomials for the exact formula; binomial
at the apparent prevalence), the search is re-implemented from its description
(with the maximum-size and never-evaluated-bound rules), and a brute-force scan
over every n reports the smallest sample size meeting both targets.
Run: /usr/bin/python3 calculator/core/tests/reference/search.py
and, for the golden table files:
     /usr/bin/python3 calculator/core/tests/reference/search.py --golden calculator/core/tests/golden
"""
import sys
from functools import lru_cache
from math import comb

import mpmath

mpmath.mp.dps = 40
mpf = mpmath.mpf


class Model:
    def __init__(self, N, D, p, Se, Sp, formula='exact', threshold=10000):
        self.N, self.D = N, D
        self.p, self.Se, self.Sp = mpf(p), mpf(Se), mpf(Sp)
        self.formula, self.threshold = formula, threshold

    @lru_cache(maxsize=None)
    def probs(self, n, c):
        """P(k reactors | diseased at the design prevalence), k = 0..c."""
        N, D, p, Se, Sp = self.N, self.D, self.p, self.Se, self.Sp
        if Sp == 1 and p == 0:
            return [mpf(1)] + [mpf(0)] * c
        if N >= self.threshold or self.formula == 'binomial':
            return [free_term(k, n, p, Se, Sp) for k in range(c + 1)]
        out = [mpf(0)] * (c + 1)
        for i in range(max(0, n - (N - D)), min(n, D) + 1):
            h = mpf(comb(D, i) * comb(N - D, n - i)) / comb(N, n)
            for k in range(min(c, n) + 1):
                s = mpf(0)
                for j in range(max(0, k - (n - i)), min(i, k) + 1):
                    s += comb(i, j) * Se**j * (1 - Se)**(i - j) * comb(n - i, k - j) * (1 - Sp)**(k - j) * Sp**(n - i - k + j)
                out[k] += h * s
        return out

    def alpha(self, n, c):
        return float(sum(self.probs(n, c)))


def free_term(k, n, p, Se, Sp):
    if k > n:
        return mpf(0)
    ap = (1 - Sp) * (1 - p) + p * Se
    return comb(n, k) * ap**k * (1 - ap)**(n - k)


def free_cum(m, c, n):
    return sum(free_term(k, n, mpf(0), m.Se, m.Sp) for k in range(c + 1))


def cutpoint(m, n, beta, cap):
    """Smallest c with P(<= c | free) >= 1 - beta, at most `cap`."""
    s, c = mpf(0), 0
    while True:
        s += free_term(c, n, mpf(0), m.Se, m.Sp)
        if s >= 1 - beta or c >= cap:
            return c, float(s)
        c += 1


def search(m, a, b, maxss=3200):
    N = m.N
    lines, it = [], [1]
    up, low = a + 1e-4, a - 1e-4

    def line(n, c, al):
        lines.append(f"{it[0]:3d}{n:7d}{c:7d}{al:12.6f}")
        it[0] += 1

    n = round((1 - float(m.p)) * N)
    if n == 0:
        n = 10
    n = min(n, 50)
    hi = 50 if N > 50 else n
    if N - n <= 2:
        n = hi = N
    lo = 0
    hi_seen = hi == n
    res = None       # (size, cut, alpha, F)
    fail = None
    at_limit = at_max = False
    while True:
        c, F = cutpoint(m, n, b, n)
        al = m.alpha(n, c)
        if n == hi:
            hi_seen = True
        line(n, c, al)
        if low < al < up:
            res = (n, c, al, F); fail = (None, None, al, F); break
        if al > a:
            lo = n
            if hi == n and n == N:
                res = (n, c, al, F); fail = (n, c, al, F); at_limit = True; break
            if hi == n:
                if maxss > n:
                    n = min(2 * n, N); hi = n; continue
                res = (n, c, al, F); fail = (N, c, al, F); at_limit = at_max = True; n = N; break
            if hi - lo >= 2:
                n = round(lo + (hi - lo) / 2); continue
            if not hi_seen:
                n = hi; continue
            break
        hi = n; hi_seen = True
        res = (n, c, al, F); fail = (None, None, al, F)
        if hi - lo >= 2:
            n = round(lo + (hi - lo) / 2); continue
        break
    if al > up and n < N:
        n += 1
    descend = float(m.Sp) < 1 and not at_max
    if descend and not at_limit:
        c, F = cutpoint(m, n, b, n)
    descended = False
    if descend:
        while n > 1:
            t = n - 1
            while True:
                i, Ft = cutpoint(m, t, b, t - 1)
                if i < c or i == 0 or t <= 1:
                    break
                t -= 1
            al2 = m.alpha(t, i)
            if al2 < up:
                descended = True; n, c = t, i; res = (t, i, al2, Ft); line(n, c, al2)
            else:
                if at_limit and not descended:
                    fail = (n, c, fail[2], fail[3]); res = (None, None, al2, None)
                    c, n = i, t; line(n, c, al2)
                break
    ok = not at_max and res[0] == n and res[2] <= up
    if ok and descended:
        size = n - 1
        start = n
        while size >= 1:
            al3 = m.alpha(size, c)
            if not al3 < up:
                break
            n = size; res = (n, c, al3, res[3]); line(n, c, al3)
            size -= 1
        if n != start:
            res = (n, c, res[2], float(free_cum(m, c, n)))
    if ok:
        table = f"{N:10d}{m.D:10d}{n:13d}{res[1]:10d}{res[2]:8.4f}{1 - res[3]:9.4f}"
    else:
        table = f"*{N:9d}{m.D:10d}{fail[0]:13d}{fail[1]:10d}{fail[2]:8.4f}{1 - fail[3]:9.4f}  Unable to achieve required accuracy"
    return ok, n, res, lines, table


def brute(m, a, b, upto):
    for n in range(1, upto + 1):
        c, F = cutpoint(m, n, b, n)
        if m.alpha(n, c) <= a + 1e-4:
            return n, c
    return None


def report(label, m, a=0.05, b=0.05, maxss=3200, scan=None):
    ok, n, res, lines, table = search(m, a, b, maxss)
    print(f"## {label}: success={ok} n={n} result={res}")
    for l in lines:
        print(f'      "{l}",')
    print(f'  table: "{table}"')
    if scan:
        print('  brute-force smallest n:', brute(m, a, b, scan))


def table_d(N, p):
    x = N * p
    whole = int(x)
    if round((x - whole) * 10000) == 5000:
        return whole + 1
    return round(x)


HEADER = ["Quintara Version 2",
          "Sample sizes, cut-points and survey analysis for freedom from disease",
          "Written by the surveillance statistics suite for animal-health epidemiology",
          ""]


def sample_size_table(se, sp, prev, frm, to, by, a='0.05', b='0.05'):
    lines = HEADER + ["Sample Size Table", "", f"Sensitivity    : {se}%", f"Specificity    : {sp}%",
                      f"Target type I  : {a}", f"Target type II : {b}", f"Prevalence     : {prev}%",
                      "Calculation based on approximately constant prevalence", "",
                      "Population  Diseased  Sample Size  Reactors  Type I  Type II"]
    p = float(prev) / 100
    for N in range(frm, to + 1, by):
        D = table_d(N, p)
        m = Model(N, D, str(p), str(float(se) / 100), str(float(sp) / 100))
        lines.append(search(m, float(a), float(b))[4])
    return lines


def analysis_table(N, D, x, se, sp, prev, frm, to, by):
    lines = HEADER + ["Analysis Table", "", f"Population size: {N}", f"Reactors       : {x}",
                      f"Sensitivity    : {se}", f"Specificity    : {sp}", f"Prevalence     : {prev}", "",
                      "Sample Size   Type I  Type II"]
    m = Model(N, D, str(float(prev) / 100), str(float(se) / 100), str(float(sp) / 100))
    for n in range(frm, to + 1, by):
        if n < x:
            lines.append("Number of reactors is larger than the sample size")
            continue
        t1 = min(1.0, m.alpha(n, x))
        s = min(1, free_cum(m, x, n))
        lines.append(f"{n:11d}{t1:9.4f}{float(1 - s):9.4f}")
    return lines


def golden(folder):
    import os
    for name, lines in (("sample_size_table.txt", sample_size_table("90", "98", "2.5", 100, 500, 200)),
                        ("analysis_table.txt", analysis_table(500, 25, 2, "90", "98", "5", 1, 301, 50))):
        with open(os.path.join(folder, name), "wb") as f:
            f.write("".join(l + "\r\n" for l in lines).encode("ascii"))
        print("wrote", name)


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--golden':
        golden(sys.argv[2])
        sys.exit(0)
    report('N500 D25 exact', Model(500, 25, '0.05', '0.9', '0.98'), scan=200)
    report('N1000 D20 exact', Model(1000, 20, '0.02', '0.9', '0.99'))
    report('N1000 D20 binomial', Model(1000, 20, '0.02', '0.9', '0.99', 'binomial'))
    report('N52 D3 exact', Model(52, 3, str(3 / 52), '0.9', '0.95'))
    report('N40 p5 exact', Model(40, 2, '0.05', '0.9', '0.98'))
    report('N100 Sp1 exact', Model(100, 10, '0.1', '0.8', '1'))
    report('N2000 D10 max200 exact', Model(2000, 10, '0.005', '0.9', '0.99'), maxss=200)
    report('N120 D4 exact', Model(120, 4, str(4 / 120), '0.8', '0.9'))
