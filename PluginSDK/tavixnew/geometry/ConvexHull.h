// The hull of the random dome. The triangles are defined by a two-pass rule over the triples
// (i, j, k) of point numbers, i < j, i < k, j != k, taken with i outer, j middle and k inner, all
// ascending: a triple with CrossZ (P_i, P_j, P_k) < 0 is an upward face when no point has
// SignedVolume (P_i, P_j, P_k, P_m) < 0, stored as (k, j, i), and a downward face when no point has
// it > 0, stored as (i, j, k). The upward faces come first, each group in triple order.
//
// HullTriangles gives exactly those triangles in that order. It proposes faces with an incremental
// hull (expected n log n), then certifies them with the rule's own arithmetic; when the certificate
// fails (points near a common plane, duplicates, vertical faces, NaN) it runs the exact cubic form
// of the rule instead.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

// z of (b - a) x (c - a).
double CrossZ(const Vector3D& a, const Vector3D& b, const Vector3D& c);
// (d - a) . ((b - a) x (c - a)), evaluated in a fixed order from CrossZ.
double SignedVolume(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d);

// The hull triangles of points 0 to n - 1 of the mesh, by the rule above. False, with no triangles,
// when more than kMaxMeshTriangles would result (only degenerate point sets get there) or scratch
// memory cannot be allocated.
bool HullTriangles(int32_t n, DomeMesh& mesh);

// The exact method: the rule itself, cubic in n (one scan of the points serves both passes). Same
// contract as HullTriangles.
bool CubicHullTriangles(int32_t n, DomeMesh& mesh);

// Why the fast path gave its answer (kOk) or handed over to the exact method.
enum class HullCheck : int32_t {
  kOk = 0,
  kTooFewPoints,   // fewer than 4 points: no solid to propose
  kOutOfRange,     // a coordinate is NaN, infinite or beyond +-2^200 (the error bound needs a range)
  kFlat,           // the proposer found no tetrahedron, or its visible region was not a disc
  kNotClosed,      // a face repeated or degenerate, or an edge not in exactly two faces
  kVerticalFace,   // a face whose CrossZ is exactly 0 in both orders: the rule finds it in neither pass
  kWrongSide,      // a point clearly on both sides of a proposed face: not a hull face
  kNearPlane,      // a point so near a face's plane that rounding could decide (margin below)
  kNoMemory,
};

// Proposes hull faces of points p[0..n-1], each (second - first) x (third - first) pointing out.
// Plain floating point with a small tolerance: the answer is only a proposal.
HullCheck ProposeHull(const Vector3D* p, int32_t n, std::vector<IndexTriangle>& faces);

// Checks that `faces` are the rule's triangles and writes them to `triangles` in the rule's order.
// The faces may come in any order and orientation. Certified means:
// - every face is distinct with three distinct corners, and every edge is in exactly two faces;
// - in the face's rule triple (i the smallest corner, j and k ordered so that CrossZ < 0, none equal
//   to 0), SignedVolume (P_i, P_j, P_k, P_m) of every other point m has one sign for the face and
//   exceeds kHullMarginFactor times its forward error bound (see ConvexHull.cpp).
// Why that is the rule's answer: ConvexHull.cpp, above CertifyHull.
HullCheck CertifyHull(const Vector3D* p, int32_t n, const std::vector<IndexTriangle>& faces,
                      std::vector<IndexTriangle>& triangles);

// The margin over the error bound that a point must keep from every face plane: 2^20.
inline constexpr double kHullMarginFactor = 1048576.0;
