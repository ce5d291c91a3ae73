/*
 * Holds CollectMesh, which turns a triangle list into numbered points and index triangles, to the
 * numbering of the plain ReferenceCollect. Lists come from the base solids, directly or through
 * SubdivideSolid, or are written by hand for awkward values. Both collections run on the same list
 * and are compared point by point and corner by corner. A list made by SubdivideSolid has to be
 * released after its last use.
 */
#include "PluginSDK/tavixnew/geometry/DomeMesh.h"

#include <limits>

#include <gtest/gtest.h>

#include "PluginSDK/tavixnew/geometry/Subdivision.h"
#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::ReferenceCollect;
using geometry_test::ReferenceMesh;
using geometry_test::SameBits;

// The product collection must give the reference's numbering: same points, same bits, same order.
void ExpectSameAsReference(const TriangleList& list, bool project, const char* what) {
  DomeMesh mesh;
  // A failed ASSERT leaves only this helper, so the calling test goes on and still releases its
  // list.
  ASSERT_TRUE(CollectMesh(list, project, mesh)) << what;
  const ReferenceMesh reference = ReferenceCollect(list, project);
  // Both sizes must match before the loops below, which index the reference by the mesh's counts.
  ASSERT_EQ(mesh.pointCount, int32_t(reference.points.size())) << what;
  ASSERT_EQ(mesh.triangleCount, list.count) << what;
  for (int32_t i = 0; i < mesh.pointCount; ++i) {
    ASSERT_TRUE(SameBits(mesh.points[std::size_t(i)], reference.points[std::size_t(i)])) << what << " point " << i;
  }
  for (int32_t t = 0; t < mesh.triangleCount; ++t) {
    const IndexTriangle& tri = mesh.triangles[std::size_t(t)];
    // The reference keeps its corners flat, three to a triangle: triangle 2 is at 6, 7 and 8.
    ASSERT_EQ(tri.first, reference.corners[std::size_t(3 * t)]) << what << " triangle " << t;
    ASSERT_EQ(tri.second, reference.corners[std::size_t(3 * t + 1)]) << what << " triangle " << t;
    ASSERT_EQ(tri.third, reference.corners[std::size_t(3 * t + 2)]) << what << " triangle " << t;
  }
}

TEST(CollectMesh, MatchesTheLinearScanOnEverySolidAndLevel) {
  for (int32_t index = 0; index < kBaseSolidCount; ++index) {
    const BaseSolid solid = SelectBaseSolid(index);
    // Each level splits a triangle into four, so even 144 triangles at level 3 give 9216 triangles
    // and about 4610 points, below the initial capacity that the next test exceeds.
    for (int32_t levels = 0; levels <= 3; ++levels) {
      const TriangleList* list = SubdivideSolid(solid.list, levels, solid.projectCorners);
      ASSERT_NE(list, nullptr);
      for (bool project : {false, true}) {
        ExpectSameAsReference(*list, project, (std::to_string(index) + "/" + std::to_string(levels)).c_str());
      }
      // SubdivideSolid can return the solid's own list, which is not a working list and must not
      // be released.
      if (list != solid.list) ReleaseWorkingList(list);
    }
  }
}

// More points than the initial 7800: the storage and the index grow, the numbering does not change.
TEST(CollectMesh, GrowsPastTheInitialCapacityWithTheSameNumbering) {
  const TriangleList* list = SubdivideSolid(SelectBaseSolid(kTetrahedron).list, 6, false);
  ASSERT_NE(list, nullptr);
  ExpectSameAsReference(*list, false, "Tetrahedron, 6 levels");
  DomeMesh mesh;
  ASSERT_TRUE(CollectMesh(*list, false, mesh));
  // Six levels make 4 * 4^6 = 16384 triangles, and 16384 / 2 + 2 = 8194 points.
  EXPECT_EQ(mesh.pointCount, 8194);
  ReleaseWorkingList(list);
}

// Hand-made corners where hashing could go wrong: both zeros, NaN, infinities, repeats, and a
// difference only in the last bit.
TEST(CollectMesh, ZerosNaNsAndNearMissesNumberAsTheLinearScan) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double one = 1.0, next = std::nextafter(1.0, 2.0);
  const Triangle3D triangles[] = {
      {{0.0, 0.0, 1.0}, {-0.0, 0.0, 1.0}, {0.0, -0.0, -0.0}},      // -0 meets 0: point 0 twice, then (0,0,0)
      {{-0.0, -0.0, -0.0}, {nan, 0.0, 0.0}, {nan, 0.0, 0.0}},      // NaN points are never merged
      {{one, 2, 3}, {next, 2, 3}, {one, 2, 3}},                    // last-bit neighbours stay apart
      {{inf, -inf, 0.0}, {inf, -inf, -0.0}, {0.0, nan, 0.0}},
      {{0.0, 0.0, 1.0}, {one, 2, 3}, {-inf, inf, 0.0}},
  };
  const TriangleList list{int32_t(sizeof triangles / sizeof triangles[0]), triangles};
  ExpectSameAsReference(list, false, "hand-made");
  DomeMesh mesh;
  ASSERT_TRUE(CollectMesh(list, false, mesh));
  // (0,0,1), (0,0,0), two NaN points, (1,2,3), its neighbour, (inf,-inf,0), a third NaN, (-inf,inf,0).
  EXPECT_EQ(mesh.pointCount, 9);
  // A point is numbered when first met. In the fourth triangle the second corner differs from the
  // first only in the sign of a zero and reuses 6, while the NaN corner equals nothing and takes
  // 7. The last triangle reuses 0 and 4 before adding 8.
  const int32_t expected[15] = {0, 0, 1, 1, 2, 3, 4, 5, 4, 6, 6, 7, 0, 4, 8};
  for (int32_t t = 0; t < 5; ++t) {
    EXPECT_EQ(mesh.triangles[t].first, expected[3 * t]) << t;
    EXPECT_EQ(mesh.triangles[t].second, expected[3 * t + 1]) << t;
    EXPECT_EQ(mesh.triangles[t].third, expected[3 * t + 2]) << t;
  }
}

TEST(CollectMesh, ProjectsEveryCornerWhenAsked) {
  const BaseSolid cube = SelectBaseSolid(kCube);
  DomeMesh mesh;
  ASSERT_TRUE(CollectMesh(*cube.list, true, mesh));
  // No two of the cube's points share a direction from the origin, so projecting them merges none.
  EXPECT_EQ(mesh.pointCount, 14);
  EXPECT_TRUE(SameBits(mesh.points[0], Normalize(Vector3D{-1, 1, 1})));
  // The same mesh is filled again, so this also checks that a second collection replaces the
  // projected points.
  ASSERT_TRUE(CollectMesh(*cube.list, false, mesh));
  EXPECT_TRUE(SameBits(mesh.points[0], Vector3D{-1, 1, 1}));
}

}  // namespace
