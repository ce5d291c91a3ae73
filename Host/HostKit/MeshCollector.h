// A host mesh table that collects the mesh a module hands over, and records every call on it, for
// the tests and for the host program's writers.
#pragma once

#include <cstdint>
#include <vector>

#include "Host/HostKit/HostTable.h"
#include "PluginSDK/HostLayouts.h"

struct MeshPoint {
  double x, y, z;
};

struct MeshTriangle {
  int32_t first, second, third;
};

struct CollectedMesh {
  int32_t beginCounts[4];  // the four counts BeginMesh was given
  std::vector<MeshPoint> points;  // numbered from 0 in AddPoint order
  std::vector<MeshTriangle> triangles;
  bool trianglesEnded;  // EndTriangles was called
  bool ended;           // EndMesh was called
};

enum class MeshCallKind : int32_t { BeginMesh, AddPoint, AddTriangle, EndTriangles, EndMesh };

// One call on the table as it came. `a` and `b` are EndMesh's two integers; `scratch` is
// AddTriangle's scratch address.
struct MeshCall {
  MeshCallKind kind;
  void* mesh;
  int32_t* scratch;
  int32_t a, b;
};

class MeshCollector {
 public:
  MeshCollector();
  MeshCollector(const MeshCollector&) = delete;
  MeshCollector& operator=(const MeshCollector&) = delete;

  // The table to hand to a module. Its `mesh` handle is this collector; the host-owned ranges hold
  // kHostFill so that a test can see that the module left them alone.
  HostMeshTable* Table();
  const CollectedMesh& Mesh() const;
  const std::vector<MeshCall>& Calls() const;
  // Forgets the mesh and the calls; the answers set below stay.
  void Reset();
  // What BeginMesh answers (0 lets the build go on) and what EndMesh answers; both 0 at first.
  void SetBeginAnswer(int32_t answer);
  void SetEndAnswer(int32_t answer);

  // True when the calls came in the order BeginMesh, AddPoint..., AddTriangle..., EndTriangles,
  // EndMesh, each with this collector's handle, BeginMesh with four equal counts matching the points,
  // EndMesh with (0, 0), and one scratch address for all triangles.
  bool WellFormed() const;

 private:
  static int32_t TAVIX_CALLBACK BeginMesh(void* mesh, int32_t points, int32_t a, int32_t b, int32_t c);
  static int32_t TAVIX_CALLBACK AddTriangle(void* mesh, int32_t first, int32_t second, int32_t third,
                                            int32_t* scratch);
  static int32_t TAVIX_CALLBACK AddPoint(void* mesh, double x, double y, double z);
  static int32_t TAVIX_CALLBACK EndMesh(void* mesh, int32_t a, int32_t b);
  static int32_t TAVIX_CALLBACK EndTriangles(void* mesh);

  HostMeshTable m_table;
  CollectedMesh m_mesh;
  std::vector<MeshCall> m_calls;
  int32_t m_beginAnswer = 0;
  int32_t m_endAnswer = 0;
};
