#include "PluginSDK/tavixnew/geometry/Relaxation.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

// How the relaxation gets the plain loop's bits in a fraction of its time.
//
// The plain loop, per iteration: the forces of the current points (every pair: distance, 1 / len^3,
// the push added to one point and taken from the other), the trial points moved along the forces,
// and the trial's energy (every pair again: distance, 1 / distance, added to one running sum). The
// trial is kept if its energy is lower, and the step doubles; otherwise the step halves.
//
// - The forces depend on the current points only, and a rejected trial leaves those as they were: the
//   forces (already reduced to their part along the sphere) are kept until a trial is accepted.
// - The energy pass keeps every pair's distance; the forces of an accepted trial take them from
//   there instead of taking the square roots again. The squared distance is the same sum of the
//   same squares whichever point is subtracted from which, so the length is the same bits.
// - Two pairs at a time in SSE2 registers: packed square root, division, products and differences
//   are correctly rounded lane by lane, so every term has the bits the scalar operation gives. Only
//   the order of the additions decides the sums, and every sum is added in the plain loop's order:
//   the energy one term at a time, the force on a point over the pairs in their order.
// - Points are kept as separate x, y and z arrays, so that two consecutive points load as one pair.
// - Rows i and i + 1 of the force pass run together, one point's running sum in each lane, so that
//   two chains of dependent additions advance at once; the later points take the pair (i, j)'s term
//   before the pair (i + 1, j)'s, as in the plain loop.
//
// The compile flags (-msse2 -mfpmath=sse -ffp-contract=off) make every scalar operation an IEEE
// double and keep products and sums apart, on both builds.

