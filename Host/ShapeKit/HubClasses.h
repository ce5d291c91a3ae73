// Hubs grouped by their geometry: the sockets a hub has, in order round its outward normal, with
// each strut's class and angles. Counting hubs by valence alone would hide that the base hubs of a
// cut dome come in mirror-image pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Host/HostKit/MeshCollector.h"
#include "Host/ShapeKit/CutList.h"

namespace shapekit {

// Two sockets match when their strut classes are the same and their elevations and gaps agree
// within this many degrees: far below what a printed hub or a saw holds, far above the round-off
// of a symmetric dome (its equal hubs agree to about 1e-8 degrees).
inline constexpr double kHubAngleTolerance = 1e-4;

struct Socket {
  int32_t neighbour;     // the point at the strut's other end
  int32_t strutClass;    // index into the cut list's classes
  double elevation;      // degrees of the strut above the hub's tangent plane (negative below)
  double gap;            // degrees round the outward normal to the next socket, counter-clockwise
                         // seen from outside; 0 for the last socket of a base hub
  MeshPoint direction;   // unit, from the hub along the strut
};

struct HubClass {
  std::string name;        // the strut labels in socket order ("ABBABB"), made unique with "-2", ...
  bool base = false;       // an open fan on the cut's edge, compared from one end
  int32_t count = 0;
  int32_t mirror = -1;     // the class that is this one's mirror image, when it is another class
  int32_t representative;  // the lowest-numbered hub of the class; its sockets are the ones below
  std::vector<Socket> sockets;  // from the class's first socket (a ring: the rotation whose labels
                                // come first; a fan: its first end going round the normal)
  std::vector<int32_t> hubs;    // ascending
};

struct HubClassification {
  std::vector<HubClass> classes;  // rings before fans, then by valence, then by name
  std::vector<int32_t> classOf;   // per point; -1 for points no triangle uses
};

// The sockets of every hub, for a mesh and its cut list, in the order of the triangles round it. A
// hub on the open edge is an open fan (openFans true), from the end where no triangle leads in. A
// hub whose triangles make no single fan (a mesh that is not a surface there) has its sockets
// ordered by angle round the normal, as a ring.
std::vector<std::vector<Socket>> FindSockets(const CollectedMesh& mesh, const CutList& list,
                                             std::vector<bool>* openFans = nullptr);

HubClassification ClassifyHubs(const CollectedMesh& mesh, const CutList& list);

}  // namespace shapekit
