#include "PluginSDK/tavixnew/geometry/RandomDome.h"

#include "PluginSDK/tavixnew/geometry/Relaxation.h"

bool BuildRandomDome(int32_t n, int32_t iterations, uint32_t seed, DomeMesh& mesh) {
  mesh.pointCount = 0;
  mesh.triangleCount = 0;
  RelaxationContext context(seed);
  if (!DistributePoints(n, iterations, context, mesh)) return false;
  mesh.pointCount = n;
  if (!HullTriangles(n, mesh)) {
    mesh.pointCount = 0;
    return false;
  }
  return true;
}
