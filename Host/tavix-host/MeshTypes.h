#pragma once
// A dome's mesh as the host collected it from the module's mesh calls: the four counts given to
// BeginMesh, the points in the order of AddPoint (so their index is the module's point number), the
// triangles in the order of AddTriangle, and whether EndTriangles and EndMesh came.
#include <cstdint>
#include <vector>

struct MeshPoint {
  double x, y, z;
};

struct MeshTriangle {
  int32_t first, second, third;
};

struct CollectedMesh {
  int32_t beginCounts[4];
  std::vector<MeshPoint> points;
  std::vector<MeshTriangle> triangles;
  bool trianglesEnded;
  bool ended;
};
