/*
 * Feeds parameter records to BuildDome and checks the resulting mesh against hand-worked counts,
 * known equal records and slow reference algorithms. Geodesic and Random make the records, the
 * fixture's Build runs them and copies out the counted part of the mesh, and the tests compare
 * that copy, mostly bit for bit. The fixture's DomeMesh is reused between builds within a test, so
 * leftovers from a larger or earlier mesh would show up in the next one. A result that must
 * outlive the next Build has to be copied from mesh() first. The count of live working lists and
 * the forced allocation failure live outside the fixture, so a test must leave both as it found
 * them.
 */
#include "PluginSDK/tavixnew/geometry/MeshBuilder.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "PluginSDK/tavixnew/geometry/RandomDome.h"
#include "PluginSDK/tavixnew/geometry/Subdivision.h"
#include "tests/geometry/GeometryTestSupport.h"
#include "tests/geometry/ReferenceRelax.h"

namespace {

using geometry_test::Bits;
using geometry_test::FacesOutward;
using geometry_test::ReferenceCollect;
using geometry_test::ReferenceMesh;
using geometry_test::SameBits;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The record's order is points, division, platonic, three scales, rand. The 15 points here are
// filler, since a geodesic dome ignores them.
DomeParameters Geodesic(double platonic, double division) { return DomeParameters{15, division, platonic, 1, 1, 1, 0}; }
// Platonic exactly 99 is what asks for a random dome: 98.9 and 99.5 both give the Octahedron in
// the tests below, so the choice has to be made on the double, before truncation. Division 2 is
// filler.
DomeParameters Random(double points, double rand) { return DomeParameters{points, 2, 99, 1, 1, 1, rand}; }

// The built mesh's points and corners, as many as it counts.
struct Built {
  // Vectors sized to the counts, so size() can be compared directly; the DomeMesh's own vectors
  // are storage and may be longer than what is in use.
  std::vector<Vector3D> points;
  std::vector<IndexTriangle> triangles;
};

class MeshBuilder : public ::testing::Test {
 protected:
  // Runs after each test of the fixture, so a list leaked on a refused or failed build is caught
  // too, as is one that a test took from SubdivideSolid itself and did not give back.
  void TearDown() override {
    EXPECT_EQ(LiveWorkingLists(), 0) << "every working list is released before BuildDome returns";
  }
  // True when built; the mesh copied out either way (a refused build leaves it empty).
  bool Build(const DomeParameters& parameters) {
    const bool built = BuildDome(parameters, dome);
    // Copies up to the counts, not to the end of the storage, where entries of an earlier and
    // larger dome may remain.
    built_.points.assign(dome.points.begin(), dome.points.begin() + dome.pointCount);
    built_.triangles.assign(dome.triangles.begin(), dome.triangles.begin() + dome.triangleCount);
    return built;
  }
  const Built& mesh() const { return built_; }
  DomeMesh dome;
  Built built_;
};

// The sizes are compared first, so that both memcmp calls read within either mesh. Comparing bytes
// is stricter than ==: 0 and -0 differ, while a NaN equals the same NaN.
bool SameMesh(const Built& a, const Built& b) {
  return a.points.size() == b.points.size() && a.triangles.size() == b.triangles.size() &&
         std::memcmp(a.points.data(), b.points.data(), a.points.size() * sizeof(Vector3D)) == 0 &&
         std::memcmp(a.triangles.data(), b.triangles.data(), a.triangles.size() * sizeof(IndexTriangle)) == 0;
}

// Expected sizes of one solid, indexed by the truncated division.
struct CountCase {
  int32_t solid;
  int32_t points[5], triangles[5];  // divisions 0 to 4
};

// Each level splits a triangle into four, so a row grows by 4 once splitting starts: 20, 80, 320
// for the Icosahedron. Rows that begin with repeats belong to solids with a level offset: the
// Octahexacube's offset is 2, so divisions 0, 1 and 2 mean levels -2, -1 and 0, all with 144
// triangles.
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
      ASSERT_TRUE(Build(Geodesic(c.solid, division)));
      ASSERT_EQ(int32_t(mesh().points.size()), c.points[division]);
      ASSERT_EQ(int32_t(mesh().triangles.size()), c.triangles[division]);
      // Checks the table itself. In a closed triangle surface each edge is shared by two faces, so
      // E = 3F / 2, and V - E + F = 2 gives V = F / 2 + 2: 320 triangles need 162 points.
      EXPECT_EQ(c.points[division], c.triangles[division] / 2 + 2);

