// Cutting a dome to the top part of its height, whole triangles only.
#pragma once

#include <string>

#include "Host/HostKit/MeshCollector.h"

namespace shapekit {

// A point counts as on the cut plane when it lies within this fraction of the dome's height (highest
// less lowest used point) from it: far above the round-off of a turned dome (about 1e-15) and far
// below the spacing of its rings, and wide enough that a new point on the plane never lands within a
// float's precision of a corner in an STL file.
inline constexpr double kPlaneTolerance = 1e-6;

struct CutPlane {
  double height;     // z of the plane
  double tolerance;  // kPlaneTolerance times the dome's height
};

// The plane `fraction` of the way down from the highest to the lowest used point (0 < fraction <= 1).
// Fails for a dome with no height.
std::string FindCutPlane(const CollectedMesh& mesh, double fraction, CutPlane* plane);

// The triangles whose three corners all lie on or above the plane (z >= height - tolerance), in
// their order, with the points they use renumbered in their old order. Fails when none is left.
std::string KeepWholeTriangles(const CollectedMesh& mesh, const CutPlane& plane, CollectedMesh* out);

}  // namespace shapekit
