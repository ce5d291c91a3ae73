#pragma once
// numpy programs that shape a written dome and list its struts on their own, for comparison with the
// library's answer.

namespace shapetest {

// argv: an OBJ of the module's unshaped dome, the cut fraction (1 keeps all), the radius.
// Turns the dome so that its point with the fewest neighbours (then the highest, then the lowest
// number) is on +z, by a rotation built from an orthonormal frame; keeps the triangles whose corners
// lie on or above the plane within 1e-6 of the height; then prints, one per line:
//   points P / triangles T / class LENGTH COUNT ENDMIN ENDMAX (shortest first) / hub VALENCE COUNT /
//   face LABELS COUNT ANGLE ANGLE ANGLE AREA (each angle facing the strut of its place in the sorted
//   labels, by the law of cosines; means over the class) / height H / base_width W (the least width
//   of the base's hull, from qhull) / base_span S / base_spread Z / surface_area A / floor_area F (the
//   open outline's loops walked and summed by the shoelace rule, or a closed dome's lowest faces) /
//   volume V (closed only) / total_length L / top_z_spread S (the spread of z over the top point's
//   neighbours)
inline const char* const kCutListScript = R"PY(
import sys
import numpy as np
from scipy.spatial import ConvexHull

path, frac, radius = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
pts, faces = [], []
for line in open(path):
    f = line.split()
    if f and f[0] == 'v': pts.append([float(v) for v in f[1:4]])
    if f and f[0] == 'f': faces.append([int(v.split('/')[0]) - 1 for v in f[1:4]])
P = np.array(pts) * radius
F = np.array(faces)

def neighbours(F, n):
    nb = [set() for _ in range(n)]
    for f in F:
        for i in range(3):
            a, b = int(f[i]), int(f[(i + 1) % 3])
            nb[a].add(b); nb[b].add(a)
    return nb

nb = neighbours(F, len(P))
used = [i for i in range(len(P)) if nb[i]]
top = min(used, key=lambda i: (len(nb[i]), -P[i, 2], i))
e3 = P[top] / np.linalg.norm(P[top])
helper = np.array([1.0, 0, 0]) if abs(e3[0]) < 0.9 else np.array([0, 1.0, 0])
e1 = np.cross(helper, e3); e1 /= np.linalg.norm(e1)
e2 = np.cross(e3, e1)
Q = np.array([e1, e2, e3])
Z = P @ Q.T
print('top_z_spread %.3e' % (np.ptp([Z[j, 2] for j in nb[top]])))
if frac < 1:
    zs = Z[used, 2]
    hi, lo = zs.max(), zs.min()
    plane, tol = hi - frac * (hi - lo), 1e-6 * (hi - lo)
    F = np.array([f for f in F if all(Z[c, 2] >= plane - tol for c in f)])

nb = neighbours(F, len(P))
used = [i for i in range(len(P)) if nb[i]]
edges = sorted({(min(int(f[i]), int(f[(i + 1) % 3])), max(int(f[i]), int(f[(i + 1) % 3]))) for f in F for i in range(3)})
side_count = {}
for f in F:
    for i in range(3):
        k = (min(int(f[i]), int(f[(i + 1) % 3])), max(int(f[i]), int(f[(i + 1) % 3])))
        side_count[k] = side_count.get(k, 0) + 1
length = {e: float(np.linalg.norm(Z[e[0]] - Z[e[1]])) for e in edges}
r = np.linalg.norm(Z[used], axis=1)
sphere = np.ptp(r) <= 1e-9 * r.max()
def end_angle(a, b):
    n = Z[a] / np.linalg.norm(Z[a])
    d = (Z[b] - Z[a]) / np.linalg.norm(Z[b] - Z[a])
    return np.degrees(np.arcsin(-np.dot(d, n)))
classes, label_of = [], {}
for e in sorted(edges, key=lambda e: length[e]):
    if not classes or length[e] - classes[-1][0][0] > 1e-9 * radius:
        classes.append([])
    classes[-1].append((length[e], e))
names = [chr(65 + i) if len(classes) <= 26 else 'L%d' % i for i in range(len(classes))]
print('points', len(used))
print('triangles', len(F))
for i, c in enumerate(classes):
    ends = [end_angle(*e) for _, e in c] + [end_angle(e[1], e[0]) for _, e in c] if sphere else [0.0]
    print('class %.15g %d %.12f %.12f' % (np.mean([l for l, _ in c]), len(c), min(ends), max(ends)))
    for _, e in c: label_of[e] = names[i]
for v in sorted({len(nb[i]) for i in used}):
    print('hub', v, sum(1 for i in used if len(nb[i]) == v))
fc, surface = {}, 0.0
for f in F:
    sides = []
    for i in range(3):
        a, b, c = int(f[i]), int(f[(i + 1) % 3]), int(f[(i + 2) % 3])
        la, lb, lc = length[(min(a, b), max(a, b))], length[(min(b, c), max(b, c))], length[(min(c, a), max(c, a))]
        sides.append((label_of[(min(a, b), max(a, b))], np.degrees(np.arccos((lb * lb + lc * lc - la * la) / (2 * lb * lc)))))
    sides.sort()
    key = ''.join(l for l, _ in sides) if len(classes) <= 26 else None
    s = sum(l for l in (length[(min(int(f[i]), int(f[(i + 1) % 3])), max(int(f[i]), int(f[(i + 1) % 3])))] for i in range(3))) / 2
    area = np.sqrt(max(0.0, s * np.prod([s - length[(min(int(f[i]), int(f[(i + 1) % 3])), max(int(f[i]), int(f[(i + 1) % 3])))] for i in range(3)])))
    surface += area
    e = fc.setdefault(key, [0, np.zeros(3), 0.0])
    e[0] += 1; e[1] += [a for _, a in sides]; e[2] += area
for k in sorted(fc, key=str):
    n, angles, area = fc[k]
    print('face', k, n, ' '.join('%.12f' % a for a in angles / n), '%.15g' % (area / n))
zs = Z[used, 2]
print('height %.15g' % (zs.max() - zs.min()))
open_pts = sorted({p for e, n in side_count.items() if n == 1 for p in e})
base = open_pts if open_pts else [i for i in used if Z[i, 2] <= zs.min() + 1e-6 * (zs.max() - zs.min())]
B = Z[base][:, :2]
w = 0.0
if len(B) >= 3:
    H = B[ConvexHull(B).vertices]
    w = min(max(abs(np.cross(H[(i + 1) % len(H)] - H[i], H - H[i])) / np.linalg.norm(H[(i + 1) % len(H)] - H[i]))
            for i in range(len(H)))
print('base_width %.15g' % w)
print('base_span %.15g' % max((np.linalg.norm(B[i] - B[j]) for i in range(len(B)) for j in range(i + 1, len(B))), default=0.0))
print('base_spread %.15g' % np.ptp(Z[base][:, 2]))
print('surface_area %.15g' % surface)
if open_pts:
    # Walk each loop of the outline by its directed sides, then the shoelace rule over each loop.
    after = {}
    for f in F:
        for i in range(3):
            a, b = int(f[i]), int(f[(i + 1) % 3])
            if side_count[(min(a, b), max(a, b))] == 1: after[a] = b
    floor, todo = 0.0, set(after)
    while todo:
        start = todo.pop(); loop = [start]
        while after[loop[-1]] != start:
            loop.append(after[loop[-1]]); todo.discard(loop[-1])
        x, y = Z[loop, 0], Z[loop, 1]
        floor += np.dot(x, np.roll(y, -1)) - np.dot(np.roll(x, -1), y)
    floor = abs(floor) / 2
else:
    low = zs.min() + 1e-6 * (zs.max() - zs.min())
    floor = sum(abs(np.cross(Z[f[1], :2] - Z[f[0], :2], Z[f[2], :2] - Z[f[0], :2])) / 2 for f in F if all(Z[c, 2] <= low for c in f))
print('floor_area %.15g' % floor)
if all(n == 2 for n in side_count.values()):
    print('volume %.15g' % (sum(np.dot(Z[f[0]], np.cross(Z[f[1]], Z[f[2]])) for f in F) / 6))
print('total_length %.15g' % sum(length.values()))
)PY";

}  // namespace shapetest
