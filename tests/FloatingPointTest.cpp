// The i686 builds must compute doubles as IEEE doubles without fused multiply-adds; without
// -msse2 -mfpmath=sse -ffp-contract=off the x87 unit keeps 80-bit intermediates and this value moves.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "PluginSDK/tavixnew/geometry/Vector3D.h"

namespace {

uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

TEST(FloatingPoint, NormalizeOfHalfZeroHalfHasKnownBits) {
  // Read through volatile so the compiler cannot fold the computation at compile time.
  volatile double half = 0.5, zero = 0.0;
  const Vector3D n = Normalize(Vector3D{half, zero, half});
  EXPECT_EQ(Bits(n.x), 0x3FE6A09E667F3BCCull);
  EXPECT_EQ(Bits(n.z), 0x3FE6A09E667F3BCCull);
  EXPECT_EQ(Bits(n.y), 0u);
}

}  // namespace
