#include "Host/tavix-host/dome/MirrorFix.h"

#include <cmath>
#include <utility>

bool ScalesMirror(double scaleX, double scaleY, double scaleZ) {
  // Signs only: the product of three large scales may overflow, of three small ones vanish.
  return (std::signbit(scaleX) != std::signbit(scaleY)) != std::signbit(scaleZ) && scaleX != 0 && scaleY != 0 &&
         scaleZ != 0;
}

void ReverseCorners(CollectedMesh* mesh) {
  for (MeshTriangle& t : mesh->triangles) std::swap(t.second, t.third);
}

void FaceOutward(const DomeRecord& record, CollectedMesh* mesh) {
  if (ScalesMirror(record.scaleX, record.scaleY, record.scaleZ)) ReverseCorners(mesh);
}
