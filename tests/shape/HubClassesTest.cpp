// Hubs grouped by geometry: the 2V hemisphere's four classes, its base hubs' mirror pairs, and the
// angles of the sockets.
#include "Host/ShapeKit/HubClasses.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "Host/ShapeKit/Shaping.h"
#include "tests/shape/ShapeTestSupport.h"

namespace {

using shapekit::HubClassification;

struct Classified {
  CollectedMesh mesh;
  shapekit::CutList list;
  HubClassification hubs;
};

Classified Classify(const CollectedMesh& mesh, std::optional<double> cut) {
  shapekit::ShapeOptions options;
  options.cut = cut;
  options.up = shapekit::UpMode::Vertex;
  shapekit::ShapedDome shaped;
  EXPECT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
  Classified out{shaped.mesh, shapekit::BuildCutList(shaped.mesh, 1.0), {}};
  out.hubs = shapekit::ClassifyHubs(out.mesh, out.list);
  return out;
}

TEST(HubClasses, TheTwoFrequencyHemisphereHasFourWithMirrorTwinsAtTheBase) {
  const Classified c = Classify(shapetest::GeodesicMesh(kIcosahedron, 1), 0.5);
  std::map<std::string, int32_t> counts;
  for (const auto& k : c.hubs.classes) counts[k.name] = k.count;
  EXPECT_EQ(counts, (std::map<std::string, int32_t>{{"AAAAA", 6}, {"ABBABB", 10}, {"BABB", 5}, {"BBAB", 5}}));
  ASSERT_EQ(c.hubs.classes.size(), 4u);
  int32_t total = 0;
  for (size_t i = 0; i < c.hubs.classes.size(); ++i) {
    const auto& k = c.hubs.classes[i];
    total += k.count;
    EXPECT_EQ(k.base, k.sockets.size() == 4) << k.name;
    for (const int32_t h : k.hubs) EXPECT_EQ(c.hubs.classOf[size_t(h)], int32_t(i));
    if (k.base) {
      ASSERT_GE(k.mirror, 0) << k.name;
      EXPECT_NE(k.mirror, int32_t(i));
      EXPECT_EQ(c.hubs.classes[size_t(k.mirror)].mirror, int32_t(i)) << k.name;
      EXPECT_EQ(k.sockets.back().gap, 0.0) << "a fan has no gap after its last socket";
    } else {
      EXPECT_EQ(k.mirror, -1) << k.name << " is its own mirror image";
      double round = 0;
      for (const auto& s : k.sockets) round += s.gap;
      EXPECT_NEAR(round, 360.0, 1e-9) << k.name;
    }
    // On the sphere a strut leaves the tangent plane at asin(chord factor / 2) below it.
    for (const auto& s : k.sockets)
      EXPECT_NEAR(s.elevation, s.strutClass == 0 ? -15.85874 : -18.0, 2e-5) << k.name;
  }
  EXPECT_EQ(total, 26);

  // The six-way hub's gaps are not even: 58.28 degrees beside each A strut, 63.43 between two B.
  const auto& six = c.hubs.classes[1];
  ASSERT_EQ(six.name, "ABBABB");
  const double gaps[] = {58.28, 63.43, 58.28, 58.28, 63.43, 58.28};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(six.sockets[i].gap, gaps[i], 0.005) << i;
  // The two base classes read as each other backwards, gaps and all.
  const auto& fan = c.hubs.classes[2];
  const auto& twin = c.hubs.classes[size_t(fan.mirror)];
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fan.sockets[i].strutClass, twin.sockets[3 - i].strutClass);
    EXPECT_NEAR(fan.sockets[i].elevation, twin.sockets[3 - i].elevation, 1e-9);
    if (i < 3) {
      EXPECT_NEAR(fan.sockets[i].gap, twin.sockets[2 - i].gap, 1e-9);
    }
  }
}

