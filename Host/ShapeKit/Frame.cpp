/*
 * Gathers a mesh and its cut list into one plain record of coloured strut classes, struts, hubs,
 * bounding box and radii, and prints that record as text. The text is made from the record alone,
 * so it shows just what a drawing would be given.
 */
#include "Host/ShapeKit/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Host/ShapeKit/Palette.h"

namespace shapekit {
namespace {

}  // namespace

// The list must come from this same mesh, since valence and base are read by the mesh's point
// numbers.
Frame BuildFrame(const CollectedMesh& mesh, const CutList& list) {
  Frame frame;
  for (size_t i = 0; i < list.strutClasses.size(); ++i) {
    const StrutClass& c = list.strutClasses[i];
    const ClassColour colour = StrutClassColour(i);
    frame.classes.push_back({c.label, c.length, c.count, colour.red, colour.green, colour.blue, colour.name, colour.pattern});
  }
  for (const Strut& s : list.struts) frame.struts.push_back({s.a, s.b, s.strutClass});
  bool first = true;
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    // Points without struts are skipped, so a hub's place in frame.hubs can differ from its point
    // number; match a strut's ends against FrameHub::point.
    if (list.valence[i] == 0) continue;
    const MeshPoint& p = mesh.points[i];
    frame.hubs.push_back({int32_t(i), p, list.valence[i], bool(list.base[i])});
    // The first hub sets both corners; starting from the zero default would stretch the box to the
    // origin.
    frame.low = first ? p : MeshPoint{std::min(frame.low.x, p.x), std::min(frame.low.y, p.y), std::min(frame.low.z, p.z)};
    frame.high = first ? p : MeshPoint{std::max(frame.high.x, p.x), std::max(frame.high.y, p.y), std::max(frame.high.z, p.z)};
    first = false;
  }
  // Relies on the classes being sorted shortest first. A shortest strut of 0.5 gives radii 0.02
  // and 0.045; no classes gives 0.
  const double shortest = list.strutClasses.empty() ? 0 : list.strutClasses.front().length;
  frame.strutRadius = 0.04 * shortest;
  frame.hubRadius = 0.09 * shortest;
  return frame;
}

std::string DescribeFrame(const Frame& frame) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "frame: %zu hubs of radius %.6g, %zu struts of radius %.6g, %zu classes\n",
                frame.hubs.size(), frame.hubRadius, frame.struts.size(), frame.strutRadius, frame.classes.size());
  out += line;
  for (const FrameClass& c : frame.classes) {
    std::snprintf(line, sizeof line, "class %s length %.6f count %d colour %.3f %.3f %.3f %s\n", c.label.c_str(),
                  c.length, c.count, c.red, c.green, c.blue, c.name.c_str());
    out += line;
  }
  for (const FrameHub& h : frame.hubs) {
    std::snprintf(line, sizeof line, "hub %d at %.9g %.9g %.9g, %d struts%s\n", h.point, h.position.x, h.position.y,
                  h.position.z, h.valence, h.base ? ", base" : "");
    out += line;
  }
  for (const FrameStrut& s : frame.struts) {
    std::snprintf(line, sizeof line, "strut %s %d %d\n", frame.classes[size_t(s.strutClass)].label.c_str(), s.a, s.b);
    out += line;
  }
  return out;
}

}  // namespace shapekit
