#include "Host/ShapeKit/HubPrint.h"

#include <cmath>
#include <cstdio>

#include "Host/ShapeKit/Common.h"
#include "Host/ShapeKit/Vec.h"

namespace shapekit {
namespace {

bool Positive(double v) { return v > 0 && std::isfinite(v); }

// x and y axes for a hub whose z axis is given: x along the first socket that is not along z.
void CompleteFrame(const std::vector<PrintSocket>& sockets, PrintHub* hub) {
  const MeshPoint z = hub->frame[2];
  MeshPoint x{0, 0, 0};
  for (const PrintSocket& s : sockets) {
    x = Sub(s.axis, Mul(z, Dot(s.axis, z)));
    if (Norm(x) > 1e-6) break;
  }
  if (!(Norm(x) > 1e-6)) x = std::fabs(z.x) < 0.9 ? MeshPoint{1, 0, 0} : MeshPoint{0, 1, 0};
  x = Unit(Sub(x, Mul(z, Dot(x, z))));
  hub->frame[0] = x;
  hub->frame[1] = Cross(z, x);
}

}  // namespace

std::string CheckHubPrintOptions(const HubPrintOptions& o) {
  if (!Positive(o.strutDiameter))
    return "--strut-diameter must be a finite number more than 0, not " +
           FormatNumber(o.strutDiameter, NumberText::Digits9);
  if (!(o.clearance >= 0) || !std::isfinite(o.clearance))
    return "--clearance must be a finite number of at least 0, not " + FormatNumber(o.clearance, NumberText::Digits9);
  if (o.socketDepth && !Positive(*o.socketDepth))
    return "--socket-depth must be a finite number more than 0, not " +
           FormatNumber(*o.socketDepth, NumberText::Digits9);
  if (!Positive(o.wall))
    return "--wall must be a finite number more than 0, not " + FormatNumber(o.wall, NumberText::Digits9);
  return std::string();
}

std::string PlanPrintableHubs(const CollectedMesh& mesh, const CutList& list, const HubClassification& hubs,
                              const HubPrintOptions& options, HubPrintPlan* plan) {
  const std::string error = CheckHubPrintOptions(options);
  if (!error.empty()) return error;
  HubPrintPlan p;
  p.strutDiameter = options.strutDiameter;
  p.clearance = options.clearance;
  p.socketDepth = options.socketDepth ? *options.socketDepth : 1.5 * options.strutDiameter;
  p.wall = options.wall;
  p.boreDiameter = p.strutDiameter + p.clearance;
  p.outerRadius = p.boreDiameter / 2 + p.wall;
  p.anchorDiameter = p.strutDiameter / 2;
  p.tightestAngle = 180;
  for (const HubClass& c : hubs.classes) {
    PrintHub hub;
    hub.name = c.name;
    hub.count = c.count;
    hub.mirror = c.mirror >= 0 ? hubs.classes[size_t(c.mirror)].name : std::string();
    hub.base = c.base;
    hub.point = c.representative;
    hub.position = mesh.points[size_t(c.representative)];
    for (const Socket& s : c.sockets)
      hub.sockets.push_back({s.direction, s.strutClass, list.strutClasses[size_t(s.strutClass)].label, s.elevation});
    hub.tightestAngle = 180;
    for (size_t i = 0; i < hub.sockets.size(); ++i)
      for (size_t j = i + 1; j < hub.sockets.size(); ++j)
        hub.tightestAngle = std::min(hub.tightestAngle, AngleBetween(hub.sockets[i].axis, hub.sockets[j].axis));
    if (!(hub.tightestAngle > 1e-6))
      return "hub " + std::to_string(hub.point) + " (class " + hub.name + ") has two struts along one direction";
    p.tightestAngle = std::min(p.tightestAngle, hub.tightestAngle);
    hub.frame[2] = c.base ? MeshPoint{0, 0, 1} : list.normals[size_t(c.representative)];
    CompleteFrame(hub.sockets, &hub);
    p.hubs.push_back(std::move(hub));
  }
  const double half = p.tightestAngle / 2 * (3.14159265358979323846 / 180);
  p.socketStart = p.outerRadius / std::tan(half) + p.clearance;
  p.coreRadius = std::hypot(p.socketStart, p.outerRadius);
  for (const StrutClass& c : list.strutClasses) {
    const double cut = c.length - 2 * p.socketStart;
    if (!(cut > 0))
      return "struts of class " + c.label + " (" + FormatNumber(c.length, NumberText::Digits9) +
             " long) are shorter than their two hubs take (" + FormatNumber(2 * p.socketStart, NumberText::Digits9) +
             "): use thinner struts or a larger --radius";
    p.cutLengths.push_back(cut);
  }
  *plan = std::move(p);
  return std::string();
}

}  // namespace shapekit
