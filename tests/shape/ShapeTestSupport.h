#pragma once
// Meshes of the module's domes for the shaping tests, made by the geometry's public functions as a
// build makes them, and the outside programs that check the results.
#include <cstdint>
#include <string>

#include "Host/HostKit/MeshCollector.h"
#include "Host/tavix-host/system/ExternalProgram.h"
#include "PluginSDK/tavixnew/geometry/BaseSolids.h"
#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/RandomDome.h"
#include "PluginSDK/tavixnew/geometry/Subdivision.h"

namespace shapetest {

inline constexpr double kPi = 3.14159265358979323846;

inline CollectedMesh FromDomeMesh(const DomeMesh& dome) {
  CollectedMesh mesh{};
  for (int32_t i = 0; i < dome.pointCount; ++i) {
    const Vector3D& p = dome.points[size_t(i)];
    mesh.points.push_back({p.x, p.y, p.z});
  }
  for (int32_t i = 0; i < dome.triangleCount; ++i) {
    const IndexTriangle& t = dome.triangles[size_t(i)];
    mesh.triangles.push_back({t.first, t.second, t.third});
  }
  for (int32_t& c : mesh.beginCounts) c = dome.pointCount;
  mesh.trianglesEnded = mesh.ended = true;
  return mesh;
}

// The geodesic dome of a base solid (BaseSolidIndex) at a division, unscaled, as the module builds
// it: the division less the solid's level offset gives the levels of halving.
inline CollectedMesh GeodesicMesh(int32_t solid, int32_t division) {
  const BaseSolid base = SelectBaseSolid(solid);
  const int32_t levels = division - base.levelOffset;
  const TriangleList* list = SubdivideSolid(base.list, levels, base.projectCorners);
  DomeMesh dome;
  const bool collected = list != nullptr && CollectMesh(*list, base.projectCorners && levels == 0, dome);
  if (list != nullptr && list != base.list) ReleaseWorkingList(list);
  return collected ? FromDomeMesh(dome) : CollectedMesh{};
}

// The module's random dome of n points from a fixed seed.
inline CollectedMesh RandomMesh(int32_t n, int32_t iterations, uint32_t seed) {
  DomeMesh dome;
  const bool built = BuildRandomDome(n, iterations, seed, dome);
  return built ? FromDomeMesh(dome) : CollectedMesh{};
}

inline const char* const kSolidNames[kBaseSolidCount] = {"Tetrahedron", "Octahedron", "Icosahedron",
                                                           "Dodecahedron", "Cube", "Octahexacube"};

// Why the checks by outside programs cannot run here, or "" when they can.
inline std::string MissingPython() {
#ifdef _WIN32
  return "/usr/bin/python3 with numpy is a Linux program, which a test under wine cannot start; linux-i686 runs this check";
#else
  std::string output;
  if (RunCommand({"/usr/bin/python3", "-c", "import numpy"}, &output) != 0)
    return "/usr/bin/python3 with numpy is missing (install python3-numpy): " + output;
  return std::string();
#endif
}

inline std::string MissingAdmesh() {
#ifdef _WIN32
  return "admesh is a Linux program, which a test under wine cannot start; linux-i686 runs this check";
#else
  if (FindProgram("admesh").empty() || FindProgram("timeout").empty())
    return "admesh (package admesh) or timeout is missing";
  return std::string();
#endif
}

}  // namespace shapetest
