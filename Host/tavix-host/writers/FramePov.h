#pragma once
// A POV-Ray scene of a dome's frame: struts as cylinders, hubs as balls, one colour per strut class,
// and a legend beside it listing each class's label, length and count. Written to a stream, so a
// large frame goes to its file as it is made.
#include <ostream>
#include <string>

#include "Host/ShapeKit/Frame.h"
#include "Host/tavix-host/system/HostStatus.h"

struct FramePovSettings {
  int width = 640;   // of the picture, for the camera's aspect ratio
  int height = 480;
  std::string fontPath;  // a TrueType font for the legend (FindLabelFont in PovScene.h finds one);
                         // empty: the frame without its legend
};

// The legend lists at most this many classes; a last line says how many more there are.
inline constexpr size_t kFrameLegendLines = 24;

// Fails, writing nothing, for a frame without struts or a picture without a size; a failed stream
// is reported too.
HostStatus WriteFramePov(const shapekit::Frame& frame, const FramePovSettings& settings, std::ostream& out);
