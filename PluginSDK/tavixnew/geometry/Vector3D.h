// Points and directions of the dome geometry, and the one projection to the unit sphere that every
// geodesic dome uses.
#pragma once

#include <cmath>

struct Vector3D {
  double x, y, z;
};

// |v|, from the compiler's builtin: one SSE2 mask on both builds. The Windows headers' fabs is an
// x87 instruction in inline assembly, which takes every value through memory and the x87 stack.
inline double Abs(double v) { return __builtin_fabs(v); }

// Projects v to the unit sphere with a product by the reciprocal of its length, never a division:
// shared points of a dome are merged by exact comparison, so every copy must be computed alike.
// A zero vector comes back unchanged.
inline Vector3D Normalize(const Vector3D& v) {
  const double l = (v.x * v.x + v.y * v.y) + v.z * v.z;
  if (l == 0.0) return v;
  const double k = 1.0 / std::sqrt(l);
  return Vector3D{v.x * k, v.y * k, v.z * k};
}
