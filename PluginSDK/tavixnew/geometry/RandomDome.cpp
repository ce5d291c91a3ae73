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
