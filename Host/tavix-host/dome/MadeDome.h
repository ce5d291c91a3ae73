#pragma once
// A dome made through the module, built and printed, and shaped as the command line asks: what the
// dome commands (mesh, render, struts, hubs, gallery) start from.
#include <cstdint>
#include <optional>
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

// With a frequency, the mesh is the host's breakdown of the dome's base solid (BuildDomeMesh) and
// made->line describes the module's dome it was made from, at division 0.
HostStatus MakeAndBuild(HostSession& session, const DomeOptions& options, MadeDome* made,
                        std::optional<int32_t> frequency = std::nullopt);

// The dome's mesh facing outward, from the record the module saved for it. Without a frequency, the
// module's mesh, a mirrored dome's corners reversed. With one, the dome is built at division 0 and
// unscaled, broken down by the host (shapekit::BreakDown), then scaled by the record's scales as the
// module scales its points, and reversed when they mirror; the dome is left holding record again. A
// random dome, or a frequency past the host's limit for the solid, fails naming why. *line describes
// the module's build: dome, points, triangles and time.
HostStatus BuildDomeMesh(ModuleDome& dome, const std::vector<uint8_t>& record, std::optional<int32_t> frequency,
                         CollectedMesh* mesh, std::string* line = nullptr);

// Shapes made->mesh in place (after the mirror fix, so a cut or closed dome faces outward too) and
// answers the line that describes the shaped dome; fails with ShapeDome's message.
HostStatus ShapeMadeDome(const shapekit::ShapeOptions& options, MadeDome* made, std::string* line,
                         shapekit::ShapedDome* info = nullptr);

// What the shaping did, for the commands' output: "frequency 3, vertex-up, cut 0.5, closed, radius 2".
std::string DescribeShaping(const shapekit::ShapeOptions& options);
