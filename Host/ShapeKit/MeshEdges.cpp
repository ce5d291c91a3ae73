#include "Host/ShapeKit/MeshEdges.h"

#include <algorithm>
#include <utility>

namespace shapekit {

MeshEdges FindEdges(const CollectedMesh& mesh) {
  // Every directed side, sorted: equal undirected sides come together.
  struct Side {
    int32_t a, b;
    bool forward;  // the triangle runs from a to b
  };
  std::vector<Side> sides;
  sides.reserve(mesh.triangles.size() * 3);
  for (const MeshTriangle& t : mesh.triangles) {
    const int32_t c[3] = {t.first, t.second, t.third};
    for (int k = 0; k < 3; ++k) {
      const int32_t from = c[k], to = c[(k + 1) % 3];
      sides.push_back(from < to ? Side{from, to, true} : Side{to, from, false});
    }
  }
  std::sort(sides.begin(), sides.end(), [](const Side& x, const Side& y) {
    return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.forward < y.forward;
  });

  MeshEdges out;
  out.neighbours.resize(mesh.points.size());
  out.onBoundary.assign(mesh.points.size(), false);
  out.closedManifold = true;
  for (size_t i = 0; i < sides.size();) {
    size_t j = i;
    int32_t forward = 0;
    while (j < sides.size() && sides[j].a == sides[i].a && sides[j].b == sides[i].b) forward += sides[j++].forward;
    const int32_t count = int32_t(j - i);
    out.edges.push_back({sides[i].a, sides[i].b, count});
    out.neighbours[size_t(sides[i].a)].push_back(sides[i].b);
    out.neighbours[size_t(sides[i].b)].push_back(sides[i].a);
    if (count == 1) out.onBoundary[size_t(sides[i].a)] = out.onBoundary[size_t(sides[i].b)] = true;
    if (count != 2 || forward != 1) out.closedManifold = false;
    i = j;
  }
  for (auto& n : out.neighbours) std::sort(n.begin(), n.end());
  return out;
}

}  // namespace shapekit
