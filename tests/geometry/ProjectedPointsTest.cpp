// Points of the geodesic domes as the builder hands them to the host, to the last bit, against a table
// that does not come from this code: tests/geometry/projected_points.py rebuilt each dome from the
// base solids' decimal coordinates in exact rational arithmetic, rounding every operation to the
// nearest double as IEEE does (and checked the result against plain floating point), and printed the
// rows below. Each row's point is one whose bits change if the projection divides by the length instead
// of multiplying by its reciprocal.
#include <gtest/gtest.h>

#include "PluginSDK/tavixnew/geometry/BaseSolids.h"
#include "PluginSDK/tavixnew/geometry/DomeParameters.h"
#include "PluginSDK/tavixnew/geometry/MeshBuilder.h"
#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Bits;

// One row asks for one point of one dome: solid and division choose the dome, pointCount is
// checked against its size, and number picks the point whose coordinates expected gives.
struct ProjectedPoint {
  int32_t solid;
  int32_t division;
  // A closed triangle mesh around a sphere has T / 2 + 2 points for T triangles, and each split
  // multiplies T by four: the octahedron's 8 triangles become 128 after two splits, hence 66
  // points. The dodecahedron starts from 60 triangles, so its 32 points at division 1 mean no
  // split and its 482 at division 3 mean two.
  int32_t pointCount;  // of the whole dome
  int32_t number;      // in AddPoint order
  Vector3D expected;
};

// Three rows per dome, with a low, a middle and a high number, reach into different stretches of
// the point array. Hexadecimal literals name each double exactly. The last digit matters: the
// first cube row's z ends in 3bce, while the double nearest sqrt(1/2) ends in 3bcd.
const ProjectedPoint kProjectedPoints[] = {
    {kTetrahedron, 2, 34, 1, {-0x1.4cdbe52cccccep-2, -0x1.4cdbe52cccccep-2, 0x1.c6b19d12b6338p-1}},
    {kTetrahedron, 2, 34, 16, {0x1.c6b19d12b6338p-1, -0x1.4cdbe52cccccep-2, -0x1.4cdbe52cccccep-2}},
    {kTetrahedron, 2, 34, 30, {0x1.4cdbe52cccccep-2, -0x1.4cdbe52cccccep-2, -0x1.c6b19d12b6338p-1}},
    {kTetrahedron, 4, 514, 1, {-0x1.0c98da85b980ep-1, -0x1.0c98da85b980ep-1, 0x1.574ceb95971c7p-1}},
    {kTetrahedron, 4, 514, 260, {0x0.0p+0, -0x1.8f8b83c69a60bp-3, 0x1.f6297cff75cb0p-1}},
    {kTetrahedron, 4, 514, 513, {-0x1.e5d5e7e11ee03p-2, 0x1.3eb24f735aa7fp-1, -0x1.3eb24f735aa7fp-1}},
    {kOctahedron, 2, 66, 1, {0x1.87de2a6aea963p-2, 0x0.0p+0, 0x1.d906bcf328d46p-1}},
    {kOctahedron, 2, 66, 33, {-0x1.87de2a6aea963p-2, -0x1.d906bcf328d46p-1, 0x0.0p+0}},
    {kOctahedron, 2, 66, 65, {0x1.a20bd700c2c3ep-2, -0x1.a20bd700c2c3ep-2, -0x1.a20bd700c2c3ep-1}},
    {kOctahedron, 4, 1026, 1, {0x1.917a6bc29b42cp-4, 0x0.0p+0, 0x1.fd88da3d12525p-1}},
    {kOctahedron, 4, 1026, 520, {0x1.c7d8070e45f50p-1, -0x1.abb7c40045ae1p-3, 0x1.9e5368000b2f2p-2}},
    {kOctahedron, 4, 1026, 1025, {0x1.9366dcea02232p-4, -0x1.9366dcea02232p-4, -0x1.fb026c02d4945p-1}},
    {kIcosahedron, 1, 42, 1, {0x1.3c6ef372ac0e7p-2, 0x1.00000000233e1p-1, 0x1.9e3779b979455p-1}},
    {kIcosahedron, 1, 42, 26, {-0x1.9e3779b979455p-1, -0x1.3c6ef372ac0e7p-2, 0x1.00000000233e1p-1}},
    {kIcosahedron, 1, 42, 41, {-0x1.00000000233e1p-1, -0x1.9e3779b979455p-1, -0x1.3c6ef372ac0e7p-2}},
    {kIcosahedron, 4, 2562, 1, {0x1.03397e818941cp-1, 0x1.0d57cbb43b592p-4, 0x1.b83df8e740205p-1}},
    {kIcosahedron, 4, 2562, 1264, {0x1.d7f158fe28602p-2, 0x1.c2397197d5455p-1, -0x1.ea84bafbc58aep-4}},
    {kIcosahedron, 4, 2562, 2561, {-0x1.a77aef41837dep-1, -0x1.1a8d452f260b7p-1, -0x1.b43310a31d28ap-4}},
    {kDodecahedron, 1, 32, 4, {0x1.f6fa1beddb29ap-1, 0x0.0p+0, -0x1.7ecaf995b051ap-3}},
    {kDodecahedron, 1, 32, 17, {-0x1.2973dd4d7f544p-2, -0x1.e149fcb206109p-1, 0x1.6e496a3d65e3ep-3}},
    {kDodecahedron, 1, 32, 31, {-0x1.10f3001612be8p-2, -0x1.b9a422a1508fcp-1, -0x1.b8537c6eef2a5p-2}},
    {kDodecahedron, 3, 482, 1, {0x1.a0e9f9bdcc757p-1, 0x1.cab0b671995f7p-4, 0x1.239d6f18a05ffp-1}},
    {kDodecahedron, 3, 482, 241, {0x1.c939c6a8a672cp-2, -0x1.bdd32867e5a39p-1, 0x1.a5d01bbfc2f6fp-3}},
    {kDodecahedron, 3, 482, 481, {0x1.3906026009dd7p-3, -0x1.cc33627362e02p-1, -0x1.a4a4d4636fb64p-2}},
    {kCube, 3, 194, 2, {-0x1.0000000000000p-1, 0x1.0000000000000p-1, 0x1.6a09e667f3bcep-1}},
    {kCube, 3, 194, 109, {-0x1.0000000000000p-1, 0x1.6a09e667f3bcep-1, -0x1.0000000000000p-1}},
    {kCube, 3, 194, 193, {0x0.0p+0, -0x1.c9f25c5bfeddap-2, -0x1.c9f25c5bfeddap-1}},
    {kCube, 4, 770, 1, {-0x1.44258121a39fdp-1, 0x1.c8144f95c9fcap-2, 0x1.44258121a39fdp-1}},
    {kCube, 4, 770, 397, {-0x1.64ad76a96dd3dp-1, -0x1.9ebe0b65a30e8p-2, -0x1.2f2fd7def643dp-1}},
    {kCube, 4, 770, 769, {0x0.0p+0, -0x1.c11363aa377e6p-3, -0x1.f38a1afacbba8p-1}},
    {kOctahexacube, 2, 74, 0, {0x1.500d992b72492p-9, -0x1.8ca9a6adabd06p-1, 0x1.43bad3c8f2c63p-1}},
    {kOctahexacube, 2, 74, 34, {-0x1.69c92f7c6e0c2p-1, -0x1.6a4976ec4b2f2p-1, 0x1.c4b493a889e86p-9}},
    {kOctahexacube, 2, 74, 73, {0x1.da80f3b493e3bp-2, -0x1.dbb6da0b61240p-2, -0x1.825dfa98ab504p-1}},
    {kOctahexacube, 3, 290, 0, {0x1.500d992b72492p-9, -0x1.8ca9a6adabd06p-1, 0x1.43bad3c8f2c63p-1}},
    {kOctahexacube, 3, 290, 127, {0x1.500d992b72492p-9, 0x1.8ca9a6adabd06p-1, -0x1.43bad3c8f2c63p-1}},
    {kOctahexacube, 3, 290, 287, {0x1.da80f3b493e3bp-2, -0x1.dbb6da0b61240p-2, -0x1.825dfa98ab504p-1}},
};

