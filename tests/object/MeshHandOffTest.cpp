// The dome object hands its built mesh to the host's mesh table: the calls, their order, the scales
// and the answers. The geometry itself is held to its references in tests/geometry.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Host/HostKit/MeshCollector.h"
#include "PluginSDK/tavixnew/TavixObj.h"
#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/MeshBuilder.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class MeshHandOff : public ::testing::Test {
 protected:
  int32_t Build(const DomeParameters& p) {
    dome.points = p.points, dome.division = p.division, dome.platonic = p.platonic;
    dome.scaleX = p.scaleX, dome.scaleY = p.scaleY, dome.scaleZ = p.scaleZ, dome.rand = p.rand;
    collector.Reset();
    return dome.BuildMesh(0, collector.Table());
  }
  // The same dome built by the geometry alone into a mesh of the test's own.
  DomeMesh Expected(const DomeParameters& p) {
    DomeMesh mesh;
    EXPECT_TRUE(BuildDome(p, mesh));
    return mesh;
  }
  const CollectedMesh& mesh() const { return collector.Mesh(); }
  CTavixObj dome{nullptr};
  MeshCollector collector;
};

// Every point scaled as it is handed over (negative, NaN and infinite scales included), every
// triangle in order with its corners as built, in one well-formed call sequence.
TEST_F(MeshHandOff, HandsOverThePointsScaledAndTheTrianglesAsBuilt) {
  const DomeParameters cases[] = {
      {15, 2, 2, 1, 1, 1, 0},          // Icosahedron, division 2
      {15, 1, 2, 2, -1, 0.5, 0},       // a mirror in y: corner order kept
      {40, 2, 99, 1, 3, -0.25, 5},     // random dome
      {15, 2, 0, kNaN, kInf, -0.0, 0}, // NaN, infinite and negative-zero scales
  };
  for (const DomeParameters& p : cases) {
    SCOPED_TRACE(::testing::Message() << "platonic " << p.platonic << " scales " << p.scaleX << " " << p.scaleY << " "
                                      << p.scaleZ);
    ASSERT_EQ(Build(p), 0);
    ASSERT_TRUE(collector.WellFormed());
    const DomeMesh expected = Expected(p);
    ASSERT_EQ(int32_t(mesh().points.size()), expected.pointCount);
    ASSERT_EQ(int32_t(mesh().triangles.size()), expected.triangleCount);
    EXPECT_EQ(mesh().beginCounts[0], expected.pointCount);
    int32_t wrongPoints = 0, wrongTriangles = 0;
    for (int32_t i = 0; i < expected.pointCount; ++i) {
      const Vector3D& e = expected.points[std::size_t(i)];
      const MeshPoint scaled{e.x * p.scaleX, e.y * p.scaleY, e.z * p.scaleZ};
      wrongPoints += std::memcmp(&mesh().points[std::size_t(i)], &scaled, sizeof scaled) != 0;
    }
    for (int32_t t = 0; t < expected.triangleCount; ++t) {
      const IndexTriangle& e = expected.triangles[std::size_t(t)];
      const MeshTriangle& got = mesh().triangles[std::size_t(t)];
      wrongTriangles += got.first != e.first || got.second != e.second || got.third != e.third;
    }
    EXPECT_EQ(wrongPoints, 0);
    EXPECT_EQ(wrongTriangles, 0);
  }
  ASSERT_EQ(Build(DomeParameters{15, 2, 0, kNaN, kInf, 0.0, 0}), 0);
  EXPECT_TRUE(std::isnan(mesh().points[0].x));
  EXPECT_TRUE(std::isinf(mesh().points[0].y));
}

TEST_F(MeshHandOff, HostAnswersDecideTheResult) {
  collector.SetBeginAnswer(5);
  EXPECT_EQ(Build(DomeParameters{15, 1, 1, 1, 1, 1, 0}), 5);  // Octahedron, division 1
  ASSERT_EQ(collector.Calls().size(), 1u);
  EXPECT_EQ(collector.Calls()[0].kind, MeshCallKind::BeginMesh);
  EXPECT_EQ(mesh().beginCounts[0], 18);
  EXPECT_EQ(mesh().beginCounts[3], 18);
  EXPECT_TRUE(mesh().points.empty());

  collector.SetBeginAnswer(0);
  collector.SetEndAnswer(-7);
  EXPECT_EQ(Build(DomeParameters{15, 2, 99, 1, 1, 1, 0}), -7);
  EXPECT_TRUE(collector.WellFormed());
  EXPECT_TRUE(mesh().trianglesEnded && mesh().ended);

  // The module reads the handle and the five functions, and writes nothing into the host's table.
  const auto* bytes = reinterpret_cast<const uint8_t*>(collector.Table());
  int32_t changed = 0;
  for (std::size_t offset : {0u, 12u, 20u, 31u, 36u, 67u, 72u, 151u}) changed += bytes[offset] != kHostFill;
  EXPECT_EQ(changed, 0);
}

// A dome the geometry refuses reaches no host function, whatever the host would answer.
TEST_F(MeshHandOff, RefusedDomesCallNoHostFunction) {
  collector.SetEndAnswer(9);
  const DomeParameters refused[] = {
      {0, 2, 99, 1, 1, 1, 0},      // no points
      {3253, 2, 99, 1, 1, 1, 20},  // past the largest random dome
      {15, kNaN, 2, 1, 1, 1, 0},   // no level count
      {15, 8, 2, 1, 1, 1, 0},      // past the triangle bound
  };
  for (const DomeParameters& p : refused) {
    EXPECT_EQ(Build(p), 0) << p.points << " " << p.division;
    EXPECT_TRUE(collector.Calls().empty()) << p.points << " " << p.division;
  }
}

}  // namespace
