#include "Host/tavix-host/writers/FramePov.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Host/ShapeKit/Common.h"

namespace {

// Nine digits: more than povray or a reader of the legend needs.
std::string Text(double v) { return shapekit::FormatNumber(v, shapekit::NumberText::Digits9); }

std::string Vector(double x, double y, double z) { return "<" + Text(x) + ", " + Text(y) + ", " + Text(z) + ">"; }

std::string Vector(const MeshPoint& p) { return Vector(p.x, p.y, p.z); }

// A POV-Ray string: backslashes and quotes escaped.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The class's colour; the palette's second ten striped with white, the third ten chequered, at a
// size of `size`.
std::string Pigment(const shapekit::FrameClass& c, double size) {
  const std::string colour = "color rgb " + Vector(c.red, c.green, c.blue);
  if (c.pattern == shapekit::ClassPattern::Striped)
    return "pigment { gradient <1, 1, 1> color_map { [0.55 " + colour + "] [0.55 color rgb 1] } scale " +
           Text(6 * size) + " }";
  if (c.pattern == shapekit::ClassPattern::Dotted)
    return "pigment { checker " + colour + ", color rgb 1 scale " + Text(1.5 * size) + " }";
  return "pigment { " + colour + " }";
}

}  // namespace

HostStatus WriteFramePov(const shapekit::Frame& frame, const FramePovSettings& settings, std::ostream& out) {
  if (frame.struts.empty() || frame.hubs.empty()) return HostStatus::Fail("the frame has no struts to draw");
  const FrameOutline outline{frame.classes, frame.strutRadius, frame.hubRadius, frame.low, frame.high};
  const auto walk = [&](const FrameHubVisit& hub, const FrameStrutVisit& strut) {
    const auto at = [&](int32_t point) {
      const auto found = std::lower_bound(frame.hubs.begin(), frame.hubs.end(), point,
                                          [](const shapekit::FrameHub& h, int32_t p) { return h.point < p; });
      return found->position;
    };
    for (const shapekit::FrameStrut& s : frame.struts) strut(at(s.a), at(s.b), s.strutClass);
    for (const shapekit::FrameHub& h : frame.hubs) hub(h.position);
    return HostStatus::Ok();
  };
  return WriteFramePov(outline, walk, settings, out);
}

