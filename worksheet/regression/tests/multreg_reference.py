# Reference values of regression_test.cpp for the models with more parameters
# than columns of X: /usr/bin/python3 (Debian's numpy and scipy).
import numpy as np
from scipy import optimize, stats

np.set_printoptions(precision=17)

def table(f, x, y, p0):
    b, cov = optimize.curve_fit(f, x, y, p0=p0, xtol=1e-15, ftol=1e-15, gtol=1e-15, maxfev=100000)
    se = np.sqrt(np.diag(cov))
    t = b / se
    df = len(x) - len(b)
    p = 2 * stats.t.sf(np.abs(t), df)
    return b, se, t, p

# The increasing exponential a + b (1 - exp(-c x)), then b (1 - exp(-c x)).
x = np.array([0.5, 1, 1.5, 2, 3, 4, 5, 6, 8, 10])
y = np.array([2.93, 4.41, 5.62, 6.55, 7.97, 8.93, 9.48, 9.80, 10.22, 10.37])
print('increasing with b0', table(lambda x, a, b, c: a + b * (1 - np.exp(-c * x)), x, y, (1, 9, 0.5)))
print('increasing without b0', table(lambda x, b, c: b * (1 - np.exp(-c * x)), x, y, (9, 0.5)))

# The logistic a + (b - a) / (1 + exp(-c x + d)).
xl = np.array([3, 1, 6, 2, 5, 4, 8, 7, 0, 9], float)
yl = np.array([3.4, 1.6, 8.9, 2.3, 7.6, 5.5, 9.9, 9.6, 1.2, 10.1])
print('logistic', table(lambda x, a, b, c, d: a + (b - a) / (1 + np.exp(-c * x + d)), xl, yl, (1, 10, 1, 4)))

# The polynomial of order 2 by least squares: b, se, t, P (df n - 3), R2.
xq = np.array([1, 2, 3, 4, 5, 6, 7, 8], float)
yq = np.array([3.2, 5.1, 9.3, 14.8, 22.9, 32.1, 43.8, 56.7])
A = np.vander(xq, 3, increasing=True)
b, res, *_ = np.linalg.lstsq(A, yq, rcond=None)
r = yq - A @ b
s2 = r @ r / (len(xq) - 3)
se = np.sqrt(np.diag(s2 * np.linalg.inv(A.T @ A)))
t = b / se
print('quadratic', repr(b.tolist()), repr(se.tolist()), repr(t.tolist()), repr((2 * stats.t.sf(np.abs(t), len(xq) - 3)).tolist()))
print('quadratic R2', repr(1 - (r @ r) / np.sum((yq - yq.mean()) ** 2)))
# An exact quadratic: R2 1.

# The sum of one exponential with a constant, a + b exp(-c x).
xe = np.array([0, 0.5, 1, 1.5, 2, 3, 4, 5, 6, 8])
ye = np.array([7.02, 5.49, 4.46, 3.71, 3.23, 2.62, 2.31, 2.15, 2.08, 2.01])
print('exponential', table(lambda x, a, b, c: a + b * np.exp(-c * x), xe, ye, (2, 5, 0.7)))
