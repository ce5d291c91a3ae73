// Helpers shared by the geometry tests, and the plain reference algorithms that faster product code
// must match exactly.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "PluginSDK/tavixnew/geometry/BaseSolids.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

namespace geometry_test {

inline uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

inline bool SameBits(const Vector3D& a, const Vector3D& b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

inline Vector3D Minus(const Vector3D& a, const Vector3D& b) { return Vector3D{a.x - b.x, a.y - b.y, a.z - b.z}; }

inline Vector3D Cross(const Vector3D& a, const Vector3D& b) {
  return Vector3D{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Dot3(const Vector3D& a, const Vector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The normal (second - first) x (third - first) points away from `centre`.
inline bool FacesOutward(const Vector3D& first, const Vector3D& second, const Vector3D& third,
                         const Vector3D& centre = Vector3D{0, 0, 0}) {
  const Vector3D normal = Cross(Minus(second, first), Minus(third, first));
  const Vector3D middle{(first.x + second.x + third.x) / 3 - centre.x, (first.y + second.y + third.y) / 3 - centre.y,
                        (first.z + second.z + third.z) / 3 - centre.z};
  return Dot3(normal, middle) > 0;
}

struct ReferenceMesh {
  std::vector<Vector3D> points;
  std::vector<int32_t> corners;  // three per triangle
};

// The collection exactly as first written: each corner (projected when asked) compared with every
// kept point in ascending order, first equal one wins; == makes 0 equal to -0 and NaN equal to
// nothing.
inline ReferenceMesh ReferenceCollect(const TriangleList& list, bool projectEachPoint) {
  ReferenceMesh mesh;
  for (int32_t t = 0; t < list.count; ++t) {
    const Vector3D* corners[3] = {&list.triangles[t].first, &list.triangles[t].second, &list.triangles[t].third};
    for (const Vector3D* corner : corners) {
      const Vector3D candidate = projectEachPoint ? Normalize(*corner) : *corner;
      int32_t number = -1;
      for (std::size_t k = 0; k < mesh.points.size(); ++k) {
        const Vector3D& kept = mesh.points[k];
        if (kept.x == candidate.x && kept.y == candidate.y && kept.z == candidate.z) {
          number = int32_t(k);
          break;
        }
      }
      if (number < 0) {
        number = int32_t(mesh.points.size());
        mesh.points.push_back(candidate);
      }
      mesh.corners.push_back(number);
    }
  }
  return mesh;
}

// The hull exactly as first written: two passes over the triples (i < j, i < k, k != j allowed in any
// order), each testing the points in order and stopping at the first one on the wrong side.
inline double ReferenceCrossZ(const Vector3D& a, const Vector3D& b, const Vector3D& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

inline double ReferenceSignedVolume(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d) {
  const double r = ReferenceCrossZ(a, c, d) * (b.z - a.z) - ReferenceCrossZ(a, b, d) * (c.z - a.z);
  return r + ReferenceCrossZ(a, b, c) * (d.z - a.z);
}

inline std::vector<int32_t> ReferenceHull(const std::vector<Vector3D>& p) {
  const int32_t n = int32_t(p.size());
  std::vector<int32_t> corners;
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = i + 1; j < n; ++j) {
        for (int32_t k = i + 1; k < n; ++k) {
          if (!(ReferenceCrossZ(p[i], p[j], p[k]) < 0)) continue;
          bool stopped = false;
          for (int32_t m = 0; m < n; ++m) {
            const double volume = ReferenceSignedVolume(p[i], p[j], p[k], p[m]);
            if (pass == 0 ? volume < 0 : volume > 0) {
              stopped = true;
              break;
            }
          }
          if (stopped) continue;
          if (pass == 0) corners.insert(corners.end(), {k, j, i});
          else corners.insert(corners.end(), {i, j, k});
        }
      }
    }
  }
  return corners;
}

}  // namespace geometry_test
