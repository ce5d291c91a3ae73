#include "Host/ShapeKit/VertexUp.h"

#include "Host/ShapeKit/MeshEdges.h"
#include "Host/ShapeKit/Vec.h"

namespace shapekit {

int32_t FewestNeighboursPoint(const CollectedMesh& mesh) {
  const MeshEdges edges = FindEdges(mesh);
  int32_t best = -1;
  size_t bestCount = 0;
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    const size_t count = size_t(edges.neighbours[i]);
    if (count == 0) continue;  // no triangle uses it
    if (best < 0 || count < bestCount || (count == bestCount && mesh.points[i].z > mesh.points[size_t(best)].z)) {
      best = int32_t(i);
      bestCount = count;
    }
  }
  return best;
}

std::string TurnPointUp(const CollectedMesh& mesh, int32_t point, CollectedMesh* out) {
  const MeshPoint p = mesh.points[size_t(point)];
  const double length = Norm(p);
  if (!(length > 0)) return "point " + std::to_string(point) + " is at the centre of the dome, so it cannot point up";
  const MeshPoint u = Mul(p, 1.0 / length);
  // Rows of the rotation R with R u = +z: R = I + [v]x + [v]x^2 / (1 + c), v = u x z, c = u.z.
  double r[3][3];
  if (u.z < -1.0 + 1e-12) {
    const double m[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = m[i][j];
  } else {
    const double vx = u.y, vy = -u.x, k = 1.0 / (1.0 + u.z);
    // [v]x = [[0, 0, vy], [0, 0, -vx], [-vy, vx, 0]] (v.z is 0).
    r[0][0] = 1 - vy * vy * k;
    r[0][1] = vx * vy * k;
    r[0][2] = vy;
    r[1][0] = vx * vy * k;
    r[1][1] = 1 - vx * vx * k;
    r[1][2] = -vx;
    r[2][0] = -vy;
    r[2][1] = vx;
    r[2][2] = 1 - (vx * vx + vy * vy) * k;
  }
  *out = mesh;
  for (MeshPoint& q : out->points) {
    const MeshPoint s = q;
    q = {r[0][0] * s.x + r[0][1] * s.y + r[0][2] * s.z, r[1][0] * s.x + r[1][1] * s.y + r[1][2] * s.z,
         r[2][0] * s.x + r[2][1] * s.y + r[2][2] * s.z};
  }
  out->points[size_t(point)] = {0.0, 0.0, length};
  return std::string();
}

}  // namespace shapekit
