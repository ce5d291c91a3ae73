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

}  // namespace geometry_test
