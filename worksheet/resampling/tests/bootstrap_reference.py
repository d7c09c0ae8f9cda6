"""Bootstrap limits of the test cases, computed on their own.

/usr/bin/python3 bootstrap_reference.py   (needs python3-mpmath)

The replicates are drawn in blocks of 64, each from its own MT19937 whose
624 words are SplitMix64 outputs over the call's stream seed and the block's
number (BlockGenerator below); the stream seed is two words of the library's
MT19937 with the 1998 seeding (state[k] = 69069 state[k - 1]), seed 123, the
first in the high half. Resample index (word x n) >> 32 = Trunc(word / 2^32
x n), in order; then, at 40 digits:
  estimate   the mean, or the SD with divisor n (the replicates use n - 1)
  share      (#{replicates < estimate} + #{= estimate} / 2) / B
  z0         ndtri(share), signed;  za = |ndtri(alpha / 2)|
  a          sum (jm - j)^3 / (6 (sum (jm - j)^2)^1.5) over the jackknife values
             (mean without x_i; SD of the others about their mean, divisor n - 1)
  limit(z)   the sorted replicate at index Round(Phi(z) B) (halves to even),
             999997 past the last one
"""
from mpmath import mp, mpf, ncdf, sqrt, erfinv

mp.dps = 40


class MT19937:
    def __init__(self, seed):
        self.mt = [0] * 624
        self.mt[0] = seed & 0xFFFFFFFF
        for i in range(1, 624):
            self.mt[i] = (69069 * self.mt[i - 1]) & 0xFFFFFFFF
        self.index = 624

    def next32(self):
        if self.index >= 624:
            for i in range(624):
                y = (self.mt[i] & 0x80000000) | (self.mt[(i + 1) % 624] & 0x7FFFFFFF)
                self.mt[i] = self.mt[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y


assert MT19937(4357).next32() == 3510405877  # the published first output of the 1998 seeding
assert MT19937(123).next32() == 2498382808

MASK64 = 2**64 - 1
GOLDEN = 0x9E3779B97F4A7C15


def splitmix64(x):
    x = (x + GOLDEN) & MASK64
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & MASK64
    return x ^ (x >> 31)


assert splitmix64(0) == 0xE220A8397B1DCDAF  # the published first output of SplitMix64 from state 0


class BlockGenerator(MT19937):
    def __init__(self, stream, block):
        x = splitmix64(stream ^ splitmix64(block))
        self.mt = []
        for _ in range(312):
            word = splitmix64(x)
            x = (x + GOLDEN) & MASK64
            self.mt += [word & 0xFFFFFFFF, word >> 32]
        self.index = 624


def stream_seed(seed):
    mt = MT19937(seed)
    return mt.next32() << 32 | mt.next32()


def ndtri(p):
    return sqrt(2) * erfinv(2 * mpf(p) - 1)


def mean(v):
    return sum(v) / len(v)


def sd(v, divisor):
    m = mean(v)
    return sqrt(sum((e - m) ** 2 for e in v) / divisor)


def half_even_round(x):
    # Round half to even, decided exactly; refuses an index too near a half
    # for a double computation to be sure of the same side.
    f = mp.floor(x)
    frac = x - f
    assert abs(frac - mpf(1) / 2) > mpf(10) ** -9, x
    return int(f) + (1 if frac > mpf(1) / 2 else 0)


def bootstrap(x, b, alpha, statistic):
    x = [mpf(float(v)) for v in x]  # the doubles exactly
    n = len(x)
    stream = stream_seed(123)
    reps = []
    for t in range(b):
        if t % 64 == 0:
            mt = BlockGenerator(stream, t // 64)
        s = [x[(mt.next32() * n) >> 32] for _ in range(n)]
        reps.append(sd(s, n - 1) if statistic == 'sd' else mean(s))
    reps.sort()
    est = sd(x, n) if statistic == 'sd' else mean(x)
    below = sum(1 for r in reps if r < est)
    ties = sum(1 for r in reps if r == est)
    share = (mpf(below) + mpf(ties) / 2) / b
    if statistic == 'sd':
        m = mean(x)
        jack = []
        for i in range(n):
            mi = (n * m - x[i]) / (n - 1)
            jack.append(sqrt(sum((x[k] - mi) ** 2 for k in range(n) if k != i) / (n - 1)))
    else:
        jack = [(n * mean(x) - x[i]) / (n - 1) for i in range(n)]
    jm = mean(jack)
    a = sum((jm - j) ** 3 for j in jack) / (6 * sum((jm - j) ** 2 for j in jack) ** mpf(1.5))
    za = abs(ndtri(mpf(alpha) / 2))

    def at(index):
        return float(reps[index]) if 0 <= index <= b - 1 else 999997

    def limit(z):
        return at(half_even_round(ncdf(z) * b))

    cells = [at(half_even_round(b * mpf(alpha) / 2)), at(half_even_round((1 - mpf(alpha) / 2) * b))]
    if 0 < share < 1:
        z0 = ndtri(share)
        cells += [limit(2 * z0 - za), limit(2 * z0 + za),
                  limit(z0 + (z0 - za) / (1 - a * (z0 - za))), limit(z0 + (z0 + za) / (1 - a * (z0 + za)))]
    else:
        z0 = None
        cells += [999997] * 4
    return below, ties, z0, cells


CASES = [
    ('SD', [2.1, 3.5, 1.2, 4.8, 2.9, 3.3], 20, 0.1, 'sd'),
    ('mean', [2.1, 3.5, 1.2, 4.8, 2.9, 3.3, 9.5], 30, 0.2, 'mean'),
    ('ties', [1, 2, 6], 50, 0.2, 'mean'),
    ('four blocks', [0.3, 7.1, 2.2, 5.0, 1.9, 4.4, 3.8, 6.6], 200, 0.05, 'sd'),
]
for name, x, b, alpha, statistic in CASES:
    below, ties, z0, cells = bootstrap(x, b, alpha, statistic)
    print(f'{name}: {below} below, {ties} equal of {b}; z0 = {mp.nstr(z0, 17) if z0 is not None else "infinite"}')
    print('  {' + ', '.join(repr(c) for c in cells) + '}')
