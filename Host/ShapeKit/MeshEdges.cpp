#include "Host/ShapeKit/MeshEdges.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Host/ShapeKit/Pieces.h"

namespace shapekit {

MeshEdges FindEdges(const CollectedMesh& mesh) {
  // Every directed side as (a, b, forward), a < b and forward when the triangle runs from a to b,
  // bucketed by the lower point a, each bucket sorted by (b, forward): equal undirected sides come
  // together, in the order of one sort of all.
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
  InPieces(points, [&](size_t from, size_t to) {
    for (size_t a = from; a < to; ++a)
      std::sort(keys.begin() + std::ptrdiff_t(start[a]), keys.begin() + std::ptrdiff_t(start[a + 1]));
  });

  MeshEdges out;
  out.neighbours.assign(points, 0);
  out.onBoundary.assign(points, false);
  out.edges.reserve(keys.size() / 2 + 1);
  out.closedManifold = true;
  for (size_t a = 0; a < points; ++a) {
    for (size_t i = start[a]; i < start[a + 1];) {
      const int32_t b = int32_t(keys[i] >> 1);
      size_t j = i;
      int32_t forward = 0;
      while (j < start[a + 1] && int32_t(keys[j] >> 1) == b) forward += int32_t(keys[j++] & 1u);
      const int32_t count = int32_t(j - i);
      out.edges.push_back({int32_t(a), b, count});
      ++out.neighbours[a];
      ++out.neighbours[size_t(b)];
      if (count == 1) out.onBoundary[a] = out.onBoundary[size_t(b)] = true;
      if (count != 2 || forward != 1) out.closedManifold = false;
      i = j;
    }
  }
  return out;
}

}  // namespace shapekit
