#pragma once
// A POV-Ray scene of a dome's frame: struts as cylinders, hubs as balls, one colour per strut class,
// and a legend beside it listing each class's label, length and count. Written to a stream, so a
// large frame goes to its file as it is made.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Host/ShapeKit/Frame.h"
#include "Host/ShapeKit/Units.h"
#include "Host/tavix-host/system/HostStatus.h"

struct FramePovSettings {
  int width = 640;   // of the picture, for the camera's aspect ratio
  int height = 480;
  std::string fontPath;  // a TrueType font for the legend (FindLabelFont in PovScene.h finds one);
                         // empty: the frame without its legend
  shapekit::Unit unit = shapekit::Unit::Millimetre;  // of the frame's lengths, for the legend
};

// The legend's lines are at least this many pixels high: it takes as many columns as it needs for
// that, up to kFrameLegendColumns; past them a last line says how many more classes there are.
inline constexpr double kFrameLegendMinLinePixels = 11;
inline constexpr size_t kFrameLegendColumns = 4;

// Fails, writing nothing, for a frame without struts or a picture without a size; a failed stream
// is reported too.
HostStatus WriteFramePov(const shapekit::Frame& frame, const FramePovSettings& settings, std::ostream& out);

// A frame given piece by piece, for a scene of many domes whose frames are made one at a time: what
// the scene needs before the pieces (the classes for the colours and the legend, the rods' sizes,
// the hubs' bounding box), and a walk that hands over every strut's ends and class and every hub.
struct FrameOutline {
  std::vector<shapekit::FrameClass> classes;
  double strutRadius = 0, hubRadius = 0;
  MeshPoint low{0, 0, 0}, high{0, 0, 0};
};
using FrameHubVisit = std::function<void(const MeshPoint& position)>;
using FrameStrutVisit = std::function<void(const MeshPoint& a, const MeshPoint& b, int32_t strutClass)>;
using FrameWalk = std::function<HostStatus(const FrameHubVisit& hub, const FrameStrutVisit& strut)>;

// As WriteFramePov above; walk is called twice, for the frame's reach and to write it, and each walk
// must hand over the same pieces.
HostStatus WriteFramePov(const FrameOutline& outline, const FrameWalk& walk, const FramePovSettings& settings,
                         std::ostream& out);
