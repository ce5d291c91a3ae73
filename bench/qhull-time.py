#!/usr/bin/env python3
# The median time of scipy's convex hull (qhull) on the points of a file (x y z a line, as
# hull_bench writes them), over RUNS runs: prints the milliseconds and the number of triangles.
import statistics
import sys
import time

import numpy
from scipy.spatial import ConvexHull

points = numpy.loadtxt(sys.argv[1]).reshape(-1, 3)
runs = int(sys.argv[2])
times = []
for _ in range(runs):
    start = time.perf_counter()
    hull = ConvexHull(points)
    times.append((time.perf_counter() - start) * 1000)
print(f"{statistics.median(times):.3f} {len(hull.simplices)}")