namespace {

// The seed mixing. Each parameter in declaration order (points, division, platonic, scaleX, scaleY,
// scaleZ, rand) contributes its 64-bit pattern, a zero of either sign as +0 (the two compare equal,
// and a dialog may give either): h = (h ^ word) * 0x9E3779B97F4A7C15, then h ^= h >> 29, starting
// from h = 0x6A09E667F3BCC908. Each step is a bijection of the word for a given h and of h for a given
// word, so two records that differ in one parameter, in any of its bits, reach different 64-bit
// values (records that differ in several may meet, as any 64-bit hash of 448 bits must). The seed is
// then h * 0xBF58476D1CE4E5B9 folded to 32 bits (low half xor high half). The generator's
// bit 31 never reaches a drawn value, so domes differ when the seeds differ in bits 0 to 30: equal
// domes for different records are a 1 in 2^31 chance, never a rule.
constexpr uint64_t kSeedStart = 0x6A09E667F3BCC908ull;
constexpr uint64_t kSeedMultiplier = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kSeedFinal = 0xBF58476D1CE4E5B9ull;

uint64_t Word(double d) {
  if (d == 0.0) d = 0.0;
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// Stored distances take 8 bytes a pair; past this many pairs (2048 points) the force pass takes the
// square roots again rather than hold tens of megabytes in a 32-bit host.
constexpr std::size_t kMaxStoredPairs = std::size_t(1) << 21;

inline double Low(__m128d v) { return _mm_cvtsd_f64(v); }
inline double High(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

struct Points {
  double* x;
  double* y;
  double* z;
};

// Sum of 1 / distance over the pairs i < j, i outer and j inner, both ascending, added one term at
// a time from 0. The distance of (i, j) is that of p_j - p_i. With kStore the distances are written
// to `lengths` in the same order.
template <bool kStore>
double Energy(const Points& p, int32_t n, double* lengths) {
  const __m128d one = _mm_set1_pd(1.0);
  double energy = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const __m128d xi = _mm_set1_pd(p.x[i]), yi = _mm_set1_pd(p.y[i]), zi = _mm_set1_pd(p.z[i]);
    int32_t j = i + 1;
    for (; j + 1 < n; j += 2) {
      const __m128d dx = _mm_sub_pd(_mm_loadu_pd(p.x + j), xi);
      const __m128d dy = _mm_sub_pd(_mm_loadu_pd(p.y + j), yi);
      const __m128d dz = _mm_sub_pd(_mm_loadu_pd(p.z + j), zi);
      const __m128d squared = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
      const __m128d length = _mm_sqrt_pd(squared);
      if (kStore) {
        _mm_storeu_pd(lengths, length);
        lengths += 2;
      }
      const __m128d inverse = _mm_div_pd(one, length);
      energy += Low(inverse);
      energy += High(inverse);
    }
    if (j < n) {
      const double dx = p.x[j] - p.x[i], dy = p.y[j] - p.y[i], dz = p.z[j] - p.z[i];
      const double length = std::sqrt((dx * dx + dy * dy) + dz * dz);
      if (kStore) *lengths++ = length;
      energy += 1.0 / length;
    }
  }
  return energy;
}

// The repulsion on every point, from zero: for each pair i < j in the plain order, with d = p_i - p_j
// and k = 1 / ((len * len) * len), point i gains k d and point j loses it, x, y and z. With kStored
// the lengths come from the energy pass of these same points.
template <bool kStored>
void Forces(const Points& p, int32_t n, const double* lengths, const Points& f) {
  for (int32_t m = 0; m < n; ++m) f.x[m] = f.y[m] = f.z[m] = 0.0;
  const __m128d one = _mm_set1_pd(1.0);
  const double* rowA = lengths;  // the pairs (i, i + 1), (i, i + 2), ... of the stored lengths
  for (int32_t i = 0; i + 1 < n; i += 2) {
    const int32_t b = i + 1;
    const double* const rowB = kStored ? rowA + (n - b) : nullptr;  // the pairs (b, b + 1), ...
    {
      const double dx = p.x[i] - p.x[b], dy = p.y[i] - p.y[b], dz = p.z[i] - p.z[b];
      const double len = kStored ? rowA[0] : std::sqrt((dx * dx + dy * dy) + dz * dz);
      const double k = 1.0 / ((len * len) * len);
      double t = k * dx;
      f.x[i] += t;
      f.x[b] -= t;
      t = k * dy;
      f.y[i] += t;
      f.y[b] -= t;
      t = k * dz;
      f.z[i] += t;
      f.z[b] -= t;
    }
    // Lane 0 row i, lane 1 row b: the two points' running sums and coordinates.
    __m128d sumX = _mm_loadu_pd(f.x + i), sumY = _mm_loadu_pd(f.y + i), sumZ = _mm_loadu_pd(f.z + i);
    const __m128d xi = _mm_loadu_pd(p.x + i), yi = _mm_loadu_pd(p.y + i), zi = _mm_loadu_pd(p.z + i);
    for (int32_t j = b + 1; j < n; ++j) {
      const __m128d dx = _mm_sub_pd(xi, _mm_set1_pd(p.x[j]));
      const __m128d dy = _mm_sub_pd(yi, _mm_set1_pd(p.y[j]));
      const __m128d dz = _mm_sub_pd(zi, _mm_set1_pd(p.z[j]));
      __m128d len;
      if (kStored) {
        len = _mm_set_pd(rowB[j - b - 1], rowA[j - i - 1]);
      } else {
        len = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz)));
      }
      const __m128d k = _mm_div_pd(one, _mm_mul_pd(_mm_mul_pd(len, len), len));
      const __m128d tx = _mm_mul_pd(k, dx), ty = _mm_mul_pd(k, dy), tz = _mm_mul_pd(k, dz);
      sumX = _mm_add_pd(sumX, tx);
      sumY = _mm_add_pd(sumY, ty);
      sumZ = _mm_add_pd(sumZ, tz);
      f.x[j] = (f.x[j] - Low(tx)) - High(tx);
      f.y[j] = (f.y[j] - Low(ty)) - High(ty);
      f.z[j] = (f.z[j] - Low(tz)) - High(tz);
    }
    _mm_storeu_pd(f.x + i, sumX);
    _mm_storeu_pd(f.y + i, sumY);
    _mm_storeu_pd(f.z + i, sumZ);
    if (kStored) rowA = rowB + (n - b - 1);
  }
}

// Keeps only the part of each force along the sphere: f - (f . c) c.
void AlongTheSphere(const Points& c, int32_t n, const Points& f) {
  for (int32_t i = 0; i < n; ++i) {
    const double t = (f.x[i] * c.x[i] + f.y[i] * c.y[i]) + f.z[i] * c.z[i];
    f.x[i] = f.x[i] - t * c.x[i];
    f.y[i] = f.y[i] - t * c.y[i];
    f.z[i] = f.z[i] - t * c.z[i];
  }
}

