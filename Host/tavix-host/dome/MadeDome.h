#pragma once
// A dome made through the module, built and printed, and shaped as the command line asks: what the
// dome commands (mesh, render, struts, hubs, gallery, record, scene add) start from.
#include <cstdint>
#include <string>
#include <vector>

#include "Host/ShapeKit/Shaping.h"
#include "Host/tavix-host/dome/HostSession.h"
#include "Host/tavix-host/dome/ModuleDome.h"
#include "Host/tavix-host/options/DomeOptions.h"

struct MadeDome {
  CollectedMesh mesh;       // facing outward: a mirrored dome's corners are already reversed
  std::string printOutput;  // what the module prints for the dome into a POV-Ray scene
  std::string line;         // the module's dome and mesh in one line
  DomeRecord record;        // the record the dome was made from
};

// Makes the dome of options and builds it, in one pass from record to mesh (HostSession::MakeDome,
// then BuildMadeDome). saved, when given, receives the record the module saves for the built dome,
// for the commands that store it.
HostStatus MakeAndBuild(HostSession& session, const DomeOptions& options, MadeDome* made,
                        std::vector<uint8_t>* saved = nullptr);

// Builds a dome made from record (by MakeDome, or loaded from a scene): its mesh facing outward, the
// module's print output and the line.
HostStatus BuildMadeDome(ModuleDome& dome, const DomeRecord& record, MadeDome* made);

// Shapes made->mesh in place (after the mirror fix, so a cut or closed dome faces outward too) and
// answers the line that describes the shaped dome; fails with ShapeDome's message.
HostStatus ShapeMadeDome(const shapekit::ShapeOptions& options, MadeDome* made, std::string* line,
                         shapekit::ShapedDome* info = nullptr);

// What the shaping did, for the commands' output: "vertex-up, cut 0.5, closed, radius 2".
std::string DescribeShaping(const shapekit::ShapeOptions& options);
