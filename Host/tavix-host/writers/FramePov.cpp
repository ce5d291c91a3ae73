#include "Host/tavix-host/writers/FramePov.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

}  // namespace

HostStatus WriteFramePov(const shapekit::Frame& frame, const FramePovSettings& settings, std::ostream& out) {
  if (frame.struts.empty() || frame.hubs.empty()) return HostStatus::Fail("the frame has no struts to draw");
  if (settings.width < 1 || settings.height < 1) return HostStatus::Fail("the picture has no size");

  const MeshPoint centre{(frame.low.x + frame.high.x) / 2, (frame.low.y + frame.high.y) / 2,
                         (frame.low.z + frame.high.z) / 2};
  // The frame's reach from the centre of its box, however it is turned: its farthest hub and that
  // hub's ball (a hemisphere's reach is well under half its box's diagonal).
  double reach = 0;
  for (const shapekit::FrameHub& h : frame.hubs)
    reach = std::max(reach, std::hypot(h.position.x - centre.x, h.position.y - centre.y, h.position.z - centre.z));
  const double radius = std::max(reach + frame.hubRadius, 1e-300);
  // The frame in a square cell of 2.3 radii at the origin, the legend in a column to its right; no
  // legend (and the frame alone in the picture) without a font for its text.
  const double cell = 2.3 * radius;
  const bool legend = !settings.fontPath.empty();
  const size_t lines =
      legend ? std::min(frame.classes.size(), kFrameLegendLines) + (frame.classes.size() > kFrameLegendLines) : 0;
  const double line = cell / double(std::max<size_t>(lines, 12) + 1);
  const double legendWidth = legend ? 14 * 0.6 * line : 0;  // "AB  1.234567 x 120": about 0.6 line a glyph
  double width = cell + legendWidth, height = cell;
  const double aspect = double(settings.width) / settings.height;
  if (width / height > aspect) height = width / aspect;
  else width = height * aspect;
  width *= 1.04;
  height *= 1.04;
  const double middle = (cell + legendWidth) / 2 - cell / 2;
  const double span = std::max(width, height);

  out << "// Tavix dome frame: " << frame.hubs.size() << " hubs, " << frame.struts.size() << " struts, "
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
    out << "#declare TavixStrut" << i << " = texture { pigment { color rgb " << Vector(c.red, c.green, c.blue)
        << " } finish { ambient 0.15 diffuse 0.75 specular 0.3 } }  // " << c.label << "\n";
  }
  out << "union {\n";
  for (const shapekit::FrameStrut& s : frame.struts) {
    const auto at = [&](int32_t point) {
      const auto hub = std::lower_bound(frame.hubs.begin(), frame.hubs.end(), point,
                                        [](const shapekit::FrameHub& h, int32_t p) { return h.point < p; });
      return hub->position;
    };
    const MeshPoint p = at(s.a), q = at(s.b);
    if (p.x == q.x && p.y == q.y && p.z == q.z) continue;  // a strut of no length has no cylinder
    out << "  cylinder { " << Vector(p) << ", " << Vector(q) << ", " << Text(frame.strutRadius)
        << " texture { TavixStrut" << s.strutClass << " } }\n";
  }
  for (const shapekit::FrameHub& h : frame.hubs)
    out << "  sphere { " << Vector(h.position) << ", " << Text(frame.hubRadius) << " texture { TavixHub } }\n";
  // The dome's z axis is its up: spun 20 degrees about it (so that no edge of a whole sphere lies
  // along the view), then turned to point up the picture and 30 degrees towards the camera (which
  // looks along +z from -z), so that a cut dome stands upright, seen from above, not into its base.
  out << "  translate " << Vector(-centre.x, -centre.y, -centre.z)
      << "\n  rotate <0, 0, -20>\n  rotate <-120, 0, 0>\n}\n";

  // The legend: a swatch and "label  length x count" per class, from the top of the cell down.
  const double x = cell / 2 + 0.3 * line, top = cell / 2 - line;
  for (size_t i = 0; i < lines; ++i) {
    const double y = top - double(i) * line;
    std::string label;
    if (i < kFrameLegendLines && i < frame.classes.size()) {
      const shapekit::FrameClass& c = frame.classes[i];
      out << "box { " << Vector(x, y, -1.5 * radius) << ", " << Vector(x + 0.7 * line, y + 0.7 * line, -1.5 * radius + 0.01)
          << " pigment { color rgb " << Vector(c.red, c.green, c.blue) << " } finish { ambient 1 diffuse 0 } no_shadow }\n";
      label = c.label + "  " + Text(c.length) + " x " + std::to_string(c.count);
    } else {
      label = "... " + std::to_string(frame.classes.size() - kFrameLegendLines) + " more classes";
    }
    out << "text {\n  ttf " << Quoted(settings.fontPath) << " " << Quoted(label)
        << " 0.01, 0\n  pigment { color rgb 0.05 }\n  finish { ambient 1 diffuse 0 }\n  no_shadow\n  scale "
        << Text(0.7 * line) << "\n  translate " << Vector(x + line, y + 0.05 * line, -1.5 * radius) << "\n}\n";
  }
  if (!out) return HostStatus::Fail("the frame could not be written");
  return HostStatus::Ok();
}
