// Turning, cutting, closing and scaling a dome's mesh, and the errors a person sees for bad options
// or a mesh that cannot be shaped.
#include "Host/ShapeKit/Shaping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>

#include <gtest/gtest.h>

#include "Host/ShapeKit/ClosedCut.h"
#include "Host/ShapeKit/MeshCheck.h"
#include "Host/ShapeKit/MeshEdges.h"
#include "Host/ShapeKit/VertexUp.h"
#include "Host/tavix-host/writers/MeshWriters.h"
#include "tests/host/HostTestSupport.h"
#include "tests/shape/ShapeTestSupport.h"

namespace {

using shapekit::ShapedDome;
using shapekit::ShapeOptions;
using shapekit::UpMode;

double Distance(const MeshPoint& a, const MeshPoint& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

TEST(Shaping, VertexUpPutsAFiveWayHubOnTopWithItsRingsLevel) {
  const CollectedMesh mesh = shapetest::GeodesicMesh(kIcosahedron, 2);
  ShapeOptions options;
  options.up = UpMode::Vertex;
  ShapedDome shaped;
  ASSERT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
  ASSERT_GE(shaped.topPoint, 0);
  const MeshPoint top = shaped.mesh.points[size_t(shaped.topPoint)];
  EXPECT_EQ(top.x, 0.0);
  EXPECT_EQ(top.y, 0.0);
  EXPECT_NEAR(top.z, 1.0, 1e-10);  // the base solid's corners have ten decimals
  // A rotation: every distance between points is kept.
  for (size_t i = 0; i < mesh.points.size(); i += 7)
    for (size_t j = 0; j < mesh.points.size(); j += 5)
      ASSERT_NEAR(Distance(shaped.mesh.points[i], shaped.mesh.points[j]), Distance(mesh.points[i], mesh.points[j]), 1e-14);
  // The points sorted by height fall into the rings of the 4V dome round a five-way top, each level
  // to the base solid's ten decimals (the spread seen is at most 1.1e-10).
  const shapekit::MeshEdges edges = shapekit::FindEdges(shaped.mesh);
  EXPECT_EQ(edges.neighbours[size_t(shaped.topPoint)], 5);
  std::vector<double> heights;
  for (const MeshPoint& p : shaped.mesh.points) heights.push_back(p.z);
  std::sort(heights.rbegin(), heights.rend());
  const size_t groups[] = {1, 5, 5, 5, 10, 5, 5, 10, 5, 10, 10, 20};  // top to equator
  size_t at = 0;
  for (const size_t n : groups) {
    EXPECT_LT(heights[at] - heights[at + n - 1], 1e-9) << "ring starting at " << at;
    EXPECT_GT(heights[at + n - 1] - heights[at + n], 1e-3) << "ring starting at " << at;
    at += n;
  }
}

// A point in no special place: the turn keeps every distance and the winding, and puts the point
// on +z exactly.
TEST(Shaping, TurningAnyPointUpIsARotation) {
  const CollectedMesh mesh = shapetest::RandomMesh(30, 300, 11);
  ASSERT_FALSE(mesh.triangles.empty());
  for (const int32_t point : {0, 7, 19}) {
    CollectedMesh turned;
    ASSERT_EQ(shapekit::TurnPointUp(mesh, point, &turned), "");
    const MeshPoint& p = mesh.points[size_t(point)];
    EXPECT_EQ(turned.points[size_t(point)].x, 0.0);
    EXPECT_EQ(turned.points[size_t(point)].y, 0.0);
    EXPECT_DOUBLE_EQ(turned.points[size_t(point)].z, std::hypot(p.x, p.y, p.z));
    for (size_t i = 0; i < mesh.points.size(); ++i) {
      for (size_t j = 0; j < mesh.points.size(); ++j)
        ASSERT_NEAR(Distance(turned.points[i], turned.points[j]), Distance(mesh.points[i], mesh.points[j]), 1e-13);
      // Handedness: the triple product with two fixed points keeps its sign and size.
      const auto triple = [&](const CollectedMesh& m) {
        const MeshPoint &a = m.points[i], &b = m.points[1], &c = m.points[2];
        return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
      };
      ASSERT_NEAR(triple(turned), triple(mesh), 1e-13);
    }
  }
}

TEST(Shaping, TopPointTiesGoToTheHighestThenTheLowestNumber) {
  CollectedMesh mesh = hosttest::Octahedron();  // every point has four neighbours; z highest at 4
  ShapeOptions options;
  options.up = UpMode::Vertex;
  ShapedDome shaped;
  ASSERT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
  EXPECT_EQ(shaped.topPoint, 4);
  mesh.points[2].z = mesh.points[4].z;  // 2 and 4 now tie on height too
  ASSERT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
  EXPECT_EQ(shaped.topPoint, 2);
  // A point on -z turns half a turn about x; the mesh still faces out (positive volume).
  mesh = hosttest::Octahedron();
  CollectedMesh turned;
  ASSERT_EQ(shapekit::TurnPointUp(mesh, 5, &turned), "");
  EXPECT_EQ(turned.points[5].z, 0.2);
  EXPECT_EQ(turned.points[4].z, -1.3);
  EXPECT_EQ(turned.points[2].y, -0.9);
  EXPECT_EQ(turned.points[0].x, 1.1);
  double volume = 0;
  for (const MeshTriangle& t : turned.triangles) {
    const MeshPoint &a = turned.points[size_t(t.first)], &b = turned.points[size_t(t.second)],
                    &c = turned.points[size_t(t.third)];
    volume += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
  }
  EXPECT_NEAR(volume / 6, (1.1 + 0.7) * (0.9 + 1.0 / 3.0) * (1.3 + 0.2) / 6, 1e-12);
}

TEST(Shaping, CutKeepsWholeTrianglesAndRenumbersInOrder) {
  // Without a cut and without a turn the mesh is only scaled: every point, unused ones too.
  CollectedMesh mesh = hosttest::Octahedron();
  mesh.points.push_back({9, 9, 9});
  ShapeOptions options;
  options.radius = 2;
  ShapedDome shaped;
  ASSERT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
  ASSERT_EQ(shaped.mesh.points.size(), 7u);
  EXPECT_EQ(shaped.mesh.points[6].x, 18.0);
  EXPECT_EQ(shaped.mesh.points[0].x, 2.2);
  EXPECT_EQ(shaped.topPoint, -1);

  // Cut with --up keep: the plane F of the way down from z 1.3 to -0.2; the four upper triangles
  // have corners at z 0 and 1.3; at F = 0.8 the plane is at 0.1, and none stays; at 0.9 (plane at
  // -0.05) the four upper ones stay, and the five points they use, in their old order.
  options = ShapeOptions();
  options.up = UpMode::Keep;
  options.cut = 0.8;
  EXPECT_NE(shapekit::ShapeDome(mesh, options, &shaped).find("no whole triangle"), std::string::npos);
  options.cut = 0.9;
  ASSERT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
  EXPECT_EQ(shaped.mesh.points.size(), 5u);
  EXPECT_EQ(shaped.mesh.triangles.size(), 4u);
  EXPECT_EQ(shaped.mesh.points[4].z, 1.3);
  for (const MeshTriangle& t : shaped.mesh.triangles) EXPECT_TRUE(t.first == 4 || t.second == 4 || t.third == 4);
  // A corner a hair below the plane (within the tolerance) still counts as on it.
  options.cut = (1.3 - 1e-8) / 1.5;
  ASSERT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
  EXPECT_EQ(shaped.mesh.triangles.size(), 4u);
  options.cut = (1.3 - 1e-5) / 1.5;
  EXPECT_NE(shapekit::ShapeDome(mesh, options, &shaped), "");
}

TEST(Shaping, BadOptionsAndMeshesAreRefusedWithAReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    std::optional<double> cut;
    bool closed;
    double radius;
    const char* message;
  } options[] = {
      {0.0, false, 1, "--cut must be more than 0 and at most 1, not 0"},
      {1.5, false, 1, "--cut must be more than 0 and at most 1, not 1.5"},
      {nan, false, 1, "--cut must be"},
      {-0.5, false, 1, "--cut must be"},
      {std::nullopt, true, 1, "--closed needs --cut"},
      {0.5, false, 0, "--radius must be a finite number more than 0, not 0"},
      {0.5, false, -2, "--radius must be"},
      {0.5, false, inf, "--radius must be"},
      {0.9, false, 1.5e308, "at --radius 1.5e+308, point 4 has a coordinate that is not a finite number"},
  };
  for (const auto& c : options) {
    ShapeOptions o;
    o.cut = c.cut;
    o.closed = c.closed;
    o.radius = c.radius;
    ShapedDome shaped;
    EXPECT_EQ(shapekit::ShapeDome(hosttest::Octahedron(), o, &shaped).rfind(c.message, 0), 0u)
        << c.message << " / " << shapekit::ShapeDome(hosttest::Octahedron(), o, &shaped);
  }

  const auto broken = [](int what) {
    CollectedMesh m = hosttest::Octahedron();
    if (what == 0) m.points[3].y = std::nan("");
    if (what == 1) m.triangles[2].third = 6;
    if (what == 2) m.triangles[5].second = m.triangles[5].first;
    if (what == 3) m.triangles.clear();
    if (what == 4) {  // the highest of the points with fewest neighbours is at the centre
      for (MeshPoint& p : m.points) p.z -= 2;
      m.points[4] = {0, 0, 0};
    }
    if (what == 5) m.triangles.pop_back();  // open: no closed cut
    return m;
  };
  const struct {
    int what;
    bool closed;
    const char* message;
  } meshes[] = {
      {0, false, "point 3 has a coordinate that is not a finite number"},
      {1, false, "triangle 2 names point 6, but the mesh has 6 points"},
      {2, false, "triangle 5 uses one point twice"},
      {3, false, "the mesh has no triangles"},
      {4, false, "point 4 is at the centre of the dome"},
      {5, true, "a closed cut needs a closed dome"},
  };
  for (const auto& c : meshes) {
    ShapeOptions o;
    o.cut = 0.9;
    o.closed = c.closed;
    ShapedDome shaped;
    EXPECT_EQ(shapekit::ShapeDome(broken(c.what), o, &shaped).rfind(c.message, 0), 0u)
        << c.message << " / " << shapekit::ShapeDome(broken(c.what), o, &shaped);
  }
  // A NaN on a point that no triangle uses is no fault: that point is never looked at.
  CollectedMesh spare = hosttest::Octahedron();
  spare.points.push_back({std::nan(""), 0, 0});
  ShapeOptions o;
  o.cut = 0.9;
  ShapedDome shaped;
  EXPECT_EQ(shapekit::ShapeDome(spare, o, &shaped), "");
}

// Corners within the tolerance of the plane are moved onto it, so the floor is flat to the bit: the
// 2V hemisphere's equator ring lies within 1.1e-10 of the plane but not on it.
TEST(ClosedCut, TheFloorIsExactlyFlat) {
  ShapeOptions options;
  options.cut = 0.5;
  options.closed = true;
  ShapedDome shaped;
  ASSERT_EQ(shapekit::ShapeDome(shapetest::GeodesicMesh(kIcosahedron, 1), options, &shaped), "");
  int32_t floor = 0;
  for (const MeshPoint& p : shaped.mesh.points) {
    if (p.z > shaped.cutHeight + 1e-6) continue;
    EXPECT_EQ(p.z, shaped.cutHeight);
    ++floor;
  }
  EXPECT_EQ(floor, 10);  // the ring; no new point is needed
  EXPECT_EQ(shaped.mesh.points.size(), 26u);
  EXPECT_EQ(shaped.mesh.triangles.size(), 40u + 8u);  // ten corners make an eight-triangle floor
  EXPECT_TRUE(shapekit::FindEdges(shaped.mesh).closedManifold);
}

// Small solids round hosttest::Octahedron (equator at z 0, apexes at 1.3 and -0.2) for the closed
// cut's refusals.
CollectedMesh Joined(const std::vector<CollectedMesh>& parts) {
  CollectedMesh all{};
  for (const CollectedMesh& part : parts) {
    const int32_t first = int32_t(all.points.size());
    all.points.insert(all.points.end(), part.points.begin(), part.points.end());
    for (const MeshTriangle& t : part.triangles) all.triangles.push_back({t.first + first, t.second + first, t.third + first});
  }
  for (int32_t& c : all.beginCounts) c = int32_t(all.points.size());
  all.trianglesEnded = all.ended = true;
  return all;
}

CollectedMesh Octahedron(double scale, double shiftX, bool reversed) {
  CollectedMesh mesh = hosttest::Octahedron();
  for (MeshPoint& p : mesh.points) p = {p.x * scale + shiftX, p.y * scale, p.z * scale};
  if (reversed)
    for (MeshTriangle& t : mesh.triangles) std::swap(t.second, t.third);
  return mesh;
}

// Every refusal of a closed cut that a closed, consistently wound input can reach, each for the
// fault it names (the reason is what a person reads; a check left out would give another one or
// none). Three more guard what such an input cannot give: a side of the opening off the plane, an
// outline that does not close, and an outline the ear clipping cannot fill.
TEST(ClosedCut, RefusesWhatItCannotCloseWithItsReason) {
  // Two octahedra sharing their corner at (1.1, 0, 0), on the plane z = 0.
  CollectedMesh touching = Joined({Octahedron(1, 0, false), Octahedron(1, 1.8, false)});
  for (MeshTriangle& t : touching.triangles)
    for (int32_t* c : {&t.first, &t.second, &t.third})
      if (*c == 7) *c = 0;  // the second's -x corner is the first's +x corner
  // An octahedron with a fin on its edge from +x to +y: that edge is in four triangles.
  CollectedMesh fin = hosttest::Octahedron();
  fin.points.push_back({0.5, 0.5, 0.5});
  fin.triangles.push_back({0, 2, 6});
  fin.triangles.push_back({2, 0, 6});
  CollectedMesh open = hosttest::Octahedron();
  open.triangles.pop_back();
  // Closed and consistent, but above the plane two tetrahedra meet along the edge u-w that lies in
  // the plane, across the section: the floor's diagonal is that edge, which then has four triangles.
  const int32_t s1 = 0, w = 1, s3 = 2, u = 3, x = 4, y = 5, z = 6;
  const CollectedMesh pinched =
      shapekit::MakeMesh({{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0.5, 1}, {0, -0.5, 1}, {0, 0, -1}},
                         {{u, s1, x}, {s1, w, x}, {w, u, x}, {w, s3, y}, {s3, u, y}, {u, w, y},
                          {s1, u, z}, {w, s1, z}, {s3, w, z}, {u, s3, z}});
  const struct {
    const char* what;
    CollectedMesh mesh;
    double height;
    const char* reason;
  } cases[] = {
      {"open", open, 0.1, "a closed cut needs a closed dome whose triangles all face one way, and this mesh is open or mixed"},
      {"edge in four triangles", fin, 0.1,
       "a closed cut needs a closed dome whose triangles all face one way, and this mesh is open or mixed"},
      {"touching at a corner on the plane", touching, 0,
       "the cut section touches itself at a point; its floor cannot be filled"},
      {"facing inward", Octahedron(1, 0, true), 0.1,
       "the cut section has a hole or faces inward; its floor cannot be filled"},
      {"a hollow shell", Joined({Octahedron(1, 0, false), Octahedron(0.5, 0, true)}), 0.1,
       "the cut section has a hole or faces inward; its floor cannot be filled"},
      {"one inside another", Joined({Octahedron(1, 0, false), Octahedron(0.5, 0, false)}), 0.1,
       "the cut section has one outline inside another; its floor cannot be filled"},
      {"nothing above", hosttest::Octahedron(), 2, "the cut leaves nothing of the dome above the plane"},
      {"two sheets meeting", pinched, 0, "the cut dome's surface meets itself; it cannot be closed as a solid"},
  };
  for (const auto& c : cases) {
    CollectedMesh out;
    EXPECT_EQ(shapekit::CutClosed(c.mesh, shapekit::CutPlane{c.height, 1e-9}, &out), c.reason) << c.what;
  }
  // The same solids one at a time close: the refusals are the joins' and the faults', not the parts'.
  CollectedMesh out;
  EXPECT_EQ(shapekit::CutClosed(Octahedron(1, 0, false), shapekit::CutPlane{0.1, 1e-9}, &out), "");
  EXPECT_EQ(shapekit::CutClosed(Octahedron(1, 0, false), shapekit::CutPlane{0, 1e-9}, &out), "");
}

// The checks below run Linux programs (python3 with numpy, admesh), which a test under wine cannot
// start: they are built for the Linux presets only, so a win32 run reports no skip for them.
#ifndef _WIN32
double AdmeshField(const std::string& output, const char* name) {
  std::smatch m;
  const std::regex pattern(std::string(name) + R"(\s*:\s*([-+0-9.eE]+))");
  EXPECT_TRUE(std::regex_search(output, m, pattern)) << name << " not in:\n" << output;
  return m.empty() ? std::nan("") : std::stod(m[1]);
}

// Every solid at divisions 1 to 4 and a random dome, cut at 5/8 and closed: admesh finds a closed,
// outward surface with nothing to mend, and at division 4 the volume it computes from the file is
// within 1% of the spherical cap of the same radius and height.
TEST(ClosedCut, EveryDomeIsAClosedOutwardSolidWithTheCapsVolume) {
  const std::string missing = shapetest::MissingAdmesh();
  if (!missing.empty()) GTEST_SKIP() << missing;
  hosttest::ScratchDir dir;
  std::vector<std::pair<std::string, CollectedMesh>> domes;
  for (int32_t solid = 0; solid < kBaseSolidCount; ++solid)
    for (int32_t division = 1; division <= 4; ++division)
      domes.emplace_back(std::string(shapetest::kSolidNames[solid]) + " " + std::to_string(division),
                         shapetest::GeodesicMesh(solid, division));
  domes.emplace_back("random 60", shapetest::RandomMesh(60, 800, 3));
  const double radius = 2.5;
  for (const auto& [name, mesh] : domes) {
    SCOPED_TRACE(name);
    ShapeOptions options;
    options.cut = 0.625;
    options.closed = true;
    options.radius = radius;
    ShapedDome shaped;
    ASSERT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
    EXPECT_TRUE(shapekit::FindEdges(shaped.mesh).closedManifold);
    const std::string stl = dir.File("dome.stl");
    hosttest::WriteBytes(stl, MeshToStl(shaped.mesh));
    std::string output;
    ASSERT_EQ(RunCommand({"timeout", "60", "admesh", stl}, &output), 0) << output;
    EXPECT_EQ(AdmeshField(output, "Number of facets"), double(shaped.mesh.triangles.size()));
    for (const char* fix : {"Degenerate facets", "Edges fixed", "Facets removed", "Facets added", "Facets reversed",
                            "Backwards edges", "Normals fixed"})
      EXPECT_EQ(AdmeshField(output, fix), 0) << fix << "\n" << output;
    const double volume = AdmeshField(output, "Volume");
    EXPECT_GT(volume, 0);
    if (name.back() == '4') {
      double top = -1e300;
      for (const MeshPoint& p : shaped.mesh.points) top = std::max(top, p.z);
      const double h = top - shaped.cutHeight;
      const double cap = shapetest::kPi * h * h * (3 * radius - h) / 3;
      // The whole division-4 Tetrahedron holds only about 98.4% of its sphere (its triangles are the
      // least even), so its cut is held to the whole polyhedron's share instead; admesh measures both.
      double share = 1.0;
      if (name.rfind("Tetrahedron", 0) == 0) {
        CollectedMesh whole = mesh;
        for (MeshPoint& p : whole.points) p = {p.x * radius, p.y * radius, p.z * radius};
        hosttest::WriteBytes(stl, MeshToStl(whole));
        ASSERT_EQ(RunCommand({"timeout", "60", "admesh", stl}, &output), 0) << output;
        share = AdmeshField(output, "Volume") / (4 * shapetest::kPi * radius * radius * radius / 3);
      }
      EXPECT_NEAR(volume / cap, share, 0.01) << "admesh volume " << volume << ", cap " << cap;
      std::printf("%s: closed 5/8 cut, %zu facets, admesh volume %.6f, cap %.6f, ratio %.5f (whole mesh %.5f)\n",
                  name.c_str(), shaped.mesh.triangles.size(), volume, cap, volume / cap, share);
    }
  }
}

#endif  // _WIN32

}  // namespace
