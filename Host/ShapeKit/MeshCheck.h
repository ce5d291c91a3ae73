// What every algorithm of the shaping library asks of the mesh it is given.
#pragma once

#include <string>

#include "Host/HostKit/MeshCollector.h"

namespace shapekit {

// "" when the mesh can be shaped: at least one triangle, every corner naming a point, no triangle
// using a point twice, every coordinate of a used point a finite number. Otherwise one line naming
// the first fault. Points no triangle uses are allowed (and never looked at).
std::string CheckShapeMesh(const CollectedMesh& mesh);

// A mesh of these points and triangles, marked ended as a module's finished mesh is, so that the
// host's writers take it.
CollectedMesh MakeMesh(std::vector<MeshPoint> points, std::vector<MeshTriangle> triangles);

// The points that triangles use, in their old order, numbered from 0; the triangles renumbered.
CollectedMesh DropUnusedPoints(const CollectedMesh& mesh);

}  // namespace shapekit
