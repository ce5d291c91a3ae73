#include "Host/ShapeKit/MeshCheck.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace shapekit {

std::string CheckShapeMesh(const CollectedMesh& mesh) {
  if (mesh.triangles.empty()) return "the mesh has no triangles";
  if (mesh.points.size() > size_t(std::numeric_limits<int32_t>::max())) return "the mesh has too many points";
  const int64_t count = int64_t(mesh.points.size());
  std::vector<bool> used(mesh.points.size(), false);
  for (size_t t = 0; t < mesh.triangles.size(); ++t) {
    const MeshTriangle& tri = mesh.triangles[t];
    for (const int32_t corner : {tri.first, tri.second, tri.third}) {
      if (corner < 0 || corner >= count)
        return "triangle " + std::to_string(t) + " names point " + std::to_string(corner) + ", but the mesh has " +
               std::to_string(count) + " points";
      used[size_t(corner)] = true;
    }
    if (tri.first == tri.second || tri.second == tri.third || tri.third == tri.first)
      return "triangle " + std::to_string(t) + " uses one point twice";
  }
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    const MeshPoint& p = mesh.points[i];
    if (used[i] && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
      return "point " + std::to_string(i) + " has a coordinate that is not a finite number";
  }
  return std::string();
}

CollectedMesh MakeMesh(std::vector<MeshPoint> points, std::vector<MeshTriangle> triangles) {
  CollectedMesh mesh{};
  const int32_t n = int32_t(points.size());
  for (int32_t& c : mesh.beginCounts) c = n;
  mesh.points = std::move(points);
  mesh.triangles = std::move(triangles);
  mesh.trianglesEnded = true;
  mesh.ended = true;
  return mesh;
}

CollectedMesh DropUnusedPoints(const CollectedMesh& mesh) {
  std::vector<int32_t> number(mesh.points.size(), -1);
  for (const MeshTriangle& t : mesh.triangles)
    for (const int32_t c : {t.first, t.second, t.third}) number[size_t(c)] = 0;
  std::vector<MeshPoint> points;
  for (size_t i = 0; i < number.size(); ++i) {
    if (number[i] < 0) continue;
    number[i] = int32_t(points.size());
    points.push_back(mesh.points[i]);
  }
  std::vector<MeshTriangle> triangles;
  triangles.reserve(mesh.triangles.size());
  for (const MeshTriangle& t : mesh.triangles)
    triangles.push_back({number[size_t(t.first)], number[size_t(t.second)], number[size_t(t.third)]});
  return MakeMesh(std::move(points), std::move(triangles));
}

}  // namespace shapekit
