#!/usr/bin/env python3
"""Writes the expected points of tests/geometry/ProjectedPointsTest.cpp.

The geodesic dome is rebuilt here from the base solids' decimal coordinates alone, without the
module: each triangle split into four, level by level, the midpoints (sum, then times 0.5) and the
kept corners pushed to the unit sphere by length = (x*x + y*y) + z*z, k = 1 / sqrt(length),
(x*k, y*k, z*k); the points numbered in the order the triangles first use them, equal coordinates
merged. Every double operation is done twice: once exactly with rationals and rounded to the nearest
double (ties to even), the square root rounded from an exact integer square root with a sticky bit,
and once with Python's own floats. The two must agree on every bit, or nothing is written.

The rows kept are points whose bits differ when the projection divides by the length instead of
multiplying by its reciprocal, so the table fails for that change.

    python3 tests/geometry/projected_points.py > table.txt
"""
import math
from fractions import Fraction

SOLIDS = {
    "Tetrahedron": (
        """
        -0.5773502692 -0.5773502692 0.5773502692
        0.5773502692 0.5773502692 0.5773502692
        -0.5773502692 0.5773502692 -0.5773502692
        0.5773502692 -0.5773502692 -0.5773502692
        """,
        """
        0 1 2; 3 1 0; 0 2 3; 1 3 2;
        """,
    ),
    "Octahedron": (
        """
        0 0 1
        1 0 0
        0 1 0
        -1 0 0
        0 -1 0
        0 0 -1
        """,
        """
        0 1 2; 0 2 3; 0 3 4; 0 4 1; 2 1 5; 3 2 5; 4 3 5; 1 4 5;
        """,
    ),
    "Icosahedron": (
        """
        0.5257311121 0 0.8506508084
        0 0.8506508084 0.5257311121
        -0.5257311121 0 0.8506508084
        0 -0.8506508084 0.5257311121
        0.5257311121 0 -0.8506508084
        -0.5257311121 0 -0.8506508084
        0 0.8506508084 -0.5257311121
        0 -0.8506508084 -0.5257311121
        0.8506508084 0.5257311121 0
        0.8506508084 -0.5257311121 0
        -0.8506508084 -0.5257311121 0
        -0.8506508084 0.5257311121 0
        """,
        """
        0 1 2; 0 2 3; 4 5 6; 4 7 5; 8 0 9; 8 9 4; 10 2 11; 10 11 5; 1 8 6; 1 6 11; 3 7 9; 3 10 7;
        1 0 8; 6 8 4; 0 3 9; 4 9 7; 2 1 11; 5 11 6; 2 10 3; 5 7 10;
        """,
    ),
    "Dodecahedron": (
        """
        0.722532484 0 0.36019081
        0.498635481 0.380923911 0.805173314
        0.498635481 -0.380923911 0.805173314
        0.809017317 0.618034618 0.190263669
        1.000000309 0 -0.190263669
        0.809017317 -0.618034618 0.190263669
        0 0 0.803021833
        -0.190461645 0.616347871 0.805173314
        -0.616347363 0 0.805173314
        -0.190461954 -0.616347871 0.805173314
        0.22327497 0.722533043 0.36019081
        -0.309017009 1.000001299 0.190263669
        0.309017009 1.000001299 -0.190263669
        -0.584541212 0.446549865 0.36019081
        -1.000000309 0 0.190263669
        -0.809017317 0.618034618 -0.190263669
        -0.584541212 -0.446549865 0.36019081
        -0.309017009 -1.000001299 0.190263669
        -0.809017317 -0.618034618 -0.190263669
        0.22327497 -0.722533043 0.36019081
        0.309017009 -1.000001299 -0.190263669
        -0.722532484 0 -0.36019081
        -0.498635481 0.380923911 -0.805173314
        -0.498635481 -0.380923911 -0.805173314
        0 0 -0.803021833
        0.190461645 0.616347871 -0.805173314
        0.616347363 0 -0.805173314
        0.190461954 -0.616347871 -0.805173314
        -0.22327497 0.722533043 -0.36019081
        0.584541212 0.446549865 -0.36019081
        0.584541212 -0.446549865 -0.36019081
        -0.22327497 -0.722533043 -0.36019081
        """,
        """
        0 1 2; 0 3 1; 0 4 3; 0 5 4; 0 2 5; 6 7 8; 6 1 7; 6 2 1; 6 9 2; 6 8 9; 10 7 1; 10 11 7;
        10 12 11; 10 3 12; 10 1 3; 13 8 7; 13 14 8; 13 15 14; 13 11 15; 13 7 11; 16 9 8; 16 17 9; 16 18 17; 16 14 18;
        16 8 14; 19 2 9; 19 5 2; 19 20 5; 19 17 20; 19 9 17; 21 22 23; 21 15 22; 21 14 15; 21 18 14; 21 23 18; 24 25 26;
        24 22 25; 24 23 22; 24 27 23; 24 26 27; 28 25 22; 28 12 25; 28 11 12; 28 15 11; 28 22 15; 29 26 25; 29 4 26; 29 3 4;
        29 12 3; 29 25 12; 30 27 26; 30 20 27; 30 5 20; 30 4 5; 30 26 4; 31 23 27; 31 18 23; 31 17 18; 31 20 17; 31 27 20;
        """,
    ),
    "Cube": (
        """
        -1 1 1
        -1 -1 1
        0 0 1
        1 -1 1
        1 1 1
        -1 -1 -1
        0 -1 0
        1 -1 -1
        -1 0 0
        -1 1 -1
        0 1 0
        1 1 -1
        1 0 0
        0 0 -1
        """,
        """
        0 1 2; 1 3 2; 3 4 2; 4 0 2; 1 5 6; 5 7 6; 7 3 6; 3 1 6; 5 1 8; 1 0 8; 0 9 8; 9 5 8;
        9 0 10; 0 4 10; 4 11 10; 11 9 10; 11 4 12; 4 3 12; 3 7 12; 7 11 12; 5 9 13; 9 11 13; 11 7 13; 7 5 13;
        """,
    ),
    "Octahexacube": (
        """
        0.002553538 -0.771606227 0.62973384
        -0.22832285 -0.999164096 0.262222218
        0.230039938 -1.000000029 0.255934419
        0.456051296 -0.775433786 0.625248736
        0.22930748 -0.545481779 0.999999831
        -0.223898139 -0.546663951 0.999999831
        -0.45551711 -0.773415681 0.629619148
        0 0 0.99974964
        0.547001685 -0.223759898 0.999999831
        0.545818783 0.229165898 0.999999831
        0.223898139 0.546663951 0.999999831
        -0.22930748 0.545481779 0.999999831
        -0.547001685 0.223759898 0.999999831
        -0.545818783 -0.229165898 0.999999831
        0.772082934 0.002551962 0.62973384
        0.999163521 -0.228799394 0.259207643
        0.999999941 0.230515422 0.258948994
        0.775294958 0.456387205 0.628263345
        0.773275606 -0.455853349 0.626604573
        -0.002553538 0.771606227 0.62973384
        0.22832285 0.999164096 0.262222218
        -0.230039938 1.000000029 0.255934419
        -0.456051296 0.775433786 0.625248736
        0.45551711 0.773415681 0.629619148
        -0.772082934 -0.002551962 0.62973384
        -0.999163521 0.228799394 0.259207643
        -0.999999941 -0.230515422 0.258948994
        -0.775294958 -0.456387205 0.628263345
        -0.773275606 0.455853349 0.626604573
        0.616739861 0.617594074 0.003014575
        0.999163521 0.228799394 -0.259207643
        0.230039938 1.000000029 -0.255934419
        0.456051296 0.775433786 -0.625248736
        0.773275606 0.455853349 -0.626604573
        -0.616739861 -0.617594074 0.003014575
        -0.999163521 -0.228799394 -0.259207643
        -0.230039938 -1.000000029 -0.255934419
        -0.456051296 -0.775433786 -0.625248736
        -0.773275606 -0.455853349 -0.626604573
        0.002553538 0.771606227 -0.62973384
        -0.22832285 0.999164096 -0.262222218
        0.22930748 0.545481779 -0.999999831
        -0.223898139 0.546663951 -0.999999831
        -0.45551711 0.773415681 -0.629619148
        0 0 -0.99974964
        0.547001685 0.223759898 -0.999999831
        0.545818783 -0.229165898 -0.999999831
        0.223898139 -0.546663951 -0.999999831
        -0.22930748 -0.545481779 -0.999999831
        -0.547001685 -0.223759898 -0.999999831
        -0.545818783 0.229165898 -0.999999831
        0.772082934 -0.002551962 -0.62973384
        0.999999941 -0.230515422 -0.258948994
        0.775294958 -0.456387205 -0.628263345
        -0.002553538 -0.771606227 -0.62973384
        0.22832285 -0.999164096 -0.262222218
        0.45551711 -0.773415681 -0.629619148
        -0.772082934 0.002551962 -0.62973384
        -0.999999941 0.230515422 -0.258948994
        -0.775294958 0.456387205 -0.628263345
        0.616739861 -0.617594074 -0.003014575
        -0.616739861 0.617594074 -0.003014575
        0.999581731 0 0
        0 -0.999582078 0
        -0.999581731 0 0
        -0.50013224 -0.501408169 0.814470522
        0.501409009 -0.500132218 0.812963251
        0.50013224 0.501408169 0.814470522
        -0.501409009 0.500132218 0.812963251
        0 0.999582078 0
        0.501409009 0.500132218 -0.812963251
        -0.50013224 0.501408169 -0.814470522
        -0.501409009 -0.500132218 -0.812963251
        0.50013224 -0.501408169 -0.814470522
        """,
        """
        0 1 2; 0 2 3; 0 3 4; 0 4 5; 0 5 6; 0 6 1; 7 4 8; 7 8 9; 7 9 10; 7 10 11; 7 11 12; 7 12 13;
        7 13 5; 7 5 4; 14 15 16; 14 16 17; 14 17 9; 14 9 8; 14 8 18; 14 18 15; 19 20 21; 19 21 22; 19 22 11; 19 11 10;
        19 10 23; 19 23 20; 24 25 26; 24 26 27; 24 27 13; 24 13 12; 24 12 28; 24 28 25; 29 16 30; 29 17 16; 29 23 17; 29 20 23;
        29 31 20; 29 32 31; 29 33 32; 29 30 33; 34 26 35; 34 27 26; 34 6 27; 34 1 6; 34 36 1; 34 37 36; 34 38 37; 34 35 38;
        39 40 31; 39 31 32; 39 32 41; 39 41 42; 39 42 43; 39 43 40; 44 41 45; 44 45 46; 44 46 47; 44 47 48; 44 48 49; 44 49 50;
        44 50 42; 44 42 41; 51 30 52; 51 52 53; 51 53 46; 51 46 45; 51 45 33; 51 33 30; 54 55 36; 54 36 37; 54 37 48; 54 48 47;
        54 47 56; 54 56 55; 57 35 58; 57 58 59; 57 59 50; 57 50 49; 57 49 38; 57 38 35; 60 52 15; 60 53 52; 60 56 53; 60 55 56;
        60 2 55; 60 3 2; 60 18 3; 60 15 18; 61 58 25; 61 59 58; 61 43 59; 61 40 43; 61 21 40; 61 22 21; 61 28 22; 61 25 28;
        15 52 62; 52 30 62; 30 16 62; 16 15 62; 1 36 63; 36 55 63; 55 2 63; 2 1 63; 25 58 64; 58 35 64; 35 26 64; 26 25 64;
        5 13 65; 13 27 65; 27 6 65; 6 5 65; 3 18 66; 18 8 66; 8 4 66; 4 3 66; 9 17 67; 17 23 67; 23 10 67; 10 9 67;
        11 22 68; 22 28 68; 28 12 68; 12 11 68; 20 31 69; 31 40 69; 40 21 69; 21 20 69; 32 33 70; 33 45 70; 45 41 70; 41 32 70;
        42 50 71; 50 59 71; 59 43 71; 43 42 71; 37 38 72; 38 49 72; 49 48 72; 48 37 72; 46 53 73; 53 56 73; 56 47 73; 47 46 73;
        """,
    ),
}

