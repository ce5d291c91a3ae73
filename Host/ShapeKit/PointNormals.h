// The outward direction of a dome's surface at each point: the normal of the tangent plane that end
// angles and hub sockets are measured from.
#pragma once

#include <vector>

#include "Host/HostKit/MeshCollector.h"

namespace shapekit {

// Points whose distances from the origin agree within this fraction of the largest lie on one sphere.
inline constexpr double kSphereTolerance = 1e-9;

struct PointNormals {
  bool sphere = false;              // every used point on one sphere about the origin
  std::vector<MeshPoint> normals;   // unit, per point; (0, 0, 0) for points no triangle uses
};

// On a sphere about the origin (the module's domes at even scale, cut or not) the tangent plane at a
// point is normal to its position, as for the real sphere the dome stands for. Otherwise (a dome the
// module scaled unevenly, a closed cut's floor) it is the mesh's own normal there: the mean of the
// normals of the triangles around the point, each weighted by its angle at the point.
PointNormals FindPointNormals(const CollectedMesh& mesh);

}  // namespace shapekit
