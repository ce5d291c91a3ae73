// The random dome's points the plain way, for the tests and the bench to hold the module's
// relaxation to: every iteration recomputes every pair's force and the trial's energy, one pair at a
// time, in the order that defines the result. Nothing here is shared with the module's code.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginSDK/tavixnew/geometry/DomeParameters.h"
#include "PluginSDK/tavixnew/geometry/Vector3D.h"

namespace reference {

// The classic 15-bit linear congruential generator: state * 214013 + 2531011, bits 16 to 30.
struct Generator {
  uint32_t state;
  int32_t Next();
  // (r - 16383) / 16383.5 for the next integer r.
  double Unit();
};

double Dot(const Vector3D& a, const Vector3D& b);
double Length(const Vector3D& v);
double Distance(const Vector3D& a, const Vector3D& b);
// Sum of 1 / Distance (p_i, p_j) over the pairs i < j, i outer, j inner, both ascending.
double PotentialEnergy(const Vector3D* points, int32_t n);
// From zero; for each pair i < j in the same order, d = p_i - p_j, k = 1 / ((len * len) * len), and
// for x, then y, then z: forces[i] gains k d, forces[j] loses it.
void RepulsionForces(const Vector3D* points, int32_t n, Vector3D* forces);

// The seed of a random dome, as the module documents it, written out again.
uint32_t Seed(const DomeParameters& parameters);

struct Relaxed {
  std::vector<Vector3D> points;
  double step;          // the step the run ended with
  int32_t iterations;   // iterations run (fewer than asked when the step fell below 1e-10)
};

// Scatters n points from the generator seeded with `seed` and relaxes them for at most `iterations`
// iterations from `step`, exactly as the plain loop does.
Relaxed DistributePoints(int32_t n, int32_t iterations, uint32_t seed, double step = 0.01);

}  // namespace reference