# name: (platonic index, whether every level projects its kept corners, levels below the division)
SETTINGS = {
    "Tetrahedron": (0, False, 0),
    "Octahedron": (1, False, 0),
    "Icosahedron": (2, False, 0),
    "Dodecahedron": (3, True, 1),
    "Cube": (4, True, 1),
    "Octahexacube": (5, True, 2),
}

# (solid, division) of the table: every solid at a low and a high division; the Dodecahedron at 1
# and the Octahexacube at 2 are projected as they are collected, with no level made.
CASES = [
    ("Tetrahedron", 2), ("Tetrahedron", 4),
    ("Octahedron", 2), ("Octahedron", 4),
    ("Icosahedron", 1), ("Icosahedron", 4),
    ("Dodecahedron", 1), ("Dodecahedron", 3),
    ("Cube", 3), ("Cube", 4),
    ("Octahexacube", 2), ("Octahexacube", 3),
]


class Exact:
    """IEEE double arithmetic, round to nearest even, done on exact rationals."""

    @staticmethod
    def round(q, negative_zero=False):
        if q == 0:
            return -0.0 if negative_zero else 0.0
        return float(q)  # int / int in Python is correctly rounded

    def add(self, a, b):
        s = Fraction(a) + Fraction(b)
        return self.round(s, math.copysign(1, a) < 0 and math.copysign(1, b) < 0)

    def mul(self, a, b):
        p = Fraction(a) * Fraction(b)
        return self.round(p, (math.copysign(1, a) < 0) != (math.copysign(1, b) < 0))

    def div(self, a, b):
        return self.round(Fraction(a) / Fraction(b), (math.copysign(1, a) < 0) != (math.copysign(1, b) < 0))

    def sqrt(self, a):
        q = Fraction(a)
        assert q > 0
        # q * 4^e is an integer of at least 120 bits; its integer square root r has at least 60.
        e = 0
        while q * Fraction(4) ** e < Fraction(2) ** 120 or (q * Fraction(4) ** e).denominator != 1:
            e += 1
        m = int(q * Fraction(4) ** e)
        r = math.isqrt(m)
        sticky = 1 if r * r != m else 0
        # One more bit below r, set when anything was left: a tie then rounds the way the exact root does.
        return float(Fraction(2 * r + sticky, 2 ** (e + 1)))


