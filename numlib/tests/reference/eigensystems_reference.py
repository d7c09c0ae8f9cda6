#!/usr/bin/python3
"""Reference eigenvalues for the graded matrix of eigensystems_test.cpp.

The matrix holds B[i][j] 2^(-10 (i + j)) (i, j = 0..3) for the symmetric,
diagonally dominant B below: every entry is exact in binary, and the
eigenvalues spread from 4 down to 5e-18. mpmath's symmetric eigensolver at
50 digits; the values are checked again at 70.

Run: /usr/bin/python3 numlib/tests/reference/eigensystems_reference.py
"""
import mpmath as mp

B = [[4, 1, 2, 1], [1, 5, 1, 2], [2, 1, 6, 1], [1, 2, 1, 7]]


def eigenvalues(dps):
    with mp.workdps(dps):
        a = mp.matrix([[mp.ldexp(B[i][j], -10 * (i + j)) for j in range(4)] for i in range(4)])
        e = mp.eigsy(a)[0]
        return sorted((e[i] for i in range(4)), reverse=True)


def main():
    low, high = eigenvalues(50), eigenvalues(70)
    for x, y in zip(low, high):
        assert abs(x / y - 1) < mp.mpf(10) ** -45
    print(", ".join(mp.nstr(x, 25, min_fixed=1, max_fixed=0) + "L" for x in high))


if __name__ == "__main__":
    main()
