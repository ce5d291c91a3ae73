#include "PluginSDK/tavixnew/geometry/RandomDome.h"

#include <new>
#include <vector>

#include "PluginSDK/tavixnew/geometry/Relaxation.h"

double CrossZ(const Vector3D& a, const Vector3D& b, const Vector3D& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

double SignedVolume(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d) {
  const double r = CrossZ(a, c, d) * (b.z - a.z) - CrossZ(a, b, d) * (c.z - a.z);
  return r + CrossZ(a, b, c) * (d.z - a.z);
}

// The qualifying triples are those with CrossZ < 0 and no point strictly on the wrong side of their
// plane; which point shows a triple wrong does not matter. So one scan serves both passes, and likely
// rejecters are tried first: the highest point (a triple's normal points down, so a point above the
// plane rejects the upward pass), the lowest point, and the points that rejected the previous triple.
// For one i, every CrossZ (P_i, P_b, P_m) is computed once into a table; SignedVolume is then the
// same products and sums of table entries, so every value has the bits SignedVolume gives. The result
// is the two-pass brute force's, triangle for triangle, in its order.
bool HullTriangles(int32_t n, DomeMesh& mesh) {
  mesh.triangleCount = 0;
  const Vector3D* p = mesh.points.data();
  std::vector<IndexTriangle> upward, downward;
  std::vector<double> crossTable, heights;
  try {
    upward.reserve(2 * std::size_t(n));
    downward.reserve(2 * std::size_t(n));
    crossTable.resize(std::size_t(n) * std::size_t(n));
    heights.resize(std::size_t(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  int32_t top = 0, bottom = 0;
  for (int32_t m = 1; m < n; ++m) {
    if (p[m].z > p[top].z) top = m;
    if (p[m].z < p[bottom].z) bottom = m;
  }
  int32_t belowWitness = 0, aboveWitness = 0;
  const std::size_t un = std::size_t(n);
  for (int32_t i = 0; i < n; ++i) {
    // cross[b * n + m] = CrossZ (P_i, P_b, P_m) for b > i; heights[m] = P_m.z - P_i.z.
    double* const cross = crossTable.data();
    for (int32_t b = i + 1; b < n; ++b) {
      double* const row = cross + std::size_t(b) * un;
      for (int32_t m = 0; m < n; ++m) row[m] = CrossZ(p[i], p[b], p[m]);
    }
    for (int32_t m = 0; m < n; ++m) heights[std::size_t(m)] = p[m].z - p[i].z;
    for (int32_t j = i + 1; j < n; ++j) {
      const double* const crossJ = cross + std::size_t(j) * un;
      const double heightJ = heights[std::size_t(j)];
      for (int32_t k = i + 1; k < n; ++k) {
        const double crossIJK = crossJ[k];
        if (!(crossIJK < 0)) continue;
        const double* const crossK = cross + std::size_t(k) * un;
        const double heightK = heights[std::size_t(k)];
        // SignedVolume (P_i, P_j, P_k, P_m), term by term.
        auto volume = [&](int32_t m) {
          const double r = crossK[m] * heightJ - crossJ[m] * heightK;
          return r + crossIJK * heights[std::size_t(m)];
        };
        bool below = volume(top) < 0 || volume(belowWitness) < 0;
        bool above = volume(bottom) > 0 || volume(aboveWitness) > 0;
        for (int32_t m = 0; m < n && !(below && above); ++m) {
          const double v = volume(m);
          if (!below && v < 0) {
            below = true;
            belowWitness = m;
          } else if (!above && v > 0) {
            above = true;
            aboveWitness = m;
          }
        }
        try {
          if (!below) upward.push_back(IndexTriangle{k, j, i});
          if (!above) downward.push_back(IndexTriangle{i, j, k});
        } catch (const std::bad_alloc&) {
          return false;
        }
        if (upward.size() + downward.size() > std::size_t(kMaxMeshTriangles)) return false;
      }
    }
  }
  const std::size_t total = upward.size() + downward.size();
  try {
    if (mesh.triangles.size() < total) mesh.triangles.resize(total);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t t = 0;
  for (const IndexTriangle& triangle : upward) mesh.triangles[t++] = triangle;
  for (const IndexTriangle& triangle : downward) mesh.triangles[t++] = triangle;
  mesh.triangleCount = int32_t(t);
  return true;
}

bool BuildRandomDome(int32_t n, int32_t iterations, uint32_t seed, DomeMesh& mesh) {
  mesh.pointCount = 0;
  mesh.triangleCount = 0;
  RelaxationContext context(seed);
  if (!DistributePoints(n, iterations, context, mesh)) return false;
  mesh.pointCount = n;
  if (!HullTriangles(n, mesh)) {
    mesh.pointCount = 0;
    return false;
  }
  return true;
}
