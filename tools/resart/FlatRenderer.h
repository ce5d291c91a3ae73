// Flat-shaded pictures of triangle meshes: each visible triangle in one shade of its colour, lit from
// the upper left, optionally with its edges drawn as struts. Used for the module's small bitmaps.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginSDK/tavixnew/geometry/BaseSolids.h"

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct ShadedFace {
  Triangle3D triangle;  // counter-clockwise seen from outside, as the geometry gives it
  Rgb colour;
};

struct RenderSettings {
  int size = 32;             // square picture, in pixels
  int supersample = 8;       // samples per pixel along each axis, averaged
  double spinDegrees = 25;   // turn about the model's z axis (z is up on the picture)
  double tiltDegrees = 20;   // how far the viewer looks down from above
  double margin = 1.5;       // pixels left free on each side of the mesh's outline
  Rgb ground{224, 223, 227};
  bool drawEdges = false;
  Rgb edgeColour{0, 0, 0};
  double edgeWidth = 0.75;   // pixels
};

struct RgbPicture {
  int size = 0;
  std::vector<Rgb> pixels;        // rows top to bottom
  std::vector<double> coverage;   // fraction of each pixel that the mesh covers, 0 to 1
};

RgbPicture RenderFlat(const std::vector<ShadedFace>& faces, const RenderSettings& settings);
