#include "Host/ShapeKit/HubClasses.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Host/ShapeKit/Common.h"
#include "Host/ShapeKit/Vec.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

namespace shapekit {
namespace {

// Degrees from u to v counter-clockwise round n, both in the plane normal to n: in [0, 360).
double TurnRound(const MeshPoint& u, const MeshPoint& v, const MeshPoint& n) {
  double a = Degrees(std::atan2(Dot(Cross(u, v), n), Dot(u, v)));
  if (a < 0) a += 360;
  return a;
}

bool Matches(const Socket& x, const Socket& y) {
  return x.strutClass == y.strutClass && ::Abs(x.elevation - y.elevation) <= kHubAngleTolerance &&
         ::Abs(x.gap - y.gap) <= kHubAngleTolerance;
}

// The rotation of b that matches a, or -1. Fans are compared from their first socket only.
int32_t MatchingRotation(const std::vector<Socket>& a, const std::vector<Socket>& b, bool ring) {
  if (a.size() != b.size()) return -1;
  const size_t n = a.size();
  for (size_t r = 0; r < (ring ? n : 1); ++r) {
    bool all = true;
    for (size_t i = 0; i < n && all; ++i) all = Matches(a[i], b[(i + r) % n]);
    if (all) return int32_t(r);
  }
  return -1;
}

std::vector<Socket> Mirrored(const std::vector<Socket>& s, bool ring) {
  const size_t n = s.size();
  std::vector<Socket> m(n);
  for (size_t k = 0; k < n; ++k) {
    m[k] = ring ? s[(n - k) % n] : s[n - 1 - k];
    m[k].gap = ring ? s[(2 * n - k - 1) % n].gap : (k + 1 < n ? s[n - 2 - k].gap : 0.0);
  }
  return m;
}

std::string Labels(const std::vector<Socket>& s, const CutList& list) {
  std::vector<std::string> labels;
  for (const Socket& socket : s) labels.push_back(list.strutClasses[size_t(socket.strutClass)].label);
  return JoinLabels(labels, list.strutClasses.size());
}

// A ring's first socket: the rotation whose class sequence comes first, then whose gaps do.
std::vector<Socket> CanonicalRing(const std::vector<Socket>& s) {
  const size_t n = s.size();
  size_t best = 0;
  for (size_t r = 1; r < n; ++r) {
    int order = 0;
    for (size_t i = 0; i < n && order == 0; ++i) {
      const Socket &x = s[(r + i) % n], &y = s[(best + i) % n];
      if (x.strutClass != y.strutClass) order = x.strutClass < y.strutClass ? -1 : 1;
    }
    for (size_t i = 0; i < n && order == 0; ++i) {
      const double d = s[(r + i) % n].gap - s[(best + i) % n].gap;
      if (::Abs(d) > kHubAngleTolerance) order = d < 0 ? -1 : 1;
    }
    if (order < 0) best = r;
  }
  std::vector<Socket> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = s[(best + i) % n];
  return out;
}

}  // namespace

std::vector<std::vector<Socket>> FindSockets(const CollectedMesh& mesh, const CutList& list,
                                             std::vector<bool>* openFans) {
  std::vector<std::vector<Socket>> sockets(mesh.points.size());
  std::vector<bool> openFan(mesh.points.size(), false);
  // For each hub h, the pairs (u, v) of its triangles (h, u, v) in their own corner order, so v
  // follows u round h's normal: ascending by u, the first pair of each u kept (a second makes the
  // hub no single fan). Flat, each hub's pairs from nextStart[h].
  struct Turn {
    int32_t u, v;
  };
  const size_t points = mesh.points.size();
  std::vector<size_t> nextStart(points + 1, 0);
  for (const MeshTriangle& t : mesh.triangles)
    for (const int32_t c : {t.first, t.second, t.third}) ++nextStart[size_t(c) + 1];
  for (size_t h = 0; h < points; ++h) nextStart[h + 1] += nextStart[h];
  std::vector<Turn> turns(nextStart[points]);
  {
    std::vector<size_t> fill(nextStart.begin(), nextStart.end() - 1);
    for (const MeshTriangle& t : mesh.triangles) {
      const int32_t c[3] = {t.first, t.second, t.third};
      for (int k = 0; k < 3; ++k) turns[fill[size_t(c[k])]++] = Turn{c[(k + 1) % 3], c[(k + 2) % 3]};
    }
  }
  std::vector<size_t> nextEnd(points);
  std::vector<bool> fan(points, true);
  for (size_t h = 0; h < points; ++h) {
    const auto begin = turns.begin() + std::ptrdiff_t(nextStart[h]), end = turns.begin() + std::ptrdiff_t(nextStart[h + 1]);
    for (auto at = begin; at != end; ++at)  // insertion sort: stable, and a hub has a handful of pairs
      for (auto back = at; back != begin && (back - 1)->u > back->u; --back) std::iter_swap(back - 1, back);
    const auto last = std::unique(begin, end, [](const Turn& x, const Turn& y) { return x.u == y.u; });
    if (last != end) fan[h] = false;
    nextEnd[h] = size_t(last - turns.begin());
  }
  const StrutFinder finder(list, points);
  for (size_t h = 0; h < points; ++h) {
    if (list.valence[h] == 0) continue;
    const MeshPoint& p = mesh.points[h];
    const MeshPoint& n = list.normals[h];
    const Turn* const first = turns.data() + nextStart[h];
    const Turn* const last = turns.data() + nextEnd[h];
    const auto follow = [first, last](int32_t u) -> const Turn* {
      const Turn* at = std::lower_bound(first, last, u, [](const Turn& t, int32_t key) { return t.u < key; });
      return at != last && at->u == u ? at : nullptr;
    };
    std::vector<int32_t> order;
    bool ring = true;
    if (fan[h]) {
      // Start where no triangle leads in (the open end of a base hub's fan), else anywhere.
      int32_t start = first->u;
      for (const Turn* t = first; t != last; ++t) {
        bool incoming = false;
        for (const Turn* w = first; w != last && !incoming; ++w) incoming = w->v == t->u;
        if (!incoming) {
          start = t->u;
          ring = false;
          break;
        }
      }
      int32_t at = start;
      while (order.size() <= size_t(last - first)) {
        order.push_back(at);
        const Turn* const step = follow(at);
        if (step == nullptr || step->v == start) break;
        at = step->v;
      }
      if (int32_t(order.size()) != list.valence[h]) {
        fan[h] = false;
        ring = true;
      }
    }
    if (!fan[h]) {
      // Not one fan: every neighbour, by its angle round the normal.
      const MeshPoint ref = Sub(mesh.points[size_t(first->u)], p);
      std::vector<std::pair<double, int32_t>> angles;
      std::vector<int32_t> nbs;
      for (const Turn* t = first; t != last; ++t) {
        nbs.push_back(t->u);
        nbs.push_back(t->v);
      }
      std::sort(nbs.begin(), nbs.end());
      nbs.erase(std::unique(nbs.begin(), nbs.end()), nbs.end());
      for (const int32_t u : nbs) {
        const MeshPoint d = Sub(mesh.points[size_t(u)], p);
        angles.push_back({TurnRound(Sub(ref, Mul(n, Dot(ref, n))), Sub(d, Mul(n, Dot(d, n))), n), u});
      }
      std::sort(angles.begin(), angles.end());
      order.clear();
      for (const auto& a : angles) order.push_back(a.second);
    }
    std::vector<Socket>& out = sockets[h];
    out.reserve(order.size());
    for (const int32_t u : order) {
      const MeshPoint d = Unit(Sub(mesh.points[size_t(u)], p));
      const double s = std::max(-1.0, std::min(1.0, Dot(d, n)));
      out.push_back({u, finder.ClassOf(int32_t(h), u), Degrees(std::asin(s)), 0.0, d});
    }
    for (size_t i = 0; i < out.size(); ++i) {
      if (!ring && i + 1 == out.size()) break;
      const Socket& a = out[i];
      const Socket& b = out[(i + 1) % out.size()];
      out[i].gap = TurnRound(Sub(a.direction, Mul(n, Dot(a.direction, n))),
                             Sub(b.direction, Mul(n, Dot(b.direction, n))), n);
    }
    if (!ring) openFan[h] = true;
  }
  if (openFans != nullptr) *openFans = openFan;
  return sockets;
}

namespace {

// What equal hubs cannot differ in: whether the hub is a fan, and its strut classes as a sorted list
// (any rotation, and the mirror image, has the same). Hubs are compared only with the classes of
// their bucket, which are kept in the order they were found, so the first match is the one a scan
// of every class would find.
using HubKey = std::pair<bool, std::vector<int32_t>>;

HubKey KeyOf(const std::vector<Socket>& sockets, bool base) {
  HubKey key{base, {}};
  key.second.reserve(sockets.size());
  for (const Socket& s : sockets) key.second.push_back(s.strutClass);
  std::sort(key.second.begin(), key.second.end());
  return key;
}

}  // namespace

HubClassification ClassifyHubs(const CollectedMesh& mesh, const CutList& list) {
  std::vector<bool> openFan;
  const std::vector<std::vector<Socket>> sockets = FindSockets(mesh, list, &openFan);
  HubClassification out;
  out.classOf.assign(mesh.points.size(), -1);
  std::vector<HubClass> found;
  std::map<HubKey, std::vector<size_t>> buckets;  // the classes of each key, in the order found
  for (size_t h = 0; h < mesh.points.size(); ++h) {
    if (sockets[h].empty()) continue;
    const bool base = openFan[h];
    std::vector<size_t>& bucket = buckets[KeyOf(sockets[h], base)];
    size_t c = found.size();
    for (const size_t candidate : bucket)
      if (MatchingRotation(found[candidate].sockets, sockets[h], !base) >= 0) {
        c = candidate;
        break;
      }
    if (c == found.size()) {
      HubClass added;
      added.base = base;
      added.representative = int32_t(h);
      added.sockets = base ? sockets[h] : CanonicalRing(sockets[h]);
      found.push_back(added);
      bucket.push_back(c);
    }
    ++found[c].count;
    found[c].hubs.push_back(int32_t(h));
  }
  for (HubClass& c : found) c.name = Labels(c.sockets, list);
  // Order, then unique names, then mirrors by the new numbering.
  std::stable_sort(found.begin(), found.end(), [](const HubClass& x, const HubClass& y) {
    if (x.base != y.base) return !x.base;
    if (x.sockets.size() != y.sockets.size()) return x.sockets.size() < y.sockets.size();
    return x.name < y.name;
  });
  std::map<std::string, int32_t> uses, seen;
  for (const HubClass& c : found) ++uses[c.name];
  for (HubClass& c : found)
    if (uses[c.name] > 1) c.name += "-" + std::to_string(++seen[c.name]);
  // Mirrors by the new numbering: within a key's classes, the last that matches (a mirror image has
  // the same key).
  std::map<HubKey, std::vector<size_t>> sortedBuckets;
  for (size_t i = 0; i < found.size(); ++i) sortedBuckets[KeyOf(found[i].sockets, found[i].base)].push_back(i);
  for (size_t i = 0; i < found.size(); ++i) {
    const std::vector<Socket> mirror = Mirrored(found[i].sockets, !found[i].base);
    if (MatchingRotation(found[i].sockets, mirror, !found[i].base) >= 0) continue;  // its own mirror
    for (const size_t j : sortedBuckets[KeyOf(found[i].sockets, found[i].base)])
      if (j != i && MatchingRotation(found[j].sockets, mirror, !found[i].base) >= 0) found[i].mirror = int32_t(j);
  }
  for (size_t i = 0; i < found.size(); ++i)
    for (const int32_t h : found[i].hubs) out.classOf[size_t(h)] = int32_t(i);
  out.classes = std::move(found);
  return out;
}

}  // namespace shapekit
