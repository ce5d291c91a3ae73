#pragma once
// The mirror fix: the module keeps its corner order under any scale, so a dome scaled by an odd
// number of negative factors comes out inside out. The host reverses its corners before it writes,
// shapes or renders it, so that every file faces outward.
#include "Host/HostKit/MeshCollector.h"
#include "PluginSDK/HostLayouts.h"

// Whether scales of these signs turn the dome inside out: an odd number of them is negative.
bool ScalesMirror(double scaleX, double scaleY, double scaleZ);
// Reverses the corner order of every triangle (first, third, second), so that a mirrored mesh faces
// outward again.
void ReverseCorners(CollectedMesh* mesh);
// The module's mesh of the dome of record, facing outward: its corners reversed when the record's
// scales mirror it.
void FaceOutward(const DomeRecord& record, CollectedMesh* mesh);
