#include "PluginSDK/tavixnew/geometry/RandomDome.h"

#include <cmath>
#include <ctime>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr double kRelaxMinStep = 1e-10;
double relaxStep = 0.01;

// A linear congruential generator with 15-bit results, the classic C library form. Our own rather
// than rand(), so that a seed gives the same dome on every build of the module.
uint32_t generatorState = 1;
bool seedFixed = false;
uint32_t fixedSeed = 0;

void SeedGenerator() {
  generatorState = seedFixed ? fixedSeed : uint32_t(std::time(nullptr));
}

int32_t NextRandom() {
  generatorState = generatorState * 214013u + 2531011u;
  return int32_t((generatorState >> 16) & 0x7FFFu);
}

}  // namespace

double RandomUnit() { return (NextRandom() - 16383) / 16383.5; }

double Dot(const Vector3D& a, const Vector3D& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

double Length(const Vector3D& v) { return std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z); }

double Distance(const Vector3D& a, const Vector3D& b) { return Length(Vector3D{b.x - a.x, b.y - a.y, b.z - a.z}); }

double PotentialEnergy(const Vector3D* points, int32_t n) {
  double energy = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) energy += 1.0 / Distance(points[i], points[j]);
  }
  return energy;
}

void RepulsionForces(const Vector3D* points, int32_t n, Vector3D* forces) {
  for (int32_t i = 0; i < n; ++i) forces[i] = Vector3D{0.0, 0.0, 0.0};
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      const Vector3D d{points[i].x - points[j].x, points[i].y - points[j].y, points[i].z - points[j].z};
      const double len = Length(d);
      const double k = 1.0 / ((len * len) * len);
      double f = k * d.x;
      forces[i].x += f;
      forces[j].x -= f;
      f = k * d.y;
      forces[i].y += f;
      forces[j].y -= f;
      f = k * d.z;
      forces[i].z += f;
      forces[j].z -= f;
    }
  }
}

double CrossZ(const Vector3D& a, const Vector3D& b, const Vector3D& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

double SignedVolume(const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d) {
  const double r = CrossZ(a, c, d) * (b.z - a.z) - CrossZ(a, b, d) * (c.z - a.z);
  return r + CrossZ(a, b, c) * (d.z - a.z);
}

bool DistributePoints(int32_t n, int32_t iterations, DomeMesh& mesh) {
  std::vector<Vector3D> currentArray, trialArray, forces;
  try {
    currentArray.resize(std::size_t(n));
    trialArray.resize(std::size_t(n));
    forces.resize(std::size_t(n));
    if (mesh.points.size() < std::size_t(n)) mesh.points.resize(std::size_t(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  Vector3D* current = currentArray.data();
  Vector3D* trial = trialArray.data();
  SeedGenerator();

  for (int32_t i = 0; i < n; ++i) {
    for (;;) {
      const double x = 2 * RandomUnit();
      const double y = 2 * RandomUnit();
      const double z = 2 * RandomUnit();
      const double len = Length(Vector3D{x, y, z});
      if (len == 0.0) continue;  // all three draws were 16383: draw the point again
      current[i] = Vector3D{x / len, y / len, z / len};
      break;
    }
  }

  double energy = PotentialEnergy(current, n);
  for (int32_t iteration = 0; iteration < iterations; ++iteration) {
    RepulsionForces(current, n, forces.data());
    for (int32_t i = 0; i < n; ++i) {
      Vector3D& f = forces[std::size_t(i)];
      const Vector3D& c = current[i];
      // Keep only the part of the force along the sphere.
      const double t = Dot(f, c);
      f = Vector3D{f.x - t * c.x, f.y - t * c.y, f.z - t * c.z};
      const Vector3D moved{relaxStep * f.x + c.x, relaxStep * f.y + c.y, relaxStep * f.z + c.z};
      const double len = Length(moved);
      trial[i] = Vector3D{moved.x / len, moved.y / len, moved.z / len};
    }
    const double trialEnergy = PotentialEnergy(trial, n);
    if (trialEnergy < energy) {
      std::swap(current, trial);
      energy = trialEnergy;
      relaxStep *= 2.0;
    } else {
      relaxStep *= 0.5;
      if (relaxStep < kRelaxMinStep) break;
    }
  }

  for (int32_t i = 0; i < n; ++i) mesh.points[std::size_t(i)] = current[i];
  return true;
}

// The qualifying triples are those with CrossZ < 0 and no point strictly on the wrong side of their
// plane; which point shows a triple wrong does not matter. So one scan serves both passes, and likely
// rejecters are tried first: the highest point (a triple's normal points down, so a point above the
// plane rejects the upward pass), the lowest point, and the points that rejected the previous triple.
// For one i, every CrossZ (P_i, P_b, P_m) is computed once into a table; SignedVolume is then the
// same products and sums of table entries, so every value has the bits SignedVolume gives. The result
// is the two-pass brute force's, triangle for triangle, in its order.
bool HullTriangles(int32_t n, DomeMesh& mesh) {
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
  const std::size_t total = upward.size() + downward.size();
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

bool BuildRandomDome(int32_t n, int32_t iterations, DomeMesh& mesh) {
  mesh.pointCount = 0;
  mesh.triangleCount = 0;
  if (!DistributePoints(n, iterations, mesh)) return false;
  mesh.pointCount = n;
  if (!HullTriangles(n, mesh)) {
    mesh.pointCount = 0;
    return false;
  }
  return true;
}

double RelaxStep() { return relaxStep; }

void SetRelaxStep(double step) { relaxStep = step; }

void FixRandomSeed(uint32_t seed) {
  seedFixed = true;
  fixedSeed = seed;
}

void UseClockSeed() { seedFixed = false; }
