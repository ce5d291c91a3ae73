// Geodesic subdivision: every triangle split into four, level by level, new points pushed out to the
// unit sphere.
#pragma once

#include <cstdint>

#include "PluginSDK/tavixnew/geometry/BaseSolids.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

// Each component a sum then a product by 0.5: both triangles beside an edge get the same bits.
Vector3D Midpoint(const Vector3D& a, const Vector3D& b);

// Writes the four triangles of one split into out, in the order corner A, corner B, middle, corner C.
void SplitTriangle(const Triangle3D& triangle, bool projectCorners, Triangle3D out[4]);

// Ownership of the result: with levels of zero or less it is `base` itself and nothing was
// allocated; otherwise it is a working list that the caller owns and gives back with
// ReleaseWorkingList. Null when a level could not be allocated (or would not fit in memory); every
// working list made on the way has then been released already. The base list is never released.
const TriangleList* SubdivideSolid(const TriangleList* base, int32_t levels, bool projectCorners);

// Releases a working list from SubdivideSolid: its array and its record. Never pass a base list.
void ReleaseWorkingList(const TriangleList* list);

// For tests: working lists allocated and not yet released, and a way to make the allocation after
// the next `successes` ones fail (a negative value lets every allocation through again).
int32_t LiveWorkingLists();
void FailWorkingListAllocationAfter(int32_t successes);
