// The random dome: points scattered on the unit sphere, pushed apart by repulsion, covered by the
// triangles of their convex hull.
#pragma once

#include <cstdint>

#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

// The largest random dome a build makes; more points are refused. Bounded by storage: n points in
// general position have 2n - 4 hull triangles, and 3252 points are the most whose 6500 triangles fit
// the initial triangle table (kInitialTriangleCapacity), the size the module's storage was made for.
inline constexpr int32_t kMaxRandomPoints = (kInitialTriangleCapacity + 4) / 2;
static_assert(kMaxRandomPoints == 3252, "2n - 4 <= 6500");

// z of (b - a) x (c - a).
double CrossZ(const Vector3D& a, const Vector3D& b, const Vector3D& c);
// (d - a) . ((b - a) x (c - a)), evaluated in a fixed order from CrossZ.
double SignedVolume(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d);

// The hull triangles of points 0 to n - 1 of the mesh, upward-facing ones first, each group in
// triple order. False, with no triangles, when more than kMaxMeshTriangles would result (only
// degenerate point sets get there).
bool HullTriangles(int32_t n, DomeMesh& mesh);
// Scatters n points from the generator seeded with `seed`, relaxes them for at most `iterations`
// iterations from the step 0.01 (Relaxation.h), and covers them with their hull; pointCount = n.
// 1 <= n <= kMaxRandomPoints. False when storage cannot be allocated.
bool BuildRandomDome(int32_t n, int32_t iterations, uint32_t seed, DomeMesh& mesh);
