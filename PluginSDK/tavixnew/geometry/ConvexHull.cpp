#include "PluginSDK/tavixnew/geometry/ConvexHull.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

double CrossZ(const Vector3D& a, const Vector3D& b, const Vector3D& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

double SignedVolume(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d) {
  const double r = CrossZ(a, c, d) * (b.z - a.z) - CrossZ(a, b, d) * (c.z - a.z);
  return r + CrossZ(a, b, c) * (d.z - a.z);
}

namespace {

// Stores the upward and the downward triangles, in that order, from the start of the mesh's array.
bool StoreTriangles(const std::vector<IndexTriangle>& upward, const std::vector<IndexTriangle>& downward,
                    DomeMesh& mesh) {
  const std::size_t total = upward.size() + downward.size();
  if (total > std::size_t(kMaxMeshTriangles)) return false;
  try {
    if (mesh.triangles.size() < total) mesh.triangles.resize(total);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t t = 0;
  for (const IndexTriangle& triangle : upward) mesh.triangles[t++] = triangle;
  for (const IndexTriangle& triangle : downward) mesh.triangles[t++] = triangle;
  mesh.triangleCount = int32_t(t);
  return true;
}

}  // namespace

// The qualifying triples are those with CrossZ < 0 and no point strictly on the wrong side of their
// plane; which point shows a triple wrong does not matter. So one scan serves both passes, and likely
// rejecters are tried first: the highest point (a triple's normal points down, so a point above the
// plane rejects the upward pass), the lowest point, and the points that rejected the previous triple.
// For one i, every CrossZ (P_i, P_b, P_m) is computed once into a table; SignedVolume is then the
// same products and sums of table entries, so every value has the bits SignedVolume gives. The result
// is the two-pass brute force's, triangle for triangle, in its order.
bool CubicHullTriangles(int32_t n, DomeMesh& mesh) {
  mesh.triangleCount = 0;
  const Vector3D* p = mesh.points.data();
  std::vector<IndexTriangle> upward, downward;
  std::vector<double> crossTable, heights;
  try {
    upward.reserve(2 * std::size_t(n));
    downward.reserve(2 * std::size_t(n));
    crossTable.resize(std::size_t(n) * std::size_t(n));
    heights.resize(std::size_t(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  int32_t top = 0, bottom = 0;
  for (int32_t m = 1; m < n; ++m) {
    if (p[m].z > p[top].z) top = m;
    if (p[m].z < p[bottom].z) bottom = m;
  }
  int32_t belowWitness = 0, aboveWitness = 0;
  const std::size_t un = std::size_t(n);
  for (int32_t i = 0; i < n; ++i) {
    // cross[b * n + m] = CrossZ (P_i, P_b, P_m) for b > i; heights[m] = P_m.z - P_i.z.
    double* const cross = crossTable.data();
    for (int32_t b = i + 1; b < n; ++b) {
      double* const row = cross + std::size_t(b) * un;
      for (int32_t m = 0; m < n; ++m) row[m] = CrossZ(p[i], p[b], p[m]);
    }
    for (int32_t m = 0; m < n; ++m) heights[std::size_t(m)] = p[m].z - p[i].z;
    for (int32_t j = i + 1; j < n; ++j) {
      const double* const crossJ = cross + std::size_t(j) * un;
      const double heightJ = heights[std::size_t(j)];
      for (int32_t k = i + 1; k < n; ++k) {
        const double crossIJK = crossJ[k];
        if (!(crossIJK < 0)) continue;
        const double* const crossK = cross + std::size_t(k) * un;
        const double heightK = heights[std::size_t(k)];
        // SignedVolume (P_i, P_j, P_k, P_m), term by term.
        auto volume = [&](int32_t m) {
          const double r = crossK[m] * heightJ - crossJ[m] * heightK;
          return r + crossIJK * heights[std::size_t(m)];
        };
        bool below = volume(top) < 0 || volume(belowWitness) < 0;
        bool above = volume(bottom) > 0 || volume(aboveWitness) > 0;
        for (int32_t m = 0; m < n && !(below && above); ++m) {
          const double v = volume(m);
          if (!below && v < 0) {
            below = true;
            belowWitness = m;
          } else if (!above && v > 0) {
            above = true;
            aboveWitness = m;
          }
        }
        try {
          if (!below) upward.push_back(IndexTriangle{k, j, i});
          if (!above) downward.push_back(IndexTriangle{i, j, k});
        } catch (const std::bad_alloc&) {
          return false;
        }
        if (upward.size() + downward.size() > std::size_t(kMaxMeshTriangles)) return false;
      }
    }
  }
  return StoreTriangles(upward, downward, mesh);
}

namespace {

// ---- The proposer: incremental hull, each step adding the farthest point outside one face ----
//
// Faces keep their corners counter-clockwise seen from outside and the face across each edge
// corners[e] -> corners[(e + 1) % 3]. Every point not yet on the hull sits in the outside list of one
// face it is clearly outside of, or has been dropped as inside. A step takes the farthest point of
// one face's list, removes the faces it sees (a connected region found from that face), joins the
// region's boundary to the point and hands the removed faces' points to the new faces. Each point is
// added or dropped once, so the loop ends whatever rounding does; a region that is not a disc ends
// the proposal (the certificate would refuse its result anyway).

struct ProposedFace {
  int32_t corner[3];
  int32_t across[3];
  double nx, ny, nz;  // (b - a) x (c - a), not normalised
  double tolerance;   // a point is outside when its height n . (q - a) exceeds this
  int32_t outsideHead;
  bool alive;
};

class Proposer {
 public:
  Proposer(const Vector3D* p, int32_t n) : p_(p), n_(n) {}

  HullCheck Run(std::vector<IndexTriangle>& result);

 private:
  double Height(const ProposedFace& f, int32_t q) const {
    const Vector3D& a = p_[f.corner[0]];
    return f.nx * (p_[q].x - a.x) + f.ny * (p_[q].y - a.y) + f.nz * (p_[q].z - a.z);
  }
  int32_t AddFace(int32_t a, int32_t b, int32_t c);
  void AddOutside(int32_t face, int32_t q) {
    nextOutside_[std::size_t(q)] = faces_[std::size_t(face)].outsideHead;
    faces_[std::size_t(face)].outsideHead = q;
  }
  HullCheck Step(int32_t face);

  const Vector3D* p_;
  int32_t n_;
  double scale_ = 0;
  std::vector<ProposedFace> faces_;
  std::vector<int32_t> nextOutside_;
  std::vector<int32_t> faceMark_;  // per face: step stamp, visible (+) or seen and hidden (-)
  std::vector<int32_t> horizonMark_, horizonNext_, horizonFace_;  // per point, during one step
  std::vector<int32_t> visible_, horizon_, orphans_, pending_;
  int32_t stamp_ = 0;
};

int32_t Proposer::AddFace(int32_t a, int32_t b, int32_t c) {
  ProposedFace f{};
  f.corner[0] = a, f.corner[1] = b, f.corner[2] = c;
  f.across[0] = f.across[1] = f.across[2] = -1;
  const Vector3D &pa = p_[a], &pb = p_[b], &pc = p_[c];
  const double ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
  const double vx = pc.x - pa.x, vy = pc.y - pa.y, vz = pc.z - pa.z;
  f.nx = uy * vz - uz * vy;
  f.ny = uz * vx - ux * vz;
  f.nz = ux * vy - uy * vx;
  // Heights are products of the normal with differences up to twice the largest coordinate; this
  // is some thousand times their rounding.
  f.tolerance = 1e-12 * scale_ * (Abs(f.nx) + Abs(f.ny) + Abs(f.nz));
  f.outsideHead = -1;
  f.alive = true;
  faces_.push_back(f);
  faceMark_.push_back(0);
  return int32_t(faces_.size() - 1);
}

HullCheck Proposer::Run(std::vector<IndexTriangle>& result) {
  result.clear();
  if (n_ < 4) return HullCheck::kTooFewPoints;
  for (int32_t q = 0; q < n_; ++q) {
    const double m = std::max(Abs(p_[q].x), std::max(Abs(p_[q].y), Abs(p_[q].z)));
    if (!(m <= 0x1p200)) return HullCheck::kOutOfRange;
    scale_ = std::max(scale_, m);
  }
  nextOutside_.assign(std::size_t(n_), -1);
  horizonMark_.assign(std::size_t(n_), 0);
  horizonNext_.assign(std::size_t(n_), -1);
  horizonFace_.assign(std::size_t(n_), -1);
  faces_.reserve(8 * std::size_t(n_));
  faceMark_.reserve(8 * std::size_t(n_));

  // The first tetrahedron: the extremes along the widest axis, the point farthest from their line,
  // the point farthest from the plane of the three.
  int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  auto coord = [this](int32_t q, int axis) { return axis == 0 ? p_[q].x : axis == 1 ? p_[q].y : p_[q].z; };
  for (int32_t q = 1; q < n_; ++q) {
    for (int axis = 0; axis < 3; ++axis) {
      if (coord(q, axis) < coord(lo[axis], axis)) lo[axis] = q;
      if (coord(q, axis) > coord(hi[axis], axis)) hi[axis] = q;
    }
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a) {
    if (coord(hi[a], a) - coord(lo[a], a) > coord(hi[axis], axis) - coord(lo[axis], axis)) axis = a;
  }
  const int32_t s0 = lo[axis], s1 = hi[axis];
  if (!(coord(s1, axis) - coord(s0, axis) > 0)) return HullCheck::kFlat;
  const Vector3D& a = p_[s0];
  const Vector3D d{p_[s1].x - a.x, p_[s1].y - a.y, p_[s1].z - a.z};
  int32_t s2 = -1;
  double best = 0;
  for (int32_t q = 0; q < n_; ++q) {
    const double ex = p_[q].x - a.x, ey = p_[q].y - a.y, ez = p_[q].z - a.z;
    const double cx = d.y * ez - d.z * ey, cy = d.z * ex - d.x * ez, cz = d.x * ey - d.y * ex;
    const double area = cx * cx + cy * cy + cz * cz;
    if (area > best) best = area, s2 = q;
  }
  if (s2 < 0) return HullCheck::kFlat;
  const int32_t base = AddFace(s0, s1, s2);
  int32_t s3 = -1;
  best = faces_[std::size_t(base)].tolerance;
  for (int32_t q = 0; q < n_; ++q) {
    const double h = Abs(Height(faces_[std::size_t(base)], q));
    if (h > best) best = h, s3 = q;
  }
  if (s3 < 0) return HullCheck::kFlat;
  faces_.clear();
  faceMark_.clear();
  // Wind the four faces so that the fourth corner of each lies below it.
  const int32_t corners[4] = {s0, s1, s2, s3};
  for (int f = 0; f < 4; ++f) {
    int32_t t[3], u = 0;
    for (int c = 0; c < 4; ++c) {
      if (c != 3 - f) t[u++] = corners[c];
    }
    int32_t id = AddFace(t[0], t[1], t[2]);
    if (Height(faces_[std::size_t(id)], corners[3 - f]) > 0) {
      faces_.pop_back();
      faceMark_.pop_back();
      id = AddFace(t[0], t[2], t[1]);
    }
  }
  for (int32_t f = 0; f < 4; ++f) {
    for (int e = 0; e < 3; ++e) {
      const int32_t from = faces_[std::size_t(f)].corner[e], to = faces_[std::size_t(f)].corner[(e + 1) % 3];
      for (int32_t g = 0; g < 4; ++g) {
        for (int h = 0; h < 3; ++h) {
          if (faces_[std::size_t(g)].corner[h] == to && faces_[std::size_t(g)].corner[(h + 1) % 3] == from)
            faces_[std::size_t(f)].across[e] = g;
        }
      }
    }
  }
  for (int32_t q = 0; q < n_; ++q) {
    if (q == s0 || q == s1 || q == s2 || q == s3) continue;
    for (int32_t f = 0; f < 4; ++f) {
      if (Height(faces_[std::size_t(f)], q) > faces_[std::size_t(f)].tolerance) {
        AddOutside(f, q);
        break;
      }
    }
  }
  for (int32_t f = 0; f < 4; ++f) pending_.push_back(f);
  while (!pending_.empty()) {
    const int32_t f = pending_.back();
    pending_.pop_back();
    if (!faces_[std::size_t(f)].alive || faces_[std::size_t(f)].outsideHead < 0) continue;
    const HullCheck check = Step(f);
    if (check != HullCheck::kOk) return check;
  }
  for (const ProposedFace& f : faces_) {
    if (f.alive) result.push_back(IndexTriangle{f.corner[0], f.corner[1], f.corner[2]});
  }
  return HullCheck::kOk;
}

HullCheck Proposer::Step(int32_t start) {
  // The farthest point outside the face.
  int32_t apex = -1;
  double farthest = -1;
  for (int32_t q = faces_[std::size_t(start)].outsideHead; q >= 0; q = nextOutside_[std::size_t(q)]) {
    const double h = Height(faces_[std::size_t(start)], q);
    if (h > farthest) farthest = h, apex = q;
  }
  ++stamp_;
  // The faces the apex sees: a connected region grown from the start face.
  visible_.clear();
  visible_.push_back(start);
  faceMark_[std::size_t(start)] = stamp_;
  for (std::size_t v = 0; v < visible_.size(); ++v) {
    const ProposedFace& f = faces_[std::size_t(visible_[v])];
    for (int e = 0; e < 3; ++e) {
      const int32_t g = f.across[e];
      if (faceMark_[std::size_t(g)] == stamp_ || faceMark_[std::size_t(g)] == -stamp_) continue;
      if (Height(faces_[std::size_t(g)], apex) > 0) {
        faceMark_[std::size_t(g)] = stamp_;
        visible_.push_back(g);
      } else {
        faceMark_[std::size_t(g)] = -stamp_;
      }
    }
  }
  // Its boundary must be one cycle through distinct points.
  int32_t edges = 0, first = -1;
  for (int32_t v : visible_) {
    const ProposedFace& f = faces_[std::size_t(v)];
    for (int e = 0; e < 3; ++e) {
      if (faceMark_[std::size_t(f.across[e])] == stamp_) continue;
      const int32_t from = f.corner[e];
      if (horizonMark_[std::size_t(from)] == stamp_) return HullCheck::kFlat;
      horizonMark_[std::size_t(from)] = stamp_;
      horizonNext_[std::size_t(from)] = f.corner[(e + 1) % 3];
      horizonFace_[std::size_t(from)] = f.across[e];
      if (first < 0) first = from;
      ++edges;
    }
  }
  horizon_.clear();
  for (int32_t q = first; int32_t(horizon_.size()) < edges; q = horizonNext_[std::size_t(q)]) {
    if (horizonMark_[std::size_t(q)] != stamp_ || (q == first && !horizon_.empty())) return HullCheck::kFlat;
    horizon_.push_back(q);
  }
  if (edges < 3 || horizonNext_[std::size_t(horizon_.back())] != first) return HullCheck::kFlat;

  orphans_.clear();
  for (int32_t v : visible_) {
    ProposedFace& f = faces_[std::size_t(v)];
    for (int32_t q = f.outsideHead; q >= 0; q = nextOutside_[std::size_t(q)]) {
      if (q != apex) orphans_.push_back(q);
    }
    f.alive = false;
  }
  // The cone from the apex to the boundary, linked around and to the faces beyond.
  const int32_t firstNew = int32_t(faces_.size());
  for (int32_t e = 0; e < edges; ++e) {
    const int32_t from = horizon_[std::size_t(e)], to = horizonNext_[std::size_t(from)];
    const int32_t id = AddFace(from, to, apex);
    ProposedFace& f = faces_[std::size_t(id)];
    f.across[0] = horizonFace_[std::size_t(from)];
    f.across[1] = firstNew + (e + 1) % edges;
    f.across[2] = firstNew + (e + edges - 1) % edges;
    ProposedFace& beyond = faces_[std::size_t(f.across[0])];
    int side = -1;
    for (int s = 0; s < 3; ++s) {
      if (beyond.corner[s] == to && beyond.corner[(s + 1) % 3] == from) side = s;
    }
    if (side < 0) return HullCheck::kFlat;
    beyond.across[side] = id;
  }
  for (int32_t q : orphans_) {
    for (int32_t id = firstNew; id < firstNew + edges; ++id) {
      if (Height(faces_[std::size_t(id)], q) > faces_[std::size_t(id)].tolerance) {
        AddOutside(id, q);
        break;
      }
    }
  }
  for (int32_t id = firstNew; id < firstNew + edges; ++id) {
    if (faces_[std::size_t(id)].outsideHead >= 0) pending_.push_back(id);
  }
  return HullCheck::kOk;
}

// ---- The certificate ----
//
// The forward error of SignedVolume. Write b', c', d' for the exact differences b - a, c - a, d - a
// and S for the sum of the absolute values of the six products of the determinant as SignedVolume
// groups them: (|c'x d'y| + |d'x c'y|) |b'z| + (|b'x d'y| + |d'x b'y|) |c'z| + (|b'x c'y| + |c'x b'y|) |d'z|.
// Every product passes through at most eight roundings (three differences, the product in CrossZ,
// its difference, the product by the height, two sums), so |computed - exact| <= gamma_8 S with
// gamma_8 = 8u / (1 - 8u), u = 2^-53. S computed from the rounded differences is within a factor
// 1 +- gamma_8 of the exact S, so 2^-49 S_computed (16u) covers the bound. With coordinates within
// +-2^200, an underflowing product adds at most 2^-1074 times a factor below 2^202 per product: the
// bound gets 2^-870 for all of them.
//
// A face is kept when every other point's SignedVolume exceeds kHullMarginFactor times that bound,
// with the one sign. Then:
// - the rule's computed value has the sign of the exact value for every point, so the face is a
//   strict supporting plane of the exact hull holding only its three corners, and the rule keeps
//   its triple in exactly one pass (the one whose sign no point shows), as the certificate files it;
// - distinct faces whose edges each lie in exactly two of them are a closed surface of hull faces,
//   which is the whole boundary: the faces adjacent to a hull face across its edges are hull faces
//   of the set, and the faces of a convex solid are connected. Every point that is no corner is
//   strictly inside;
// - no other triple passes: one that contains a hull edge has the corners of the two faces at that
//   edge on either side of its plane, and their volumes are those same faces' volumes with its third
//   point (the determinant of four points up to sign), clear of the bound by the margin. For a triple
//   without a hull edge the margin is the safety: its plane cuts the solid, and a point on either side
//   near enough to its plane for rounding to decide would put some face's corner within a small
//   multiple of the bound of a neighbouring face's plane, which the margin of 2^20 leaves no room for.
// The vertical faces (CrossZ exactly 0) are the rule's blind spot; a proposal that has one goes to
// the exact method.
//
// Checked locally. When every point is a corner of the proposal (always so for a relaxed dome: its
// points lie on a sphere), each face is checked against the neighbours of its three corners only
// (the points that share an edge with one of them), in O(n) after the sorts:
// - each face has all those points on one side, by more than (kHullMarginFactor + 2) times a bound
//   that holds for every point of the set (the per-point bound with every |d'| replaced by twice the
//   largest coordinate magnitude, which no difference exceeds; rounding is monotone, so it is at
//   least each point's computed bound). Then the exact signs are those computed, so every corner's
//   star is a strictly convex cone (its neighbours are strictly inside every face at it), and every
//   edge is strictly convex;
// - a closed surface, every edge in two faces, whose vertices are all strictly convex has positive
//   angle defect at every vertex, so each of its pieces has Euler characteristic above 0: with
//   V - E + F = 2 it is one sphere, and a sphere locally strictly convex everywhere is the boundary
//   of a convex solid (Hadamard's theorem, in its polyhedral form). That solid is the hull;
// - for a face, SignedVolume is an affine function of the fourth point, largest on the face. A point
//   that is not the closest to the face's plane among the other corners has an edge to a point
//   closer (as in the simplex method), so the closest one is a neighbour of a corner. Every other
//   point's exact volume is therefore at least that neighbour's, which is over (kHullMarginFactor + 1)
//   bounds; its computed volume is over kHullMarginFactor bounds, with the face's sign. That is what
//   the full check asks of every point, and the argument above carries over as it is.
// A face whose neighbours miss that margin, and every face when some point is no corner (a point
// inside), takes the full check: every point against its own bound.

struct RuleFace {
  int32_t i, j, k;
};

bool TripleOrder(const RuleFace& a, const RuleFace& b) {
  if (a.i != b.i) return a.i < b.i;
  if (a.j != b.j) return a.j < b.j;
  return a.k < b.k;
}

constexpr double kRelativeBound = 0x1p-49;
constexpr double kAbsoluteBound = 0x1p-870;
constexpr double kLocalMarginFactor = kHullMarginFactor + 2;

}  // namespace

HullCheck ProposeHull(const Vector3D* p, int32_t n, std::vector<IndexTriangle>& faces) {
  try {
    Proposer proposer(p, n);
    return proposer.Run(faces);
  } catch (const std::bad_alloc&) {
    faces.clear();
    return HullCheck::kNoMemory;
  }
}

HullCheck CertifyHull(const Vector3D* p, int32_t n, const std::vector<IndexTriangle>& faces,
                      std::vector<IndexTriangle>& triangles) {
  triangles.clear();
  if (n < 4) return HullCheck::kTooFewPoints;
  for (int32_t q = 0; q < n; ++q) {
    if (!(Abs(p[q].x) <= 0x1p200 && Abs(p[q].y) <= 0x1p200 && Abs(p[q].z) <= 0x1p200))
      return HullCheck::kOutOfRange;
  }
  try {
    // Distinct faces of distinct corners, every edge in exactly two, V - E + F = 2.
    const std::size_t faceCount = faces.size();
    if (faceCount < 4) return HullCheck::kNotClosed;
    std::vector<RuleFace> sorted(faceCount);
    std::vector<uint64_t> edges;
    edges.reserve(3 * faceCount);
    std::vector<char> isCorner(std::size_t(n), 0);
    int32_t cornerCount = 0;
    for (std::size_t f = 0; f < faceCount; ++f) {
      int32_t c[3] = {faces[f].first, faces[f].second, faces[f].third};
      for (int32_t q : c) {
        if (q < 0 || q >= n) return HullCheck::kNotClosed;
        if (!isCorner[std::size_t(q)]) isCorner[std::size_t(q)] = 1, ++cornerCount;
      }
      std::sort(c, c + 3);
      if (c[0] == c[1] || c[1] == c[2]) return HullCheck::kNotClosed;
      sorted[f] = RuleFace{c[0], c[1], c[2]};
      edges.push_back(uint64_t(uint32_t(c[0])) << 32 | uint32_t(c[1]));
      edges.push_back(uint64_t(uint32_t(c[0])) << 32 | uint32_t(c[2]));
      edges.push_back(uint64_t(uint32_t(c[1])) << 32 | uint32_t(c[2]));
    }
    std::sort(sorted.begin(), sorted.end(), TripleOrder);
    for (std::size_t f = 1; f < faceCount; ++f) {
      if (!TripleOrder(sorted[f - 1], sorted[f])) return HullCheck::kNotClosed;
    }
    std::sort(edges.begin(), edges.end());
    if (edges.size() % 2 != 0) return HullCheck::kNotClosed;
    for (std::size_t e = 0; e < edges.size(); e += 2) {
      if (edges[e] != edges[e + 1] || (e + 2 < edges.size() && edges[e + 2] == edges[e]))
        return HullCheck::kNotClosed;
    }
    if (int64_t(cornerCount) - int64_t(edges.size() / 2) + int64_t(faceCount) != 2) return HullCheck::kNotClosed;

    // Every point a corner: the neighbours of each point, from the edges (each listed twice).
    const bool local = cornerCount == n;
    std::vector<int32_t> neighbourStart, neighbours;
    // Twice the largest coordinate magnitude, which no coordinate difference exceeds, and a little
    // more: the one bound groups its sums otherwise than each point's, and this covers their rounding.
    double spread = 0;
    if (local) {
      neighbourStart.assign(std::size_t(n) + 1, 0);
      for (std::size_t e = 0; e < edges.size(); e += 2) {
        ++neighbourStart[std::size_t(edges[e] >> 32) + 1];
        ++neighbourStart[std::size_t(edges[e] & 0xFFFFFFFFu) + 1];
      }
      for (int32_t q = 0; q < n; ++q) neighbourStart[std::size_t(q) + 1] += neighbourStart[std::size_t(q)];
      neighbours.resize(edges.size());
      std::vector<int32_t> fill(neighbourStart.begin(), neighbourStart.end() - 1);
      for (std::size_t e = 0; e < edges.size(); e += 2) {
        const int32_t u = int32_t(edges[e] >> 32), v = int32_t(edges[e] & 0xFFFFFFFFu);
        neighbours[std::size_t(fill[std::size_t(u)]++)] = v;
        neighbours[std::size_t(fill[std::size_t(v)]++)] = u;
      }
      for (int32_t q = 0; q < n; ++q) {
        spread = std::max(spread, std::max(Abs(p[q].x), std::max(Abs(p[q].y), Abs(p[q].z))));
      }
      spread *= 2 * (1 + 0x1p-20);
    }

    // The rule's triple of each face, and its pass.
    std::vector<double> xs(static_cast<std::size_t>(n)), ys(static_cast<std::size_t>(n)), zs(static_cast<std::size_t>(n));
    for (int32_t q = 0; q < n; ++q) xs[std::size_t(q)] = p[q].x, ys[std::size_t(q)] = p[q].y, zs[std::size_t(q)] = p[q].z;
    std::vector<RuleFace> upward, downward;
    for (RuleFace face : sorted) {
      if (!(CrossZ(p[face.i], p[face.j], p[face.k]) < 0)) {
        std::swap(face.j, face.k);
        if (!(CrossZ(p[face.i], p[face.j], p[face.k]) < 0)) return HullCheck::kVerticalFace;
      }
      const Vector3D &a = p[face.i], &b = p[face.j], &c = p[face.k];
      const double bx = b.x - a.x, by = b.y - a.y, bz = b.z - a.z;
      const double cx = c.x - a.x, cy = c.y - a.y, cz = c.z - a.z;
      const double crossABC = bx * cy - cx * by;  // CrossZ (a, b, c)
      const double absBCZ = (Abs(bx * cy) + Abs(cx * by));
      // SignedVolume (a, b, c, P_m) term by term with the same operations, and the margin its
      // bound asks for. `side` is the sign the first other point shows; the corners give exactly 0
      // and are the three points that miss the margin when the face holds.
      auto volume = [&](int32_t m, double& margin) {
        const double dx = xs[std::size_t(m)] - a.x, dy = ys[std::size_t(m)] - a.y, dz = zs[std::size_t(m)] - a.z;
        const double p1 = cx * dy, p2 = dx * cy, p3 = bx * dy, p4 = dx * by;
        const double r = (p1 - p2) * bz - (p3 - p4) * cz;
        const double bound = kRelativeBound * (((Abs(p1) + Abs(p2)) * Abs(bz) +
                                                (Abs(p3) + Abs(p4)) * Abs(cz)) +
                                               absBCZ * Abs(dz)) +
                             kAbsoluteBound;
        margin = kHullMarginFactor * bound;
        return r + crossABC * dz;
      };
      if (local) {
        // The neighbours of the three corners, against one bound for every point.
        const double absB = Abs(bx) + Abs(by), absC = Abs(cx) + Abs(cy);
        const double localMargin =
            kLocalMarginFactor *
            (kRelativeBound * (((absC * spread) * Abs(bz) + (absB * spread) * Abs(cz)) + absBCZ * spread) +
             kAbsoluteBound);
        double side = 0;
        bool nearPlane = false, bothSides = false;
        for (const int32_t corner : {face.i, face.j, face.k}) {
          for (int32_t at = neighbourStart[std::size_t(corner)]; at < neighbourStart[std::size_t(corner) + 1]; ++at) {
            const int32_t m = neighbours[std::size_t(at)];
            if (m == face.i || m == face.j || m == face.k) continue;
            double margin;
            const double v = volume(m, margin);
            if (!(Abs(v) > localMargin)) {
              nearPlane = true;
            } else {
              if (side == 0) side = v > 0 ? 1.0 : -1.0;
              bothSides = bothSides || side * v < 0;
            }
          }
        }
        if (bothSides) return HullCheck::kWrongSide;
        if (!nearPlane && side != 0) {
          (side > 0 ? upward : downward).push_back(face);
          continue;
        }
        // A neighbour within the one bound's margin: the face takes the full check, every point
        // against its own bound (small faces of a barely relaxed dome, whose neighbours are much
        // nearer than the set's width).
      }
      int32_t other = 0;
      while (other == face.i || other == face.j || other == face.k) ++other;
      double margin;
      const double first = volume(other, margin);
      if (!(Abs(first) > margin)) return HullCheck::kNearPlane;
      const double side = first > 0 ? 1.0 : -1.0;
      int32_t misses = 0;
      for (int32_t m = 0; m < n; ++m) {
        const double v = volume(m, margin);
        misses += !(side * v > margin);
      }
      if (misses != 3) {
        // Which way the face fails, for the record: a point near its plane, or points clearly on
        // both sides.
        for (int32_t m = 0; m < n; ++m) {
          if (m == face.i || m == face.j || m == face.k) continue;
          if (!(Abs(volume(m, margin)) > margin)) return HullCheck::kNearPlane;
        }
        return HullCheck::kWrongSide;
      }
      // No point below the plane (volume < 0): the upward pass keeps it; none above: the downward.
      (side > 0 ? upward : downward).push_back(face);
    }
    std::sort(upward.begin(), upward.end(), TripleOrder);
    std::sort(downward.begin(), downward.end(), TripleOrder);
    triangles.reserve(faceCount);
    for (const RuleFace& f : upward) triangles.push_back(IndexTriangle{f.k, f.j, f.i});
    for (const RuleFace& f : downward) triangles.push_back(IndexTriangle{f.i, f.j, f.k});
  } catch (const std::bad_alloc&) {
    triangles.clear();
    return HullCheck::kNoMemory;
  }
  return HullCheck::kOk;
}

bool HullTriangles(int32_t n, DomeMesh& mesh) {
  mesh.triangleCount = 0;
  std::vector<IndexTriangle> faces, triangles;
  HullCheck check = ProposeHull(mesh.points.data(), n, faces);
  if (check == HullCheck::kOk) check = CertifyHull(mesh.points.data(), n, faces, triangles);
  if (check == HullCheck::kNoMemory) return false;
  if (check != HullCheck::kOk) return CubicHullTriangles(n, mesh);
  if (triangles.size() > std::size_t(kMaxMeshTriangles)) return false;
  try {
    if (mesh.triangles.size() < triangles.size()) mesh.triangles.resize(triangles.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::copy(triangles.begin(), triangles.end(), mesh.triangles.begin());
  mesh.triangleCount = int32_t(triangles.size());
  return true;
}
