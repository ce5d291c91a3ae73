// The random dome: points scattered on the unit sphere, pushed apart by repulsion, covered by the
// triangles of their convex hull.
#pragma once

#include <cstdint>

#include "PluginSDK/tavixnew/geometry/ConvexHull.h"
#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

// The largest random dome a build makes; more points are refused. Bounded by time, not storage: at
// this size the longest relaxation (rand 0) and the hull take under two seconds (bench/).
inline constexpr int32_t kMaxRandomPoints = 500;

// (r - 16383) / 16383.5 for the next integer r, 0 to 32767, of the module's generator.
double RandomUnit();
double Dot(const Vector3D& a, const Vector3D& b);
double Length(const Vector3D& v);
double Distance(const Vector3D& a, const Vector3D& b);
// Sum of 1 / distance over the pairs i < j, i outer, j inner, both ascending.
double PotentialEnergy(const Vector3D* points, int32_t n);
// Inverse-square push of every point away from every other, over the pairs in the same order.
void RepulsionForces(const Vector3D* points, int32_t n, Vector3D* forces);

// Scatters n points (n >= 1) and relaxes them for at most `iterations` iterations into points 0 to
// n - 1 of the mesh. Seeds the generator first. False when its scratch arrays cannot be allocated.
bool DistributePoints(int32_t n, int32_t iterations, DomeMesh& mesh);
// DistributePoints, then HullTriangles (ConvexHull.h); pointCount = n. 1 <= n <= kMaxRandomPoints.
bool BuildRandomDome(int32_t n, int32_t iterations, DomeMesh& mesh);

// The step of the relaxation: one value for the module, 0.01 at load, carried from build to build.
double RelaxStep();
// For tests: set the step that the next relaxation starts from.
void SetRelaxStep(double step);

// For tests: seed every following build with `seed` instead of the calendar time, so a random dome
// can be reproduced; UseClockSeed goes back to the time.
void FixRandomSeed(uint32_t seed);
void UseClockSeed();
