// The six base solids of the geodesic domes, as constant triangle lists, and the rule that picks one.
#pragma once

#include <cstdint>

#include "PluginSDK/tavixnew/geometry/Vector3D.h"

// Corners in order; (second - first) x (third - first) points out of the solid.
struct Triangle3D {
  Vector3D first, second, third;
};

// A counted array of triangles: the constant base lists and the subdivision's working lists alike.
// A base list is never written or released; a working list is owned as Subdivision.h says.
struct TriangleList {
  int32_t count;
  const Triangle3D* triangles;
};

// What the subdivision and the collection need to know about the chosen solid.
struct BaseSolid {
  const TriangleList* list;
  // Project the corners a triangle keeps at every level, and every point when no level is made.
  bool projectCorners;
  // Subtracted from the division to give the number of subdivision levels.
  int32_t levelOffset;
};

enum BaseSolidIndex : int32_t {
  kTetrahedron = 0,
  kOctahedron = 1,
  kIcosahedron = 2,
  kDodecahedron = 3,
  kCube = 4,
  kOctahexacube = 5,
};
inline constexpr int32_t kBaseSolidCount = 6;

// Any index outside 0 to 5 gives the Octahedron.
BaseSolid SelectBaseSolid(int32_t index);
