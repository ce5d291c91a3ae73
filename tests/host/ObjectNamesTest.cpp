// Object names from the module's name mask: used as a printf pattern only when it is safe to.
#include <gtest/gtest.h>

#include "Host/tavix-host/dome/ObjectNames.h"

namespace {

// Checks how a name is made from a mask, a fallback name and a number. A mask with exactly one
// plain d or i conversion formats the number; with anything else the fallback name and the number
// are joined. The first test decides between the two by a table of masks, the second looks at
// characters that must not reach the output and at empty inputs.
TEST(ObjectNames, TheMaskIsAPatternOnlyWithOneIntegerConversion) {
  const struct {
    const char* mask;
    int number;
    const char* name;
    const char* why;
  } cases[] = {
      {"Tavix%03d", 1, "Tavix001", "the module's own mask"},
      {"Tavix%03d", 1234, "Tavix1234", "a number wider than the field"},
      {"Dome %d", -5, "Dome -5", "plain %d"},
      {"%i-th", 7, "7-th", "%i at the start"},
      {"100%% %-4d|", 3, "100% 3   |", "%% is text, flags and width"},
      {"%+.3d", 4, "+004", "precision"},
      {"Tavix", 9, "Tavix9", "no conversion: name and number"},
      {"%d%d", 9, "Tavix9", "two conversions would read a missing argument"},
      {"%s", 9, "Tavix9", "a string conversion would read the number as an address"},
      {"%n", 9, "Tavix9", "%n writes through the argument"},
      {"%ld", 9, "Tavix9", "a length modifier reads a wider argument"},
      {"%*d", 9, "Tavix9", "a * width reads a missing argument"},
      {"%999d", 9, "Tavix9", "a width that would blow up the name"},
      {"%1$d", 9, "Tavix9", "a positional argument"},
      {"%", 9, "Tavix9", "a lone % at the end"},
      {"%5", 9, "Tavix9", "a conversion cut short"},
      {"%%d", 9, "Tavix9", "%%d is text, no conversion"},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectName(c.mask, "Tavix", c.number), c.name) << c.why;
}

TEST(ObjectNames, TheModulesTextIsShownSafely) {
  EXPECT_EQ(ObjectName("A\tB%d\n", "Tavix", 2), "A?B2?") << "control characters of the mask";
  // The length 5 keeps the zero and the %d behind it. The bare literal would end at "Ta", which
  // has no conversion and would give Tavix2 for another reason.
  EXPECT_EQ(ObjectName(std::string("Ta\0%d", 5), "Tavix", 2), "Tavix2") << "a zero inside the mask";
  EXPECT_EQ(ObjectName("", "", 3), "Object3") << "neither mask nor name";
  // Only the escape byte becomes a question mark; the printable "[2J" after it stays.
  EXPECT_EQ(ObjectName("x", "T\x1b[2J", 3), "T?[2J3") << "an escape in the type name";
}

}  // namespace
