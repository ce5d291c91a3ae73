#pragma once
// A dome made through the module, built and printed, and shaped as the command line asks: what the
// dome commands (mesh, render, struts, hubs, gallery, record, scene add) start from.
#include <cstdint>
#include <optional>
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
// then BuildMadeDome). With a frequency, the mesh is the host's breakdown of the dome's base solid
// (BuildDomeMesh) and made->line describes the module's dome it was made from, at division 0. saved,
// when given, receives the record the module saves for the built dome, for the commands that store it.
HostStatus MakeAndBuild(HostSession& session, const DomeOptions& options, MadeDome* made,
                        std::optional<int32_t> frequency = std::nullopt, std::vector<uint8_t>* saved = nullptr);

// Builds a dome made from record (by MakeDome, or loaded from a scene), by BuildDomeMesh: its mesh
// facing outward, the module's print output and the line.
HostStatus BuildMadeDome(ModuleDome& dome, const DomeRecord& record, std::optional<int32_t> frequency,
                         MadeDome* made);

// The dome's mesh facing outward, from the record the dome holds. Without a frequency, the module's
// mesh, a mirrored dome's corners reversed. With one, the dome is built at division 0 and unscaled,
// broken down by the host (shapekit::BreakDown), then scaled by the record's scales as the module
// scales its points, and reversed when they mirror; the dome is left holding record again. A random
// dome, or a frequency past the host's limit for the solid, fails naming why. *line describes the
// module's build: dome, points, triangles and time.
HostStatus BuildDomeMesh(ModuleDome& dome, const DomeRecord& record, std::optional<int32_t> frequency,
                         CollectedMesh* mesh, std::string* line = nullptr);

// Shapes made->mesh in place (after the mirror fix, so a cut or closed dome faces outward too) and
// answers the line that describes the shaped dome (two lines for a cut: the second says what share
// of the height the cut kept); fails with ShapeDome's message.
HostStatus ShapeMadeDome(const shapekit::ShapeOptions& options, MadeDome* made, std::string* line,
                         shapekit::ShapedDome* info = nullptr);

// What the shaping did, for the commands' output: "frequency 3, vertex-up, cut 0.5, closed, radius 2".
std::string DescribeShaping(const shapekit::ShapeOptions& options);
