// Turning a dome so that one of its points points straight up.
#pragma once

#include <cstdint>
#include <string>

#include "Host/HostKit/MeshCollector.h"

namespace shapekit {

// The point with the fewest neighbours; ties go to the highest (largest z, compared exactly), then to
// the lowest point number. Only points that triangles use count. For a mesh CheckShapeMesh accepts.
int32_t FewestNeighboursPoint(const CollectedMesh& mesh);

// Rotates the mesh about the origin so that `point` lies on the +z axis. The rotation is the shortest
// one (about the axis normal to the point and +z; half a turn about x for a point on -z), applied to
// every point; the point itself is then set to (0, 0, |p|) exactly. Triangles keep their corners, so
// an outward mesh stays outward. Fails for a point at the origin.
std::string TurnPointUp(const CollectedMesh& mesh, int32_t point, CollectedMesh* out);

}  // namespace shapekit