      const int32_t levels = division - solid.levelOffset;
      // Repeats the subdivision outside BuildDome, so that the reference numbers the same
      // triangles in the same order.
      const TriangleList* list = SubdivideSolid(solid.list, levels, solid.projectCorners);
      const ReferenceMesh reference = ReferenceCollect(*list, solid.projectCorners && levels == 0);
      // The reference holds copies of the points, so the list can go now. With no level to make,
      // the result may be the solid's own table, which is not a working list and must not be
      // released.
      if (list != solid.list) ReleaseWorkingList(list);
      // Mismatches are summed and checked once per dome, so a broken numbering gives one failure,
      // not thousands.
      int32_t wrongPoints = 0, wrongCorners = 0, inward = 0;
      for (std::size_t i = 0; i < mesh().points.size(); ++i) wrongPoints += !SameBits(mesh().points[i], reference.points[i]);
      for (std::size_t t = 0; t < mesh().triangles.size(); ++t) {
        const IndexTriangle& tri = mesh().triangles[t];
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
  ASSERT_TRUE(Build(Geodesic(kOctahedron, 1)));
  double p;
  // The coordinate of an edge midpoint pushed out to the sphere, about 0.7071. It is given as bits
  // because the comparison is exact: a result one unit in the last place away fails.
  const uint64_t pBits = 0x3FE6A09E667F3BCCull;
  std::memcpy(&p, &pBits, sizeof p);
  const Vector3D points[6] = {{0, 0, 1}, {p, 0, p}, {0, p, p}, {1, 0, 0}, {p, p, 0}, {0, 1, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(SameBits(mesh().points[std::size_t(i)], points[i])) << i;
  // The four parts of the first face: the one at each corner, with the middle one third. Points
  // are numbered on first use, so the first triangle brings in 0, 1, 2, the second adds 3 and 4,
  // the middle one adds none and the last adds 5.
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
    ASSERT_TRUE(Build(Geodesic(c.solid, c.division)));
    // The unsplit table serves as the reference because all these cases have zero levels or fewer.
    const ReferenceMesh reference = ReferenceCollect(*SelectBaseSolid(c.solid).list, c.projected);
    ASSERT_EQ(mesh().points.size(), reference.points.size());
    int32_t wrong = 0;
    for (std::size_t i = 0; i < reference.points.size(); ++i) wrong += !SameBits(mesh().points[i], reference.points[i]);
    EXPECT_EQ(wrong, 0) << c.solid << " division " << c.division;
  }
  ASSERT_TRUE(Build(Geodesic(kCube, 0)));
  // This corner has length sqrt(3), so it shows directly, without the reference, that nothing was
  // projected.
  EXPECT_TRUE(SameBits(mesh().points[0], Vector3D{-1, 1, 1}));
}

// Parameter values that must give the same mesh as another value: truncation toward zero, the
// Octahedron fallback, and scales that only touch the coordinates.
TEST_F(MeshBuilder, EquivalentParametersGiveTheSameMesh) {
  struct Case {
    const char* why;
    DomeParameters parameters, same;
  };
  // Values such as 1e300 or NaN have no int32_t equivalent, and casting them is undefined in C++,
  // so they need an answer before any cast. For platonic that answer is the Octahedron; for a
  // hugely negative division it is no level at all.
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
    ASSERT_TRUE(Build(c.same)) << c.why;
    // A copy, not a reference: the next Build overwrites what mesh() refers to.
    const Built expected = mesh();
    ASSERT_TRUE(Build(c.parameters)) << c.why;
    EXPECT_TRUE(SameMesh(mesh(), expected)) << c.why;
  }
}

// The scales are the hand-off's: the mesh keeps its unit points whatever they are, NaN included.
TEST_F(MeshBuilder, ScalesLeaveTheMeshUnscaled) {
  ASSERT_TRUE(Build(Geodesic(kIcosahedron, 2)));
  const Built unit = mesh();
  ASSERT_TRUE(Build(DomeParameters{15, 2, kIcosahedron, 2, -1, kNaN, 0}));
  EXPECT_TRUE(SameMesh(mesh(), unit));
}

TEST_F(MeshBuilder, RandomDomeIsItsPointsAndHull) {
  for (double points : {4.0, 15.0, 15.9, 99.0}) {
    ASSERT_TRUE(Build(Random(points, 0))) << points;
    const int32_t n = int32_t(points);
    ASSERT_EQ(int32_t(mesh().points.size()), n);
    // With every point a corner of the closed hull, F = 2V - 4. The 15.9 case truncates to 15
    // points and so has 26 triangles.
    EXPECT_EQ(int32_t(mesh().triangles.size()), 2 * n - 4);
    for (const Vector3D& p : mesh().points) EXPECT_NEAR(std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z), 1.0, 1e-15);
  }
}

