/*
 * Checks the solids that SelectBaseSolid hands out, without subdividing or collecting them through
 * product code. A parameterised suite runs each row of kSolids through the counts, the two
 * settings and the corner order, and three plain tests pin the shared fallback list and selected
 * coordinates. Coordinates are compared by bit pattern, not within a tolerance, because later
 * merging of shared corners depends on exact equality.
 */
#include "PluginSDK/tavixnew/geometry/BaseSolids.h"

#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Bits;
using geometry_test::FacesOutward;
using geometry_test::ReferenceCollect;

struct SolidCase {
  // Becomes the suffix of the generated test name, so it must be unique among the rows and hold
  // only letters, digits and underscores.
  const char* name;
  int32_t index;
  int32_t triangles;
  // For a closed surface of triangles this is triangles / 2 + 2, a quick check for a new row: the
  // Cube has 24 / 2 + 2 = 14, the Octahexacube 144 / 2 + 2 = 74.
  int32_t distinctPoints;
  bool projectCorners;
  int32_t levelOffset;
};

const SolidCase kSolids[] = {
    {"Tetrahedron", 0, 4, 4, false, 0},    {"Octahedron", 1, 8, 6, false, 0},
    {"Icosahedron", 2, 20, 12, false, 0},  {"Dodecahedron", 3, 60, 32, true, 1},
    {"Cube", 4, 24, 14, true, 1},          {"Octahexacube", 5, 144, 74, true, 2},
    // Every index outside 0 to 5 falls back to the Octahedron.
    {"IndexSixIsOctahedron", 6, 8, 6, false, 0},
    {"IndexMinusOneIsOctahedron", -1, 8, 6, false, 0},
    {"RandomDomeIndexIsOctahedron", 99, 8, 6, false, 0},
    {"LowestIndexIsOctahedron", std::numeric_limits<int32_t>::min(), 8, 6, false, 0},
    {"HighestIndexIsOctahedron", std::numeric_limits<int32_t>::max(), 8, 6, false, 0},
};

class BaseSolidTable : public ::testing::TestWithParam<SolidCase> {};

TEST_P(BaseSolidTable, CountsSettingsAndOutwardCorners) {
  const SolidCase& c = GetParam();
  const BaseSolid solid = SelectBaseSolid(c.index);
  ASSERT_NE(solid.list, nullptr);
  EXPECT_EQ(solid.list->count, c.triangles);
  EXPECT_EQ(solid.projectCorners, c.projectCorners);
  EXPECT_EQ(solid.levelOffset, c.levelOffset);
  // Shared corners are bit-identical copies, so exact merging finds exactly the solid's points.
  EXPECT_EQ(ReferenceCollect(*solid.list, false).points.size(), std::size_t(c.distinctPoints));
  // The bound is the list's own count, so a list shorter than the row expects fails the count
  // check above without being read past its end.
  for (int32_t t = 0; t < solid.list->count; ++t) {
    const Triangle3D& tri = solid.list->triangles[t];
    EXPECT_TRUE(FacesOutward(tri.first, tri.second, tri.third)) << "triangle " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Geometry, BaseSolidTable, ::testing::ValuesIn(kSolids),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaseSolids, OutOfRangeIndicesShareTheOctahedronList) {
  const TriangleList* octahedron = SelectBaseSolid(kOctahedron).list;
  EXPECT_EQ(SelectBaseSolid(6).list, octahedron);
  EXPECT_EQ(SelectBaseSolid(-1).list, octahedron);
  // Without this, a selector that returned one list for every index would pass.
  EXPECT_NE(SelectBaseSolid(kTetrahedron).list, octahedron);
}

// The coordinates are the nearest doubles of the decimal literals, not closed forms such as 1/sqrt(3).
TEST(BaseSolids, TetrahedronFirstTriangleIsTheDecimalLiterals) {
  const double a = std::strtod("0.5773502692", nullptr);
  const Triangle3D& t = SelectBaseSolid(kTetrahedron).list->triangles[0];
  const double expected[9] = {-a, -a, a, a, a, a, -a, a, -a};
  const double actual[9] = {t.first.x, t.first.y, t.first.z, t.second.x, t.second.y,
                            t.second.z, t.third.x, t.third.y, t.third.z};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Bits(actual[i]), Bits(expected[i])) << "coordinate " << i;
  // The literal and 1/sqrt(3) differ by about 1e-11, far more than one rounding step, so a table
  // computed from the closed form fails here.
  EXPECT_NE(Bits(a), Bits(1.0 / std::sqrt(3.0)));
}

// Spot checks of literals that a transcription slip would change, one per irregular solid.
TEST(BaseSolids, IrregularSolidsKeepTheirTabulatedPoints) {
  struct Spot {
    int32_t solid, triangle, corner;
    // Kept as text so that strtod does the rounding at run time, independently of how the table's
    // own literals were compiled.
    const char *x, *y, *z;
  };
  const Spot spots[] = {
      {kIcosahedron, 19, 2, "-0.8506508084", "-0.5257311121", "0"},  // point 10, last corner of the list
      {kDodecahedron, 2, 1, "1.000000309", "0", "-0.190263669"},     // point 4
      {kDodecahedron, 59, 0, "-0.22327497", "-0.722533043", "-0.36019081"},  // point 31
      {kCube, 0, 0, "-1", "1", "1"},                                 // point 0
      {kOctahexacube, 0, 0, "0.002553538", "-0.771606227", "0.62973384"},   // point 0
      {kOctahexacube, 143, 2, "0.50013224", "-0.501408169", "-0.814470522"},  // point 73
      {kOctahexacube, 97, 2, "0.999581731", "0", "0"},                 // point 62
  };
  for (const Spot& s : spots) {
    const Triangle3D& t = SelectBaseSolid(s.solid).list->triangles[s.triangle];
    // Corner 0 is first, 1 is second and anything else third, so {kDodecahedron, 2, 1} reads the
    // second corner of the third triangle.
    const Vector3D& p = s.corner == 0 ? t.first : s.corner == 1 ? t.second : t.third;
    EXPECT_EQ(Bits(p.x), Bits(std::strtod(s.x, nullptr))) << s.solid << "/" << s.triangle;
    EXPECT_EQ(Bits(p.y), Bits(std::strtod(s.y, nullptr))) << s.solid << "/" << s.triangle;
    EXPECT_EQ(Bits(p.z), Bits(std::strtod(s.z, nullptr))) << s.solid << "/" << s.triangle;
  }
}

}  // namespace
