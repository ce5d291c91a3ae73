#include "PluginSDK/tavixnew/geometry/MeshBuilder.h"

#include <cmath>

#include "PluginSDK/tavixnew/geometry/BaseSolids.h"
#include "PluginSDK/tavixnew/geometry/RandomDome.h"
#include "PluginSDK/tavixnew/geometry/Relaxation.h"
#include "PluginSDK/tavixnew/geometry/Subdivision.h"

// Parameters reach the builder from the dialog but also straight from a scene file, so every double
// must give a defined answer. Inside the dialog's ranges (points 4 to 99, division 0 to 4, base
// solids 0 to 5 and 99, rand 0 to 20) every value is used exactly as the plain truncating formulas
// say; the rules below only decide what those formulas leave undefined or unbounded:
// - platonic: 99 exactly is the random dome; a value that truncates to 0..5 picks that solid;
//   everything else, NaN and infinities included, is the Octahedron (the fallback of any other index).
// - division: truncated toward zero; at or below -1 (and -infinity) there is no level; NaN asks for
//   no level count at all and is refused; levels whose triangle count would pass kMaxMeshTriangles
//   (+infinity and huge values among them) are refused.
// - points (random dome): truncated toward zero; below 1 (0, -0, negative, -infinity) or NaN there
//   is nothing to build and the build is refused; from kMaxRandomPoints + 1 (3253) on it is refused:
//   3252 points in general position have 2 * 3252 - 4 = 6500 hull triangles, the triangle table's
//   initial size. 1 to 3 points are built as the algorithm gives them (no hull, or a two-sided
//   triangle).
// - rand (random dome): NaN is refused. The iteration count is clamped to 0 .. 200000 / n, the
//   longest relaxation the dialog allows (rand 0): values below 0 would otherwise stretch the run
//   without bound (rand -0.01 divides by zero).
// - scales: the mesh stays unscaled; the dome object multiplies them in as they are when it hands the
//   points to the host, so NaN or infinite scales give NaN or infinite coordinates there.
// - seed (random dome): RandomDomeSeed of all seven parameters, so the same record gives the same
//   dome in every object and process, from the Linux module and from the DLL.
// "Refused" means what a failed allocation means: no mesh, so the dome object calls no host function
// and answers 0.

namespace {

// Converts only values that fit: the guard keeps float-to-int conversion defined.
int32_t TruncateDivision(double division) {
  if (division <= -1.0) return -1;
  return int32_t(division);  // caller has ruled out NaN and values of 32 and above
}

bool BuildGeodesic(const DomeParameters& parameters, DomeMesh& mesh) {
  const double platonic = parameters.platonic;
  const int32_t index = (platonic > -1.0 && platonic < double(kBaseSolidCount)) ? int32_t(platonic) : -1;
  const BaseSolid solid = SelectBaseSolid(index);

  if (std::isnan(parameters.division) || parameters.division >= 32.0) return false;
  const int32_t levels = TruncateDivision(parameters.division) - solid.levelOffset;
  int64_t triangles = solid.list->count;
  for (int32_t level = 0; level < levels; ++level) {
    triangles *= 4;
    if (triangles > kMaxMeshTriangles) return false;
  }

  const TriangleList* list = SubdivideSolid(solid.list, levels, solid.projectCorners);
  if (list == nullptr) return false;
  // With no level made, the corners are projected as they are collected; below zero levels the solid
  // keeps its flat, tabulated faces.
  const bool collected = CollectMesh(*list, solid.projectCorners && levels == 0, mesh);
  if (list != solid.list) ReleaseWorkingList(list);
  return collected;
}

bool BuildRandom(const DomeParameters& parameters, DomeMesh& mesh) {
  if (!(parameters.points >= 1.0) || !(parameters.points < double(kMaxRandomPoints) + 1.0)) return false;
  if (std::isnan(parameters.rand)) return false;
  const int32_t n = int32_t(parameters.points);
  const int32_t longest = 200000 / n;
  const double iterations = double(longest) / (parameters.rand * 100.0 + 1.0);
  int32_t count = 0;
  if (iterations >= double(longest)) count = longest;
  else if (iterations > 0.0) count = int32_t(iterations);
  return BuildRandomDome(n, count, RandomDomeSeed(parameters), mesh);
}

}  // namespace

bool BuildDome(const DomeParameters& parameters, DomeMesh& mesh) {
  bool built = false;
  try {
    built = parameters.platonic == 99.0 ? BuildRandom(parameters, mesh) : BuildGeodesic(parameters, mesh);
  } catch (...) {
    built = false;  // nothing may cross the host boundary; a failed build is a refused one
  }
  if (!built) {
    mesh.pointCount = 0;
    mesh.triangleCount = 0;
  }
  return built;
}
