// The mesh of one build, and the collection that turns a triangle list into numbered points.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginSDK/tavixnew/geometry/BaseSolids.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

// Three point numbers in the corner order of the triangle.
struct IndexTriangle {
  int32_t first, second, third;
};

// Capacities. Storage starts at the classic fixed sizes, which hold every dome the dialog's ranges
// can ask for (at most 2562 points and 5120 triangles), and grows on demand up to kMaxMeshTriangles.
// A build that would need more triangles is refused before any host call, as a failed allocation is.
// The bound is the Icosahedron at division 7: its working lists take about 30 MB, which a 32-bit host
// can spare; division 8 would need four times that.
inline constexpr int32_t kInitialPointCapacity = 7800;
inline constexpr int32_t kInitialTriangleCapacity = 6500;
inline constexpr int32_t kMaxMeshTriangles = 20 * 16384;

// Points stay unscaled here; only the first pointCount points and triangleCount triangles mean
// anything, and only until the next build writes the mesh again from its start.
struct DomeMesh {
  std::vector<Vector3D> points;
  int32_t pointCount = 0;
  std::vector<IndexTriangle> triangles;
  int32_t triangleCount = 0;
  // Open-addressed index of the kept points by their coordinates (point number + 1, 0 for free),
  // kept with the mesh so that a build does not allocate it anew.
  std::vector<int32_t> pointIndex;

  DomeMesh();
};

// The one mesh of the module: every build of every dome writes it. Not re-entrant.
DomeMesh& ModuleDomeMesh();

// Numbers the corners of `list` in triangle order and corner order, first, second, third: a corner
// equal in x, y and z (exact comparison: 0 equals -0, NaN equals nothing) to a point already kept
// gets that point's number, the first kept if several; any other corner is kept as the next point.
// With projectEachPoint every corner is projected to the unit sphere first. The triangles of the
// mesh are the corner numbers. Returns false, with the mesh empty, when storage cannot grow.
bool CollectMesh(const TriangleList& list, bool projectEachPoint, DomeMesh& mesh);
