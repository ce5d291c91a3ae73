#pragma once
// A dome made through the module, built and printed, and shaped as the command line asks: what the
// dome commands (mesh, render, struts, hubs, gallery) start from.
#include <string>
#include <vector>

#include "Host/ShapeKit/Shaping.h"
#include "Host/tavix-host/options/DomeOptions.h"
#include "Host/tavix-host/dome/HostSession.h"

struct MadeDome {
  CollectedMesh mesh;           // facing outward: a mirrored dome's corners are already reversed
  std::string printOutput;
  std::string line;             // the module's dome and mesh in one line
  std::vector<uint8_t> record;  // as the module saved it
};

HostStatus MakeAndBuild(HostSession& session, const DomeOptions& options, MadeDome* made);

// Shapes made->mesh in place (after the mirror fix, so a cut or closed dome faces outward too) and
// answers the line that describes the shaped dome; fails with ShapeDome's message.
HostStatus ShapeMadeDome(const shapekit::ShapeOptions& options, MadeDome* made, std::string* line,
                         shapekit::ShapedDome* info = nullptr);

// What the shaping did, for the commands' output: "vertex-up, cut 0.5, closed, radius 2".
std::string DescribeShaping(const shapekit::ShapeOptions& options);
