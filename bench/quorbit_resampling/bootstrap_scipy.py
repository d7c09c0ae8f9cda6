"""The comparison of the bootstrap benchmark (resampling_bench): scipy's
bootstrap (Debian's python3-scipy) on the same sample, 10,000 values, 10,000
replicates of the mean, the BCa interval. Prints the time of one run as
"seconds <s>" (bench/peer_ratios.sh reads it).

/usr/bin/python3 bench/quorbit_resampling/bootstrap_scipy.py
"""
import time

import numpy as np
from scipy import stats

n = 10000
x = ((np.arange(1, n + 1) * 7919) % 1000) / 10
begun = time.monotonic()
result = stats.bootstrap((x,), np.mean, n_resamples=10000, confidence_level=0.95, method="BCa",
                         random_state=2024)
elapsed = time.monotonic() - begun
print(result.confidence_interval)
print("seconds", elapsed)
