#include "PluginSDK/tavixnew/geometry/RandomDome.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Bits;
using geometry_test::FacesOutward;
using geometry_test::SameBits;

std::vector<Vector3D> PointsOf(const DomeMesh& mesh, int32_t n) {
  return std::vector<Vector3D>(mesh.points.begin(), mesh.points.begin() + n);
}

// Each test starts from the state a freshly loaded module has, with a fixed seed.
class RandomDome : public ::testing::Test {
 protected:
  void SetUp() override {
    FixRandomSeed(12345);
    SetRelaxStep(0.01);
  }
  void TearDown() override {
    UseClockSeed();
    SetRelaxStep(0.01);
  }
  DomeMesh mesh;
};

TEST_F(RandomDome, HelpersFollowTheirFormulas) {
  const Vector3D a{1, 2, 3}, b{-2, 0.5, 4}, c{0.25, -1, 2}, d{3, 3, -1};
  EXPECT_EQ(Dot(a, b), (1 * -2 + 2 * 0.5) + 3 * 4);
  EXPECT_EQ(Length(Vector3D{3, 4, 12}), 13.0);
  EXPECT_EQ(Distance(a, Vector3D{4, 6, 15}), 13.0);
  EXPECT_EQ(CrossZ(a, b, c), (-3 * -3) - (-0.75 * -1.5));
  // The determinant of the rows b - a, c - a, d - a.
  using geometry_test::Cross;
  using geometry_test::Minus;
  EXPECT_DOUBLE_EQ(SignedVolume(a, b, c, d), geometry_test::Dot3(Cross(Minus(b, a), Minus(c, a)), Minus(d, a)));
  EXPECT_LT(SignedVolume(Vector3D{0, 0, 0}, Vector3D{1, 0, 0}, Vector3D{0, 1, 0}, Vector3D{0, 0, -1}), 0.0);

  // Pairs (0,1), (0,2), (1,2) in that order.
  const Vector3D three[3] = {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}};
  const double s = std::sqrt(5.0), k = 1.0 / ((s * s) * s);
  EXPECT_EQ(PotentialEnergy(three, 3), (0.5 + 1 / s) + 1 / s);
  Vector3D forces[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};  // overwritten, not added to
  RepulsionForces(three, 3, forces);
  EXPECT_TRUE(SameBits(forces[0], Vector3D{0.25 + k, -2 * k, 0}));
  EXPECT_TRUE(SameBits(forces[1], Vector3D{-0.25 - k, -2 * k, 0}));
  EXPECT_TRUE(SameBits(forces[2], Vector3D{0, 4 * k, 0}));
}

TEST_F(RandomDome, RandomUnitRunsOverTheGeneratorsRange) {
  double lowest = 2, highest = -2;
  for (int i = 0; i < 200000; ++i) {
    const double u = RandomUnit();
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  EXPECT_EQ(lowest, -16383 / 16383.5);
  EXPECT_EQ(highest, 16384 / 16383.5);
}

// With no iteration the points are the normalised start draws. The generator is the classic
// 15-bit linear congruential one, so a seed gives the same dome on every build of the module.
TEST_F(RandomDome, NoIterationKeepsTheNormalisedStartPoints) {
  ASSERT_TRUE(DistributePoints(20, 0, mesh));
  uint32_t state = 12345;
  auto draw = [&state] {
    state = state * 214013u + 2531011u;
    return 2 * ((int32_t((state >> 16) & 0x7FFF) - 16383) / 16383.5);
  };
  for (int32_t i = 0; i < 20; ++i) {
    const double x = draw(), y = draw(), z = draw();
    const double len = std::sqrt((x * x + y * y) + z * z);
    EXPECT_TRUE(SameBits(mesh.points[std::size_t(i)], Vector3D{x / len, y / len, z / len})) << i;
  }
  EXPECT_EQ(RelaxStep(), 0.01);
}

TEST_F(RandomDome, RelaxationLowersTheEnergyAndKeepsPointsOnTheSphere) {
  ASSERT_TRUE(DistributePoints(30, 0, mesh));
  const double start = PotentialEnergy(mesh.points.data(), 30);
  ASSERT_TRUE(DistributePoints(30, 2000, mesh));
  EXPECT_LT(PotentialEnergy(mesh.points.data(), 30), start);
  for (int32_t i = 0; i < 30; ++i) EXPECT_NEAR(Length(mesh.points[std::size_t(i)]), 1.0, 1e-15) << i;
}

// One point never lowers its (zero) energy: a trial of equal energy is rejected, the step halves every
// iteration and the run ends at the first step below 1e-10.
TEST_F(RandomDome, EqualEnergyIsRejectedAndATinyStepEndsTheRun) {
  ASSERT_TRUE(DistributePoints(1, 3, mesh));
  EXPECT_EQ(RelaxStep(), 0.01 / 8);
  SetRelaxStep(0.01);
  ASSERT_TRUE(DistributePoints(1, 1000000, mesh));
  EXPECT_EQ(RelaxStep(), std::ldexp(0.01, -27));
}

TEST_F(RandomDome, TheStepCarriesOverToTheNextBuild) {
  ASSERT_TRUE(BuildRandomDome(15, 40, mesh));
  const double afterFirst = RelaxStep();
  EXPECT_NE(afterFirst, 0.01);
  ASSERT_TRUE(BuildRandomDome(15, 40, mesh));
  const std::vector<Vector3D> second = PointsOf(mesh, 15);
  const double afterSecond = RelaxStep();
  // The same build started explicitly from the first build's step gives the same points ...
  SetRelaxStep(afterFirst);
  ASSERT_TRUE(BuildRandomDome(15, 40, mesh));
  EXPECT_EQ(RelaxStep(), afterSecond);
  for (int32_t i = 0; i < 15; ++i) EXPECT_TRUE(SameBits(mesh.points[std::size_t(i)], second[std::size_t(i)])) << i;
  // ... and one reset to 0.01 does not.
  SetRelaxStep(0.01);
  ASSERT_TRUE(BuildRandomDome(15, 40, mesh));
  EXPECT_FALSE(SameBits(mesh.points[0], second[0]));
}

TEST_F(RandomDome, GeneralPositionGivesTwoNMinusFourOutwardTriangles) {
  for (int32_t n : {4, 5, 15, 60, 99}) {
    ASSERT_TRUE(BuildRandomDome(n, 200000 / n / 101, mesh)) << n;  // the iterations of rand 1
    EXPECT_EQ(mesh.pointCount, n);
    EXPECT_EQ(mesh.triangleCount, 2 * n - 4) << n;
    std::vector<int32_t> uses(std::size_t(n), 0);
    for (int32_t t = 0; t < mesh.triangleCount; ++t) {
      const IndexTriangle& tri = mesh.triangles[std::size_t(t)];
      EXPECT_TRUE(FacesOutward(mesh.points[std::size_t(tri.first)], mesh.points[std::size_t(tri.second)],
                               mesh.points[std::size_t(tri.third)]))
          << n << " triangle " << t;
      ++uses[std::size_t(tri.first)], ++uses[std::size_t(tri.second)], ++uses[std::size_t(tri.third)];
    }
    for (int32_t i = 0; i < n; ++i) EXPECT_GE(uses[std::size_t(i)], 3) << n << " point " << i << " is a hull corner";
    if (n == 4) {
      // A tetrahedron: every point in three of the four triangles.
      for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(uses[std::size_t(i)], 3);
    }
  }
}

}  // namespace
