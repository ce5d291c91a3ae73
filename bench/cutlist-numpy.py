#!/usr/bin/env python3
# The cut list of a dome without its hub classes, in numpy, as the yardstick for `tavix-host struts`:
# the struts (unique sides of the triangles), their lengths, the classes (a strut joins the open
# class while within 1e-9 of the radius of the class's shortest), the end angles against the
# outward normals (the points' own directions: the dome is on the unit sphere), and the faces
# counted by their classes. Reads an OBJ that `tavix-host mesh` wrote; prints the median time of
# RUNS runs of the computation (the file's reading is left out), the classes and the struts.
import statistics
import sys
import time

import numpy

points, triangles = [], []
with open(sys.argv[1]) as obj:
    for line in obj:
        if line.startswith("v "):
            points.append([float(x) for x in line.split()[1:4]])
        elif line.startswith("f "):
            triangles.append([int(x.split("/")[0]) - 1 for x in line.split()[1:4]])
points = numpy.array(points)
triangles = numpy.array(triangles)
runs = int(sys.argv[2])


def cut_list():
    sides = numpy.concatenate([triangles[:, [0, 1]], triangles[:, [1, 2]], triangles[:, [2, 0]]])
    sides.sort(axis=1)
    n = numpy.int64(len(points))
    keys, side_strut = numpy.unique(sides[:, 0] * n + sides[:, 1], return_inverse=True)
    struts = numpy.stack([keys // n, keys % n], axis=1)
    d = points[struts[:, 1]] - points[struts[:, 0]]
    length = numpy.sqrt((d * d).sum(axis=1))
    normals = points / numpy.linalg.norm(points, axis=1)[:, None]
    u = d / length[:, None]
    angle_a = numpy.degrees(numpy.arcsin(numpy.clip(-(u * normals[struts[:, 0]]).sum(axis=1), -1, 1)))
    angle_b = numpy.degrees(numpy.arcsin(numpy.clip((u * normals[struts[:, 1]]).sum(axis=1), -1, 1)))
    order = numpy.argsort(length, kind="stable")
    ordered = length[order]
    starts = [0]  # the chain from each class's shortest, one search a class
    while True:
        following = int(numpy.searchsorted(ordered, ordered[starts[-1]] + 1e-9, side="right"))
        if following >= len(ordered):
            break
        starts.append(following)
    ranks = numpy.zeros(len(ordered), dtype=numpy.int64)
    ranks[starts[1:]] = 1
    classes = numpy.empty(len(length), dtype=numpy.int64)
    classes[order] = numpy.cumsum(ranks)
    current = len(starts) - 1
    face = numpy.sort(classes[side_strut].reshape(3, -1).T, axis=1)
    c = numpy.int64(current + 1)
    kinds, counts = numpy.unique((face[:, 0] * c + face[:, 1]) * c + face[:, 2], return_counts=True)
    return current + 1, len(struts), len(kinds), angle_a.min(), angle_b.max()


times = []
for _ in range(runs):
    start = time.perf_counter()
    result = cut_list()
    times.append(time.perf_counter() - start)
print(f"{statistics.median(times):.3f} {result[0]} {result[1]} {result[2]}")
