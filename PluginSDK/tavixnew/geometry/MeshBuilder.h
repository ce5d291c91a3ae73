// Turns a dome's parameters into its triangle mesh. The geometry stops at the mesh: handing it to a
// host (scaled, in the host's call order) is the dome object's part.
#pragma once

#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/DomeParameters.h"

// Builds the dome into `mesh` from the start of its arrays, points unscaled. False, with the mesh
// empty, when the dome cannot be built: storage that cannot be allocated, or parameters that ask for
// more than the capacities (DomeMesh.h, RandomDome.h) or for no mesh at all (see MeshBuilder.cpp for
// the rules on values outside the dialog's ranges). Throws nothing. A random dome is a function of
// the seven parameters alone: equal records give bit-identical meshes, build after build.
// Not re-entrant on one mesh; builds into different meshes share nothing.
bool BuildDome(const DomeParameters& parameters, DomeMesh& mesh);