HostStatus WriteFramePov(const FrameOutline& frame, const FrameWalk& walk, const FramePovSettings& settings,
                         std::ostream& out) {
  if (frame.classes.empty()) return HostStatus::Fail("the frame has no struts to draw");
  if (settings.width < 1 || settings.height < 1) return HostStatus::Fail("the picture has no size");

  const MeshPoint centre{(frame.low.x + frame.high.x) / 2, (frame.low.y + frame.high.y) / 2,
                         (frame.low.z + frame.high.z) / 2};
  // The frame's reach from the centre of its box, however it is turned: its farthest hub and that
  // hub's ball (a hemisphere's reach is well under half its box's diagonal).
  double reach = 0;
  size_t hubs = 0, struts = 0;
  HostStatus walked = walk(
      [&](const MeshPoint& p) {
        reach = std::max(reach, std::hypot(p.x - centre.x, p.y - centre.y, p.z - centre.z));
        ++hubs;
      },
      [&](const MeshPoint&, const MeshPoint&, int32_t) { ++struts; });
  if (!walked.ok()) return walked;
  // The scene is written in units of the frame's reach, so that a frame of any size (1e-200 or
  // 1e300) is the same numbers to povray, whose own precision is far from a double's range; the
  // legend gives the real lengths.
  const double size = reach + frame.hubRadius;
  if (!(size > 0) || !std::isfinite(size) || !std::isfinite(centre.x + centre.y + centre.z))
    return HostStatus::Fail("the frame's size (" + Text(size) + ") cannot be drawn");
  const auto local = [&](const MeshPoint& p) {
    return MeshPoint{(p.x - centre.x) / size, (p.y - centre.y) / size, (p.z - centre.z) / size};
  };
  const double radius = 1;
  // The frame in a square cell of 2.3 radii at the origin, the legend in a column to its right; no
  // legend (and the frame alone in the picture) without a font for its text.
  const double cell = 2.3 * radius;
  const bool legend = !settings.fontPath.empty();
  // The legend: "label  length x count" per class, the lengths with the digits that tell them apart,
  // in columns of as many lines as fit the picture's height at the floor size.
  std::vector<std::string> entries;
  std::vector<double> lengths;
  for (const shapekit::FrameClass& c : frame.classes) lengths.push_back(c.length);
  const int finer = shapekit::FinerToTellApart(lengths, settings.unit);
  size_t longest = 0;
  for (const shapekit::FrameClass& c : frame.classes) {
    entries.push_back(c.label + "  " + shapekit::FormatLength(c.length, settings.unit, finer) + " x " +
                      std::to_string(c.count));
    longest = std::max(longest, entries.back().size());
  }
  // The cell is at least ~0.96 of the picture's height; a line is cell / (rows + 1).
  const size_t fitRows = size_t(std::max(12.0, 0.96 * settings.height / kFrameLegendMinLinePixels - 1));
  const size_t columns = legend ? std::min(kFrameLegendColumns, std::max<size_t>(1, (entries.size() + fitRows - 1) / fitRows)) : 0;
  const size_t rows = legend ? std::min(fitRows, (entries.size() + columns - 1) / columns) : 0;
  const size_t shown = std::min(entries.size(), rows * columns);
  const bool more = legend && shown < entries.size();
  const size_t lines = rows + (more ? 1 : 0);
  const double line = cell / double(std::max<size_t>(lines, 12) + 1);
  // About 0.6 line a glyph, after a swatch of one line.
  const double columnWidth = (double(longest) * 0.6 * 0.7 + 1.6) * line;
  const double legendWidth = legend ? double(columns) * columnWidth : 0;
  double width = cell + legendWidth, height = cell;
  const double aspect = double(settings.width) / settings.height;
  if (width / height > aspect) height = width / aspect;
  else width = height * aspect;
  width *= 1.04;
  height *= 1.04;
  const double middle = (cell + legendWidth) / 2 - cell / 2;
  const double span = std::max(width, height);

  out << "// Tavix dome frame: " << hubs << " hubs, " << struts << " struts, "
      << frame.classes.size() << " strut classes\n#version 3.7;\n"
      << "global_settings { assumed_gamma 1.0 }\n"
      << "background { color rgb <0.75, 0.75, 0.75> }\n"
      << "camera {\n  orthographic\n  location " << Vector(middle, 0, -4 * span) << "\n  look_at "
      << Vector(middle, 0, 0) << "\n  right x * " << Text(width) << "\n  up y * " << Text(height) << "\n}\n"
      << "light_source { " << Vector(-span, span, -2 * span) << " color rgb 1 }\n"
      << "light_source { " << Vector(span, 0.5 * span, -span) << " color rgb 0.4 shadowless }\n"
      << "#declare TavixHub = texture { pigment { color rgb 0.2 } finish { ambient 0.15 diffuse 0.7 specular 0.4 } }\n";
  for (size_t i = 0; i < frame.classes.size(); ++i) {
    const shapekit::FrameClass& c = frame.classes[i];
    out << "#declare TavixStrut" << i << " = texture { " << Pigment(c, frame.strutRadius)
        << " finish { ambient 0.15 diffuse 0.75 specular 0.3 } }  // " << c.label << " " << c.name << "\n";
  }
  out << "union {\n";
  walked = walk(
      [&](const MeshPoint& position) {
        out << "  sphere { " << Vector(local(position)) << ", " << Text(frame.hubRadius / size)
            << " texture { TavixHub } }\n";
      },
      [&](const MeshPoint& a, const MeshPoint& b, int32_t strutClass) {
        const MeshPoint p = local(a), q = local(b);
        if (p.x == q.x && p.y == q.y && p.z == q.z) return;  // a strut of no length has no cylinder
        out << "  cylinder { " << Vector(p) << ", " << Vector(q) << ", " << Text(frame.strutRadius / size)
            << " texture { TavixStrut" << strutClass << " } }\n";
      });
  if (!walked.ok()) return walked;
  // The dome's z axis is its up: spun 20 degrees about it (so that no edge of a whole sphere lies
  // along the view), then turned to point up the picture and 30 degrees towards the camera (which
  // looks along +z from -z), so that a cut dome stands upright, seen from above, not into its base.
  out << "  rotate <0, 0, -20>\n  rotate <-120, 0, 0>\n}\n";

  // The legend: a swatch and its line per class, column by column from the top of the cell down.
  const double top = cell / 2 - line;
  for (size_t i = 0; i < shown + (more ? 1 : 0); ++i) {
    const size_t column = i < shown ? i / rows : 0;
    const double x = cell / 2 + 0.3 * line + double(column) * columnWidth;
    const double y = top - double(i < shown ? i % rows : rows) * line;
    std::string label;
    if (i < shown) {
      const shapekit::FrameClass& c = frame.classes[i];
      out << "box { " << Vector(x, y, -1.5 * radius) << ", " << Vector(x + 0.7 * line, y + 0.7 * line, -1.5 * radius + 0.01)
          << " " << Pigment(c, 0.06 * line) << " finish { ambient 1 diffuse 0 } no_shadow }\n";
      label = entries[i];
    } else {
      label = "... " + std::to_string(entries.size() - shown) + " more classes";
    }
    out << "text {\n  ttf " << Quoted(settings.fontPath) << " " << Quoted(label)
        << " 0.01, 0\n  pigment { color rgb 0.05 }\n  finish { ambient 1 diffuse 0 }\n  no_shadow\n  scale "
        << Text(0.7 * line) << "\n  translate " << Vector(x + line, y + 0.05 * line, -1.5 * radius) << "\n}\n";
  }
  if (!out) return HostStatus::Fail("the frame could not be written");
  return HostStatus::Ok();
}