class Native:
    """Python's floats: IEEE doubles on every platform it runs on."""

    add = staticmethod(lambda a, b: a + b)
    mul = staticmethod(lambda a, b: a * b)
    div = staticmethod(lambda a, b: a / b)
    sqrt = staticmethod(math.sqrt)


def normalize(ops, v, divide=False):
    x, y, z = v
    length = ops.add(ops.add(ops.mul(x, x), ops.mul(y, y)), ops.mul(z, z))
    if length == 0:
        return v
    root = ops.sqrt(length)
    if divide:
        return (ops.div(x, root), ops.div(y, root), ops.div(z, root))
    k = ops.div(1.0, root)
    return (ops.mul(x, k), ops.mul(y, k), ops.mul(z, k))


def midpoint(ops, a, b):
    return tuple(ops.mul(ops.add(a[i], b[i]), 0.5) for i in range(3))


def base_triangles(name):
    points_text, corners_text = SOLIDS[name]
    points = [tuple(float(Fraction(c)) for c in line.split()) for line in points_text.strip().splitlines()]
    triangles = []
    for item in corners_text.replace("\n", " ").split(";"):
        if item.strip():
            a, b, c = (int(n) for n in item.split())
            triangles.append((points[a], points[b], points[c]))
    return triangles


def dome_points(ops, name, division, divide=False):
    _, project_corners, offset = SETTINGS[name]
    triangles = base_triangles(name)
    levels = division - offset
    for _ in range(levels):
        split = []
        for a, b, c in triangles:
            ac = normalize(ops, midpoint(ops, a, c), divide)
            ab = normalize(ops, midpoint(ops, a, b), divide)
            bc = normalize(ops, midpoint(ops, b, c), divide)
            a2, b2, c2 = (normalize(ops, p, divide) if project_corners else p for p in (a, b, c))
            split += [(a2, ab, ac), (ab, b2, bc), (ac, ab, bc), (ac, bc, c2)]
        triangles = split
    project_each = project_corners and levels == 0
    numbered, points = {}, []
    for triangle in triangles:
        for corner in triangle:
            p = normalize(ops, corner, divide) if project_each else corner
            if p not in numbered:  # 0.0 == -0.0, as the module compares
                numbered[p] = len(points)
                points.append(p)
    return points


def bits(d):
    return d.hex()


def main():
    for name, division in CASES:
        exact = dome_points(Exact(), name, division)
        native = dome_points(Native(), name, division)
        assert [tuple(map(bits, p)) for p in exact] == [tuple(map(bits, p)) for p in native], (name, division)
        divided = dome_points(Native(), name, division, divide=True)
        assert len(divided) == len(exact)
        differing = [i for i, (p, q) in enumerate(zip(exact, divided)) if p != q]
        assert differing, (name, division)
        chosen = sorted({differing[0], differing[len(differing) // 2], differing[-1]})
        for i in chosen:
            x, y, z = exact[i]
            print('    {k%s, %d, %d, %d, {%s, %s, %s}},' % (name, division, len(exact), i, x.hex(), y.hex(), z.hex()))


if __name__ == "__main__":
    main()
