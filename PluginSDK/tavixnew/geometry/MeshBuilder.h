// Turns a dome's parameters into a triangle mesh and hands it to the host.
#pragma once

#include <cstdint>

#include "PluginSDK/HostLayouts.h"
#include "PluginSDK/tavixnew/geometry/DomeParameters.h"

// Builds the dome into the module's DomeMesh, then calls the host's BeginMesh(n, n, n, n),
// AddPoint for every point (scaled), AddTriangle for every triangle, EndTriangles and EndMesh, all
// with table->mesh first. Returns BeginMesh's answer when it is not 0, otherwise EndMesh's answer.
// Returns 0 without any host call when the dome cannot be built: storage that cannot be allocated,
// or parameters that ask for more than the capacities (DomeMesh.h, RandomDome.h) or for no mesh at
// all (see MeshBuilder.cpp for the rules on values outside the dialog's ranges).
// Not re-entrant: the mesh storage and the relaxation step are shared by the whole module.
int32_t BuildMesh(const DomeParameters& parameters, HostMeshTable* table);
