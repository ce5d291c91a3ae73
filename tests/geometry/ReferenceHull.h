// The hull of the random dome exactly as its rule is written, for the tests and the bench to compare
// the module's hull with. Its own copies of CrossZ and SignedVolume: nothing here calls the module.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginSDK/tavixnew/geometry/Vector3D.h"

namespace geometry_test {

double ReferenceCrossZ(const Vector3D& a, const Vector3D& b, const Vector3D& c);
double ReferenceSignedVolume(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d);

// Two passes over the triples (i < j, i < k, k != j in any order), i outer, j middle, k inner, each
// testing the points in order and stopping at the first one on the wrong side: the upward pass
// stores (k, j, i), the downward pass (i, j, k). Three corners per triangle, in the rule's order.
std::vector<int32_t> ReferenceHull(const std::vector<Vector3D>& points);

}  // namespace geometry_test
