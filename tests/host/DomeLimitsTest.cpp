// The module's limits as the host states them, against counts worked out by hand from the base
// solids (4, 8, 20, 60, 24 and 144 triangles; the last three start subdividing one, one and two
// divisions late) and the module's capacity constants.
#include <gtest/gtest.h>

#include <cmath>

#include "Host/tavix-host/options/DomeLimits.h"
#include "Host/tavix-host/options/DomeOptions.h"
#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/RandomDome.h"

namespace {

TEST(DomeLimits, HighestDivisionOfEachSolid) {
  // 4 * 4^8 = 262144 and 4 * 4^9 = 1048576 around 327680; 20 * 4^7 = 327680 exactly.
  const int expected[6] = {8, 7, 7, 7, 7, 7};
  for (int solid = 0; solid < 6; ++solid) EXPECT_EQ(MaxDivision(solid), expected[solid]) << solid;
  EXPECT_EQ(MaxDivisionOfAnySolid(), 8);
  EXPECT_EQ(DivisionLimitsText(), "7 for the octahedron, icosahedron, dodecahedron, cube and octahexacube; 8 for the "
                                  "tetrahedron");
}

// The highest --frequency: base triangles times N^2 within 327680 (20 * 128^2 is exactly that;
// 4 * 286^2 = 327184, 8 * 202^2 = 326432, 60 * 73^2 = 319740, 24 * 116^2 = 322944, 144 * 47^2 = 318096).
TEST(DomeLimits, HighestFrequencyOfEachSolid) {
  const int expected[6] = {286, 202, 128, 73, 116, 47};
  for (int solid = 0; solid < 6; ++solid) EXPECT_EQ(MaxFrequency(solid), expected[solid]) << solid;
  EXPECT_EQ(MaxFrequencyOfAnySolid(), 286);
  EXPECT_EQ(FrequencyLimitsText(), "286 for the tetrahedron, 202 for the octahedron, 128 for the icosahedron, 73 for "
                                   "the dodecahedron, 116 for the cube and 47 for the octahexacube");
  EXPECT_EQ(FrequencyRefusalReason("cube", 24, 116), "");
  EXPECT_EQ(FrequencyRefusalReason("cube", 24, 117),
            "cube at frequency 117 would make 328536 triangles (the host takes at most 327680 triangles: frequency "
            "116 for the cube)");
}

TEST(DomeLimits, ARefusalNamesTheLimitPassed) {
  const std::string most = " (the module builds at most 327680 triangles: division ";
  const std::string points = std::to_string(kMaxRandomPoints);
  const struct {
    double platonic, division, points, rand;
    std::string reason;
  } cases[] = {
      {2, 8, 15, 0, "icosahedron at division 8 would make 1310720 triangles" + most + "7 for the icosahedron)"},
      {2, 8.9, 15, 0, "icosahedron at division 8.9 would make 1310720 triangles" + most + "7 for the icosahedron)"},
      {0, 9, 15, 0, "tetrahedron at division 9 would make 1048576 triangles" + most + "8 for the tetrahedron)"},
      {4, 8, 15, 0, "cube at division 8 would make 393216 triangles" + most + "7 for the cube)"},
      {5, 8, 15, 0, "octahexacube at division 8 would make 589824 triangles" + most + "7 for the octahexacube)"},
      // Any value that names no solid is the octahedron.
      {7, 8, 15, 0, "octahedron at division 8 would make 524288 triangles" + most + "7 for the octahedron)"},
      {2, 31, 15, 0, "icosahedron at division 31 would make more than 10^18 triangles" + most + "7 for the icosahedron)"},
      {2, HUGE_VAL, 15, 0, "icosahedron at division inf would make more than 10^18 triangles" + most +
                               "7 for the icosahedron)"},
      {2, NAN, 15, 0, "the icosahedron's division is not a number"},
      {99, 2, double(kMaxRandomPoints) + 1, 0,
       "a random dome of " + std::to_string(kMaxRandomPoints + 1) + " points is more than the module builds (at most " +
           points + ")"},
      {99, 2, 1e300, 0, "a random dome of 1e+300 points is more than the module builds (at most " + points + ")"},
      {99, 2, 0, 0, "a random dome of 0 points has nothing to build (it needs 1 or more)"},
      {99, 2, NAN, 0, "the random dome's number of points is not a number"},
      {99, 2, 15, NAN, "the random dome's rand is not a number"},
      // Within every limit: nothing to name.
      {2, 7, 15, 0, ""},
      {0, 8, 15, 0, ""},
      {2, -5, 15, 0, ""},
      {99, 40, double(kMaxRandomPoints) + 0.5, -3, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DomeRefusalReason(c.platonic, c.division, c.points, c.rand), c.reason)
        << c.platonic << " " << c.division << " " << c.points << " " << c.rand;
}

// The help of the dome options states the real ranges, the module's capacities among them.
TEST(DomeLimits, TheDomeOptionsStateTheirRealRanges) {
  const CommandSyntax syntax = {"mesh", "", "", {}, {DomeOptionGroup()}, ""};
  std::string help = HelpText(syntax);
  // Unwrapped, so that a phrase is found across a line break.
  for (size_t at; (at = help.find("\n ")) != std::string::npos;) help.replace(at, 2, "\n");
  for (size_t at; (at = help.find("  ")) != std::string::npos;) help.replace(at, 2, " ");
  for (char& c : help) c = c == '\n' ? ' ' : c;
  for (const std::string& phrase :
       {std::string("a whole number from 0 to 8. The module builds at most ") + std::to_string(kMaxMeshTriangles) +
            " triangles, which is division 7 for the octahedron",
        "a whole number from 4 to " + std::to_string(kMaxRandomPoints) + ", the most the module builds",
        std::string("0 or more, 0 the longest"), std::string("any number but 0. An odd number of negative factors mirrors"),
        std::string("reverses each triangle's corners"), std::string("stored as given and not checked"),
        std::string("its values are used as stored, not checked")})
    EXPECT_NE(help.find(phrase), std::string::npos) << "[" << phrase << "] not in:\n" << help;
}

}  // namespace