// Builds the dome anew for each row, so a row's result rests on no earlier row. A failed ASSERT
// ends the test with the later rows unchecked, while a failed EXPECT lets them run.
TEST(ProjectedPoints, MatchTheIndependentlyComputedBits) {
  for (const ProjectedPoint& row : kProjectedPoints) {
    SCOPED_TRACE(testing::Message() << "solid " << row.solid << ", division " << row.division << ", point "
                                    << row.number);
    DomeMesh mesh;
    // The ones are the three scales, which suit expected points that lie on the unit sphere. The
    // casts are needed because braces refuse to narrow a non-constant int32_t to double; the
    // conversion itself is exact.
    const DomeParameters parameters{15, double(row.division), double(row.solid), 1, 1, 1, 0};
    ASSERT_TRUE(BuildDome(parameters, mesh));
    // Checked before the point is read: in each row number is below pointCount, so a matching
    // count puts the index among the dome's points.
    ASSERT_EQ(mesh.pointCount, row.pointCount);
    const Vector3D& got = mesh.points[std::size_t(row.number)];
    // Comparing bits tells -0.0 from 0.0, which a plain comparison of doubles would not, and
    // allows no rounding slack, where EXPECT_DOUBLE_EQ accepts four units in the last place.
    // Hexadecimal output makes a difference in the last bit visible in the message.
    EXPECT_EQ(Bits(got.x), Bits(row.expected.x)) << std::hexfloat << got.x << " against " << row.expected.x;
    EXPECT_EQ(Bits(got.y), Bits(row.expected.y)) << std::hexfloat << got.y << " against " << row.expected.y;
    EXPECT_EQ(Bits(got.z), Bits(row.expected.z)) << std::hexfloat << got.z << " against " << row.expected.z;
  }
}

}  // namespace