// trial = step f + c, divided by its length; two points at a time.
void MoveAlong(const Points& c, const Points& f, int32_t n, double step, const Points& trial) {
  const __m128d s = _mm_set1_pd(step);
  int32_t i = 0;
  for (; i + 1 < n; i += 2) {
    const __m128d mx = _mm_add_pd(_mm_mul_pd(s, _mm_loadu_pd(f.x + i)), _mm_loadu_pd(c.x + i));
    const __m128d my = _mm_add_pd(_mm_mul_pd(s, _mm_loadu_pd(f.y + i)), _mm_loadu_pd(c.y + i));
    const __m128d mz = _mm_add_pd(_mm_mul_pd(s, _mm_loadu_pd(f.z + i)), _mm_loadu_pd(c.z + i));
    const __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(mx, mx), _mm_mul_pd(my, my)), _mm_mul_pd(mz, mz)));
    _mm_storeu_pd(trial.x + i, _mm_div_pd(mx, len));
    _mm_storeu_pd(trial.y + i, _mm_div_pd(my, len));
    _mm_storeu_pd(trial.z + i, _mm_div_pd(mz, len));
  }
  if (i < n) {
    const double mx = step * f.x[i] + c.x[i], my = step * f.y[i] + c.y[i], mz = step * f.z[i] + c.z[i];
    const double len = std::sqrt((mx * mx + my * my) + mz * mz);
    trial.x[i] = mx / len;
    trial.y[i] = my / len;
    trial.z[i] = mz / len;
  }
}

}  // namespace

uint32_t RandomDomeSeed(const DomeParameters& parameters) {
  const double words[7] = {parameters.points, parameters.division, parameters.platonic, parameters.scaleX,
                           parameters.scaleY,  parameters.scaleZ,   parameters.rand};
  uint64_t h = kSeedStart;
  for (double word : words) {
    h = (h ^ Word(word)) * kSeedMultiplier;
    h ^= h >> 29;
  }
  h *= kSeedFinal;
  return uint32_t(h) ^ uint32_t(h >> 32);
}

int32_t NextRandom(RelaxationContext& context) {
  context.generator = context.generator * 214013u + 2531011u;
  return int32_t((context.generator >> 16) & 0x7FFFu);
}

double RandomUnit(RelaxationContext& context) { return (NextRandom(context) - 16383) / 16383.5; }

bool DistributePoints(int32_t n, int32_t iterations, RelaxationContext& context, DomeMesh& mesh) {
  const std::size_t count = std::size_t(n);
  const std::size_t pairs = count * (count - 1) / 2;
  const bool storeLengths = pairs <= kMaxStoredPairs;
  std::vector<double> storage;
  try {
    storage.resize(9 * count + (storeLengths ? pairs : 0));
    if (mesh.points.size() < count) mesh.points.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  double* next = storage.data();
  auto take = [&next, count] {
    Points p{next, next + count, next + 2 * count};
    next += 3 * count;
    return p;
  };
  Points current = take(), trial = take();
  const Points forces = take();
  double* const lengths = storeLengths ? next : nullptr;

  for (int32_t i = 0; i < n; ++i) {
    for (;;) {
      const double x = 2 * RandomUnit(context);
      const double y = 2 * RandomUnit(context);
      const double z = 2 * RandomUnit(context);
      const double len = std::sqrt((x * x + y * y) + z * z);
      if (len == 0.0) continue;  // all three draws were 16383: draw the point again
      current.x[i] = x / len;
      current.y[i] = y / len;
      current.z[i] = z / len;
      break;
    }
  }

  auto energyOf = [&](const Points& p) { return storeLengths ? Energy<true>(p, n, lengths) : Energy<false>(p, n, nullptr); };
  double energy = energyOf(current);
  bool forcesOfCurrent = false;  // forces holds the current points' forces along the sphere
  for (int32_t iteration = 0; iteration < iterations; ++iteration) {
    if (!forcesOfCurrent) {
      // The lengths were stored by the energy pass of exactly these points (the start points, or
      // the trial just accepted).
      if (storeLengths) Forces<true>(current, n, lengths, forces);
      else Forces<false>(current, n, nullptr, forces);
      AlongTheSphere(current, n, forces);
      forcesOfCurrent = true;
    }
    MoveAlong(current, forces, n, context.step, trial);
    const double trialEnergy = energyOf(trial);
    if (trialEnergy < energy) {
      std::swap(current, trial);
      energy = trialEnergy;
      context.step *= 2.0;
      forcesOfCurrent = false;
    } else {
      context.step *= 0.5;
      if (context.step < kRelaxMinStep) break;
    }
  }

  for (int32_t i = 0; i < n; ++i) mesh.points[std::size_t(i)] = Vector3D{current.x[i], current.y[i], current.z[i]};
  return true;
}