// The iteration count (integer quotient, double division, truncation, clamped to the rand 0 run) and
// the record's seed, against the plain loop run for the count worked out by hand. Each case's count
// is shown to matter: one iteration more or less gives other points.
TEST_F(MeshBuilder, RandIsTheIterationCountAndTheRecordTheSeed) {
  struct Case {
    const char* why;
    DomeParameters parameters;
    int32_t iterations;
  };
  // The counts follow (200000 / n) / (1 + 100 * rand). For 15 points and rand 20 that is 13333 /
  // 2001 = 6.66, hence 6. Rand -0.01 makes the divisor 0 and the quotient infinite, which the
  // clamp brings back to 13333; rand -1 gives 13333 / -99, below zero, so nothing runs.
  const Case cases[] = {
      {"15 points, rand 0: 13333", Random(15, 0), 13333},
      {"15 points, rand 20: 13333 / 2001 truncates to 6", Random(15, 20), 6},
      {"15 points, rand 1: 13333 / 101 truncates to 132", Random(15, 1), 132},
      {"99 points, rand 0.5: 2020 / 51 truncates to 39", Random(99, 0.5), 39},
      {"100 points, rand 20: 2000 / 2001 is no iteration", Random(100, 20), 0},
      {"rand -1: a negative quotient is no iteration", Random(15, -1), 0},
      {"rand -0.01 divides by zero: as rand 0", Random(15, -0.01), 13333},
      {"rand +inf: no iteration", Random(40, kInf), 0},
      {"rand 1e300: no iteration", Random(40, 1e300), 0},
      {"scales take part in the seed only", DomeParameters{40, 2, 99, -3, 0.5, 2, 2}, 5000 / 201},
  };
  for (const Case& c : cases) {
    const int32_t n = int32_t(c.parameters.points);
    // The seed comes from the whole record, so changing a scale changes the random points even
    // though the mesh is left unscaled.
    const uint32_t seed = reference::Seed(c.parameters);
    const reference::Relaxed expected = reference::DistributePoints(n, c.iterations, seed);
    ASSERT_TRUE(Build(c.parameters)) << c.why;
    ASSERT_EQ(mesh().points.size(), expected.points.size()) << c.why;
    EXPECT_EQ(std::memcmp(mesh().points.data(), expected.points.data(), expected.points.size() * sizeof(Vector3D)), 0)
        << c.why;
    if (expected.iterations < c.iterations) continue;  // the step ran out first: more would change nothing
    const reference::Relaxed more = reference::DistributePoints(n, c.iterations + 1, seed);
    const bool moreMoves = std::memcmp(more.points.data(), expected.points.data(), expected.points.size() * sizeof(Vector3D)) != 0;
    bool lessMoves = false;
    if (c.iterations > 0) {
      const reference::Relaxed less = reference::DistributePoints(n, c.iterations - 1, seed);
      lessMoves = std::memcmp(less.points.data(), expected.points.data(), expected.points.size() * sizeof(Vector3D)) != 0;
    }
    // One differing neighbour is enough. At count 0 there is no run with one less, so the longer
    // run alone has to differ.
    EXPECT_TRUE(moreMoves || lessMoves) << c.why << ": the case cannot tell the count";
  }
}

