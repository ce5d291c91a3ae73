// The random dome: points scattered on the unit sphere, pushed apart by repulsion, covered by the
// triangles of their convex hull.
#pragma once

#include <cstdint>

#include "PluginSDK/tavixnew/geometry/ConvexHull.h"
#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

// The largest random dome a build makes; more points are refused. Bounded by storage: n points in
// general position have 2n - 4 hull triangles, and 3252 points are the most whose 6500 triangles fit
// the initial triangle table (kInitialTriangleCapacity), the size the module's storage was made for.
inline constexpr int32_t kMaxRandomPoints = (kInitialTriangleCapacity + 4) / 2;
static_assert(kMaxRandomPoints == 3252, "2n - 4 <= 6500");

// Scatters n points from the generator seeded with `seed`, relaxes them for at most `iterations`
// iterations from the step 0.01 (Relaxation.h), and covers them with their hull (ConvexHull.h);
// pointCount = n. 1 <= n <= kMaxRandomPoints. False when storage cannot be allocated.
bool BuildRandomDome(int32_t n, int32_t iterations, uint32_t seed, DomeMesh& mesh);
