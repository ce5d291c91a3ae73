#include "Host/ShapeKit/DomeCut.h"

#include <algorithm>
#include <cstdio>

#include "Host/ShapeKit/MeshCheck.h"

namespace shapekit {

std::string FindCutPlane(const CollectedMesh& mesh, double fraction, CutPlane* plane) {
  bool any = false;
  double low = 0, high = 0;
  for (const MeshTriangle& t : mesh.triangles)
    for (const int32_t c : {t.first, t.second, t.third}) {
      const double z = mesh.points[size_t(c)].z;
      low = any ? std::min(low, z) : z;
      high = any ? std::max(high, z) : z;
      any = true;
    }
  if (!(high > low)) return "the dome has no height to cut";
  plane->height = high - fraction * (high - low);
  plane->tolerance = kPlaneTolerance * (high - low);
  return std::string();
}

std::string KeepWholeTriangles(const CollectedMesh& mesh, const CutPlane& plane, CollectedMesh* out) {
  const double floor = plane.height - plane.tolerance;
  std::vector<MeshTriangle> kept;
  for (const MeshTriangle& t : mesh.triangles) {
    if (mesh.points[size_t(t.first)].z >= floor && mesh.points[size_t(t.second)].z >= floor &&
        mesh.points[size_t(t.third)].z >= floor)
      kept.push_back(t);
  }
  if (kept.empty()) return "the cut leaves no whole triangle: the top triangles reach below the plane";
  CollectedMesh cut = mesh;
  cut.triangles = std::move(kept);
  *out = DropUnusedPoints(cut);
  return std::string();
}

}  // namespace shapekit
