#include "PluginSDK/tavixnew/geometry/DomeMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Coordinates as hash words: -0 folded to 0 so that the two zeros, which compare equal, meet.
uint64_t Word(double d) {
  if (d == 0.0) d = 0.0;
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

uint32_t Hash(const Vector3D& p) {
  uint64_t h = Word(p.x) * 0x9E3779B97F4A7C15ull;
  h ^= Word(p.y) + 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= Word(p.z) + 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return uint32_t(h);
}

bool Equal(const Vector3D& a, const Vector3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Kept at most half full; a size is a power of two.
std::size_t IndexSizeFor(std::size_t points) {
  std::size_t size = 64;
  while (size < 2 * points) size *= 2;
  return size;
}

void Insert(std::vector<int32_t>& index, const Vector3D* points, int32_t number) {
  const std::size_t mask = index.size() - 1;
  std::size_t slot = Hash(points[number]) & mask;
  while (index[slot] != 0) slot = (slot + 1) & mask;
  index[slot] = number + 1;
}

}  // namespace

DomeMesh::DomeMesh()
    : points(kInitialPointCapacity), triangles(kInitialTriangleCapacity), pointIndex(IndexSizeFor(kInitialPointCapacity)) {}

DomeMesh& ModuleDomeMesh() {
  static DomeMesh mesh;
  return mesh;
}

// The same numbering as a linear scan over the kept points: the index finds the kept point with the
// candidate's coordinates, and it only ever holds the first point with given coordinates.
bool CollectMesh(const TriangleList& list, bool projectEachPoint, DomeMesh& mesh) {
  mesh.pointCount = 0;
  mesh.triangleCount = 0;
  try {
    const std::size_t count = std::size_t(list.count);
    if (mesh.triangles.size() < count) mesh.triangles.resize(count);
    // A closed mesh has count / 2 + 2 points; more are made room for as they come.
    const std::size_t expected = count / 2 + 2;
    if (mesh.points.size() < expected) mesh.points.resize(expected);
    const std::size_t indexSize = IndexSizeFor(std::max(expected, mesh.points.size()));
    if (mesh.pointIndex.size() != indexSize) mesh.pointIndex.assign(indexSize, 0);
    else std::fill(mesh.pointIndex.begin(), mesh.pointIndex.end(), 0);

    int32_t pointCount = 0;
    for (int32_t t = 0; t < list.count; ++t) {
      const Triangle3D& triangle = list.triangles[t];
      const Vector3D* corners[3] = {&triangle.first, &triangle.second, &triangle.third};
      int32_t numbers[3];
      for (int c = 0; c < 3; ++c) {
        const Vector3D candidate = projectEachPoint ? Normalize(*corners[c]) : *corners[c];
        int32_t number = -1;
        const bool comparable = !std::isnan(candidate.x) && !std::isnan(candidate.y) && !std::isnan(candidate.z);
        if (comparable) {
          const std::size_t mask = mesh.pointIndex.size() - 1;
          for (std::size_t slot = Hash(candidate) & mask; mesh.pointIndex[slot] != 0; slot = (slot + 1) & mask) {
            const int32_t kept = mesh.pointIndex[slot] - 1;
            if (Equal(mesh.points[std::size_t(kept)], candidate)) {
              number = kept;
              break;
            }
          }
        }
        if (number < 0) {
          if (std::size_t(pointCount) == mesh.points.size()) mesh.points.resize(mesh.points.size() * 2);
          number = pointCount++;
          mesh.points[std::size_t(number)] = candidate;
          // A point with a NaN equals nothing, later points included: it is never indexed.
          if (comparable) {
            if (2 * std::size_t(pointCount) > mesh.pointIndex.size()) {
              mesh.pointIndex.assign(mesh.pointIndex.size() * 2, 0);
              for (int32_t k = 0; k < pointCount; ++k) {
                const Vector3D& p = mesh.points[std::size_t(k)];
                if (!std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z)) Insert(mesh.pointIndex, mesh.points.data(), k);
              }
            } else {
              Insert(mesh.pointIndex, mesh.points.data(), number);
            }
          }
        }
        numbers[c] = number;
      }
      mesh.triangles[std::size_t(t)] = IndexTriangle{numbers[0], numbers[1], numbers[2]};
    }
    mesh.pointCount = pointCount;
    mesh.triangleCount = list.count;
    return true;
  } catch (const std::bad_alloc&) {
    mesh.pointCount = 0;
    mesh.triangleCount = 0;
    return false;
  }
}
