#include "PluginSDK/tavixnew/geometry/Subdivision.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Bits;
using geometry_test::FacesOutward;
using geometry_test::SameBits;

// Normalize(0.5, 0, 0.5).x: 0.5 times the double nearest 1/sqrt(0.5), one unit in the last place
// below the double nearest sqrt(1/2).
const double kP = [] {
  const uint64_t bits = 0x3FE6A09E667F3BCCull;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}();

TEST(Subdivision, MidpointIsSumThenHalf) {
  // a + (b - a) / 2 gives 0.30000000000000004 for these x; the sum then half gives the double nearest 0.3.
  const Vector3D m = Midpoint(Vector3D{0.1, 1e308, -3}, Vector3D{0.5, 1e308, 5});
  EXPECT_EQ(Bits(m.x), Bits(0.3));
  EXPECT_NE(Bits(m.x), Bits(0.1 + (0.5 - 0.1) / 2));
  EXPECT_TRUE(std::isinf(m.y));  // the sum overflows first: the formula is kept even there
  EXPECT_EQ(m.z, 1.0);
}

TEST(Subdivision, OctahedronFirstTriangleSplitsIntoFourInOrder) {
  EXPECT_EQ(Bits(kP), Bits(std::nextafter(std::sqrt(0.5), 0.0)));
  Triangle3D out[4];
  SplitTriangle(SelectBaseSolid(kOctahedron).list->triangles[0], false, out);
  const Vector3D top{0, 0, 1}, x{1, 0, 0}, y{0, 1, 0};
  const Vector3D pxz{kP, 0, kP}, pyz{0, kP, kP}, pxy{kP, kP, 0};
  const Triangle3D expected[4] = {{top, pxz, pyz}, {pxz, x, pxy}, {pyz, pxz, pxy}, {pyz, pxy, y}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(SameBits(out[i].first, expected[i].first)) << i;
    EXPECT_TRUE(SameBits(out[i].second, expected[i].second)) << i;
    EXPECT_TRUE(SameBits(out[i].third, expected[i].third)) << i;
  }
}

// Midpoints are taken between the corners as tabulated (cube corner and face centre), then projected;
// the kept corners are projected too.
TEST(Subdivision, CubeFirstTriangleProjectsMidpointsOfUnprojectedCorners) {
  const Triangle3D& base = SelectBaseSolid(kCube).list->triangles[0];
  Triangle3D out[4];
  SplitTriangle(base, true, out);
  const Vector3D a2 = Normalize(Vector3D{-1, 1, 1}), b2 = Normalize(Vector3D{-1, -1, 1}), c2{0, 0, 1};
  const Vector3D ab = Normalize(Vector3D{-1, 0, 1}), ac = Normalize(Vector3D{-0.5, 0.5, 1}),
                 bc = Normalize(Vector3D{-0.5, -0.5, 1});
  EXPECT_TRUE(SameBits(out[0].first, a2));
  EXPECT_TRUE(SameBits(out[1].second, b2));
  EXPECT_TRUE(SameBits(out[3].third, c2));
  EXPECT_TRUE(SameBits(out[0].second, ab));
  EXPECT_TRUE(SameBits(out[0].third, ac));
  EXPECT_TRUE(SameBits(out[1].third, bc));
  // The values are the closed forms to within rounding ...
  EXPECT_NEAR(a2.x, -1 / std::sqrt(3.0), 1e-16);
  EXPECT_NEAR(ac.z, 2 / std::sqrt(6.0), 1e-16);
  // ... and projecting the corners first would move AC off the merged bits.
  EXPECT_FALSE(SameBits(Normalize(Midpoint(a2, c2)), ac));
}

TEST(Subdivision, NoLevelReturnsTheBaseListAndAllocatesNothing) {
  const TriangleList* base = SelectBaseSolid(kIcosahedron).list;
  for (int32_t levels : {0, -1, -2147483647 - 1}) {
    EXPECT_EQ(SubdivideSolid(base, levels, false), base) << levels;
    EXPECT_EQ(LiveWorkingLists(), 0) << levels;
  }
}

TEST(Subdivision, EveryLevelQuadruplesAndKeepsOrientation) {
  for (int32_t index = 0; index < kBaseSolidCount; ++index) {
    const BaseSolid solid = SelectBaseSolid(index);
    for (int32_t levels = 1; levels <= 3; ++levels) {
      const TriangleList* list = SubdivideSolid(solid.list, levels, solid.projectCorners);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(LiveWorkingLists(), 1) << "only the returned list is left";
      EXPECT_EQ(list->count, solid.list->count << (2 * levels));
      int32_t inward = 0;
      for (int32_t t = 0; t < list->count; ++t) {
        const Triangle3D& tri = list->triangles[t];
        inward += !FacesOutward(tri.first, tri.second, tri.third);
      }
      EXPECT_EQ(inward, 0) << "solid " << index << " levels " << levels;
      // Corners of the base solid stay as tabulated unless the solid projects them.
      EXPECT_EQ(SameBits(list->triangles[0].first, solid.list->triangles[0].first), !solid.projectCorners);
      ReleaseWorkingList(list);
      EXPECT_EQ(LiveWorkingLists(), 0);
    }
  }
}

// Each of the six allocations of three levels (array, record, per level) fails in turn; whatever the
// subdivision held is released, the base list survives.
TEST(Subdivision, FailedAllocationReleasesTheWorkingList) {
  const BaseSolid solid = SelectBaseSolid(kDodecahedron);
  for (int32_t successes = 0; successes < 6; ++successes) {
    FailWorkingListAllocationAfter(successes);
    EXPECT_EQ(SubdivideSolid(solid.list, 3, solid.projectCorners), nullptr) << successes;
    FailWorkingListAllocationAfter(-1);
    EXPECT_EQ(LiveWorkingLists(), 0) << successes;
  }
  EXPECT_EQ(solid.list->count, 60);
  const TriangleList* list = SubdivideSolid(solid.list, 3, solid.projectCorners);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 3840);
  ReleaseWorkingList(list);
}

}  // namespace
