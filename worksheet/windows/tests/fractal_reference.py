# Reference surfaces of kq2DFractal (numpy), for windows_test.cpp.
# Run: /usr/bin/python3 fractal_reference.py
import numpy as np, sys
def run(seed, H, N):
    s = seed
    def real():
        nonlocal s
        s = (s*134775813 + 1) & 0xFFFFFFFF
        return s / 2**32
    s = (s*134775813 + 1) & 0xFFFFFFFF
    m = (s*999) >> 32
    for _ in range(m): real()
    X = np.zeros((64,64), complex)
    e = H + 0.5
    def dev():
        a = 0.0
        for _ in range(12): a = real() + a - 0.5
        return a
    for k in range(1, N+1):
        for l in range(1, N+1):
            amp = (k*l) ** (-e)
            g1 = dev(); g2 = dev()
            X[k,l] = complex(g1*amp, g2*amp)
    z = np.fft.ifft2(X) * 4096
    re = z.real
    M = np.abs(re).max()
    Z = 20*re/M
    Z = (Z - Z.min())/(Z.max()-Z.min())
    return Z, s
for seed, H, N in [(12345, 0.8, 8), (987654321, 0.3, 63)]:
    Z, s = run(seed, H, N)
    print(seed, H, N, "end seed", s)
    for (i,j) in [(1,1),(1,64),(17,33),(64,1),(40,7)]:
        print(f"  {{{i}, {j}, {Z[i-1,j-1]!r}}},")
    print("  sum", repr(Z.sum()), "argmin", np.unravel_index(Z.argmin(), Z.shape), "argmax", np.unravel_index(Z.argmax(), Z.shape))
