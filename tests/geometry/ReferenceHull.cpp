/*
 * Finds hull triangles by brute force: a triple is kept when no point lies on the wrong side of
 * its plane, which takes time of the order of n to the fourth.
 */
#include "tests/geometry/ReferenceHull.h"

namespace geometry_test {

double ReferenceCrossZ(const Vector3D& a, const Vector3D& b, const Vector3D& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

double ReferenceSignedVolume(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d) {
  const double r = ReferenceCrossZ(a, c, d) * (b.z - a.z) - ReferenceCrossZ(a, b, d) * (c.z - a.z);
  return r + ReferenceCrossZ(a, b, c) * (d.z - a.z);
}

std::vector<int32_t> ReferenceHull(const std::vector<Vector3D>& p) {
  const int32_t n = int32_t(p.size());
  std::vector<int32_t> corners;
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = i + 1; j < n; ++j) {
        for (int32_t k = i + 1; k < n; ++k) {
          // A triple with k equal to j, or one seen edge-on along z, gives 0 and is skipped; the
          // negated test also skips NaN.
          if (!(ReferenceCrossZ(p[i], p[j], p[k]) < 0)) continue;
          bool stopped = false;
          for (int32_t m = 0; m < n; ++m) {
            const double volume = ReferenceSignedVolume(p[i], p[j], p[k], p[m]);
            // Strict comparisons let points in the plane pass, the three corners among them.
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