TEST(HubClasses, TheWholeSphereHasOneClassPerValence) {
  const Classified c = Classify(shapetest::GeodesicMesh(kIcosahedron, 1), std::nullopt);
  ASSERT_EQ(c.hubs.classes.size(), 2u);
  EXPECT_EQ(c.hubs.classes[0].name, "AAAAA");
  EXPECT_EQ(c.hubs.classes[0].count, 12);
  EXPECT_EQ(c.hubs.classes[1].name, "ABBABB");
  EXPECT_EQ(c.hubs.classes[1].count, 30);
}

// Hubs of one class are the same hub turned, never mirrored: every hub of a class has the class's
// sockets in some rotation, and a class with a mirror twin has none of its twin's.
TEST(HubClasses, EveryHubMatchesItsClassAndNoMirrorIsMerged) {
  const Classified c = Classify(shapetest::GeodesicMesh(kOctahedron, 3), 0.625);
  std::vector<bool> open;
  const auto sockets = shapekit::FindSockets(c.mesh, c.list, &open);
  int32_t total = 0, twins = 0;
  for (const auto& k : c.hubs.classes) {
    total += k.count;
    if (k.mirror >= 0) ++twins;
    for (const int32_t h : k.hubs) {
      const auto& s = sockets[size_t(h)];
      ASSERT_EQ(s.size(), k.sockets.size());
      bool matched = false;
      for (size_t r = 0; r < (k.base ? 1 : s.size()) && !matched; ++r) {
        bool all = true;
        for (size_t i = 0; i < s.size(); ++i) {
          const auto &x = k.sockets[i], &y = s[(i + r) % s.size()];
          all = all && x.strutClass == y.strutClass && std::fabs(x.elevation - y.elevation) < 1e-3 &&
                std::fabs(x.gap - y.gap) < 1e-3;
        }
        matched = all;
      }
      EXPECT_TRUE(matched) << k.name << " hub " << h;
    }
  }
  EXPECT_EQ(total, c.list.totals.points);
  EXPECT_GT(twins, 0) << "a 5/8 cut's base has mirror pairs";
  std::set<std::string> names;
  for (const auto& k : c.hubs.classes) EXPECT_TRUE(names.insert(k.name).second) << k.name << " twice";
}

// The classes are those of the plain scan that compares each hub, in point order, with every class
// found before it: the same hubs together, each class's first hub its representative, and classes
// of one name numbered in the order their first hubs come.
TEST(HubClasses, ClassesAreThoseOfComparingEveryHubWithEveryClass) {
  const Classified domes[] = {Classify(shapetest::GeodesicMesh(kOctahedron, 3), 0.625),
                              Classify(shapetest::GeodesicMesh(kIcosahedron, 3), 0.5),
                              Classify(shapetest::GeodesicMesh(kCube, 2), std::nullopt)};
  for (const Classified& c : domes) {
    std::vector<bool> open;
    const auto sockets = shapekit::FindSockets(c.mesh, c.list, &open);
    auto same = [&](size_t a, size_t b) {
      const auto &x = sockets[a], &y = sockets[b];
      if (open[a] != open[b] || x.size() != y.size()) return false;
      for (size_t r = 0; r < (open[a] ? 1 : x.size()); ++r) {
        bool all = true;
        for (size_t i = 0; i < x.size() && all; ++i) {
          const auto &u = x[i], &v = y[(i + r) % y.size()];
          all = u.strutClass == v.strutClass && std::fabs(u.elevation - v.elevation) <= shapekit::kHubAngleTolerance &&
                std::fabs(u.gap - v.gap) <= shapekit::kHubAngleTolerance;
        }
        if (all) return true;
      }
      return false;
    };
    std::vector<std::vector<int32_t>> scanned;  // the hubs of each class, classes in the order found
    for (size_t h = 0; h < sockets.size(); ++h) {
      if (sockets[h].empty()) continue;
      size_t k = 0;
      while (k < scanned.size() && !same(size_t(scanned[k][0]), h)) ++k;
      if (k == scanned.size()) scanned.emplace_back();
      scanned[k].push_back(int32_t(h));
    }
    std::vector<std::vector<int32_t>> classified;
    for (const auto& k : c.hubs.classes) {
      classified.push_back(k.hubs);
      EXPECT_EQ(k.representative, k.hubs.front()) << k.name;
    }
    // Classes of one name, "ABB-1", "ABB-2", ...: numbered in the order found.
    for (size_t i = 1; i < c.hubs.classes.size(); ++i) {
      const auto &a = c.hubs.classes[i - 1], &b = c.hubs.classes[i];
      const size_t dashA = a.name.rfind('-'), dashB = b.name.rfind('-');
      const bool numbered = dashA != std::string::npos && dashB != std::string::npos &&
                            std::isdigit(static_cast<unsigned char>(a.name[dashA + 1])) &&
                            std::isdigit(static_cast<unsigned char>(b.name[dashB + 1]));
      if (numbered && a.name.substr(0, dashA) == b.name.substr(0, dashB)) {
        EXPECT_LT(a.representative, b.representative) << a.name << " before " << b.name;
      }
    }
    std::sort(scanned.begin(), scanned.end());
    std::sort(classified.begin(), classified.end());
    EXPECT_EQ(classified, scanned);
  }
}