// Every parameter at the values a scene file can hold: a defined answer, a refusal being no mesh. ASan and UBSan (float-cast-overflow included) watch the same cases.
TEST_F(MeshBuilder, AnyDoubleInAnyParameterGivesADefinedAnswer) {
  struct Case {
    const char* why;
    DomeParameters parameters;
    int32_t points, triangles;  // -1: refused
  };
  // Sizes follow from the split by four: 20 * 4^7 = 327680 fits and 20 * 4^8 = 1310720 does not,
  // while 4 * 4^8 = 262144 does. Division 31.9 on the Octahexacube means 29 levels, and 144 * 4^29
  // overflows even 64 bits, so the bound cannot be tested on a plainly multiplied count.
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
      {"rand NaN is refused", Random(15, kNaN), -1, -1},
      {"rand -1 gives a negative quotient: no iteration", Random(15, -1), 15, 26},
      {"rand -0.01 divides by zero: relaxes as rand 0", Random(15, -0.01), 15, 26},
      {"rand -inf means no iteration", Random(15, -kInf), 15, 26},
      {"rand 1e300 means no iteration", Random(15, 1e300), 15, 26},
      {"rand -0 is rand 0", Random(15, -0.0), 15, 26},
  };
  for (const Case& c : cases) {
    const bool built = Build(c.parameters);
    EXPECT_EQ(built, c.points >= 0) << c.why;
    if (c.points < 0) {
      // The mesh is shared by all the cases, so a refusal has to clear the counts: division 8
      // comes right after the 163842 points of division 7.
      EXPECT_TRUE(mesh().points.empty() && mesh().triangles.empty()) << c.why;
      continue;
    }
    EXPECT_EQ(int32_t(mesh().points.size()), c.points) << c.why;
    EXPECT_EQ(int32_t(mesh().triangles.size()), c.triangles) << c.why;
    int32_t outOfRange = 0;
    for (const IndexTriangle& t : mesh().triangles) {
      for (int32_t corner : {t.first, t.second, t.third}) outOfRange += corner < 0 || corner >= c.points;
    }
    EXPECT_EQ(outOfRange, 0) << c.why;
  }
}

// The largest random dome the storage was made for: 3252 points, 2 * 3252 - 4 = 6500 triangles.
TEST_F(MeshBuilder, TheLargestRandomDomeFillsTheTriangleTable) {
  // The added half truncates away, so this is still the largest accepted count. Rand 20 keeps the
  // test quick: 200000 / 3252 = 61, and 61 / 2001 truncates to no iteration.
  ASSERT_TRUE(Build(Random(kMaxRandomPoints + 0.5, 20)));
  EXPECT_EQ(int32_t(mesh().points.size()), 3252);
  EXPECT_EQ(int32_t(mesh().triangles.size()), kInitialTriangleCapacity);
}

TEST_F(MeshBuilder, FailedWorkingListIsRefusedWithNoMesh) {
  // Each value lets that many allocations succeed before one fails, so the build is broken off at
  // different depths, with up to three lists already obtained.
  for (int32_t successes : {0, 1, 2, 3}) {
    FailWorkingListAllocationAfter(successes);
    EXPECT_FALSE(Build(Geodesic(kIcosahedron, 3)));
    // Turns the forced failure off again before anything else builds. The check above is an
    // EXPECT, which carries on after a failure, so this line is reached either way.
    FailWorkingListAllocationAfter(-1);
    EXPECT_TRUE(mesh().points.empty()) << successes;
    EXPECT_EQ(LiveWorkingLists(), 0) << successes;
  }
  // The same DomeMesh must still be usable after four broken builds: 20 * 4^3 = 1280 triangles.
  EXPECT_TRUE(Build(Geodesic(kIcosahedron, 3)));
  EXPECT_EQ(mesh().triangles.size(), 1280u);
}

}  // namespace
