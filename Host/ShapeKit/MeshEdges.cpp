#include "Host/ShapeKit/MeshEdges.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace shapekit {

MeshEdges FindEdges(const CollectedMesh& mesh) {
  // Every directed side as one key, (a, b, forward) in that order of significance, a < b and forward
  // when the triangle runs from a to b; sorted, equal undirected sides come together.
  struct Side {
    int32_t a, b;
    bool forward;
  };
  std::vector<uint64_t> keys;
  keys.reserve(mesh.triangles.size() * 3);
  for (const MeshTriangle& t : mesh.triangles) {
    const int32_t c[3] = {t.first, t.second, t.third};
    for (int k = 0; k < 3; ++k) {
      const uint32_t from = uint32_t(c[k]), to = uint32_t(c[(k + 1) % 3]);
      keys.push_back(from < to ? uint64_t(from) << 33 | uint64_t(to) << 1 | 1u : uint64_t(to) << 33 | uint64_t(from) << 1);
    }
  }
  std::sort(keys.begin(), keys.end());
  std::vector<Side> sides(keys.size());
  for (size_t i = 0; i < keys.size(); ++i)
    sides[i] = Side{int32_t(keys[i] >> 33), int32_t((keys[i] >> 1) & 0xFFFFFFFFu), (keys[i] & 1u) != 0};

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
