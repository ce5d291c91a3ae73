#pragma once
// Binary glTF 2.0 (.glb): one JSON chunk and one binary chunk. The points go in as they are given
// (glTF wants metres with y up: the caller turns and scales them), as floats; the triangles as one
// primitive, or the struts of a frame as lines, one primitive and one named material per class.
#include <cstdint>
#include <string>
#include <vector>

#include "Host/HostKit/MeshCollector.h"
#include "Host/tavix-host/system/ByteSink.h"

struct GlbStrutClass {
  std::string name;           // the material's name: "A (blue)"
  double red, green, blue;    // the class's colour, 0 to 1 as the palette gives it (sRGB)
  std::vector<int32_t> ends;  // two points per strut
};

// Writes the file for a mesh that CheckMeshWritable accepts as .glb. With struts, the file holds
// the frame's lines in place of the triangles.
void WriteGlb(const CollectedMesh& mesh, const std::vector<GlbStrutClass>* struts, ByteSink& out);
