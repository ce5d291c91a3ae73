#include "Host/ShapeKit/CutList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "Host/ShapeKit/Common.h"
#include "Host/ShapeKit/DomeCut.h"
#include "Host/ShapeKit/MeshEdges.h"
#include "Host/ShapeKit/PointNormals.h"
#include "Host/ShapeKit/Vec.h"

namespace shapekit {
namespace {

// Degrees the direction from `from` to `to` lies below the tangent plane whose normal is n.
double EndAngle(const MeshPoint& from, const MeshPoint& to, const MeshPoint& n) {
  const double s = -Dot(Unit(Sub(to, from)), n);
  return Degrees(std::asin(std::max(-1.0, std::min(1.0, s))));
}

}  // namespace

std::string StrutLabel(int32_t index) {
  std::string label;
  for (int32_t i = index + 1; i > 0; i = (i - 1) / 26) label.insert(label.begin(), char('A' + (i - 1) % 26));
  return label;
}

CutList BuildCutList(const CollectedMesh& mesh, double radius) {
  CutList list;
  list.radius = radius;
  const MeshEdges edges = FindEdges(mesh);
  const PointNormals normals = FindPointNormals(mesh);
  list.normals = normals.normals;
  list.sphere = normals.sphere;
  list.base = edges.onBoundary;
  list.valence.assign(mesh.points.size(), 0);

  for (const MeshEdge& e : edges.edges) {
    const MeshPoint& a = mesh.points[size_t(e.a)];
    const MeshPoint& b = mesh.points[size_t(e.b)];
    list.struts.push_back({e.a, e.b, -1, Norm(Sub(b, a)), EndAngle(a, b, list.normals[size_t(e.a)]),
                           EndAngle(b, a, list.normals[size_t(e.b)])});
    ++list.valence[size_t(e.a)];
    ++list.valence[size_t(e.b)];
  }

  // Classes: in length order, a strut joins the open class while it is within the tolerance of the
  // class's shortest strut.
  std::vector<size_t> order(list.struts.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return list.struts[x].length < list.struts[y].length; });
  const double tolerance = kStrutClassTolerance * radius;
  double start = 0;
  for (const size_t i : order) {
    Strut& s = list.struts[i];
    if (list.strutClasses.empty() || s.length - start > tolerance) {
      start = s.length;
      list.strutClasses.push_back({StrutLabel(int32_t(list.strutClasses.size())), 0, 0, 0, 0, 0});
    }
    StrutClass& c = list.strutClasses.back();
    s.strutClass = int32_t(list.strutClasses.size() - 1);
    const double low = std::min(s.endAngleA, s.endAngleB), high = std::max(s.endAngleA, s.endAngleB);
    c.endAngleMin = c.count == 0 ? low : std::min(c.endAngleMin, low);
    c.endAngleMax = c.count == 0 ? high : std::max(c.endAngleMax, high);
    c.length += s.length;
    ++c.count;
    list.totals.totalLength += s.length;
  }
  for (StrutClass& c : list.strutClasses) {
    c.length /= c.count;
    c.chordFactor = c.length / radius;
  }

  std::map<int32_t, int32_t> valences;
  for (const int32_t v : list.valence)
    if (v > 0) ++valences[v];
  for (const auto& [v, n] : valences) list.hubs.push_back({v, n});

  // Faces: each side's class, found by its end points among the sorted struts.
  const auto classOf = [&](int32_t a, int32_t b) { return StrutClassOf(list, a, b); };
  bool longLabels = list.strutClasses.size() > 26;
  std::map<std::string, int32_t> faces;
  for (const MeshTriangle& t : mesh.triangles) {
    std::string labels[3] = {list.strutClasses[size_t(classOf(t.first, t.second))].label,
                             list.strutClasses[size_t(classOf(t.second, t.third))].label,
                             list.strutClasses[size_t(classOf(t.third, t.first))].label};
    std::sort(labels, labels + 3, [](const std::string& x, const std::string& y) {
      return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    ++faces[longLabels ? labels[0] + "-" + labels[1] + "-" + labels[2] : labels[0] + labels[1] + labels[2]];
  }
  for (const auto& [labels, n] : faces) list.faces.push_back({labels, n});

  // Totals.
  bool any = false;
  double low = 0, high = 0;
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    if (list.valence[i] == 0) continue;
    ++list.totals.points;
    low = any ? std::min(low, mesh.points[i].z) : mesh.points[i].z;
    high = any ? std::max(high, mesh.points[i].z) : mesh.points[i].z;
    any = true;
  }
  list.totals.struts = int32_t(list.struts.size());
  list.totals.faces = int32_t(mesh.triangles.size());
  list.totals.height = high - low;
  const bool open = std::find(list.base.begin(), list.base.end(), true) != list.base.end();
  std::vector<MeshPoint> base;
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    if (list.valence[i] == 0) continue;
    if (open ? list.base[i] : mesh.points[i].z <= low + kPlaneTolerance * (high - low)) base.push_back(mesh.points[i]);
  }
  for (size_t i = 0; i < base.size(); ++i)
    for (size_t j = i + 1; j < base.size(); ++j)
      list.totals.baseWidth = std::max(list.totals.baseWidth, std::hypot(base[i].x - base[j].x, base[i].y - base[j].y));
  return list;
}

}  // namespace shapekit