// Two caps of five triangles, one the mirror image of the other in the equator's plane (winding
// turned). With the rim on the unit sphere every strut at a hub has the same class and elevation, so
// only the uneven gaps tell the chiral ring from its twin; with the rim points at different distances
// each socket has its own strut class and elevation as well, so a mirror that took a socket's gap
// from its neighbour would find no twin.
TEST(HubClasses, AChiralRingAndItsMirrorImageAreTwins) {
  const auto caps = [](const double (&rim)[5]) {
    CollectedMesh mesh{};
    const double angles[] = {0, 60, 150, 220, 290};
    for (const double side : {1.0, -1.0}) {
      const int32_t hub = int32_t(mesh.points.size());
      mesh.points.push_back({0, 0, side});
      for (int32_t i = 0; i < 5; ++i) {
        const double a = angles[i] * shapetest::kPi / 180;
        mesh.points.push_back({rim[i] * std::cos(a), rim[i] * std::sin(a), side * std::sqrt(0.75)});
      }
      for (int32_t i = 0; i < 5; ++i) {
        const int32_t u = hub + 1 + i, v = hub + 1 + (i + 1) % 5;
        mesh.triangles.push_back(side > 0 ? MeshTriangle{hub, u, v} : MeshTriangle{hub, v, u});
      }
    }
    return mesh;
  };
  const struct {
    const char* what;
    double rim[5];
    const char* first;  // the two classes' names, or null where they are not the point
    const char* second;
  } cases[] = {
      {"one strut class", {0.5, 0.5, 0.5, 0.5, 0.5}, "BBBBB-1", "BBBBB-2"},  // the 60-degree side is the shorter class
      {"a strut class per socket", {0.5, 0.42, 0.61, 0.47, 0.55}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CollectedMesh mesh = caps(c.rim);
    const shapekit::CutList list = shapekit::BuildCutList(mesh, 1.0);
    const HubClassification hubs = shapekit::ClassifyHubs(mesh, list);
    const int32_t first = hubs.classOf[0], second = hubs.classOf[6];
    ASSERT_NE(first, second);
    EXPECT_FALSE(hubs.classes[size_t(first)].base);
    EXPECT_EQ(hubs.classes[size_t(first)].mirror, second);
    EXPECT_EQ(hubs.classes[size_t(second)].mirror, first);
    EXPECT_EQ(hubs.classes[size_t(first)].count, 1);
    if (c.first) {
      EXPECT_EQ(hubs.classes[size_t(first)].name, c.first);
      EXPECT_EQ(hubs.classes[size_t(second)].name, c.second);
    }
  }
}

}  // namespace
