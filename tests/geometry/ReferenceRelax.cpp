/*
 * Scatters points on the unit sphere and pushes them apart by descending the sum of inverse
 * distances, with a step that adapts to success. DistributePoints draws from Generator; in each
 * iteration RepulsionForces gives the direction of the move and PotentialEnergy judges the result.
 * Seed stands apart and turns a parameter record into a starting state. The parentheses and the
 * order of the sums are part of the result, since regrouping them changes the rounding.
 */
#include "tests/geometry/ReferenceRelax.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace reference {

int32_t Generator::Next() {
  state = state * 214013u + 2531011u;
  return int32_t((state >> 16) & 0x7FFFu);
}

// Next gives 0 to 32767, so the value runs from -16383 / 16383.5 to 16384 / 16383.5, just above 1.
double Generator::Unit() { return (Next() - 16383) / 16383.5; }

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

uint32_t Seed(const DomeParameters& p) {
  const double fields[7] = {p.points, p.division, p.platonic, p.scaleX, p.scaleY, p.scaleZ, p.rand};
  uint64_t h = 0x6A09E667F3BCC908ull;
  for (double field : fields) {
    // -0.0 equals 0.0 but has other bits; folding it gives both zeros the same seed.
    const double value = field == 0.0 ? 0.0 : field;
    uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    h ^= word;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  h *= 0xBF58476D1CE4E5B9ull;
  return uint32_t(h & 0xFFFFFFFFu) ^ uint32_t(h >> 32);
}

Relaxed DistributePoints(int32_t n, int32_t iterations, uint32_t seed, double step) {
  const std::size_t count = static_cast<std::size_t>(n);
  std::vector<Vector3D> currentArray(count), trialArray(count), forces(count);
  Vector3D* current = currentArray.data();
  Vector3D* trial = trialArray.data();
  Generator generator{seed};

  for (int32_t i = 0; i < n; ++i) {
    for (;;) {
      const double x = 2 * generator.Unit();
      const double y = 2 * generator.Unit();
      const double z = 2 * generator.Unit();
      const double len = Length(Vector3D{x, y, z});
      // Three draws of 16383 give the zero vector, which has no direction to normalise, so another
      // three are drawn.
      if (len == 0.0) continue;
      current[i] = Vector3D{x / len, y / len, z / len};
      break;
    }
  }

  double energy = PotentialEnergy(current, n);
  int32_t run = 0;
  for (int32_t iteration = 0; iteration < iterations; ++iteration) {
    ++run;
    RepulsionForces(current, n, forces.data());
    for (int32_t i = 0; i < n; ++i) {
      Vector3D& f = forces[std::size_t(i)];
      const Vector3D& c = current[i];
      // t is the force along the radius, as c has unit length; taking t * c away leaves the part
      // tangent to the sphere.
      const double t = Dot(f, c);
      f = Vector3D{f.x - t * c.x, f.y - t * c.y, f.z - t * c.z};
      const Vector3D moved{step * f.x + c.x, step * f.y + c.y, step * f.z + c.z};
      const double len = Length(moved);
      trial[i] = Vector3D{moved.x / len, moved.y / len, moved.z / len};
    }
    const double trialEnergy = PotentialEnergy(trial, n);
    // Equal energy counts as failure. A single point has energy 0 throughout, so its step halves
    // from 0.01 until 0.01 / 2^27, about 7.5e-11, ends the run in iteration 27.
    if (trialEnergy < energy) {
      std::swap(current, trial);
      energy = trialEnergy;
      step *= 2.0;
    } else {
      step *= 0.5;
      if (step < 1e-10) break;
    }
  }
  return Relaxed{std::vector<Vector3D>(current, current + n), step, run};
}

}  // namespace reference
