// The colours of strut classes, one palette for every picture and page the host makes (the frame,
// the plan, the page, the hub labels), so a class is the same colour and the same word everywhere.
#pragma once

#include <cstddef>
#include <string>

namespace shapekit {

// How a class is told from another of the same colour: the first ten classes are plain colours; the
// next ten the same colours striped, then dotted; past thirty, a plain colour with its number.
enum class ClassPattern { Plain, Striped, Dotted, Numbered };

struct ClassColour {
  double red, green, blue;  // 0 to 1
  std::string hex;          // "#1f77b4"
  std::string name;         // in words: "blue", "blue striped", "blue 4"
  ClassPattern pattern;
};

// The colours of a well-known ten-colour qualitative palette, in its order (blue, orange, green, red,
// purple, brown, pink, grey, olive, cyan): neighbouring classes are far apart.
inline constexpr size_t kPaletteColours = 10;

// The colour of class index (0 for "A").
ClassColour StrutClassColour(size_t index);

}  // namespace shapekit
