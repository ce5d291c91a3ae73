#include "Host/ShapeKit/MeshEdges.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace shapekit {

MeshEdges FindEdges(const CollectedMesh& mesh) {
  // Every directed side as (a, b, forward), a < b and forward when the triangle runs from a to b;
  // sorted, equal undirected sides come together.
  struct Side {
    int32_t a, b;
    bool forward;
  };
  // Bucketed by the lower point, each bucket sorted by (b, forward): the order of one sort of all.
  const size_t points = mesh.points.size();
  std::vector<size_t> start(points + 1, 0);
  for (const MeshTriangle& t : mesh.triangles) {
    const int32_t c[3] = {t.first, t.second, t.third};
    for (int k = 0; k < 3; ++k) ++start[size_t(std::min(c[k], c[(k + 1) % 3])) + 1];
  }
  for (size_t p = 0; p < points; ++p) start[p + 1] += start[p];
  std::vector<uint64_t> keys(start[points]);  // b << 1 | forward, in a's bucket
  {
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (const MeshTriangle& t : mesh.triangles) {
      const int32_t c[3] = {t.first, t.second, t.third};
      for (int k = 0; k < 3; ++k) {
        const int32_t from = c[k], to = c[(k + 1) % 3];
        const int32_t a = std::min(from, to), b = std::max(from, to);
        keys[fill[size_t(a)]++] = uint64_t(uint32_t(b)) << 1 | uint64_t(from < to);
      }
    }
  }
  std::vector<Side> sides(keys.size());
  for (size_t a = 0; a < points; ++a) {
    std::sort(keys.begin() + std::ptrdiff_t(start[a]), keys.begin() + std::ptrdiff_t(start[a + 1]));
    for (size_t i = start[a]; i < start[a + 1]; ++i)
      sides[i] = Side{int32_t(a), int32_t(keys[i] >> 1), (keys[i] & 1u) != 0};
  }

  MeshEdges out;
  out.neighbours.resize(mesh.points.size());
  {
    std::vector<int32_t> count(mesh.points.size(), 0);
    for (size_t i = 0; i < sides.size(); ++i) {
      if (i > 0 && sides[i].a == sides[i - 1].a && sides[i].b == sides[i - 1].b) continue;
      ++count[size_t(sides[i].a)];
      ++count[size_t(sides[i].b)];
    }
    for (size_t p = 0; p < count.size(); ++p) out.neighbours[p].reserve(size_t(count[p]));
  }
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
