#include "Host/tavix-host/writers/HubScad.h"

#include <algorithm>
#include <cstdio>

#include "Host/ShapeKit/Common.h"

namespace {

// Every size to the bit: openscad reads back what the plan holds.
std::string Text(double v) { return shapekit::FormatNumber(v, shapekit::NumberText::Digits17); }

std::string Vector(const MeshPoint& p) { return "[" + Text(p.x) + ", " + Text(p.y) + ", " + Text(p.z) + "]"; }

}  // namespace

void WriteHubScad(const shapekit::HubPrintPlan& plan, size_t index, std::ostream& out, int facets) {
  const shapekit::PrintHub& hub = plan.hubs[index];
  std::string labels;
  for (const auto& s : hub.sockets) labels += (labels.empty() ? "" : " ") + s.label;
  out << "// Tavix printable hub " << hub.name << ": print " << hub.count << "; mirror twin: "
      << (hub.mirror.empty() ? "none" : hub.mirror) << "; struts " << labels << "\n"
      << "// Hub point " << hub.point << " of the shaped dome, " << (hub.base ? "a base hub (open fan)" : "a ring")
      << "; tightest angle between two sockets " << Text(hub.tightestAngle) << " degrees.\n"
      << "// Sizes are in the dome's unit.\n"
      << "$fn = " << facets << ";\n"
      << "hub_point = " << hub.point << ";\n"
      << "base = " << (hub.base ? "true" : "false") << ";\n"
      << "strut_diameter = " << Text(plan.strutDiameter) << ";\n"
      << "clearance = " << Text(plan.clearance) << ";\n"
      << "socket_depth = " << Text(plan.socketDepth) << ";\n"
      << "wall = " << Text(plan.wall) << ";\n"
      << "// A polygon inscribed in a circle is narrower than it across its flats: widen the bore so the\n"
      << "// flats clear the strut.\n"
      << "bore_r = (strut_diameter + clearance) / 2 / cos(180 / $fn);\n"
      << "outer_r = (strut_diameter + clearance) / 2 + wall;\n"
      << "socket_start = " << Text(plan.socketStart) << ";\n"
      << "core_r = " << Text(plan.coreRadius) << ";\n"
      << "top_z = outer_r;\n"
      << "anchor_r = " << Text(plan.anchorDiameter / 2) << ";\n"
      << "engrave = 0.4 * wall;\n"
      << "// Socket axes, unit, in the dome's frame, and their strut letters.\n"
      << "axes = [\n";
  for (size_t i = 0; i < hub.sockets.size(); ++i)
    out << "  " << Vector(hub.sockets[i].axis) << (i + 1 < hub.sockets.size() ? ",\n" : "\n");
  out << "];\nletters = [";
  for (size_t i = 0; i < hub.sockets.size(); ++i) out << (i ? ", " : "") << "\"" << hub.sockets[i].label << "\"";
  out << "];\n"
      << "// Rows: the hub's x, y and z axes in the dome's frame; frame * axis is a socket in the hub's own.\n"
      << "frame = [" << Vector(hub.frame[0]) << ", " << Vector(hub.frame[1]) << ", " << Vector(hub.frame[2]) << "];\n"
      << "name = \"" << hub.name << "\";\n"
      << "name_size = min(0.4 * socket_start, 1.6 * socket_start / len(name));\n"
      << "letter_size = min(0.4 * socket_depth, 0.6 * outer_r);\n"
      << "big = 4 * (core_r + socket_start + socket_depth);\n"
      << "\n"
      << "// Turns +z onto the direction a.\n"
      << "module along(a) { rotate([0, acos(a[2] / norm(a)), atan2(a[1], a[0])]) children(); }\n"
      << "\n"
      << "module socket_tube(a) { along(a) translate([0, 0, socket_start]) cylinder(r = outer_r, h = socket_depth); }\n"
      << "module socket_bore(a) { along(a) translate([0, 0, socket_start]) cylinder(r = bore_r, h = socket_depth + 1); }\n"
      << "module socket_letter(a, letter) {\n"
      << "  along(a) translate([outer_r - engrave, 0, socket_start + socket_depth / 2]) rotate([0, 90, 0])\n"
      << "    linear_extrude(engrave + 1) rotate([0, 0, 90]) text(letter, size = letter_size, halign = \"center\", valign = \"center\");\n"
      << "}\n"
      << "\n"
      << "difference() {\n"
      << "  union() {\n"
      << "    intersection() {\n"
      << "      sphere(r = core_r);\n"
      << "      translate([-big / 2, -big / 2, top_z - big]) cube(big);\n"
      << "    }\n"
      << "    for (i = [0 : len(axes) - 1]) socket_tube(frame * axes[i]);\n"
      << "  }\n"
      << "  for (i = [0 : len(axes) - 1]) socket_bore(frame * axes[i]);\n"
      << "  for (i = [0 : len(axes) - 1]) socket_letter(frame * axes[i], letters[i]);\n"
      << "  translate([0, 0, top_z - engrave]) linear_extrude(engrave + 1)\n"
      << "    text(name, size = name_size, halign = \"center\", valign = \"center\");\n"
      << "  if (base) {\n"
      << "    // The seat: flat beneath the tubes that run along the ground; the anchor's hole up from it.\n"
      << "    translate([-big / 2, -big / 2, -outer_r - big]) cube(big);\n"
      << "    translate([0, 0, -outer_r - 1]) cylinder(r = anchor_r, h = outer_r + 1);\n"
      << "  }\n"
      << "}\n";
}

std::string HubsCsv(const shapekit::HubPrintPlan& plan) {
  std::string out = "class,count,mirror,struts\n";
  for (const shapekit::PrintHub& hub : plan.hubs) {
    std::string labels;
    for (const auto& s : hub.sockets) labels += s.label;
    out += hub.name + "," + std::to_string(hub.count) + "," + hub.mirror + "," + labels + "\n";
  }
  return out;
}
