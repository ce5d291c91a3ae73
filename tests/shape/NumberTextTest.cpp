// The one number formatter, in each of its styles, against literal texts.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Host/ShapeKit/Common.h"

namespace {

using shapekit::FormatNumber;
using shapekit::NumberText;

// Runs a table of values through FormatNumber and compares each result with an exact text, so a
// change in digits, sign or exponent form fails here.
TEST(NumberText, EachStyleWritesItsLiteralText) {
  // The WholeInFull rows pin its upper limit: 999999999999999872 is the largest double below 1e18
  // and keeps all its digits, while 1e18 itself turns to exponent form. Digits9 counts significant
  // digits and drops trailing zeros: 1093.06610113 rounds to 1093.06610 and reads 1093.0661.
  const struct {
    double v;
    NumberText style;
    const char* text;
  } cases[] = {
      {0.1, NumberText::Shortest, "0.1"},
      {1.0 / 3.0, NumberText::Shortest, "0.3333333333333333"},
      {1e6, NumberText::Shortest, "1e+06"},
      {1310720, NumberText::Shortest, "1.31072e+06"},
      {-0.0, NumberText::Shortest, "-0"},
      {1310720, NumberText::WholeInFull, "1310720"},
      {2.5, NumberText::WholeInFull, "2.5"},
      {1e18, NumberText::WholeInFull, "1e+18"},
      {999999999999999872.0, NumberText::WholeInFull, "999999999999999872"},
      {HUGE_VAL, NumberText::WholeInFull, "inf"},
      {1.0 / 3.0, NumberText::Digits9, "0.333333333"},
      {1093.06610113, NumberText::Digits9, "1093.0661"},
      {0.1, NumberText::Digits17, "0.10000000000000001"},
      {20, NumberText::Digits17, "20"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.style), c.text) << c.text;
}

}  // namespace
