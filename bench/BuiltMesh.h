#pragma once
// The benchmarks' one way to get a large dome's mesh: built by the geometry and handed over whole, at
// unit scales, as a host collects it from the module.
#include <cstddef>

#include "Host/HostKit/MeshCollector.h"
#include "PluginSDK/tavixnew/geometry/MeshBuilder.h"

// False, with the mesh empty, when the geometry cannot build the dome.
inline bool BuildCollectedMesh(const DomeParameters& parameters, CollectedMesh* mesh) {
  *mesh = CollectedMesh{};
  DomeMesh dome;
  if (!BuildDome(parameters, dome)) return false;
  for (int32_t i = 0; i < dome.pointCount; ++i) {
    const Vector3D& p = dome.points[std::size_t(i)];
    mesh->points.push_back({p.x, p.y, p.z});
  }
  for (int32_t i = 0; i < dome.triangleCount; ++i) {
    const IndexTriangle& t = dome.triangles[std::size_t(i)];
    mesh->triangles.push_back({t.first, t.second, t.third});
  }
  mesh->trianglesEnded = mesh->ended = true;
  return true;
}
