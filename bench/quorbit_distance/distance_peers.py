# The comparison of BM_BrayCurtis and BM_Euclidean: scipy's pdist on the
# table of distance_bench.cpp (3,000 sites, 40 attributes). Prints the best
# of five runs of each as "braycurtis <s>" and "euclidean <s>"
# (bench/peer_ratios.sh reads them).
# /usr/bin/python3 bench/quorbit_distance/distance_peers.py
import time

import numpy as np
from scipy.spatial.distance import pdist

i = np.arange(1, 3001, dtype=np.int64)[:, None]
j = np.arange(1, 41, dtype=np.int64)[None, :]
x = ((131 * i + 71 * j + 17 * i * j) % 997) / 8.0

for metric in ("braycurtis", "euclidean"):
    best = float("inf")
    for _ in range(5):
        start = time.perf_counter()
        pdist(x, metric)
        best = min(best, time.perf_counter() - start)
    print(metric, best)
