#include "PluginSDK/tavixnew/geometry/MeshBuilder.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Host/HostKit/MeshCollector.h"
#include "PluginSDK/tavixnew/geometry/RandomDome.h"
#include "PluginSDK/tavixnew/geometry/Subdivision.h"
#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Bits;
using geometry_test::FacesOutward;
using geometry_test::ReferenceCollect;
using geometry_test::ReferenceMesh;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

DomeParameters Geodesic(double platonic, double division) { return DomeParameters{15, division, platonic, 1, 1, 1, 0}; }
DomeParameters Random(double points, double rand) { return DomeParameters{points, 2, 99, 1, 1, 1, rand}; }

bool SameBits(const MeshPoint& a, const Vector3D& b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

class MeshBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    FixRandomSeed(4242);
    SetRelaxStep(0.01);
  }
  void TearDown() override {
    UseClockSeed();
    SetRelaxStep(0.01);
    EXPECT_EQ(LiveWorkingLists(), 0) << "every working list is released before BuildMesh returns";
  }
  int32_t Build(const DomeParameters& parameters) {
    collector.Reset();
    return BuildMesh(parameters, collector.Table());
  }
  const CollectedMesh& mesh() const { return collector.Mesh(); }
  MeshCollector collector;
};

struct CountCase {
  int32_t solid;
  int32_t points[5], triangles[5];  // divisions 0 to 4
};

const CountCase kCounts[] = {
    {kTetrahedron, {4, 10, 34, 130, 514}, {4, 16, 64, 256, 1024}},
    {kOctahedron, {6, 18, 66, 258, 1026}, {8, 32, 128, 512, 2048}},
    {kIcosahedron, {12, 42, 162, 642, 2562}, {20, 80, 320, 1280, 5120}},
    {kDodecahedron, {32, 32, 122, 482, 1922}, {60, 60, 240, 960, 3840}},
    {kCube, {14, 14, 50, 194, 770}, {24, 24, 96, 384, 1536}},
    {kOctahexacube, {74, 74, 74, 290, 1154}, {144, 144, 144, 576, 2304}},
};

// Every dome of the dialog's ranges: counts, a well-formed call sequence, outward triangles, a closed
// surface (points = triangles / 2 + 2), and exactly the numbering of the plain linear-scan collection.
TEST_F(MeshBuilder, EveryDialogGeodesicDomeHasItsCountsAndTheReferenceNumbering) {
  for (const CountCase& c : kCounts) {
    const BaseSolid solid = SelectBaseSolid(c.solid);
    for (int32_t division = 0; division <= 4; ++division) {
      SCOPED_TRACE(::testing::Message() << "solid " << c.solid << " division " << division);
      ASSERT_EQ(Build(Geodesic(c.solid, division)), 0);
      ASSERT_TRUE(collector.WellFormed());
      ASSERT_EQ(int32_t(mesh().points.size()), c.points[division]);
      ASSERT_EQ(int32_t(mesh().triangles.size()), c.triangles[division]);
      EXPECT_EQ(c.points[division], c.triangles[division] / 2 + 2);

      const int32_t levels = division - solid.levelOffset;
      const TriangleList* list = SubdivideSolid(solid.list, levels, solid.projectCorners);
      const ReferenceMesh reference = ReferenceCollect(*list, solid.projectCorners && levels == 0);
      if (list != solid.list) ReleaseWorkingList(list);
      int32_t wrongPoints = 0, wrongCorners = 0, inward = 0;
      for (std::size_t i = 0; i < mesh().points.size(); ++i) wrongPoints += !SameBits(mesh().points[i], reference.points[i]);
      for (std::size_t t = 0; t < mesh().triangles.size(); ++t) {
        const MeshTriangle& tri = mesh().triangles[t];
        wrongCorners += tri.first != reference.corners[3 * t] || tri.second != reference.corners[3 * t + 1] ||
                        tri.third != reference.corners[3 * t + 2];
        const Vector3D& a = reference.points[std::size_t(tri.first)];
        const Vector3D& b = reference.points[std::size_t(tri.second)];
        const Vector3D& d = reference.points[std::size_t(tri.third)];
        inward += !FacesOutward(a, b, d);
      }
      EXPECT_EQ(wrongPoints, 0);
      EXPECT_EQ(wrongCorners, 0);
      EXPECT_EQ(inward, 0);
    }
  }
}

