// The relaxation's passes in 256-bit AVX registers, four pairs or rows at a time. This file alone is
// compiled with -mavx (and no FMA); Relaxation.cpp calls it only on a processor and system that
// run AVX.
#include <immintrin.h>

#include "PluginSDK/tavixnew/geometry/RelaxationKernels.h"
#include "PluginSDK/tavixnew/geometry/RelaxationPasses.h"

namespace {

struct AvxLanes {
  using V = __m256d;
  static constexpr int32_t kLanes = 4;
  static V Set1(double d) { return _mm256_set1_pd(d); }
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm256_div_pd(a, b); }
  static V Sqrt(V a) { return _mm256_sqrt_pd(a); }
  static V Gather(const double* lengths, const std::ptrdiff_t* base, int32_t m) {
    return _mm256_set_pd(lengths[base[3] + m], lengths[base[2] + m], lengths[base[1] + m], lengths[base[0] + m]);
  }
  static V WithNegativeZero(V v, int32_t lane) {
    alignas(32) double d[4];
    _mm256_store_pd(d, v);
    d[lane] = -0.0;
    return _mm256_load_pd(d);
  }
  static double Total(V v) {
    alignas(32) double d[4];
    _mm256_store_pd(d, v);
    return (d[0] + d[1]) + (d[2] + d[3]);
  }
};

}  // namespace

double AvxEnergyRows(const RelaxPoints& p, int32_t n, int32_t rowBegin, int32_t rowEnd, double* lengths) {
  return EnergyRows<AvxLanes>(p, n, rowBegin, rowEnd, lengths);
}

void AvxForceRows(const RelaxPoints& p, int32_t n, int32_t rowBegin, int32_t rowEnd, const double* lengths,
                  const RelaxPoints& f) {
  ForceRows<AvxLanes>(p, n, rowBegin, rowEnd, lengths, f);
}
