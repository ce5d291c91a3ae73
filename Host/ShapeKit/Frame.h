// The frame of a dome as a builder sees it: struts as rods between hubs, each strut class its own
// colour. Data for a picture, with nothing of any renderer in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Host/HostKit/MeshCollector.h"
#include "Host/ShapeKit/CutList.h"
#include "Host/ShapeKit/Palette.h"

namespace shapekit {

struct FrameStrut {
  int32_t a, b;        // hub point numbers
  int32_t strutClass;  // index into Frame::classes
};

struct FrameHub {
  int32_t point;
  MeshPoint position;
  int32_t valence;
  bool base;
};

struct FrameClass {
  std::string label;
  double length;
  int32_t count;
  double red, green, blue;  // 0 to 1: the class's colour in the one palette (Palette.h)
  std::string name;         // the colour in words: "blue", "blue striped"
  ClassPattern pattern;
};

struct Frame {
  std::vector<FrameStrut> struts;
  std::vector<FrameHub> hubs;  // every point a strut ends at, ascending
  std::vector<FrameClass> classes;
  double strutRadius = 0;  // 4% of the shortest strut
  double hubRadius = 0;    // 9% of the shortest strut
  MeshPoint low{0, 0, 0}, high{0, 0, 0};  // the hubs' bounding box
};

Frame BuildFrame(const CollectedMesh& mesh, const CutList& list);

// The frame in words: sizes, then one line per class (label, length, count, colour), one per hub and
// one per strut.
std::string DescribeFrame(const Frame& frame);

}  // namespace shapekit