TEST_F(MeshBuilder, OctahedronDivisionOneStartsWithTheTabulatedTriangles) {
  ASSERT_EQ(Build(Geodesic(kOctahedron, 1)), 0);
  double p;
  const uint64_t pBits = 0x3FE6A09E667F3BCCull;
  std::memcpy(&p, &pBits, sizeof p);
  const Vector3D points[6] = {{0, 0, 1}, {p, 0, p}, {0, p, p}, {1, 0, 0}, {p, p, 0}, {0, 1, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(SameBits(mesh().points[std::size_t(i)], points[i])) << i;
  const int32_t corners[12] = {0, 1, 2, 1, 3, 4, 2, 1, 4, 2, 4, 5};
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(mesh().triangles[std::size_t(t)].first, corners[3 * t]) << t;
    EXPECT_EQ(mesh().triangles[std::size_t(t)].second, corners[3 * t + 1]) << t;
    EXPECT_EQ(mesh().triangles[std::size_t(t)].third, corners[3 * t + 2]) << t;
  }
}

// Below zero levels the solid goes out flat as tabulated; at exactly zero every point is projected.
TEST_F(MeshBuilder, ProjectingSolidsAreFlatBelowZeroLevelsAndRoundAtZero) {
  struct Case {
    int32_t solid;
    double division;
    bool projected;
  };
  const Case cases[] = {{kDodecahedron, 0, false}, {kDodecahedron, 1, true}, {kCube, 0, false}, {kCube, 1, true},
                        {kOctahexacube, 0, false}, {kOctahexacube, 1, false}, {kOctahexacube, 2, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(Build(Geodesic(c.solid, c.division)), 0);
    const ReferenceMesh reference = ReferenceCollect(*SelectBaseSolid(c.solid).list, c.projected);
    ASSERT_EQ(mesh().points.size(), reference.points.size());
    int32_t wrong = 0;
    for (std::size_t i = 0; i < reference.points.size(); ++i) wrong += !SameBits(mesh().points[i], reference.points[i]);
    EXPECT_EQ(wrong, 0) << c.solid << " division " << c.division;
  }
  ASSERT_EQ(Build(Geodesic(kCube, 0)), 0);
  EXPECT_TRUE(SameBits(mesh().points[0], Vector3D{-1, 1, 1}));
}

// Parameter values that must give the same mesh as another value: truncation toward zero, the
// Octahedron fallback, and scales that only touch the coordinates.
TEST_F(MeshBuilder, EquivalentParametersGiveTheSameMesh) {
  struct Case {
    const char* why;
    DomeParameters parameters, same;
  };
  const Case cases[] = {
      {"division 2.9 truncates to 2", Geodesic(kIcosahedron, 2.9), Geodesic(kIcosahedron, 2)},
      {"platonic 98.9 is index 98, the Octahedron", Geodesic(98.9, 2), Geodesic(kOctahedron, 2)},
      {"platonic 99.5 is index 99, the Octahedron", Geodesic(99.5, 2), Geodesic(kOctahedron, 2)},
      {"platonic 5.9 truncates to the Octahexacube", Geodesic(5.9, 3), Geodesic(kOctahexacube, 3)},
      {"platonic -0.5 truncates to the Tetrahedron", Geodesic(-0.5, 2), Geodesic(kTetrahedron, 2)},
      {"platonic 6 is the Octahedron", Geodesic(6, 2), Geodesic(kOctahedron, 2)},
      {"platonic -1 is the Octahedron", Geodesic(-1, 2), Geodesic(kOctahedron, 2)},
      {"platonic NaN is the Octahedron", Geodesic(kNaN, 2), Geodesic(kOctahedron, 2)},
      {"platonic +inf is the Octahedron", Geodesic(kInf, 2), Geodesic(kOctahedron, 2)},
      {"platonic 1e300 is the Octahedron", Geodesic(1e300, 2), Geodesic(kOctahedron, 2)},
      {"division -1 makes no level", Geodesic(kIcosahedron, -1), Geodesic(kIcosahedron, 0)},
      {"division -0.5 truncates to 0", Geodesic(kCube, -0.5), Geodesic(kCube, 0)},
      {"division -inf makes no level", Geodesic(kCube, -kInf), Geodesic(kCube, 0)},
      {"division -1e300 makes no level", Geodesic(kIcosahedron, -1e300), Geodesic(kIcosahedron, 0)},
      {"division -0 is 0", Geodesic(kDodecahedron, -0.0), Geodesic(kDodecahedron, 0)},
      {"points and rand do not touch a geodesic dome", DomeParameters{kNaN, 2, 0, 1, 1, 1, kNaN}, Geodesic(0, 2)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Build(c.same), 0) << c.why;
    const CollectedMesh expected = mesh();
    ASSERT_EQ(Build(c.parameters), 0) << c.why;
    ASSERT_TRUE(collector.WellFormed()) << c.why;
    ASSERT_EQ(mesh().points.size(), expected.points.size()) << c.why;
    ASSERT_EQ(mesh().triangles.size(), expected.triangles.size()) << c.why;
    int32_t wrong = 0;
    for (std::size_t i = 0; i < expected.points.size(); ++i) {
      wrong += Bits(mesh().points[i].x) != Bits(expected.points[i].x) || Bits(mesh().points[i].y) != Bits(expected.points[i].y) ||
               Bits(mesh().points[i].z) != Bits(expected.points[i].z);
    }
    for (std::size_t t = 0; t < expected.triangles.size(); ++t) {
      wrong += mesh().triangles[t].first != expected.triangles[t].first ||
               mesh().triangles[t].second != expected.triangles[t].second ||
               mesh().triangles[t].third != expected.triangles[t].third;
    }
    EXPECT_EQ(wrong, 0) << c.why;
  }
}

TEST_F(MeshBuilder, ScalesApplyToCoordinatesOnly) {
  ASSERT_EQ(Build(Geodesic(kIcosahedron, 2)), 0);
  const CollectedMesh unit = mesh();
  ASSERT_EQ(Build(DomeParameters{15, 2, kIcosahedron, 2, -1, 0.5, 0}), 0);
  ASSERT_EQ(mesh().points.size(), unit.points.size());
  for (std::size_t i = 0; i < unit.points.size(); ++i) {
    EXPECT_EQ(mesh().points[i].x, unit.points[i].x * 2) << i;
    EXPECT_EQ(mesh().points[i].y, -unit.points[i].y) << i;  // mirrored ...
    EXPECT_EQ(mesh().points[i].z, unit.points[i].z * 0.5) << i;
  }
  for (std::size_t t = 0; t < unit.triangles.size(); ++t) {  // ... with the corner order kept
    EXPECT_EQ(mesh().triangles[t].first, unit.triangles[t].first);
    EXPECT_EQ(mesh().triangles[t].third, unit.triangles[t].third);
  }
}

TEST_F(MeshBuilder, HostAnswersDecideTheResult) {
  collector.SetBeginAnswer(5);
  EXPECT_EQ(Build(Geodesic(kOctahedron, 1)), 5);
  ASSERT_EQ(collector.Calls().size(), 1u);
  EXPECT_EQ(collector.Calls()[0].kind, MeshCallKind::BeginMesh);
  EXPECT_EQ(mesh().beginCounts[0], 18);
  EXPECT_EQ(mesh().beginCounts[3], 18);
  EXPECT_TRUE(mesh().points.empty());

  collector.SetBeginAnswer(0);
  collector.SetEndAnswer(-7);
  EXPECT_EQ(Build(Random(15, 0)), -7);
  EXPECT_TRUE(collector.WellFormed());
  EXPECT_TRUE(mesh().trianglesEnded && mesh().ended);

  // The module reads the handle and the five functions, and writes nothing into the host's table.
  const auto* bytes = reinterpret_cast<const uint8_t*>(collector.Table());
  int32_t changed = 0;
  for (std::size_t offset : {0u, 12u, 20u, 31u, 36u, 67u, 72u, 151u}) changed += bytes[offset] != kHostFill;
  EXPECT_EQ(changed, 0);
}

TEST_F(MeshBuilder, RandomDomeHandsOverItsPointsAndHull) {
  for (double points : {4.0, 15.0, 15.9, 99.0}) {
    ASSERT_EQ(Build(Random(points, 0)), 0) << points;
    ASSERT_TRUE(collector.WellFormed());
    const int32_t n = int32_t(points);
    ASSERT_EQ(int32_t(mesh().points.size()), n);
    EXPECT_EQ(int32_t(mesh().triangles.size()), 2 * n - 4);
    for (const MeshPoint& p : mesh().points) EXPECT_NEAR(std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z), 1.0, 1e-15);
  }
}

// The iteration count: integer quotient, then the double division, then truncation. rand 20 with
// 100 points gives 2000 / 2001, no iteration: the start points as drawn, the step untouched.
TEST_F(MeshBuilder, RandIsTheIterationCount) {
  ASSERT_EQ(Build(Random(100, 20)), 0);
  EXPECT_EQ(RelaxStep(), 0.01);
  const CollectedMesh unrelaxed = mesh();
  ASSERT_EQ(Build(Random(100, kInf)), 0);
  EXPECT_EQ(RelaxStep(), 0.01);
  ASSERT_EQ(mesh().points.size(), 100u);
  int32_t moved = 0;
  for (std::size_t i = 0; i < 100; ++i) {
    moved += Bits(mesh().points[i].x) != Bits(unrelaxed.points[i].x) || Bits(mesh().points[i].y) != Bits(unrelaxed.points[i].y) ||
             Bits(mesh().points[i].z) != Bits(unrelaxed.points[i].z);
  }
  EXPECT_EQ(moved, 0);
  // 15 points, rand 20: 13333 / 2001 gives 6 iterations, so the step moves by at most 2^6.
  ASSERT_EQ(Build(Random(15, 20)), 0);
  const double ratio = std::log2(RelaxStep() / 0.01);
  EXPECT_NE(ratio, 0.0);
  EXPECT_LE(std::fabs(ratio), 6.0);
}

// Every parameter at the values a scene file can hold: a defined answer, a refusal being 0 with no
// host call. ASan and UBSan (float-cast-overflow included) watch the same cases.
TEST_F(MeshBuilder, AnyDoubleInAnyParameterGivesADefinedAnswer) {
  struct Case {
    const char* why;
    DomeParameters parameters;
    int32_t points, triangles;  // -1: refused
  };
  const Case cases[] = {
      {"division NaN is refused", Geodesic(kIcosahedron, kNaN), -1, -1},
      {"division +inf is refused", Geodesic(kIcosahedron, kInf), -1, -1},
      {"division 1e300 is refused", Geodesic(kOctahedron, 1e300), -1, -1},
      {"division 7: the largest Icosahedron", Geodesic(kIcosahedron, 7), 163842, 327680},
      {"division 8: beyond the triangle bound", Geodesic(kIcosahedron, 8), -1, -1},
      {"division 8: the Tetrahedron still fits", Geodesic(kTetrahedron, 8), 131074, 262144},
      {"division 9 on the Tetrahedron is refused", Geodesic(kTetrahedron, 9), -1, -1},
      {"division 31.9 is refused", Geodesic(kOctahexacube, 31.9), -1, -1},
      {"division 5 on the Icosahedron grows the storage", Geodesic(kIcosahedron, 5), 10242, 20480},
      {"points NaN is refused", Random(kNaN, 0), -1, -1},
      {"points +inf is refused", Random(kInf, 0), -1, -1},
      {"points -inf is refused", Random(-kInf, 0), -1, -1},
      {"points 1e300 is refused", Random(1e300, 0), -1, -1},
      {"points 0 is refused", Random(0, 0), -1, -1},
      {"points -0 is refused", Random(-0.0, 0), -1, -1},
      {"points -1 is refused", Random(-1, 0), -1, -1},
      {"points 0.99 is refused", Random(0.99, 0), -1, -1},
      {"points 1 is one point", Random(1, 0), 1, 0},
      {"points 2 are two points", Random(2, 0), 2, 0},
      {"points 3 are a two-sided triangle", Random(3, 0), 3, 2},
      {"points past the largest random dome are refused", Random(kMaxRandomPoints + 1, 20), -1, -1},
      {"the largest random dome", Random(kMaxRandomPoints + 0.5, 20), kMaxRandomPoints, 2 * kMaxRandomPoints - 4},
      {"rand NaN is refused", Random(15, kNaN), -1, -1},
      {"rand -1 relaxes as rand 0", Random(15, -1), 15, 26},
      {"rand -0.01 divides by zero: relaxes as rand 0", Random(15, -0.01), 15, 26},
      {"rand -inf means no iteration", Random(15, -kInf), 15, 26},
      {"rand 1e300 means no iteration", Random(15, 1e300), 15, 26},
      {"rand -0 is rand 0", Random(15, -0.0), 15, 26},
      {"scale NaN gives NaN coordinates", DomeParameters{15, 2, 0, kNaN, 1, 1, 0}, 34, 64},
      {"scale inf and 1e300", DomeParameters{15, 2, 0, kInf, 1e300, -kInf, 0}, 34, 64},
      {"scale 0 and -0", DomeParameters{15, 2, 0, 0.0, -0.0, 1, 0}, 34, 64},
  };
  for (const Case& c : cases) {
    const int32_t result = Build(c.parameters);
    EXPECT_EQ(result, 0) << c.why;
    if (c.points < 0) {
      EXPECT_TRUE(collector.Calls().empty()) << c.why;
      continue;
    }
    EXPECT_TRUE(collector.WellFormed()) << c.why;
    EXPECT_EQ(int32_t(mesh().points.size()), c.points) << c.why;
    EXPECT_EQ(int32_t(mesh().triangles.size()), c.triangles) << c.why;
    int32_t outOfRange = 0;
    for (const MeshTriangle& t : mesh().triangles) {
      for (int32_t corner : {t.first, t.second, t.third}) outOfRange += corner < 0 || corner >= c.points;
    }
    EXPECT_EQ(outOfRange, 0) << c.why;
  }
  ASSERT_EQ(Build(DomeParameters{15, 2, 0, kNaN, kInf, 0.0, 0}), 0);
  EXPECT_TRUE(std::isnan(mesh().points[0].x));
  EXPECT_TRUE(std::isinf(mesh().points[0].y));
}

TEST_F(MeshBuilder, FailedWorkingListIsRefusedWithoutHostCalls) {
  for (int32_t successes : {0, 1, 2, 3}) {
    FailWorkingListAllocationAfter(successes);
    EXPECT_EQ(Build(Geodesic(kIcosahedron, 3)), 0);
    FailWorkingListAllocationAfter(-1);
    EXPECT_TRUE(collector.Calls().empty()) << successes;
    EXPECT_EQ(LiveWorkingLists(), 0) << successes;
  }
  EXPECT_EQ(Build(Geodesic(kIcosahedron, 3)), 0);
  EXPECT_EQ(mesh().triangles.size(), 1280u);
}

}  // namespace
