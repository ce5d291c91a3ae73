// The edges of a triangle mesh: each pair of points that a triangle side joins, once.
#pragma once

#include <cstdint>
#include <vector>

#include "Host/HostKit/MeshCollector.h"

namespace shapekit {

struct MeshEdge {
  int32_t a, b;        // a < b
  int32_t triangles;   // how many triangle sides lie on it
};

struct MeshEdges {
  std::vector<MeshEdge> edges;                   // sorted by (a, b)
  std::vector<int32_t> neighbours;               // per point: how many points an edge joins it to
  std::vector<bool> onBoundary;                  // per point: on an edge with one triangle
  bool closedManifold = false;  // every edge in two triangles, once in each direction
};

// For a mesh that CheckShapeMesh accepts.
MeshEdges FindEdges(const CollectedMesh& mesh);

}  // namespace shapekit
