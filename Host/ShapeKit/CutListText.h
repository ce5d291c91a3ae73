// The cut list as a person reads it and as a program reads it.
#pragma once

#include <string>

#include "Host/ShapeKit/CutList.h"
#include "Host/ShapeKit/HubClasses.h"

namespace shapekit {

// Tables of strut classes, hubs by valence, hub classes with their sockets, faces with their angles
// and areas, then the totals, the areas (and the volume of a closed dome) and, for a cut dome,
// whether its base is level; lengths in the dome's unit with six decimals, angles in degrees with
// four.
std::string CutListText(const CutList& list, const HubClassification& hubs);

// One JSON object: {"points": P, "triangles": T, "struts": [{"label", "length", "chord_factor",
// "count", "end_angle_min", "end_angle_max"}, ...], "hubs": [{"valence", "count"}, ...], "faces":
// [{"labels", "count", "angles": [three, as FaceClass has them], "area"}, ...], "totals": {"points",
// "struts", "faces", "strut_length", "height", "base_width", "base_span", "base_points",
// "base_spread", "base_level", "surface_area", "floor_area", "closed", "volume" (null unless
// closed)}, "cut": {"asked", "kept", "kept_height", "height"} (null for a dome not cut),
// "hub_classes": [{"name", "count", "base", "mirror" (a name or null), "sockets": [{"strut",
// "elevation", "gap"}, ...]}, ...]}. Numbers with 17 significant digits.
std::string CutListJson(const CutList& list, const HubClassification& hubs);

}  // namespace shapekit
