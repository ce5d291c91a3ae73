// Printable hubs: for each hub class, the directions of its sockets and where each socket starts, so
// that tubes round the struts meet in a solid core without running into each other; and the length
// to cut each strut to, centre to centre less what its two hubs take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Host/HostKit/MeshCollector.h"
#include "Host/ShapeKit/CutList.h"
#include "Host/ShapeKit/HubClasses.h"

namespace shapekit {

// Sizes in the dome's unit (that of --radius). The defaults are common practice for printed hubs.
struct HubPrintOptions {
  double strutDiameter = 0;           // D, > 0
  double clearance = 0.5;             // C, added to D for the bore, >= 0
  std::optional<double> socketDepth;  // L, > 0; 1.5 D when not given
  double wall = 3;                    // W, the tube's wall round the bore, > 0
};

// "" when the sizes make sense; otherwise one line naming the option (--strut-diameter, --clearance,
// --socket-depth, --wall) and what is wrong.
std::string CheckHubPrintOptions(const HubPrintOptions& options);

struct PrintSocket {
  MeshPoint axis;       // unit, in the dome's frame, from the hub along the strut
  int32_t strutClass;
  std::string label;
  double elevation;     // degrees above the hub's tangent plane
};

struct PrintHub {
  std::string name;
  int32_t count;
  std::string mirror;      // the twin's name, or ""
  bool base;
  int32_t point;           // the class's representative hub in the shaped mesh
  MeshPoint position;
  double tightestAngle;    // degrees, the smallest angle between two of its sockets
  // Rows: the hub's own x, y and z axes in the dome's frame. z is the outward normal, or for a base
  // hub the dome's up (so its seat lies flat on the ground); x follows the first socket.
  MeshPoint frame[3];
  std::vector<PrintSocket> sockets;  // in the class's socket order
};

struct HubPrintPlan {
  double strutDiameter, clearance, socketDepth, wall;
  double boreDiameter;   // D + C
  double outerRadius;    // (D + C) / 2 + W
  double tightestAngle;  // degrees, over every hub
  // Every socket of every hub starts this far from the hub's centre: outerRadius / tan(tightest / 2)
  // keeps two tubes apart (each stays inside a cone of half that angle round its axis), plus the
  // clearance as a margin. One distance for the whole dome gives every strut of a class one length.
  double socketStart;
  double coreRadius;     // the core ball reaches the rim of every socket's start: sqrt(start^2 + outer^2)
  double anchorDiameter; // the ground anchor's hole in a base hub: D / 2
  std::vector<PrintHub> hubs;     // one per hub class, in the classification's order
  std::vector<double> cutLengths; // per strut class: its length less twice socketStart
};

// Fails for options CheckHubPrintOptions refuses, for a hub with two sockets along one direction,
// and when a strut class would be cut to nothing (struts too thick for the dome).
std::string PlanPrintableHubs(const CollectedMesh& mesh, const CutList& list, const HubClassification& hubs,
                              const HubPrintOptions& options, HubPrintPlan* plan);

}  // namespace shapekit
