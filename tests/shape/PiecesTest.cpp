// The cut list's steps shared by threads: the ranges cover every item once, the sort in pieces is the
// plain sort, and a cut list, its hubs and its texts come out the same bytes on one thread, on three
// (odd ranges) and on eight, however small the pieces.
#include "Host/ShapeKit/Pieces.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Host/ShapeKit/CutList.h"
#include "Host/ShapeKit/CutListText.h"
#include "Host/ShapeKit/HubClasses.h"
#include "Host/ShapeKit/MeshEdges.h"
#include "Host/ShapeKit/Shaping.h"
#include "tests/shape/ShapeTestSupport.h"

namespace {

using shapekit::PieceTuning;

// Sets a tuning for the life of the object.
class Tuned {
 public:
  explicit Tuned(PieceTuning tuning) : before_(shapekit::SetPieceTuning(tuning)) {}
  ~Tuned() { shapekit::SetPieceTuning(before_); }

 private:
  PieceTuning before_;
};

// One thread; three and eight threads with a piece for every item, so even a small dome is cut
// into as many ranges as it can be.
const PieceTuning kOneThread{1, shapekit::kItemsPerThread};
const PieceTuning kManyWays[] = {{3, 1}, {8, 1}, {0, 64}};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Field by field: the Windows build pads a struct of ints and doubles.
bool Same(const shapekit::Strut& a, const shapekit::Strut& b) {
  return a.a == b.a && a.b == b.b && a.strutClass == b.strutClass && SameBits(a.length, b.length) &&
         SameBits(a.endAngleA, b.endAngleA) && SameBits(a.endAngleB, b.endAngleB);
}
bool Same(const shapekit::Socket& a, const shapekit::Socket& b) {
  return a.neighbour == b.neighbour && a.strutClass == b.strutClass && SameBits(a.elevation, b.elevation) &&
         SameBits(a.gap, b.gap) && SameBits(a.direction.x, b.direction.x) && SameBits(a.direction.y, b.direction.y) &&
         SameBits(a.direction.z, b.direction.z);
}

TEST(Pieces, RangesCoverEveryItemOnceAndAFailureIsThrownAtTheCaller) {
  for (const PieceTuning& tuning : kManyWays) {
    const Tuned tuned(tuning);
    for (const size_t count : {size_t(0), size_t(1), size_t(5), size_t(1000), size_t(70000)}) {
      SCOPED_TRACE(::testing::Message() << "threads " << tuning.threads << ", " << count << " items");
      std::vector<std::atomic<int>> seen(count);
      std::atomic<int> ranges{0};
      shapekit::InPieces(count, [&](size_t begin, size_t end) {
        ++ranges;
        for (size_t i = begin; i < end; ++i) ++seen[i];
      });
      for (size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << "item " << i;
      if (count >= 12 && tuning.itemsPerThread == 1) {
        EXPECT_GT(ranges.load(), 1);
      }
    }
    std::atomic<int> done{0};
    EXPECT_THROW(shapekit::InPieces(100, [&](size_t begin, size_t end) {
      if (begin <= 50 && 50 < end) throw std::runtime_error("range with item 50");
      done += int(end - begin);
    }), std::runtime_error);
    if (tuning.itemsPerThread == 1) {
      EXPECT_GT(done.load(), 0) << "the other ranges ran";
    }
  }
}

TEST(Pieces, SortInPiecesIsThePlainSortOfDistinctKeys) {
  uint32_t state = 12345;
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (const PieceTuning& tuning : kManyWays) {
    const Tuned tuned(tuning);
    for (const size_t n : {size_t(0), size_t(1), size_t(2), size_t(7), size_t(100), size_t(4097)}) {
      std::vector<std::pair<double, size_t>> keys;
      // Few distinct lengths, so the index decides most ties.
      for (size_t i = 0; i < n; ++i) keys.push_back({double(next() % 17) * 0.25, i});
      std::vector<std::pair<double, size_t>> plain = keys;
      std::sort(plain.begin(), plain.end());
      shapekit::SortInPieces(&keys);
      EXPECT_EQ(keys, plain) << "threads " << tuning.threads << ", " << n << " keys";
    }
  }
}

struct Listed {
  shapekit::CutList list;
  shapekit::HubClassification hubs;
  shapekit::MeshEdges edges;
  std::vector<std::vector<shapekit::Socket>> sockets;
  std::vector<bool> openFans;
  std::string text, json;
};

Listed ListOf(const CollectedMesh& mesh) {
  Listed out;
  out.edges = shapekit::FindEdges(mesh);
  out.list = shapekit::BuildCutList(mesh, 1.0);
  out.hubs = shapekit::ClassifyHubs(mesh, out.list);
  out.sockets = shapekit::FindSockets(mesh, out.list, &out.openFans);
  out.text = shapekit::CutListText(out.list, out.hubs);
  out.json = shapekit::CutListJson(out.list, out.hubs);
  return out;
}

void ExpectSame(const Listed& a, const Listed& b) {
  // The texts hold every class, hub class and total; the JSON each of their doubles to the bit.
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.json, b.json);
  ASSERT_EQ(a.list.struts.size(), b.list.struts.size());
  for (size_t i = 0; i < a.list.struts.size(); ++i)
    ASSERT_TRUE(Same(a.list.struts[i], b.list.struts[i])) << "strut " << i;
  EXPECT_EQ(a.list.valence, b.list.valence);
  EXPECT_EQ(a.hubs.classOf, b.hubs.classOf);
  ASSERT_EQ(a.hubs.classes.size(), b.hubs.classes.size());
  for (size_t i = 0; i < a.hubs.classes.size(); ++i) {
    EXPECT_EQ(a.hubs.classes[i].hubs, b.hubs.classes[i].hubs);
    EXPECT_EQ(a.hubs.classes[i].mirror, b.hubs.classes[i].mirror);
  }
  ASSERT_EQ(a.edges.edges.size(), b.edges.edges.size());
  for (size_t i = 0; i < a.edges.edges.size(); ++i) {
    const shapekit::MeshEdge &x = a.edges.edges[i], &y = b.edges.edges[i];
    ASSERT_TRUE(x.a == y.a && x.b == y.b && x.triangles == y.triangles) << "edge " << i;
  }
  EXPECT_EQ(a.edges.neighbours, b.edges.neighbours);
  EXPECT_EQ(a.edges.onBoundary, b.edges.onBoundary);
  EXPECT_EQ(a.openFans, b.openFans);
  ASSERT_EQ(a.sockets.size(), b.sockets.size());
  for (size_t h = 0; h < a.sockets.size(); ++h) {
    ASSERT_EQ(a.sockets[h].size(), b.sockets[h].size()) << "hub " << h;
    for (size_t k = 0; k < a.sockets[h].size(); ++k)
      ASSERT_TRUE(Same(a.sockets[h][k], b.sockets[h][k])) << "hub " << h << " socket " << k;
  }
}

CollectedMesh Shaped(const CollectedMesh& mesh, std::optional<double> cut, bool closed) {
  shapekit::ShapeOptions options;
  options.cut = cut;
  options.closed = closed;
  shapekit::ShapedDome shaped;
  EXPECT_EQ(shapekit::ShapeDome(mesh, options, &shaped), "");
  return shaped.mesh;
}

TEST(Pieces, ACutListIsTheSameBytesOnAnyThreads) {
  struct Dome {
    const char* what;
    CollectedMesh mesh;
  };
  const Dome domes[] = {
      // Base fans and their mirror twins; hundreds of classes of every kind; a closed floor whose
      // hub has dozens of sockets; an irregular random dome.
      {"icosahedron 4, cut 5/8", Shaped(shapetest::GeodesicMesh(kIcosahedron, 4), 0.625, false)},
      {"tetrahedron 5", shapetest::GeodesicMesh(kTetrahedron, 5)},
      {"octahedron 3, cut 1/2, closed", Shaped(shapetest::GeodesicMesh(kOctahedron, 3), 0.5, true)},
      {"random 300", shapetest::RandomMesh(300, 20, 7)},
  };
  for (const Dome& dome : domes) {
    SCOPED_TRACE(dome.what);
    ASSERT_FALSE(dome.mesh.triangles.empty());
    Listed one;
    {
      const Tuned tuned(kOneThread);
      one = ListOf(dome.mesh);
    }
    ASSERT_GT(one.hubs.classes.size(), 1u);
    for (const PieceTuning& tuning : kManyWays) {
      SCOPED_TRACE(::testing::Message() << "threads " << tuning.threads << ", items a thread " << tuning.itemsPerThread);
      const Tuned tuned(tuning);
      ExpectSame(one, ListOf(dome.mesh));
    }
  }
}

}  // namespace
