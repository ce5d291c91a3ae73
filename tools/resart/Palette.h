// Reducing a small RGB picture to an indexed one with a palette of a given size.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resart/FlatRenderer.h"

struct IndexedPicture {
  std::vector<Rgb> palette;
  std::vector<uint8_t> indices;  // one per pixel, in the picture's order
};

// Palette entry 0 is `ground` exactly, so the ground keeps its colour; the other entries come from a
// median cut of the remaining colours (all of them when they fit). The palette has exactly
// `paletteSize` entries; unused ones are black.
IndexedPicture ReduceToPalette(const std::vector<Rgb>& pixels, Rgb ground, int paletteSize);

// Each pixel mapped to the nearest entry of a fixed palette.
std::vector<uint8_t> MapToPalette(const std::vector<Rgb>& pixels, const std::vector<Rgb>& palette);
